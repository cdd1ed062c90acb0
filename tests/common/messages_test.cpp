#include "common/Messages.h"

#include "tests/common/catalog_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

using catalog_test::ChildLog;
using catalog_test::Findings;
using catalog_test::runInChild;

namespace {

const char* const supportedList =
    "Supported non-english locales are: en_US.UTF-8 de_DE.UTF-8 es_ES.UTF-8 fr_FR.UTF-8 it_IT.UTF-8 ja_JP.UTF-8 "
    "nl_NL.UTF8 ru_RU.UTF8 zh_CN.UTF-8 zh_TW.UTF-8 pl_PL.UTF-8 pt_BR.UTF-8 ko_KR.UTF-8\n";

// The two records of a locale name that selects no language.
std::string unsupportedWarnings(const std::string& name) {
    return "Warning: Locale " + name + " is not supported, used en_US.\n" + supportedList;
}

const std::string cannotCreate =
    "Can't create locale object, check your locale settings.\nMordival will use en_US locale.\n";

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A directory for LOCPATH that provides de_DE.utf8, compiled from the system's
// locale sources once per build tree (the test machine may have no locales but
// C and POSIX installed). Empty when it cannot be made.
std::string germanLocalePath() {
    const std::string base = std::string(MORDIVAL_BINARY_DIR) + "/tests/locales";
    const std::string target = base + "/de_DE.utf8";
    if (fileExists(target + "/LC_CTYPE")) return base;
    if (std::system(("mkdir -p '" + base + "'").c_str()) != 0) return "";
    // Built aside and renamed, so that tests running side by side never see a
    // half-written locale.
    char pattern[4096];
    std::snprintf(pattern, sizeof pattern, "%s/gen.XXXXXX", base.c_str());
    if (::mkdtemp(pattern) == nullptr) return "";
    const std::string scratch = pattern;
    const std::string command =
        "localedef -c -i de_DE -f UTF-8 '" + scratch + "/de_DE.utf8' >/dev/null 2>&1; true";
    if (std::system(command.c_str()) == 0 && fileExists(scratch + "/de_DE.utf8/LC_CTYPE"))
        ::rename((scratch + "/de_DE.utf8").c_str(), target.c_str());
    std::system(("rm -rf '" + scratch + "'").c_str());
    return fileExists(target + "/LC_CTYPE") ? base : "";
}

const char* envOrNull(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

}  // namespace

TEST(MessagesTest, MissingKeyIsMarkedAndLoggedOncePerCatalog) {
    const std::vector<std::string> r = runInChild([] {
        ChildLog log;
        Messages::setLocale("en_US");
        log.take();
        const std::string& first = Messages::get("no_such_key");
        const std::string firstFile = log.file();
        const std::string firstMail = log.mail();
        const std::string& second = Messages::get(std::string("no_such_key"));
        const std::string secondLog = log.file() + log.mail();
        // A replaced catalog forgets its made-up entries: the key is logged again.
        Messages::setLocale("en_US");
        log.take();
        const std::string third = Messages::get("no_such_key");
        const std::string thirdFile = log.file();
        return std::vector<std::string>{first,     firstFile, firstMail, second, secondLog,
                                        &first == &second ? "same" : "different", third,  thirdFile};
    });
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0], "no_such_key_(non_localized)");
    EXPECT_EQ(r[1], "Warning: unlocalized key no_such_key\n");
    EXPECT_EQ(r[2], "Warning: unlocalized key no_such_key\n");  // level 1: reaches the mail text
    EXPECT_EQ(r[3], "no_such_key_(non_localized)");
    EXPECT_EQ(r[4], "");
    EXPECT_EQ(r[5], "same");
    EXPECT_EQ(r[6], "no_such_key_(non_localized)");
    EXPECT_EQ(r[7], "Warning: unlocalized key no_such_key\n");
}

// Threads of the web wizard look texts up side by side; a key that is missing
// is added while others read. Every thread must get the one entry, and the key
// is logged once.
TEST(MessagesTest, ConcurrentLookupsOfMissingKeys) {
    const std::vector<std::string> r = runInChild([] {
        ChildLog log;
        Messages::setLocale("en_US");
        log.take();
        const int threads = 8;
        const int keys = 3000;
        std::vector<std::vector<const std::string*>> seen(threads, std::vector<const std::string*>(keys));
        std::atomic<int> ready{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([t, &seen, &ready] {
                // Start together, so that the threads really overlap.
                ++ready;
                while (ready.load() < threads) std::this_thread::yield();
                for (int i = 0; i < keys; ++i) {
                    // Each thread walks the keys in its own order.
                    const int k = (i * 7 + t * 37) % keys;
                    seen[t][k] = &Messages::get("concurrent_missing_" + std::to_string(k));
                    Messages::get("error_sys_stable");
                }
            });
        }
        for (std::thread& w : workers) w.join();

        std::string problems;
        for (int k = 0; k < keys; ++k) {
            const std::string expected = "concurrent_missing_" + std::to_string(k) + "_(non_localized)";
            for (int t = 0; t < threads; ++t) {
                if (seen[t][k] != seen[0][k]) problems += "key " + std::to_string(k) + " has two entries\n";
                if (*seen[t][k] != expected) problems += "key " + std::to_string(k) + " has a wrong text\n";
            }
        }
        const std::string mail = log.mail();
        for (int k = 0; k < keys; ++k) {
            const std::string line = "Warning: unlocalized key concurrent_missing_" + std::to_string(k) + "\n";
            std::size_t count = 0;
            for (std::size_t pos = mail.find(line); pos != std::string::npos; pos = mail.find(line, pos + 1)) ++count;
            if (count != 1) problems += "key " + std::to_string(k) + " logged " + std::to_string(count) + " times\n";
        }
        return std::vector<std::string>{problems};
    });
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], "");
}

TEST(MessagesDeathTest, NullKeyStopsTheProgram) {
    EXPECT_DEATH(Messages::get(static_cast<const char*>(nullptr)), "null message key");
}

TEST(MessagesTest, SetLocaleNormalisesTheName) {
    const struct {
        const char* requested;
        const char* logged;  // the name in the level-2 record
        const char* built;   // the catalog's name
        bool supported;
    } cases[] = {
        {"de_DE", "de_DE.UTF-8", "de_DE.UTF-8", true},
        {"de-DE", "de-DE.UTF-8", "de_DE.UTF-8", true},
        {"ja-JP", "ja-JP.UTF-8", "ja_JP.UTF-8", true},
        {"zh-TW", "zh-TW.UTF-8", "zh_TW.UTF-8", true},
        {"de_DE.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", true},
        {"en_US", "en_US.UTF-8", "en_US.UTF-8", true},
        {"en_US.UTF-8", "en_US.UTF-8", "en_US.UTF-8", true},
        // Names accepted from the environment, but not once the suffix is added.
        {"C", "C.UTF-8", "C.UTF-8", false},
        {"POSIX", "POSIX.UTF-8", "POSIX.UTF-8", false},
        {"", "", "", false},
        {"de", "de.UTF-8", "de.UTF-8", false},
        // Only the '-' at index 2 is replaced, and only the suffix is added.
        {"de-DE.utf8", "de-DE.utf8", "de_DE.utf8", false},
        {"de_DE-x", "de_DE-x.UTF-8", "de_DE-x.UTF-8", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("requested '") + c.requested + "'");
        const std::string requested = c.requested;
        const std::vector<std::string> r = runInChild([&requested] {
            ChildLog log;
            Messages::setLocale(requested);
            const std::string file = log.file();
            const std::string mail = log.mail();
            return std::vector<std::string>{Messages::localeName(), file, mail};
        });
        ASSERT_EQ(r.size(), 3u);
        const std::string warnings = c.supported ? "" : unsupportedWarnings(c.built);
        EXPECT_EQ(r[0], c.supported ? c.built : "en_US");
        EXPECT_EQ(r[1], std::string("Messages::setLocale: try to create object for locale: ") + c.logged + "\n" +
                            warnings);
        EXPECT_EQ(r[2], warnings);
    }
}

// The web wizard switches languages while texts of the old catalog may still
// be in use; they must stay readable.
TEST(MessagesTest, TextsOfAReplacedCatalogStayValid) {
    const std::vector<std::string> r = runInChild([] {
        ChildLog log;
        Messages::setLocale("en_US");
        const std::string& missing = Messages::get("a_key_long_enough_to_live_on_the_heap");
        const std::string& present = Messages::get("error_supp_maybe");
        const std::string& name = Messages::localeName();
        const std::string missingCopy = missing;
        const std::string presentCopy = present;
        Messages::setLocale("de-DE");
        Messages::setLocale("fr_FR");
        // Churn the heap so that freed memory would be reused.
        std::vector<std::string> churn;
        for (int i = 0; i < 20000; ++i) churn.push_back(std::string(40 + i % 64, 'x'));
        return std::vector<std::string>{missing == missingCopy ? "kept" : "lost",
                                        present == presentCopy ? "kept" : "lost", name, Messages::localeName()};
    });
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], "kept");
    EXPECT_EQ(r[1], "kept");
    EXPECT_EQ(r[2], "en_US.UTF-8");
    EXPECT_EQ(r[3], "fr_FR.UTF-8");
}

// The first lookup builds the catalog from the environment; each case runs in
// a fresh process with only the listed variables set.
TEST(MessagesTest, CatalogFromTheEnvironment) {
    const struct {
        const char* title;
        std::vector<std::pair<const char*, const char*>> env;
        const char* name;        // the catalog's name
        std::string named;       // the level-2 record of the environment's name
        std::string warnings;    // the level-1 records
        const char* lcAllAfter;  // LC_ALL and LANG after the lookup
        const char* langAfter;
    } cases[] = {
        {"no locale variables", {}, "C", "Environment locale name is 'C'\n", "", "(unset)", "(unset)"},
        {"LANG=C.UTF-8", {{"LANG", "C.UTF-8"}}, "en_US", "Environment locale name is 'C.UTF-8'\n",
         unsupportedWarnings("C.UTF-8"), "(unset)", "C.UTF-8"},
        {"LC_ALL wins over LANG", {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, "C", "Environment locale name is 'C'\n",
         "", "C", "C.UTF-8"},
        {"LANG names a locale the system lacks", {{"LANG", "xx_YY.UTF-8"}}, "en_US", "",
         cannotCreate + unsupportedWarnings(""), "C", "C"},
        {"LC_ALL names a locale the system lacks", {{"LC_ALL", "xx_YY.UTF-8"}, {"LANG", "C"}}, "en_US", "",
         cannotCreate + unsupportedWarnings(""), "C", "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_IN_FRESH_PROCESS([&c](Findings& f) {
            catalog_test::clearLocaleEnvironment();
            for (const auto& v : c.env) ::setenv(v.first, v.second, 1);
            ChildLog log;
            const std::string text = Messages::get("install_ok");  // the first lookup builds the catalog
            f.equal("catalog name", Messages::localeName(), c.name);
            f.equal("file log", log.file(), c.named + c.warnings);
            f.equal("mail log", log.mail(), c.warnings);
            f.equal("text", text, "The changes were applied successfully.");
            f.equal("LC_ALL", std::string(envOrNull("LC_ALL")), c.lcAllAfter);
            f.equal("LANG", std::string(envOrNull("LANG")), c.langAfter);
        });
    }
}

// Categories that differ give a composite name, which selects no language.
TEST(MessagesTest, MixedCategoriesFromTheEnvironment) {
    EXPECT_IN_FRESH_PROCESS([](Findings& f) {
        catalog_test::clearLocaleEnvironment();
        ::setenv("LANG", "C", 1);
        ::setenv("LC_CTYPE", "C.UTF-8", 1);
        ChildLog log;
        f.equal("catalog name", Messages::localeName(), "en_US");
        const std::string file = log.file();
        const std::string prefix = "Environment locale name is 'LC_CTYPE=C.UTF-8;";
        f.check(file.compare(0, prefix.size(), prefix) == 0, "composite name not logged: " + file);
        f.check(file.find("\nWarning: Locale LC_CTYPE=C.UTF-8;") != std::string::npos,
                "no unsupported-locale warning: " + file);
    });
}

// A locale the system provides: the exact name selects the language, a
// differently spelled name of the same locale does not (no normalisation on
// this path).
TEST(MessagesTest, InstalledLanguageFromTheEnvironment) {
    const std::string locpath = germanLocalePath();
    if (locpath.empty()) GTEST_SKIP() << "localedef could not build de_DE.utf8";
    const struct {
        const char* lang;
        const char* name;
        std::string file;
    } cases[] = {
        {"de_DE.UTF-8", "de_DE.UTF-8", "Environment locale name is 'de_DE.UTF-8'\n"},
        {"de_DE.utf8", "en_US", "Environment locale name is 'de_DE.utf8'\n" + unsupportedWarnings("de_DE.utf8")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        EXPECT_IN_FRESH_PROCESS([&c, &locpath](Findings& f) {
            catalog_test::clearLocaleEnvironment();
            ::setenv("LOCPATH", locpath.c_str(), 1);
            ::setenv("LANG", c.lang, 1);
            ChildLog log;
            f.equal("catalog name", Messages::localeName(), c.name);
            f.equal("file log", log.file(), c.file);
            f.equal("LANG", std::string(envOrNull("LANG")), c.lang);
        });
    }
}

// An explicit choice before the first lookup never consults the environment,
// so a broken environment leaves no trace.
TEST(MessagesTest, SetLocaleBeforeFirstLookupIgnoresTheEnvironment) {
    EXPECT_IN_FRESH_PROCESS([](Findings& f) {
        catalog_test::clearLocaleEnvironment();
        ::setenv("LANG", "xx_YY.UTF-8", 1);
        ChildLog log;
        Messages::setLocale("ja_JP");
        Messages::get("install_ok");
        f.equal("catalog name", Messages::localeName(), "ja_JP.UTF-8");
        f.equal("file log", log.file(), "Messages::setLocale: try to create object for locale: ja_JP.UTF-8\n");
        f.equal("LANG", std::string(envOrNull("LANG")), "xx_YY.UTF-8");
    });
}
