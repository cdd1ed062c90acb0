// URL credentials in free text give way to the mask.

#include <string>

#include <gtest/gtest.h>

#include "common/SecretMask.h"

namespace {

struct MaskCase {
    const char* text;
    const char* expected;
};

TEST(SecretMaskUrlTest, UserInfoIsMasked) {
    const MaskCase cases[] = {
        {"", ""},
        {"no url here", "no url here"},
        {"http://example.com/path", "http://example.com/path"},
        {"http://user:pw@example.com/path", "http://***@example.com/path"},
        {"ftp://user@example.com", "ftp://***@example.com"},
        {"Source URL:   https://a:b@h/x and http://c:d@h2/y\n", "Source URL:   https://***@h/x and http://***@h2/y\n"},
        // A password with unencoded '/' or '@' is masked whole.
        {"http://u:p/a@ss@host/dir", "http://***@host/dir"},
        {"'http://u:p@host'", "'http://***@host'"},
        {"\"svn+ssh://me:x@host/repo\"", "\"svn+ssh://***@host/repo\""},
        {"http://@host/", "http://@host/"},
        // Not a scheme: nothing before "://".
        {"://u:p@host", "://u:p@host"},
        {"mail me@example.com", "mail me@example.com"},
        {"http://host/path\nuser@other", "http://host/path\nuser@other"},
    };
    for (const MaskCase& c : cases) EXPECT_EQ(maskUrlUserInfo(c.text), c.expected) << c.text;
}

// A long text full of addresses without user info, as an error report
// holds the package tools' output: each address is looked at within its own
// word, never back to the start of the text (which took minutes for 4 MiB).
TEST(SecretMaskUrlTest, ManyAddressesAreReadInOnePass) {
    std::string text;
    while (text.size() < (4u << 20)) text += "Get: http://mirror/pool/a.deb\n";
    EXPECT_EQ(maskUrlUserInfo(text), text);
    EXPECT_EQ(maskUrlUserInfo("a@b " + text + "ftp://u:p@h/x"), "a@b " + text + "ftp://***@h/x");
}

}  // namespace
