// The answers the wizard reads: each reader over a table of typed lines.

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "common/error.h"
#include "tests/console/console_test_support.h"

namespace {

// Feeds typed lines to the readers of TextDialog and compares the answer, the prompt and the
// number of refusals with a table row. The table cases follow one path: type() supplies the input,
// forget() drops what was printed before, the reader runs, and printed() is searched for the
// message texts. The order matters, because without forget() a row would also count the messages
// of the row before it. The remaining cases cover end of input, a standard input that is no
// terminal, and what one read leaves for the next.
class ReadersTest : public ConsoleTest {};

// One row of ActionsTable. An answer is either a number or a letter, and the field that does not
// apply is expected to be 0.
struct ActionCase {
    const char* typed;
    char defaultLetter;
    bool isNumber;
    std::int32_t number;
    char letter;
    int invalidMessages;  // "wizard_invalid_input" printed before the answer
};

TEST_F(ReadersTest, ActionsTable) {
    // A single letter comes back in upper case, and an empty line gives the default letter, even a
    // blank one. A line that starts with a letter but goes on, such as "No", is refused. Otherwise
    // the leading number counts and the rest is dropped: "12abc" is 12, and "?" has no digits and
    // so is the number 0, not a refusal. 2147483648 is one more than 32 bits can hold, so it is
    // refused once and the next line, 2147483647, is taken.
    const ActionCase cases[] = {
        {"\n", 'N', false, 0, 'N', 0},
        {"n\n", 'N', false, 0, 'N', 0},
        {"q\n", 'N', false, 0, 'Q', 0},
        {"\n", ' ', false, 0, ' ', 0},
        {"No\nq\n", 'N', false, 0, 'Q', 1},
        {"12abc\n", 'N', true, 12, 0, 0},
        {" 3\n", 'N', true, 3, 0, 0},
        {"-7\n", 'N', true, -7, 0, 0},
        {"?\n", 'N', true, 0, 0, 0},
        {"99999999999\n5\n", 'N', true, 5, 0, 1},
        {"2147483648\n2147483647\n", 'N', true, 2147483647, 0, 1},
        // The first byte of a Cyrillic and of a CJK letter: no letter of ours.
        {"\xd0\x96\n", 'N', true, 0, 0, 0},
        {"\xe4\xb8\xad\xe6\x96\x87\n", 'N', true, 0, 0, 0},
        {"yes please\nabc\nY\n", 'N', false, 0, 'Y', 2},
        // The last line may lack its line end.
        {"p", 'N', false, 0, 'P', 0},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        forget();
        TextDialog dialog;
        const TextDialog::Action action = dialog.readAction(c.defaultLetter);
        EXPECT_EQ(action.isNumber, c.isNumber);
        EXPECT_EQ(action.number, c.number);
        EXPECT_EQ(action.letter, c.letter);
        EXPECT_EQ(occurrences(printed(), text("wizard_invalid_input")), c.invalidMessages);
    }
}

// Every reader ends the wizard at the end of input.
TEST_F(ReadersTest, EndOfInputIsTheUserLostError) {
    // The lambdas below hold this dialog by reference, so it has to outlive the table.
    TextDialog dialog;
    const std::vector<std::pair<const char*, std::function<void()>>> readers = {
        {"action", [&] { dialog.readAction('N'); }},
        {"string", [&] { dialog.readString("Name", "x"); }},
        {"hidden", [&] { dialog.readHiddenLine(); }},
        {"password", [&] { dialog.readPassword("Password", "old"); }},
        {"number", [&] { dialog.readNumber("Port", 3128); }},
        {"float", [&] { dialog.readFloat("Ratio", 1.5f); }},
        {"item", [&] { dialog.readItemNumber("Pick", {"a", "b"}, 0); }},
        {"file", [&] { dialog.readFile("Path", "/tmp", true); }},
        {"message", [&] { dialog.showMessage("Look"); }},
        {"host", [&] { dialog.readHostName("Host", ""); }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.first);
        // Empty input puts the reader at the end of input on its first read. It is set again for
        // each reader, so none depends on what the one before it did.
        type("");
        try {
            reader.second();
            // Reached only when the reader returned normally. The failure is recorded without
            // leaving the loop, so the other readers are still tried.
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            // The error's text carries a line end that the message catalog's entry does not have.
            EXPECT_EQ(e.text(), text("err_user_lost") + "\n");
            EXPECT_EQ(e.cls, 4);
            EXPECT_EQ(e.repeat, 2);
        }
    }
}

// One row of StringsTable; the prompt is the whole expected output, not just a part of it.
struct StringCase {
    const char* typed;
    const char* defaultText;
    const char* answer;
    const char* prompt;  // what the prompt line shows
};

TEST_F(ReadersTest, StringsTable) {
    // The typed text is kept as it is, blanks included: "Yes " keeps its last blank, and a line of
    // two blanks is an answer, not a request for the default. Only the empty line gives the
    // default. With an empty default the prompt drops the brackets.
    const StringCase cases[] = {
        {"abc\n", "d", "abc", "Name [d]: "},
        {"\n", "d", "d", "Name [d]: "},
        {"\n", "", "", "Name: "},
        {"Yes \n", "N", "Yes ", "Name [N]: "},
        {"  \n", "d", "  ", "Name [d]: "},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        forget();
        EXPECT_EQ(TextDialog().readString("Name", c.defaultText), c.answer);
        EXPECT_EQ(printed(), c.prompt);
    }
}

// A new password is typed twice. In the third row "a" and "b" differ, which gives one mismatch
// message, and the pair "c", "c" is then accepted. An empty line takes the default without
// retyping; with no default it is asked again and does not count as a mismatch.
TEST_F(ReadersTest, PasswordsTable) {
    struct Case {
        const char* typed;
        const char* defaultText;
        const char* answer;
        int mismatches;
    } const cases[] = {
        {"\n", "secret", "secret", 0},
        {"\npw\npw\n", "", "pw", 0},
        {"a\nb\nc\nc\n", "", "c", 1},
        {"new\nnew\n", "secret", "new", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        forget();
        EXPECT_EQ(TextDialog().readPassword("Password", c.defaultText), c.answer);
        EXPECT_EQ(occurrences(printed(), text("err_passwds_missmatch")), c.mismatches);
        // The default is never shown, not even its length.
        EXPECT_EQ(printed().find("secret"), std::string::npos);
        if (*c.defaultText) {
            EXPECT_NE(printed().find("Password [***]: "), std::string::npos);
        }
        // The default is made a std::string so that the texts are compared; two plain char
        // pointers would compare addresses. An answer other than the default must have gone
        // through the retype prompt.
        if (c.answer != std::string(c.defaultText)) {
            EXPECT_NE(printed().find(text("retype_password")), std::string::npos);
        }
    }
    // Checked once after all rows, so it covers the log of the whole table.
    EXPECT_EQ(logText().find("secret"), std::string::npos);
}

// Without a terminal a secret would be read where it can be seen: refused.
TEST_F(ReadersTest, HiddenReadRefusesStandardInputThatIsNoTerminal) {
    // The fixture leaves the program's own standard input buffer in place
    // until a test types something.
    const int saved = dup(STDIN_FILENO);
    // /dev/null can be opened and read but is no terminal, so the refusal must come from the
    // terminal check and not from a bad descriptor.
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    ASSERT_EQ(dup2(null, STDIN_FILENO), STDIN_FILENO);
    close(null);
    // The outcome is kept in a flag and tested only after standard input is back in place, so that
    // a failed expectation is reported with the descriptor restored.
    bool refused = false;
    try {
        TextDialog().readHiddenLine();
    } catch (const error& e) {
        refused = e.text().find("not a terminal") != std::string::npos;
    }
    // Puts the real standard input back for the tests that follow in the same process.
    dup2(saved, STDIN_FILENO);
    close(saved);
    EXPECT_TRUE(refused);
}

// This reader wants the whole line to be a number, unlike readAction: "x1", "12x" and " 5" with
// its leading blank are refused, three in all, before "5" is taken. A plus sign is allowed. With
// noDefault the prompt shows no brackets and an empty line gives 0.
TEST_F(ReadersTest, NumbersTable) {
    struct Case {
        const char* typed;
        std::int32_t defaultValue;
        std::int32_t answer;
        int invalid;
        const char* prompt;
    } const cases[] = {
        {"\n", 3128, 3128, 0, "Port [3128]: "},
        {"\n", TextDialog::noDefault, 0, 0, "Port: "},
        {"8080\n", 3128, 8080, 0, "Port [3128]: "},
        {"+12\n", 3128, 12, 0, "Port [3128]: "},
        {"x1\n12x\n 5\n5\n", 3128, 5, 3, "Port [3128]: "},
        {"99999999999\n7\n", 3128, 7, 1, "Port [3128]: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        forget();
        EXPECT_EQ(TextDialog().readNumber("Port", c.defaultValue), c.answer);
        EXPECT_EQ(occurrences(printed(), text("wizard_invalid_input")), c.invalid);
        // rfind with position 0 can match only at the start, so this tests that the output begins
        // with the prompt. Refusals and repeated prompts may follow it.
        EXPECT_EQ(printed().rfind(c.prompt, 0), 0u);
    }
}

// A leading blank is accepted here, though readNumber refuses it. A lone "." has no digits and is
// refused like "abc", hence two refusals before 4.
TEST_F(ReadersTest, FloatsTable) {
    struct Case {
        const char* typed;
        float answer;
        int refused;
    } const cases[] = {
        {"\n", 1.5f, 0},
        {"2.25\n", 2.25f, 0},
        {" 3\n", 3.0f, 0},
        {"abc\n.\n4\n", 4.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        forget();
        // Exact comparison is sound because 1.5, 2.25, 3 and 4 have exact binary values.
        EXPECT_EQ(TextDialog().readFloat("Ratio", 1.5f), c.answer);
        EXPECT_EQ(occurrences(printed(), text("err_not_float_number")), c.refused);
        EXPECT_EQ(printed().rfind("Ratio [1.5]: ", 0), 0u);
    }
}

// The user types numbers from 1, while the answer and the default are indexes from 0, so "2" gives
// 1. A default of -1 means there is none, and an empty line then counts as a number without an
// item. In the second row 0, 4 and the empty line give three such messages, "x" gives the
// non-digit one, and "3" gives index 2.
TEST_F(ReadersTest, ItemNumbersTable) {
    const std::vector<std::string> three = {"alpha", "beta", "gamma"};
    struct Case {
        const char* typed;
        int defaultIndex;
        int answer;
        int noItem;
        int nonDigit;
    } const cases[] = {
        {"2\n", -1, 1, 0, 0},
        {"0\n4\n\nx\n3\n", -1, 2, 3, 1},
        {"\n", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        forget();
        EXPECT_EQ(TextDialog().readItemNumber("Pick one", three, c.defaultIndex), c.answer);
        EXPECT_EQ(occurrences(printed(), text("wizard_no_item_num")), c.noItem);
        EXPECT_EQ(occurrences(printed(), text("err_non_digit")), c.nonDigit);
        // The list is printed again after each refusal: in the second row 1 + 3 + 1 = 5 times.
        EXPECT_EQ(occurrences(printed(), "1) alpha\n"), 1 + c.noItem + c.nonDigit);
    }
    // A single item needs no question.
    type("");
    forget();
    // The input is empty, so an attempt to read would end in the error for end of input instead of
    // returning 0.
    EXPECT_EQ(TextDialog().readItemNumber("Pick one", {"only"}, -1), 0);
    EXPECT_EQ(printed(), "");
}

// The default is returned unchecked even when the file must exist. A typed path is checked only if
// mustExist is set, and a directory such as /tmp passes.
TEST_F(ReadersTest, FilesTable) {
    struct Case {
        const char* typed;
        bool mustExist;
        const char* answer;
        int refused;
    } const cases[] = {
        {"\n", true, "/nowhere/default", 0},
        {"/nowhere/x\n/tmp\n", true, "/tmp", 1},
        {"/nowhere/x\n", false, "/nowhere/x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        forget();
        EXPECT_EQ(TextDialog().readFile("Path", "/nowhere/default", c.mustExist), c.answer);
        EXPECT_EQ(occurrences(printed(), text("wizard_no_such_file")), c.refused);
    }
}

// The checked readers: an empty line is the default, unchecked; a refused
// line is asked again after the check's message.
TEST_F(ReadersTest, CheckedReadersTable) {
    // The readers in the table capture this dialog by reference and are called in the loop below.
    TextDialog dialog;
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> read;
        const char* message;
        const char* typed;
        const char* answer;
        int refused;
    } const cases[] = {
        {"host", [&](const std::string& d) { return dialog.readHostName("Host", d); }, "err_not_hostname",
         "localhost\nexample.com\n", "example.com", 1},
        {"host address", [&](const std::string& d) { return dialog.readHostName("Host", d); }, "err_not_hostname",
         "10.0.0.1\n", "10.0.0.1", 0},
        {"host default", [&](const std::string& d) { return dialog.readHostName("Host", d); }, "err_not_hostname",
         "\n", "bad", 0},
        {"domain", [&](const std::string& d) { return dialog.readDomainName("Domain", d); }, "err_not_domain",
         "com\n.\na.b\n", "a.b", 2},
        {"url", [&](const std::string& d) { return dialog.readUrl("Url", d); }, "err_not_url",
         "http://host\nhttp://host/\n", "http://host/", 1},
        {"email", [&](const std::string& d) { return dialog.readEmail("Mail", d); }, "err_not_email",
         "root\nroot@example.com\n", "root@example.com", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.typed);
        forget();
        // "bad" is the default in all rows, but only the row with the empty line returns it.
        EXPECT_EQ(c.read("bad"), c.answer);
        EXPECT_EQ(occurrences(printed(), text(c.message)), c.refused);
    }
    EXPECT_TRUE(TextDialog::isDomainName("a.b.c"));
    // A dot at either end leaves an empty label, which makes the name invalid.
    EXPECT_FALSE(TextDialog::isDomainName("abc."));
    EXPECT_FALSE(TextDialog::isDomainName(".abc"));
}

// "press Enter" takes the whole line: what was typed there answers nothing.
TEST_F(ReadersTest, MessageConsumesTheWholeLine) {
    type("abc\nnext\n");
    TextDialog dialog;
    // The answer is the first character of the line. The "bc" behind it must be gone, or the
    // readString below would return it instead of "next".
    EXPECT_EQ(dialog.showMessage("Something happened"), 'a');
    EXPECT_EQ(printed(), "\n\nSomething happened\n" + text("message_press_enter") + " ");
    EXPECT_EQ(dialog.readString("Then", ""), "next");
    EXPECT_NE(logText().find("Something happened"), std::string::npos);
    type("\n");
    // An empty line is reported as its line end.
    EXPECT_EQ(dialog.showMessage("Again"), '\n');
}

TEST_F(ReadersTest, HeaderWithoutClearing) {
    TextDialog().drawHeader("Title");
    // Compares the whole output, so an escape sequence for clearing the screen would fail the
    // test.
    EXPECT_EQ(printed(), "\n\n\n\n\nTitle\n" + std::string(79, '=') + "\n\n");
}

}  // namespace
