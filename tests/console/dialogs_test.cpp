// The small dialogs and the installation types page, answered from typed lines.

#include <functional>
#include <memory>

#include "console/BasicDialogs.h"
#include "console/InstTypesPage.h"
#include "console/SourcePages.h"
#include "driver/Options.h"
#include "tests/console/console_test_support.h"

namespace {

class DialogsTest : public ConsoleTest {};

// A refused answer on the welcome page is followed by a pause that takes one line. In
// "x\n\n1\n\nn\n" the empty lines end the pauses after x and 1, and n moves on. The strong
// question has no such pause: its four near misses follow one another directly, and just the exact
// "Yes" is accepted.
TEST_F(DialogsTest, BasicDialogsTable) {
    struct Case {
        const char* what;
        // A factory rather than a dialog, so that each row's dialog is created after its input is
        // set and the old output dropped.
        std::function<Dialog*()> make;
        const char* typed;
        int result;
        int listedOnly;  // "wizard_listed_only" shown
        int invalid;     // "wizard_invalid_input" shown
    } const cases[] = {
        {"welcome: empty line", [] { return new TextDlgHello(); }, "\n", Dialog::NEXT, 0, 0},
        {"welcome: q", [] { return new TextDlgHello(); }, "q\n", Dialog::QUIT, 0, 0},
        {"welcome: x, 1", [] { return new TextDlgHello(); }, "x\n\n1\n\nn\n", Dialog::NEXT, 2, 0},
        {"yes/no: y", [] { return new TextDlgYesNo("Go?"); }, "y\n", Dialog::YES, 0, 0},
        {"yes/no: N", [] { return new TextDlgYesNo("Go?"); }, "N\n", Dialog::NO, 0, 0},
        // The empty line is no answer; "No" is not one letter.
        {"yes/no: empty, No", [] { return new TextDlgYesNo("Go?"); }, "\n\nNo\nn\n", Dialog::NO, 1, 1},
        {"strong: Yes", [] { return new TextDlgStrongYesNo("Sure?"); }, "Yes\n", Dialog::YES, 0, 0},
        {"strong: empty", [] { return new TextDlgStrongYesNo("Sure?"); }, "\n", Dialog::NO, 0, 0},
        {"strong: no", [] { return new TextDlgStrongYesNo("Sure?"); }, "no\n", Dialog::NO, 0, 0},
        {"strong: yes, Y, YES, Yes+blank", [] { return new TextDlgStrongYesNo("Sure?"); },
         "yes\nY\nYES\nYes \nYes\n", Dialog::YES, 4, 0},
        {"message", [] { return new TextDlgMessage("Note"); }, "typed\n", Dialog::DONE, 0, 0},
        {"prompt", [] { return new TextDlgPrompt("Name", ""); }, "\n", Dialog::DONE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type(c.typed);
        // Output adds up in the terminal; without this the counts below would include messages
        // from earlier rows.
        forget();
        std::unique_ptr<Dialog> dialog(c.make());
        EXPECT_EQ(dialog->run(), c.result);
        EXPECT_EQ(occurrences(printed(), text("wizard_listed_only")), c.listedOnly);
        EXPECT_EQ(occurrences(printed(), text("wizard_invalid_input")), c.invalid);
    }
}

TEST_F(DialogsTest, WelcomeRedrawsThePageAfterAWrongAnswer) {
    // The empty line ends the pause after the refused x. Had it reached the page as an answer, the
    // result would be NEXT, as in the first row of the table. The header is printed once at the
    // start and once after the pause.
    type("x\n\nq\n");
    EXPECT_EQ(TextDlgHello().run(), Dialog::QUIT);
    EXPECT_EQ(occurrences(printed(), text("hello_page_hdr")), 2);
}

TEST_F(DialogsTest, PromptKeepsTheAnswer) {
    type("value\n");
    TextDlgPrompt prompt("Name", "default");
    prompt.run();
    EXPECT_EQ(prompt.value, "value");
    // Comparing the whole output also shows that the default is offered in brackets and that
    // nothing follows the prompt.
    EXPECT_EQ(printed(), "Name [default]: ");
}

class InstTypesPageTest : public ConsoleTest {
protected:
    // Makes a product whose types stand in the order of `names`. The order matters: the page
    // starts with the first type chosen and numbers the types in this order.
    static ProductInstTypes product(const std::string& id, std::vector<std::string> names) {
        ProductInstTypes p;
        p.productId = id;
        p.productName = id + " product";
        for (const std::string& name : names) {
            InstType type;
            type.name = name;
            type.description = name + " description";
            p.types.push_back(type);
        }
        return p;
    }
};

TEST_F(InstTypesPageTest, OneProduct) {
    InstTypes types;
    types.instTypes.push_back(product("quarn", {"Full", "Custom"}));
    TextDlgInstTypes page(&types);
    // 2 chooses Custom, 9 matches no entry and N moves on. The page is drawn at the start and
    // after each of the first two answers, which makes the three headings counted below.
    type("2\n9\nN\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    // Selections map a product id to the name of its type, not to the number typed.
    EXPECT_EQ(page.selections, (DlgInstTypes::selections_t{{"quarn", "Custom"}}));
    EXPECT_FALSE(page.viewComponents);
    const std::string out = printed();
    EXPECT_NE(out.find(" 1. (*) Full\n       Full description\n\n 2. ( ) Custom\n"), std::string::npos);
    EXPECT_NE(out.find(" 1. ( ) Full\n       Full description\n\n 2. (*) Custom\n"), std::string::npos);
    // 9 names nothing: drawn again, no message.
    EXPECT_EQ(occurrences(out, "Select the installation type for quarn product"), 3);
    EXPECT_EQ(out.find(text("wizard_no_item_num")), std::string::npos);
}

TEST_F(InstTypesPageTest, SeveralProducts) {
    InstTypes types;
    types.instTypes.push_back(product("a", {"Full", "Custom"}));
    types.instTypes.push_back(product("b", {"Small", "Full", "Custom"}));
    TextDlgInstTypes page(&types);
    // Numbers run on from the products to the types of the focused one. 2 moves the focus to b,
    // whose types then are 3 Small, 4 Full and 5 Custom, so 4 chooses Full for b. L goes on like N
    // but also sets viewComponents. Product a keeps its first type.
    type("2\n4\nL\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_TRUE(page.viewComponents);
    EXPECT_EQ(page.selections, (DlgInstTypes::selections_t{{"a", "Full"}, {"b", "Full"}}));
    const std::string out = printed();
    // This is the drawing between the two numbers: b has the focus but still its first type,
    // Small.
    EXPECT_NE(out.find(" 1. ( ) a product (Full installation)\n 2. (*) b product (Small installation)\n"),
              std::string::npos);
    // The focused product's types are numbered after the products.
    EXPECT_NE(out.find(" 3. (*) Small\n"), std::string::npos);
    // A later N clears the wish to see the components; each run starts on
    // the first product.
    forget();
    // The same page object runs again, with viewComponents still true from the run before.
    type("P\n");
    EXPECT_EQ(page.run(), Dialog::PREVIOUS);
    EXPECT_FALSE(page.viewComponents);
    EXPECT_NE(printed().find(" 1. (*) a product (Full installation)\n"), std::string::npos);
}

TEST_F(InstTypesPageTest, NoProductsNeedNoPage) {
    InstTypes types;
    TextDlgInstTypes page(&types);
    // With no input at all, NEXT has to come from the page itself, without a question.
    type("");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_EQ(printed(), "");
}

}  // namespace

namespace {

class SourcePagesTest : public ConsoleTest {};

TEST_F(SourcePagesTest, ProxyPortIsCheckedAndThePasswordNeverShown) {
    Downloader::Proxy start;
    TextDlgProxy page(start);
    type("S\nlocalhost\n10.0.0.1\n70000\n0\n8080\nA\nadmin\nsecret-pw\nsecret-pw\nN\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_EQ(page.proxy.host, "10.0.0.1");
    EXPECT_EQ(page.proxy.port, 8080);
    EXPECT_EQ(page.proxy.user, "admin");
    EXPECT_EQ(page.proxy.password, "secret-pw");
    const std::string out = printed();
    EXPECT_EQ(occurrences(out, text("err_not_hostname")), 1);
    EXPECT_EQ(occurrences(out, "The port must be a number from 1 to 65535."), 2);
    EXPECT_NE(out.find(text("proxy_proxy_host") + "10.0.0.1:8080\n" + text("proxy_auth") + "admin\n"),
              std::string::npos);
    // The password must appear neither on the terminal nor in the log file that the fixture
    // opened.
    EXPECT_EQ(out.find("secret-pw"), std::string::npos);
    EXPECT_EQ(logText().find("secret-pw"), std::string::npos);
    // Clearing the host keeps the rest of the record.
    forget();
    // An empty host ends the dialogue without asking for the port; otherwise N would be read as a
    // port instead of leaving the page.
    type("S\n\nN\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_EQ(page.proxy.host, "");
    EXPECT_EQ(page.proxy.port, 8080);
    EXPECT_NE(printed().find(text("proxy_no_proxy")), std::string::npos);
}

TEST_F(SourcePagesTest, SourceChoices) {
    TextDlgSource page("/srv/demo/", "/root/zorvandel");
    // Only 1, 2 and 3 answer the question; 3 with an empty line is the
    // update server.
    type("S\n\nx\n4\n3\n\nN\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    // Both sides go through SourceUrl, so the test does not depend on how it writes the address.
    EXPECT_EQ(page.source.str(), SourceUrl(Options::defaultSourceUrl).str());
    EXPECT_EQ(occurrences(printed(), text("wizard_listed_only")), 3);
    EXPECT_NE(printed().find(text("source_target_dir") + "/root/zorvandel\n"), std::string::npos);
    // A local path that does not exist is asked again; the target directory
    // takes any path.
    type("S\n1\n/nowhere/at/all\n/tmp\nT\n/var/tmp/dl\nN\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_EQ(page.source.str(), SourceUrl("/tmp").str());
    EXPECT_EQ(page.targetDir, "/var/tmp/dl");
    // The output was not dropped between the two runs, so this count covers both of them.
    EXPECT_EQ(occurrences(printed(), text("wizard_no_such_file")), 1);
}

}  // namespace
