#include "sources/safe_path.h"

#include "common/error.h"

#include <gtest/gtest.h>

#include <string>

TEST(SafePathTest, OnlyPathsThatStayBelowTheirDirectoryPass) {
    struct Case {
        std::string path;
        bool refused;
    } cases[] = {
        {"a.rpm", false},
        {"dir/sub/a.rpm", false},
        {"./a.rpm", false},
        {"a..b/..c/d..", false},
        {"...", false},
        {"", false},
        {"..", true},
        {"../a.rpm", true},
        {"dir/../a.rpm", true},  // stays inside, but nothing we read needs it
        {"dir/..", true},
        {"dir//../../x", true},
        {"/etc/passwd", true},
        {"//host/x", true},
        {std::string("a.rpm\0/../../x", 14), true},
    };
    for (const Case& c : cases) {
        bool refused = false;
        try {
            checkRelativePath(c.path);
        } catch (const error& e) {
            refused = true;
            EXPECT_EQ(e.cls, 1);
            EXPECT_NE(e.text().find("refused"), std::string::npos);
        }
        EXPECT_EQ(refused, c.refused) << c.path;
    }
}
