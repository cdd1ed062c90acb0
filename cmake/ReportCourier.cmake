# Pieces of the error-report sender's build.

# mordival_embed_file(<out-var> <asm-name> <symbol> <file>): an assembler
# source that carries the file's bytes as read-only data between the symbols
# <symbol> and <symbol>_end, with a zero byte after them. The object is
# rebuilt whenever the file changes.
function(mordival_embed_file out asm_name symbol file)
  set(EMBED_SYMBOL ${symbol})
  set(EMBED_FILE ${file})
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${asm_name}.S)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/embed.S.in ${asm} @ONLY)
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${file})
  set(${out} ${asm} PARENT_SCOPE)
endfunction()

# add_report_courier(<target> <url> <ca-file>): one image of the sender, which
# posts to <url> and trusts the certificate authority in <ca-file> (PEM)
# besides the system's.
function(add_report_courier target url ca_file)
  set(REPORT_COURIER_IMAGE_URL ${url})
  set(endpoint ${CMAKE_CURRENT_BINARY_DIR}/${target}-endpoint.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/report-courier/Endpoint.cpp.in ${endpoint} @ONLY)
  mordival_embed_file(ca ${target}-ca report_courier_ca_pem ${ca_file})
  add_executable(${target} ${endpoint} ${ca})
  target_link_libraries(${target} PRIVATE mordival_report_courier mordival_base)
endfunction()
