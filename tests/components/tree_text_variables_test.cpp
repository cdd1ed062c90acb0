// Variable references in texts: the built-in LOCALE and the shared scan.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "common/Messages.h"
#include "components/TextVariables.h"

namespace {

class TreeTextVariablesTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = Messages::localeName(); }
    void TearDown() override { Messages::setLocale(saved_); }

    static std::string expanded(std::string text) {
        expandVariables(text);
        return text;
    }

private:
    std::string saved_;
};

TEST_F(TreeTextVariablesTest, Locale) {
    struct Case {
        const char* locale;
        const char* text;
        const char* result;
    } cases[] = {
        {"ja_JP.UTF-8", "[LOCALE]/docs", "ja-JP/docs"},
        {"en_US.UTF-8", "[LOCALE]/docs", "en-US/docs"},
        {"de_DE.UTF-8", "x[LOCALE]y[LOCALE]", "xde-DEyde-DE"},
        {"de_DE.UTF-8", "[HOST]/[LOCALE]", "[HOST]/de-DE"},      // unknown names stay, the scan goes on
        {"de_DE.UTF-8", "[locale]", "[locale]"},                 // case matters
        {"de_DE.UTF-8", "[LOCALE] [LOCALE", "de-DE [LOCALE"},    // no "]": the scan ends
        {"de_DE.UTF-8", "[a[LOCALE]", "[a[LOCALE]"},             // the name runs to the first "]"
        {"de_DE.UTF-8", "no references", "no references"},
    };
    for (const Case& c : cases) {
        Messages::setLocale(c.locale);
        EXPECT_EQ(expanded(c.text), c.result) << c.locale << " " << c.text;
    }
}

// A change of the catalog locale between two calls is seen by the second.
TEST_F(TreeTextVariablesTest, LocaleChangeIsSeen) {
    Messages::setLocale("fr_FR.UTF-8");
    EXPECT_EQ(expanded("[LOCALE]"), "fr-FR");
    EXPECT_EQ(expanded("[LOCALE]"), "fr-FR");
    Messages::setLocale("pt_BR.UTF-8");
    EXPECT_EQ(expanded("[LOCALE]"), "pt-BR");
    refreshBuiltinVariables();
    EXPECT_EQ(expanded("[LOCALE]"), "pt-BR");
}

// Lookups over a table of values, each expanded in turn with the same scan,
// the way settings refer to one another in their defaults.
class Defaults {
public:
    explicit Defaults(std::map<std::string, std::string> values) : values_(std::move(values)) {}
    bool operator()(const std::string& name, std::string& value) const {
        auto found = values_.find(name);
        if (found == values_.end()) return false;
        value = found->second;
        expandReferences(value, *this);
        return true;
    }
    std::string expand(std::string text) const {
        expandReferences(text, *this);
        return text;
    }

private:
    std::map<std::string, std::string> values_;
};

TEST_F(TreeTextVariablesTest, ReferenceScan) {
    const Defaults defaults({{"EMPTY", ""},
                             {"HOST", "example.com"},
                             {"URL", "https://[HOST]/"},
                             {"BRACKETS", "[HOST]"},
                             {"SELF", "x[SELF]"},
                             {"A", "[B]/a"},
                             {"B", "[A]/b"},
                             {"C", "[A]!"}});
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"[EMPTY][HOST]", "example.com"},          // an empty value at the start does not stop the scan
        {"x[EMPTY][EMPTY]y[HOST]", "xy" "example.com"},
        {"[URL]x", "https://example.com/x"},
        {"[SELF]", "x[SELF]"},                     // refers to itself: left as it is
        {"[A]", "[A]/b/a"},                        // through another one
        {"[C]", "[A]/b/a!"},
        {"[A][A]", "[A]/b/a[A]/b/a"},
        {"[NOPE][HOST]", "[NOPE]example.com"},
    };
    for (const Case& c : cases) EXPECT_EQ(defaults.expand(c.text), c.result) << c.text;
}

// Inserted text is not scanned again by the scan that inserted it.
TEST_F(TreeTextVariablesTest, InsertedTextIsNotRescanned) {
    std::string text = "[X]]";
    expandReferences(text, [](const std::string& name, std::string& value) {
        if (name != "X") return false;
        value = "[X";
        return true;
    });
    EXPECT_EQ(text, "[X]");
}

}  // namespace
