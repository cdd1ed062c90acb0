// The component page's state machine: what one toggle does to a component of
// each install mode, and the questions about implied changes.

#include <memory>
#include <string>
#include <vector>

#include "console/ComponentsPage.h"
#include "tests/components/tree_test_support.h"
#include "tests/console/console_test_support.h"

using namespace tree_test;

namespace {

// Shorthands for the install modes and selections that the tables below use as plain ints.
const int INS = QmComponent::INSTALL, UPG = QmComponent::UPGRADE, U2D = QmComponent::UP2DATE,
          ERR = QmComponent::ERROR;
const int UNS = QmComponent::UNSELECTED, SEL = QmComponent::SELECTED;

// The model without a page: toggles only.
class Model : public DlgComponents {
public:
    using DlgComponents::DlgComponents;
    // The tests call toggle() themselves, so the page's own loop is replaced by a fixed result.
    int run() override { return QUIT; }
};

// Holds the tree that the models work on and a terminal that stands in for standard input and
// output, because toggle() may print a question and read its answer.
class ComponentStatesTest : public TreeTest {
protected:
    // The selection is written straight into the component, so a case can start in a state without
    // toggling its way there. `requires` holds names of other components.
    std::shared_ptr<QmComponent> add(const std::string& name, int mode, int selection = UNS,
                                     std::vector<std::string> requires = {}) {
        auto c = component(name, mode);
        c->selection = selection;
        c->requires = std::move(requires);
        manager.addNode(c);
        return c;
    }
    // The marks one component shows after each of `count` toggles.
    std::string cycle(QmComponent& c, int count) {
        // The mark before the first toggle is recorded too, so four toggles give a string of five
        // marks.
        Model model(&manager);
        std::string marks(1, c.statusMark());
        for (int i = 0; i < count; ++i) {
            model.toggle(c);
            marks += c.statusMark();
        }
        return marks;
    }

    ComponentManager manager;
    Terminal terminal;
};

// Read each marks string from left to right, starting state first. "* X* " is a selected upgrade
// that is then unselected, marked for removal, selected again and unselected again. "=X=X="
// alternates between keeping the current version and removing it.
TEST_F(ComponentStatesTest, CyclesByInstallMode) {
    struct Case {
        const char* what;
        int mode;
        int selection;
        bool buildRemoval;
        bool componentRemoval;
        const char* marks;
    } const cases[] = {
        {"not installed", INS, UNS, false, false, " * * "},
        {"outdated, no removal", UPG, SEL, false, false, "* * *"},
        {"outdated, removal", UPG, SEL, true, true, "* X* "},
        {"current, removal", U2D, UNS, true, true, "=X=X="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its tree anew; without this the "base" and "x" of the case before would
        // still be in the manager.
        manager.nodes.clear();
        build->uninstallSupport = c.buildRemoval;
        auto base = add("base", U2D);
        auto x = add("x", c.mode, c.selection);
        x->uninstall_support = c.componentRemoval;
        EXPECT_EQ(cycle(*x, 4), c.marks);
    }
    // The build belongs to the base fixture and was changed by the loop, so its flag is put back.
    build->uninstallSupport = false;
}

// Removal takes the consent of both build and component: the first two cases withhold one flag
// each and expect a different message for each.
TEST_F(ComponentStatesTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        int mode;
        bool buildRemoval;
        bool componentRemoval;
        std::string text;
        int codes[4];
    } const cases[] = {
        {"build keeps it", U2D, false, true, "The component x description is already installed.", {2, 1, 1, 1}},
        {"component keeps it", U2D, true, false, "The component x description cannot be removed.", {2, 1, 1, 1}},
        {"unavailable", ERR, false, false, "The component quarn/x is not available.", {1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.nodes.clear();
        build->uninstallSupport = c.buildRemoval;
        add("base", U2D);
        auto x = add("x", c.mode);
        x->uninstall_support = c.componentRemoval;
        // Taken before the model exists, so a change made by building it would show as well.
        const char before = x->statusMark();
        Model model(&manager);
        const Thrown t = thrown([&] { model.toggle(*x); });
        EXPECT_EQ(t.text, c.text);
        // Arrays would compare by address; as vectors the four codes are compared by value and
        // printed when they differ.
        EXPECT_EQ(std::vector<int>(t.codes, t.codes + 4), std::vector<int>(c.codes, c.codes + 4));
        EXPECT_EQ(x->statusMark(), before);
    }
    build->uninstallSupport = false;
}

// A change that implies others is asked about first; no leaves the tree.
TEST_F(ComponentStatesTest, ImpliedAdditionsAreConfirmed) {
    add("base", U2D);
    auto web = add("web", INS);
    auto stats = add("stats", INS, UNS, {"web"});
    Model model(&manager);
    // The answer has to be in place before toggle(), which asks and reads within the same call.
    terminal.type("n\n");
    model.toggle(*stats);
    EXPECT_EQ(stats->selection, UNS);
    EXPECT_EQ(web->selection, UNS);
    EXPECT_NE(terminal.printed().find("To toggle this component state you also need to\n"
                                      "install or upgrade following components: web\n\n"
                                      "Do you want to do this?"),
              std::string::npos)
        << terminal.printed();
    terminal.type("y\n");
    model.toggle(*stats);
    EXPECT_EQ(stats->selection, SEL);
    EXPECT_EQ(web->selection, SEL);
    // Nothing else implied: no question.
    terminal.forget();
    // With no input left a question could not be answered, and the empty output below shows that
    // none was asked.
    terminal.type("");
    model.toggle(*stats);
    EXPECT_EQ(stats->selection, UNS);
    EXPECT_EQ(terminal.printed(), "");
}

TEST_F(ComponentStatesTest, ImplicitRemovalThatIsDeniedIsOnlyShown) {
    build->uninstallSupport = true;
    add("base", U2D);
    auto core = add("core", U2D);
    auto mail = add("mail", U2D, UNS, {"core"});
    // Removing core would take mail along, since mail requires it, and this flag forbids that. The
    // toggle therefore ends in a message naming mail, and both keep their "=".
    mail->deny_implicit_removal = true;
    Model model(&manager);
    terminal.type("\n");
    model.toggle(*core);
    EXPECT_EQ(core->statusMark(), '=');
    EXPECT_EQ(mail->statusMark(), '=');
    EXPECT_NE(terminal.printed().find("mail description (mail)"), std::string::npos) << terminal.printed();
    // The yes/no footer tells a question from a plain message; its absence shows that the typed
    // empty line merely dismissed the text.
    EXPECT_EQ(terminal.printed().find(Messages::get("yesno_bottom")), std::string::npos);
    build->uninstallSupport = false;
}

}  // namespace
