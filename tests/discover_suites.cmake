# Run after a test program is built (cmake -P): lists its test suites and
# writes OUTPUT, the CTest file that registers one test per suite,
# "<Suite>.*", which runs the suite's cases one after another in one sandbox.
#   -D PROGRAM=<test program>  -D SANDBOX=<tests/sandbox.sh>
#   -D OUTPUT=<file to write>   -D WORKDIR=<the tests' working directory>
#   -D TIMEOUT=<seconds per suite>
execute_process(
  COMMAND bash ${SANDBOX} ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}): ${errors}")
endif()

# Suite lines start in the first column ("Suite." or "Prefix/Suite.  # ..."),
# their cases are indented.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND text
      "add_test([=[${suite}.*]=] bash [=[${SANDBOX}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}.*]=] PROPERTIES TIMEOUT ${TIMEOUT} WORKING_DIRECTORY [=[${WORKDIR}]=])\n")
  endif()
endforeach()
if(text STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
file(WRITE ${OUTPUT} "${text}")
