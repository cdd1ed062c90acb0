// The settings page: its three states, the walk that asks each setting, the
// undefined-only walk and the redefinition of a component's values.

#include <string>

#include "console/OptionsPage.h"
#include "tests/components/param_test_support.h"
#include "tests/console/console_test_support.h"

namespace {

std::string setting(const std::string& id, const std::string& type, const std::string& extra = "") {
    return "<setting id=\"" + id + "\" type=\"" + type + "\" " + extra + "><name>" + id +
           "</name><description>About " + id + "</description></setting>";
}

class OptionsPageTest : public ParamTest {
protected:
    void SetUp() override {
        ParamTest::SetUp();
        manager.reset(new ParamManager(home));
        loadXml(*manager, component("p"),
                "<settings>" + setting("login", "string", "default-value=\"admin\"") +
                    setting("secret", "password", "behaviour=\"secure\"") + "</settings>");
        loadXml(*manager, component("q"), "<settings>" + setting("port", "integer", "default-value=\"80\"") +
                                              "</settings>");
    }
    void TearDown() override {
        manager.reset();
        ParamTest::TearDown();
    }

    std::unique_ptr<ParamManager> manager;
    Terminal terminal;
};

TEST_F(OptionsPageTest, StatesAndTheUndefinedOnlyWalk) {
    TextDlgOptions page(manager.get());
    // Nothing defined: U is no action here; N asks everything.
    terminal.type("U\n\nL\n");
    EXPECT_EQ(page.run(), Dialog::PREVIOUS);
    EXPECT_EQ(page.mode, TextDlgOptions::NONE_DEFINED);
    EXPECT_NE(terminal.printed().find("2" + Messages::get("options_page_body1") + Messages::get("options_page_body3")),
              std::string::npos);
    EXPECT_EQ(occurrences(terminal.printed(), Messages::get("wizard_listed_only")), 1);

    // q's port has a value: one component to go, and U asks only p's.
    ASSERT_TRUE(manager->params.back()->setValue("8080"));
    terminal.forget();
    terminal.type("U\nroot\nhunter22\nhunter22\nN\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_EQ(page.mode, TextDlgOptions::SOME_DEFINED);
    const std::string out = terminal.printed();
    EXPECT_NE(out.find("Parameters for 1 components require specification."), std::string::npos) << out;
    EXPECT_NE(out.find("\n\n1) Component: Base of p\n\n"), std::string::npos) << out;
    EXPECT_NE(out.find("login [admin]: "), std::string::npos);
    EXPECT_EQ(out.find("port ["), std::string::npos) << out;
    EXPECT_EQ(out.find("hunter22"), std::string::npos);
    EXPECT_EQ(manager->params[0]->value, "root");
    EXPECT_EQ(manager->params[1]->value, "hunter22");
    EXPECT_EQ(manager->params[2]->value, "8080");

    // All defined: N goes on at once.
    terminal.forget();
    terminal.type("N\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_EQ(page.mode, TextDlgOptions::ALL_DEFINED);
    EXPECT_EQ(terminal.printed().find("Component:"), std::string::npos);
}

// R after a component's values asks that component again, numbered 1, then
// the ones after it; the password keeps its value on an empty entry and is
// shown as stars only.
TEST_F(OptionsPageTest, RedefiningAComponent) {
    TextDlgOptions page(manager.get());
    terminal.type("N\nroot\nhunter22\nhunter22\nR\nadmin2\n\n\n8081\n\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    const std::string out = terminal.printed();
    EXPECT_EQ(occurrences(out, "1) Component: Base of p"), 2) << out;
    EXPECT_EQ(occurrences(out, "2) Component: Base of q"), 1) << out;
    EXPECT_NE(out.find("secret [***]: "), std::string::npos) << out;
    EXPECT_EQ(manager->params[0]->value, "admin2");
    EXPECT_EQ(manager->params[1]->value, "hunter22");
    EXPECT_EQ(manager->params[2]->value, "8081");
    EXPECT_EQ(out.find("hunter22"), std::string::npos);
}

// Settings inside a group (a heading, with no value of its own): once they
// are entered the page counts the component complete and goes on at once.
TEST_F(OptionsPageTest, AGroupOfSettingsDoesNotKeepItsComponentIncomplete) {
    manager.reset();
    manager.reset(new ParamManager(home));
    loadXml(*manager, component("g"),
            "<settings>" + setting("name", "string") + "<group><description>Network</description>" +
                setting("port", "integer", "default-value=\"80\"") + "</group></settings>");
    TextDlgOptions page(manager.get());
    terminal.type("N\nhost1\n\n\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_EQ(page.mode, TextDlgOptions::NONE_DEFINED);
    EXPECT_NE(terminal.printed().find(" --- Network ---"), std::string::npos) << terminal.printed();

    terminal.forget();
    terminal.type("N\n");
    EXPECT_EQ(page.run(), Dialog::NEXT);
    EXPECT_EQ(page.mode, TextDlgOptions::ALL_DEFINED);
    EXPECT_EQ(terminal.printed().find("Component:"), std::string::npos) << terminal.printed();
}

}  // namespace
