#include "common/shared_library.h"

#include "common/crypto_library.h"
#include "common/curl_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A library that cannot be opened, or one that lacks the functions a table
// wants, leaves a reason that names the file and says what the loader found.
TEST(SharedLibraryTest, UnusableLibraryIsNamedWithTheLoadersReason) {
    using Open = std::function<bool(const char* file, std::string& failure)>;
    const Open curl = [](const char* file, std::string& failure) {
        CurlFunctions functions{};
        const bool opened = curl_library::open(file, functions, failure);
        EXPECT_EQ(functions.easy_init, nullptr);
        return opened;
    };
    const Open crypto = [](const char* file, std::string& failure) {
        CryptoFunctions functions{};
        const bool opened = crypto_library::open(file, functions, failure);
        EXPECT_EQ(functions.newContext, nullptr);
        return opened;
    };
    const struct {
        const char* table;
        Open open;
        const char* file;
        const char* reason;
    } cases[] = {
        {"curl", curl, "libmordival-no-such-library.so.4", "cannot open shared object file"},
        {"curl", curl, "libc.so.6", "undefined symbol: curl_global_init"},
        {"crypto", crypto, "libmordival-no-such-library.so.3", "cannot open shared object file"},
        {"crypto", crypto, "libc.so.6", "undefined symbol: EVP_MD_CTX_new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " from " + c.file);
        std::string failure;
        EXPECT_FALSE(c.open(c.file, failure));
        EXPECT_EQ(failure.rfind(std::string("Cannot load ") + c.file + ": ", 0), 0u) << failure;
        EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    }
}

// Each function of the table is the one its name says: escaping and the
// texts of the result codes are libcurl's own.
TEST(SharedLibraryTest, ProcessLibcurlIsLoadedAndWorks) {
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
