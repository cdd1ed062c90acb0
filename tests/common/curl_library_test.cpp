#include "common/curl_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A library that cannot be opened, or one that lacks libcurl's functions,
// leaves a reason that names the file and says what the loader found.
TEST(CurlLibraryTest, UnusableLibraryIsNamedWithTheLoadersReason) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"libmordival-no-such-library.so.4", "cannot open shared object file"},
        {"libc.so.6", "undefined symbol: curl_global_init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CurlFunctions functions{};
        std::string failure;
        EXPECT_FALSE(curl_library::open(c.file, functions, failure));
        EXPECT_EQ(failure.rfind(std::string("Cannot load ") + c.file + ": ", 0), 0u) << failure;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
        EXPECT_EQ(functions.easy_init, nullptr);
    }
}

// Each function of the table is the one its name says: escaping and the
// texts of the result codes are libcurl's own.
TEST(CurlLibraryTest, ProcessLibraryIsLoadedAndWorks) {
    std::string failure;
    const CurlFunctions* curl = curl_library::get(failure);
    ASSERT_NE(curl, nullptr) << failure;
    EXPECT_EQ(curl_library::get(failure), curl);

    EXPECT_STREQ(curl->easy_strerror(CURLE_OK), "No error");
    CURL* handle = curl->easy_init();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(curl->easy_setopt(handle, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
    char* text = curl->easy_escape(handle, "a b&c", 5);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "a%20b%26c");
    curl->free(text);
    curl->easy_cleanup(handle);
}

}  // namespace
