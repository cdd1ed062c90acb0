#include "common/Messages.h"
#include "messages/fillers.h"
#include "tests/messages/catalog_sets.h"

#include "tests/common/catalog_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::map<std::string, std::string> Texts;

// What one filler assigns, on its own.
Texts assignedBy(CatalogFiller filler) { return catalog_sets::runFiller(filler); }

// Later texts replace earlier ones, as the fillers' assignments do.
Texts overlay(Texts base, const Texts& top) {
    for (const auto& entry : top) base[entry.first] = entry.second;
    return base;
}

std::set<std::string> keysOf(const Texts& texts) {
    std::set<std::string> keys;
    for (const auto& entry : texts) keys.insert(entry.first);
    return keys;
}

bool startsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

const char* const languageCodes[] = {"de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "nl_NL",
                                     "ru_RU", "zh_CN", "zh_TW", "pl_PL", "pt_BR", "ko_KR"};

}  // namespace

TEST(LanguageListTest, ThirteenLanguagesInOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"en_US", "English"},  {"de_DE", "German"},  {"es_ES", "Spanish"},    {"fr_FR", "French"},
        {"it_IT", "Italian"},  {"ja_JP", "Japanese"}, {"nl_NL", "Dutch"},      {"ru_RU", "Russian"},
        {"zh_CN", "Chinese"},  {"zh_TW", "Chinese TW"}, {"pl_PL", "Polish"}, {"pt_BR", "Brazilian Portuguese"},
        {"ko_KR", "Korean"},
    };
    EXPECT_EQ(language_list(), expected);
    // A new list at every call: a caller's changes do not reach the next one.
    std::vector<std::pair<std::string, std::string>> first = language_list();
    first.clear();
    EXPECT_EQ(language_list(), expected);
}

// The login page passes the list's codes to setLocale; each must select its
// language without the unsupported-locale warnings.
TEST(LanguageListTest, EveryCodeSelectsItsCatalog) {
    const std::vector<std::pair<std::string, std::string>> languages = language_list();
    const std::vector<std::string> r = catalog_test::runInChild([&languages] {
        catalog_test::ChildLog log;
        std::vector<std::string> out;
        for (const auto& language : languages) {
            Messages::setLocale(language.first);
            out.push_back(Messages::localeName());
            out.push_back(log.file());
            out.push_back(log.mail());
        }
        return out;
    });
    ASSERT_EQ(r.size(), 3 * languages.size());
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string name = languages[i].first + ".UTF-8";
        SCOPED_TRACE(name);
        EXPECT_EQ(r[3 * i], name);
        EXPECT_EQ(r[3 * i + 1], "Messages::setLocale: try to create object for locale: " + name + "\n");
        EXPECT_EQ(r[3 * i + 2], "");
    }
}

// The three English sets: the shapes of their keys, and the one key two sets
// share.
TEST(CatalogFillersTest, EnglishKeySets) {
    const std::set<std::string> general = keysOf(assignedBy(fillCatalogGeneral));
    const std::set<std::string> web = keysOf(assignedBy(fillCatalogWeb));
    const std::set<std::string> errors = keysOf(assignedBy(fillCatalogErrors));
    ASSERT_FALSE(general.empty());
    ASSERT_FALSE(web.empty());
    ASSERT_FALSE(errors.empty());

    for (const std::string& key : web) {
        EXPECT_TRUE(startsWith(key, "web_")) << key;
        EXPECT_EQ(general.count(key) + errors.count(key), 0u) << key;
    }
    for (const std::string& key : errors) EXPECT_TRUE(startsWith(key, "err_") || startsWith(key, "param_")) << key;

    std::set<std::string> shared;
    for (const std::string& key : general)
        if (errors.count(key)) shared.insert(key);
    EXPECT_EQ(shared, std::set<std::string>{"err_rc_param"});
}

// Every accepted name gets English general, web and errors, then its language's
// general, web and errors, the later assignment winning: so "err_rc_param" has
// the errors set's text in every language.
TEST(CatalogFillersTest, CatalogOfEachLocaleIsTheFillersInOrder) {
    const Texts english =
        overlay(overlay(assignedBy(fillCatalogGeneral), assignedBy(fillCatalogWeb)), assignedBy(fillCatalogErrors));
    ASSERT_EQ(english.count("err_rc_param"), 1u);
    ASSERT_NE(assignedBy(fillCatalogGeneral).at("err_rc_param"), assignedBy(fillCatalogErrors).at("err_rc_param"));
    EXPECT_EQ(english.at("err_rc_param"), assignedBy(fillCatalogErrors).at("err_rc_param"));

    for (const char* name : {"C", "POSIX", "en_US", "en_US.UTF-8"}) {
        SCOPED_TRACE(name);
        Messages::messages_rep rep(name);
        EXPECT_EQ(rep.localeName, name);
        EXPECT_EQ(rep.catalog, english);
    }

    for (const char* code : languageCodes) {
        const std::string name = std::string(code) + ".UTF-8";
        SCOPED_TRACE(name);
        const LocaleFillers* fillers = findLocaleFillers(name);
        ASSERT_NE(fillers, nullptr);
        const Texts errors = assignedBy(fillers->errors);
        const Texts expected = overlay(
            overlay(overlay(english, assignedBy(fillers->general)), assignedBy(fillers->web)), errors);

        Messages::messages_rep rep(name);
        EXPECT_EQ(rep.localeName, name);
        EXPECT_EQ(rep.catalog, expected);
        EXPECT_EQ(rep.catalog.at("err_rc_param"),
                  errors.count("err_rc_param") ? errors.at("err_rc_param") : english.at("err_rc_param"));
    }
}

// A language replaces every English text: its fillers assign exactly the keys
// of the English filler of the same set. Sets not translated yet (their
// fillers assign nothing) are left out.
TEST(CatalogFillersTest, LanguagesAssignTheEnglishKeys) {
    const std::set<std::string> english[3] = {keysOf(assignedBy(fillCatalogGeneral)),
                                              keysOf(assignedBy(fillCatalogWeb)),
                                              keysOf(assignedBy(fillCatalogErrors))};
    const char* const setNames[3] = {"general", "web", "errors"};
    std::string untranslated;
    for (const char* code : languageCodes) {
        const LocaleFillers* fillers = findLocaleFillers(std::string(code) + ".UTF-8");
        ASSERT_NE(fillers, nullptr) << code;
        const std::set<std::string> keys[3] = {keysOf(assignedBy(fillers->general)),
                                               keysOf(assignedBy(fillers->web)),
                                               keysOf(assignedBy(fillers->errors))};
        // A set still empty shows English and is left out until it is filled.
        for (int set = 0; set < 3; ++set) {
            if (keys[set].empty()) {
                untranslated += std::string(" ") + code + "/" + setNames[set];
                continue;
            }
            EXPECT_EQ(keys[set], english[set]) << code << " " << setNames[set];
        }
    }
    if (!untranslated.empty()) std::cout << "not translated yet:" << untranslated << "\n";
}

TEST(CatalogFillersTest, OnlyTheTwelveLanguageNamesSelectFillers) {
    for (const char* name : {"de_DE", "de_DE.utf8", "de-DE.UTF-8", "en_US.UTF-8", "C", "", "DE_de.UTF-8"})
        EXPECT_EQ(findLocaleFillers(name), nullptr) << name;
}
