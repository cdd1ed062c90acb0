// The console pages in a translated language: the page speaks the language,
// the letters and answer words it reads stay Latin, and an answer typed in the
// language's own script is refused and the question asked again.

#include "console/BasicDialogs.h"
#include "tests/console/console_test_support.h"

namespace {

class LanguagePagesTest : public ConsoleTest {
protected:
    void TearDown() override {
        Messages::setLocale("en_US");
        ConsoleTest::TearDown();
    }
};

struct Language {
    const char* locale;
    const char* ownYes;  // the language's word for yes, which no page reads
};

const Language languages[] = {
    {"ru_RU", "\xd0\x94\xd0\xb0"},          // Да
    {"zh_CN", "\xe6\x98\xaf"},              // 是
    {"zh_TW", "\xe6\x98\xaf"},              // 是
    {"ko_KR", "\xec\x98\x88"},              // 예
    {"it_IT", "S"},                         // the first letter of "Sì", which no page reads
    {"ja_JP", "\xe3\x81\xaf\xe3\x81\x84"},  // はい
    {"nl_NL", "J"},                         // the first letter of "Ja", which no page reads
};

std::string english(const char* key) {
    Messages::messages_rep rep("en_US");
    return rep.catalog.at(key);
}

}  // namespace

TEST_F(LanguagePagesTest, WelcomePageTakesItsLatinLetters) {
    for (const Language& l : languages) {
        SCOPED_TRACE(l.locale);
        Messages::setLocale(l.locale);
        ASSERT_NE(text("hello_page_bottom"), english("hello_page_bottom"));
        // The word for yes, Enter after the refusal, then the page's N.
        type(std::string(l.ownYes) + "\n\nn\n");
        forget();
        TextDlgHello page;
        EXPECT_EQ(page.run(), Dialog::NEXT);
        EXPECT_EQ(occurrences(printed(), text("hello_page_bottom")), 2);
        EXPECT_EQ(occurrences(printed(), text("wizard_listed_only")), 1);
        EXPECT_EQ(unread(), "");
    }
}

TEST_F(LanguagePagesTest, YesNoQuestionsTakeOnlyTheLatinAnswers) {
    for (const Language& l : languages) {
        SCOPED_TRACE(l.locale);
        Messages::setLocale(l.locale);
        const std::string question = text("question_continue");

        type(std::string(l.ownYes) + "\n\ny\n");
        forget();
        EXPECT_EQ(TextDlgYesNo(question).run(), Dialog::YES);
        EXPECT_EQ(occurrences(printed(), text("yesno_bottom")), 2);
        EXPECT_EQ(occurrences(printed(), text("wizard_listed_only")), 1);

        // The strong question: only "Yes" is yes; the language's word and
        // "yes" are asked again; an empty line is no.
        type(std::string(l.ownYes) + "\nyes\nYes\n");
        forget();
        EXPECT_EQ(TextDlgStrongYesNo(question).run(), Dialog::YES);
        EXPECT_EQ(occurrences(printed(), text("strong_yesno_bottom")), 3);
        EXPECT_EQ(occurrences(printed(), text("wizard_listed_only")), 2);

        type("\n");
        forget();
        EXPECT_EQ(TextDlgStrongYesNo(question).run(), Dialog::NO);
    }
}
