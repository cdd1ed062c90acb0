// Settings descriptions: building settings from a component's settings
// element, the walk over them, the counts of the wizards and the expansion of
// defaults.

#include <string>
#include <vector>

#include "common/Messages.h"
#include "tests/common/catalog_test_support.h"
#include "tests/components/param_test_support.h"

namespace {

// Writes every callback of a walk as one word.
class Recorder : public ParamManager::Visitor {
public:
    void begin() override { events.push_back("begin"); }
    void visit(const ParamPtr& p) override { events.push_back("visit " + p->id); }
    void enterSubParams(const ParamPtr& p) override { events.push_back("enter " + p->id); }
    // The key goes in square brackets, so a branch with an empty key, as a plain group has, shows
    // as "[]" and can't be mistaken for a missing event.
    void enterBranch(const ParamPtr& p, const std::string& key) override {
        events.push_back("branch " + p->id + "[" + key + "]");
    }
    // The leading slash marks the closing half, so nested branches can be paired by eye in the
    // expected strings.
    void leaveBranch(const ParamPtr& p, const std::string& key) override {
        events.push_back("/branch " + p->id + "[" + key + "]");
    }
    void leaveSubParams(const ParamPtr& p) override { events.push_back("leave " + p->id); }
    void end() override { events.push_back("end"); }

    // Kept in call order. The tests compare the whole sequence, so an extra, missing or swapped
    // callback shows up.
    std::vector<std::string> events;
};

// The callbacks of a walk, joined with "; ".
std::string walk(ParamManager& manager, const ParamPtr& start = ParamPtr(), bool skip = false) {
    Recorder recorder;
    // A null start setting asks for the walk from the top. With skip set, inactive top-level
    // settings are left out together with what is nested in them.
    manager.accept(recorder, start, skip);
    std::string text;
    for (const std::string& event : recorder.events) text += (text.empty() ? "" : "; ") + event;
    return text;
}

// Casts a setting to its concrete class. A wrong class is recorded as a non-fatal failure and null
// is returned, so a caller that goes on to dereference the result would crash after the message.
// The setting itself must not be null, since the message reads its id and type.
template <class T>
T* as(const ParamPtr& p) {
    T* typed = dynamic_cast<T*>(p.get());
    EXPECT_NE(typed, nullptr) << p->id << " is a " << p->getType();
    return typed;
}

// Builds one settings element as raw text: extra is pasted in as attributes and body as child
// elements, with no escaping, so both must already be valid XML. The id doubles as the name;
// setting("port", "integer", "min=\"1\"") gives a setting whose id and name are both "port".
std::string setting(const std::string& id, const std::string& type, const std::string& extra = "",
                    const std::string& body = "") {
    return "<setting id=\"" + id + "\" type=\"" + type + "\" " + extra + "><name>" + id + "</name>" + body +
           "</setting>";
}

}  // namespace

// Adds to the shared fixture a way to load XML that must be refused and to get the raised error
// back for closer checks.
class ParamDescriptionTest : public ParamTest {
protected:
    // The error that loading the settings raised, or a failure.
    error loadError(ParamManager& manager, const std::string& xml) {
        // Both wrong outcomes, another exception type and no exception at all, are added as
        // non-fatal failures and answered with a default error, so the caller's loop over its
        // cases can go on.
        try {
            loadXml(manager, component("prod"), xml);
        } catch (const error& e) {
            return e;
        } catch (...) {
            ADD_FAILURE() << "not an `error` for " << xml;
            return error();
        }
        ADD_FAILURE() << "no error for " << xml;
        return error();
    }
};

// Loads one setting of each type in a single pass, then checks by position: the settings are filed
// in document order, so index i below is the i-th setting in the XML.
TEST_F(ParamDescriptionTest, EveryTypeWithItsDescriptionData) {
    ParamManager manager(home);
    loadXml(manager, component("prod"),
            "<settings>"
            "<!-- comments between settings are ignored -->" +
                setting("port", "integer", "min=\"1\" max=\"65535\" default-value=\"8443\"") +
                setting("ssl", "boolean") +
                setting("login", "string", "min-length=\"3\" max-length=\"16\" regex=\"^[a-z]+$\"") +
                setting("secret", "password",
                        "min-length=\"8\" max-length=\"\" regex=\".\" validate-with-login=\"login\" "
                        "behaviour=\"secure\"") +
                setting("ratio", "float", "min=\"0\" max=\"1.5\"") + setting("mail", "email") +
                setting("domain", "domain-name") + setting("host", "host-name") + setting("notice", "static-text") +
                setting("hidden", "hidden", "default-value=\"\"") +
                setting("mode", "enum", "",
                        "<choice id=\"fast\"><name>Fast</name></choice><choice id=\"safe\"><name>Safe</name>"
                        "</choice>") +
                setting("dir", "path", "exists=\"yes\"") + setting("site", "url", "behaviour=\"regular\"") +
                setting("probe", "string", "behaviour=\"detectable\" lock=\"true\"",
                        "<read-setting-value command=\"true\"/>") +
                "</settings>");

    // Fatal, because the checks below index up to 13. The comment element in the XML must not add
    // an entry.
    ASSERT_EQ(manager.params.size(), 14u);
    // In the order of the XML above. "string" appears twice because the last setting is a string
    // with detectable behaviour.
    const std::vector<std::string> types = {
        "integer", "boolean",     "string",    "password",    "float",
        "email",   "domain-name", "host-name", "static-text", "__type_hidden__tei9Rae9__",
        "enum",    "path",        "url",       "string"};
    for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(manager.params[i]->getType(), types[i]) << i;

    ParamInteger* port = as<ParamInteger>(manager.params[0]);
    // The limits are compared as text, just as they stand in the attributes; the same goes for the
    // lengths of the string and the maximum of the float below.
    EXPECT_EQ(port->min, "1");
    EXPECT_EQ(port->max, "65535");
    EXPECT_TRUE(port->hasDefault);
    // No value was entered, so getValue falls back to the default.
    EXPECT_EQ(port->getValue(), "8443");
    EXPECT_EQ(port->name, "port");
    ParamString* login = as<ParamString>(manager.params[2]);
    EXPECT_EQ(login->minLength, "3");
    EXPECT_EQ(login->maxLength, "16");
    EXPECT_EQ(login->regex, "^[a-z]+$");
    // This setting has an empty max-length attribute, which loading has to accept.
    ParamPassword* secret = as<ParamPassword>(manager.params[3]);
    EXPECT_EQ(secret->validateWithLogin, "login");
    EXPECT_EQ(secret->behaviour, Param::secure);
    ParamFloat* ratio = as<ParamFloat>(manager.params[4]);
    EXPECT_EQ(ratio->max, "1.5");
    // Present but empty still gives a default.
    EXPECT_TRUE(manager.params[9]->hasDefault);
    EXPECT_EQ(manager.params[9]->defaultValue, "");
    ParamEnum* mode = as<ParamEnum>(manager.params[10]);
    // Choices keep the order of the document, unlike branch keys, which come out sorted.
    EXPECT_EQ(mode->choices, (std::vector<ParamEnum::choice_t>{{"fast", "Fast"}, {"safe", "Safe"}}));
    EXPECT_TRUE(as<ParamPath>(manager.params[11])->mustExist);
    EXPECT_EQ(manager.params[12]->behaviour, Param::regular);
    EXPECT_EQ(manager.params[13]->behaviour, Param::detectable);
    // A setting keeps a link to the component whose description it was loaded from.
    EXPECT_EQ(manager.params[0]->getComponents().front()->productId(), "prod");
}

// Every faulty description has to end in an error of the same class and support value, whether the
// settings code or the XML reader beneath it refuses the input.
TEST_F(ParamDescriptionTest, BadDescriptionsAreRepositoryErrors) {
    struct Case {
        const char* what;
        std::string xml;
        std::string message;  // the first message; empty: only the class is checked
    };
    const std::vector<Case> cases = {
        {"other element", "<settings><comment>x</comment></settings>", "Unsupported tag <comment> in config."},
        {"no id", "<settings><setting type=\"string\"/></settings>", "ERROR: invalid '<setting id=' in config: ''"},
        {"dotted id", "<settings>" + setting("a.b", "string") + "</settings>",
         "ERROR: invalid '<setting id=' in config: 'a.b'"},
        {"id with a blank", "<settings>" + setting("a b", "string") + "</settings>",
         "ERROR: invalid '<setting id=' in config: 'a b'"},
        {"type in capitals", "<settings>" + setting("a", "Integer") + "</settings>",
         "Unsupported 'setting type' in config: Integer"},
        {"no type", "<settings><setting id=\"a\"/></settings>", "Unsupported 'setting type' in config: "},
        {"behaviour", "<settings>" + setting("a", "string", "behaviour=\"loud\"") + "</settings>",
         "Unsupported attribute 'behaviour' value loud"},
        // What the XML reader itself refuses is a fault of the description too.
        {"detectable without detection",
         "<settings>" + setting("a", "string", "behaviour=\"detectable\"") + "</settings>", ""},
        {"path without exists", "<settings>" + setting("a", "path") + "</settings>", ""},
        {"path with a bad exists", "<settings>" + setting("a", "path", "exists=\"maybe\"") + "</settings>", ""},
        {"name without text", "<settings><setting id=\"a\" type=\"string\"><name/></setting></settings>", ""},
    };
    // A fresh manager for each case, because settings read before a failure stay filed and would
    // otherwise carry over into the next case.
    for (const Case& c : cases) {
        ParamManager manager(home);
        const error e = loadError(manager, c.xml);
        EXPECT_EQ(e.cls, 1) << c.what << ": " << e.text();
        EXPECT_EQ(e.support, 3) << c.what;
        if (!c.message.empty()) {
            // Fatal, since front() on an empty list is undefined.
            ASSERT_FALSE(e.messages.empty());
            EXPECT_EQ(e.messages.front(), c.message) << c.what;
        } else {
            // The reader's wording is not pinned down; the error only has to say more than a bare
            // line break.
            EXPECT_NE(e.text(), "\n") << c.what;
        }
    }
}

// Loading is not rolled back on an error: the setting before the unsupported element is still
// there afterwards. Its id also shows that hyphen, underscore and digit are allowed, while a dot
// or a blank is refused.
TEST_F(ParamDescriptionTest, SettingsBeforeAFailureStayFiled) {
    ParamManager manager(home);
    loadError(manager, "<settings>" + setting("a-b_9", "string") + "<other/></settings>");
    ASSERT_EQ(manager.params.size(), 1u);
    EXPECT_EQ(manager.params[0]->id, "a-b_9");
}

// Covers how nesting is stored and then how the walk follows it. The steps build on each other:
// values set in one step are still in force in the next, so their order matters.
TEST_F(ParamDescriptionTest, NestedSettingsAndTheirBranches) {
    ParamManager manager(home);
    loadXml(
        manager, component("prod"),
        "<settings>" +
            setting("ssl", "boolean", "",
                    setting("cert", "path", "exists=\"no\"") + setting("key", "path", "exists=\"no\"")) +
            setting("plain", "string", "", setting("ignored", "string")) +
            setting("db", "enum", "",
                    "<choice id=\"b\"><name>B</name>" + setting("inB", "string") +
                        "</choice><choice id=\"a\"><name>A</name>" + setting("inA", "string") +
                        "<group><description>More</description>" + setting("deep", "string") + "</group></choice>") +
            "<group type=\"boolean\"><description>Odd</description>" + setting("routed", "string") +
            "</group>"
            "</settings>");
    // Only the outermost settings are listed here: ssl, plain, db and the group. Nested ones are
    // reached through the branches of their parent.
    ASSERT_EQ(manager.params.size(), 4u);
    ParamBool* ssl = as<ParamBool>(manager.params[0]);
    // Settings nested in a boolean are filed under the key "true", so they apply only when it is
    // switched on.
    EXPECT_EQ(ssl->getBranchValues(), std::vector<std::string>{"true"});
    EXPECT_EQ(ssl->getBranch("true").size(), 2u);
    // A string can't have sub-settings. The one nested in it is dropped, and the walk below shows
    // no enter or leave for it.
    EXPECT_EQ(manager.params[1]->id, "plain");
    ParamEnum* db = as<ParamEnum>(manager.params[2]);
    // Sorted by key, although choice b comes first in the document.
    EXPECT_EQ(db->getBranchValues(), (std::vector<std::string>{"a", "b"}));
    ParamGroup* odd = as<ParamGroup>(manager.params[3]);
    // A group has no id or name of its own and gets these fixed texts. Several groups therefore
    // share one id, so an id does not single out a group.
    EXPECT_EQ(odd->id, "__SUBGROUP");
    EXPECT_EQ(odd->name, "__group_cant_have_name__");
    EXPECT_EQ(odd->errorMessage, "__group_cant_have_errmsg__");
    EXPECT_EQ(odd->description, "Odd");
    // This group carries type="boolean" and files its content under "true". A group without a type
    // uses the empty key, as the nested one in the walk below does.
    EXPECT_EQ(odd->getBranchValues(), std::vector<std::string>{"true"});

    // Without values every branch is walked, keys in byte order.
    EXPECT_EQ(walk(manager),
              "begin; visit ssl; enter ssl; branch ssl[true]; visit cert; visit key; /branch ssl[true]; leave ssl; "
              "visit plain; "
              "visit db; enter db; branch db[a]; visit inA; "
              "visit __SUBGROUP; enter __SUBGROUP; branch __SUBGROUP[]; visit deep; /branch __SUBGROUP[]; "
              "leave __SUBGROUP; /branch db[a]; branch db[b]; visit inB; /branch db[b]; leave db; "
              "visit __SUBGROUP; enter __SUBGROUP; branch __SUBGROUP[true]; visit routed; /branch __SUBGROUP[true]; "
              "leave __SUBGROUP; end");

    // A value exposes only its own branch, or none.
    ASSERT_TRUE(db->setValue("b"));
    // "no" is accepted as a value for off. There is no branch for it, so in the walk enter and
    // leave follow each other directly.
    ASSERT_TRUE(ssl->setValue("no"));
    EXPECT_EQ(walk(manager),
              "begin; visit ssl; enter ssl; leave ssl; visit plain; "
              "visit db; enter db; branch db[b]; visit inB; /branch db[b]; leave db; "
              "visit __SUBGROUP; enter __SUBGROUP; branch __SUBGROUP[true]; visit routed; /branch __SUBGROUP[true]; "
              "leave __SUBGROUP; end");
    // A value without a branch: no branch, but the sub-params callbacks all the same.
    db->setChoices({{"a", "A"}, {"b", "B"}, {"c", "C"}});
    ASSERT_TRUE(db->setValue("c"));
    EXPECT_NE(walk(manager).find("visit plain; visit db; enter db; leave db; visit __SUBGROUP"), std::string::npos);

    // With a start setting the walk reports from it on.
    const ParamPtr deep = db->branches["a"][1];  // the group in branch a
    // The walk follows only the branch of the current value, so a must be selected for the group
    // to be reached at all.
    ASSERT_TRUE(db->setValue("a"));
    // Everything before the start setting is silent, including the enter and branch calls of db
    // around it, yet the matching leave calls are still reported. A visitor given a start setting
    // must therefore cope with closing calls it never saw opened.
    EXPECT_EQ(walk(manager, deep),
              "begin; visit __SUBGROUP; enter __SUBGROUP; branch __SUBGROUP[]; visit deep; /branch __SUBGROUP[]; "
              "leave __SUBGROUP; /branch db[a]; leave db; "
              "visit __SUBGROUP; enter __SUBGROUP; branch __SUBGROUP[true]; visit routed; /branch __SUBGROUP[true]; "
              "leave __SUBGROUP; end");
    // A start setting that is never reached: only begin and end.
    ASSERT_TRUE(db->setValue("b"));
    // With b selected, branch a is not walked, the start setting never turns up and reporting
    // never begins.
    EXPECT_EQ(walk(manager, deep), "begin; end");
}

// Three components with different states, one top-level setting each apart from the nested one.
// Skipping drops the unselected component's boolean along with its inner setting, and the one that
// is up to date; without skipping all are walked in the order they were loaded.
TEST_F(ParamDescriptionTest, SkippingLeavesOutInactiveTopLevelSettings) {
    ParamManager manager(home);
    loadXml(manager, component("active"), "<settings>" + setting("a", "string") + "</settings>");
    loadXml(manager, component("unselected", QmComponent::INSTALL, QmComponent::UNSELECTED),
            "<settings>" + setting("u", "boolean", "", setting("u_inner", "string")) + "</settings>");
    loadXml(manager, component("installed", QmComponent::UP2DATE),
            "<settings>" + setting("i", "string") + "</settings>");
    EXPECT_EQ(walk(manager, ParamPtr(), true), "begin; visit a; end");
    EXPECT_EQ(walk(manager),
              "begin; visit a; visit u; enter u; branch u[true]; visit u_inner; /branch u[true]; leave u; "
              "visit i; end");
}

// The settings are numbered across components in loading order: a and b of p1 are 0 and 1, c of p2
// is 2. With a and c entered, p1 still lacks b and only p2 is complete. The upgraded p3 and the
// unselected p4 are left out of the total, which gives 2 and 1.
TEST_F(ParamDescriptionTest, CountsOfComponentsWithSettings) {
    ParamManager manager(home);
    QmComponent* half = component("p1");
    loadXml(manager, half, "<settings>" + setting("a", "string") + setting("b", "string") + "</settings>");
    QmComponent* full = component("p2");
    loadXml(manager, full, "<settings>" + setting("c", "string") + "</settings>");
    loadXml(manager, component("p3", QmComponent::UPGRADE), "<settings>" + setting("d", "string") + "</settings>");
    loadXml(manager, component("p4", QmComponent::INSTALL, QmComponent::UNSELECTED),
            "<settings>" + setting("e", "string") + "</settings>");
    ASSERT_TRUE(manager.params[0]->setValue("x"));
    ASSERT_TRUE(manager.params[2]->setValue("y"));
    EXPECT_EQ(manager.countComponentsWithSettings(), 2);
    EXPECT_EQ(manager.countCompleteComponents(), 1);
}

// A group is a heading, never given a value: a component whose settings sit
// in groups (nested too, or in a boolean's branch) is complete once those
// settings are all entered, and not before.
TEST_F(ParamDescriptionTest, SettingsInGroupsCountTheirComponentComplete) {
    ParamManager manager(home);
    loadXml(manager, component("grouped"),
            "<settings>" + setting("top", "string") + "<group><description>Outer</description>" +
                setting("inner", "string") + "<group><description>Nested</description>" +
                setting("deep", "string") + "</group></group>" +
                setting("flag", "boolean", "", "<group><description>Flagged</description>" +
                                                   setting("under_flag", "string") + "</group>") +
                "</settings>");
    // The top-level entries are top, the outer group and flag; the rest hangs below the last two.
    ASSERT_EQ(manager.params.size(), 3u);
    SubParams* outer = as<SubParams>(manager.params[1]);
    ASSERT_NE(outer, nullptr);
    // The outer group holds inner at index 0 and the nested group at index 1, whose first entry is
    // deep.
    const ParamPtr inner = outer->getBranch("").at(0);
    const ParamPtr deep = as<SubParams>(outer->getBranch("").at(1))->getBranch("").at(0);
    // Two levels down: the "true" branch of flag holds the group, and the group's empty-key branch
    // holds under_flag.
    const ParamPtr underFlag = as<SubParams>(as<SubParams>(manager.params[2])->getBranch("true").at(0))
                                   ->getBranch("")
                                   .at(0);
    EXPECT_EQ(manager.countComponentsWithSettings(), 1);

    // Each step enters one more setting (or switches the boolean); the
    // boolean switched off leaves its branch out of the count.
    const struct {
        ParamPtr param;
        const char* value;
        int complete;
    } steps[] = {
        {manager.params[0], "a", 0},     {inner, "b", 0},
        {manager.params[2], "true", 0},  {deep, "c", 0},
        {manager.params[2], "false", 1}, {manager.params[2], "true", 0},
        {underFlag, "d", 1},
    };
    EXPECT_EQ(manager.countCompleteComponents(), 0);
    // The values pile up over the steps. After deep is entered, flag is on and under_flag still
    // empty, so the count stays 0. Switching flag off gives 1, switching it on again takes it back
    // to 0, and entering under_flag brings it to 1 for good.
    for (const auto& step : steps) {
        ASSERT_TRUE(step.param->setValue(step.value)) << step.param->id;
        EXPECT_EQ(manager.countCompleteComponents(), step.complete) << step.param->id << " = " << step.value;
    }
    // The group itself still has no value of its own.
    EXPECT_FALSE(manager.params[1]->hasValue());
}

// Covers which references in a default are replaced: top-level settings are, while unknown names,
// nested settings and references that would close a cycle stay as written.
TEST_F(ParamDescriptionTest, DefaultsExpandReferencesToTopLevelSettings) {
    ParamManager manager(home);
    loadXml(manager, component("prod"),
            "<settings>" + setting("host", "string") + setting("port", "string") +
                setting("address", "string", "default-value=\"[host]:[port]\"") +
                setting("self", "string", "default-value=\"x[self]y\"") +
                setting("ping", "string", "default-value=\"[pong]!\"") +
                setting("pong", "string", "default-value=\"[ping]?\"") +
                setting("first", "string", "default-value=\"[missing][host]\"") +
                setting("outer", "boolean", "", setting("nested", "string", "default-value=\"n\"")) +
                setting("ref", "string", "default-value=\"[nested]\"") + "</settings>");
    // expandText is static and finds settings through the current manager, so the expectations
    // below hold only if that is this one.
    ASSERT_EQ(ParamManager::current(), &manager);
    ASSERT_TRUE(manager.params[0]->setValue("example"));
    // port has neither a value nor a default yet and reads as empty text, which leaves just the
    // colon.
    EXPECT_EQ(manager.params[2]->getValue(), "example:");
    // A default that refers back to itself stays unexpanded instead of
    // recursing without end.
    EXPECT_EQ(manager.params[3]->getValue(), "x[self]y");
    // "[pong]!" takes in pong's default "[ping]?". There [ping] would close the circle and is
    // kept, so the result is "[ping]?" followed by "!".
    EXPECT_EQ(manager.params[4]->getValue(), "[ping]?!");
    EXPECT_EQ(manager.params[5]->getValue(), "[pong]!?");
    // An unknown reference, and an empty value at the start, leave the scan going.
    ASSERT_TRUE(manager.params[1]->setValue(""));
    EXPECT_EQ(manager.params[6]->getValue(), "[missing]example");
    EXPECT_EQ(ParamManager::expandText("[port][host]"), "example");
    // Nested settings are not found.
    EXPECT_EQ(manager.params[8]->getValue(), "[nested]");
}

// Settings s0 ... s<n-1>, each default "[next][next]" but the last one's.
std::string doublingChain(int n, const std::string& last) {
    std::string xml = "<settings>";
    for (int i = 0; i + 1 < n; ++i) {
        // For i = 0 this is "[s1]", and s0 gets the default "[s1][s1]". Setting i thus expands to
        // 2^(n-1-i) copies of the last default.
        const std::string next = "[s" + std::to_string(i + 1) + "]";
        xml += setting("s" + std::to_string(i), "string", "default-value=\"" + next + next + "\"");
    }
    return xml + setting("s" + std::to_string(n - 1), "string", "default-value=\"" + last + "\"") + "</settings>";
}

TEST_F(ParamDescriptionTest, EachDefaultIsExpandedOnce) {
    // 64 levels that each refer to the next one twice: expanded level by
    // level again and again this is 2^63 expansions, once each it is 64.
    ParamManager manager(home);
    // With an empty last default every level expands to nothing, so the size bound can't step in
    // and only the number of expansions counts.
    loadXml(manager, component("prod"), doublingChain(64, ""));
    ASSERT_EQ(manager.params.size(), 64u);
    EXPECT_EQ(manager.params[0]->getValue(), "");

    // What was kept follows the values: the last setting's value is read
    // anew, and 2^62 copies of it are refused as soon as they pass the bound.
    ASSERT_TRUE(manager.params[63]->setValue("ab"));
    // s60 is three levels above s63, which makes 2^3 = 8 copies of "ab".
    EXPECT_EQ(manager.params[60]->getValue(), "abababababababab");
    try {
        // Raised by reading, not by loading, because the value was entered afterwards. s48 holds
        // 2^15 copies of two bytes, exactly 65536, and still fits; s47 would need twice that and
        // is the first to be refused.
        manager.params[0]->getValue();
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 1);
        ASSERT_FALSE(e.messages.empty());
        EXPECT_EQ(e.messages.front(), "The default value of setting 's47' expands to more than 65536 bytes.");
    }
    // The refusal must not be remembered either: once the last value is empty again, the same read
    // succeeds.
    ASSERT_TRUE(manager.params[63]->setValue(""));
    EXPECT_EQ(manager.params[0]->getValue(), "");
    // An entered value takes the place of the default, however that would expand.
    ASSERT_TRUE(manager.params[0]->setValue("own"));
    EXPECT_EQ(manager.params[0]->getValue(), "own");

    // And the defaults: a changed one is read anew, also through others, and
    // settings of a component loaded later see the values as they are.
    EXPECT_EQ(manager.params[61]->getValue(), "");
    // s62 now reads "c", as s63 is empty, and s61 refers to it twice, giving "cc".
    manager.params[62]->setDefault("[s63]c");
    EXPECT_EQ(manager.params[61]->getValue(), "cc");
    loadXml(manager, component("other"), "<settings>" + setting("later", "string", "default-value=\"[s61]!\"") +
                                             "</settings>");
    // The later component's setting comes right after the 64 of the first, and its reference
    // reaches across components.
    EXPECT_EQ(manager.params[64]->getValue(), "cc!");
    // The change travels through three levels: s62 becomes "dc", s61 "dcdc" and the later setting
    // "dcdc!".
    ASSERT_TRUE(manager.params[63]->setValue("d"));
    EXPECT_EQ(manager.params[64]->getValue(), "dcdc!");
}

// The bound of 65536 bytes applies to the expanded text of a default and is checked during
// loading, for nested settings too.
TEST_F(ParamDescriptionTest, ExpandedDefaultsAreBounded) {
    {
        // Below the bound: 2^15 copies of the last default.
        ParamManager manager(home);
        // s0 expands to 2^15 = 32768 bytes, the longest here, and s15 to a single one.
        loadXml(manager, component("prod"), doublingChain(16, "x"));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(manager.params[i]->getValue(), std::string(std::size_t(1) << (15 - i), 'x')) << i;
    }
    struct Case {
        const char* what;
        std::string xml;
        std::string message;
    };
    // The bound itself is still allowed: in the chain s47 has exactly 2^16 bytes and passes, and
    // the long default is one byte over. In the last case 40000 bytes are fine alone, but two
    // references to them make 80000.
    const std::vector<Case> cases = {
        // s46 would be 2^17 bytes; from under 4 KB of description the whole
        // chain would be 2^63.
        {"doubling chain", doublingChain(64, "x"),
         "The default value of setting 's46' expands to more than 65536 bytes."},
        {"long default",
         "<settings>" + setting("long", "string", "default-value=\"" + std::string(65537, 'y') + "\"") +
             "</settings>",
         "The default value of setting 'long' expands to more than 65536 bytes."},
        {"nested setting",
         "<settings>" + setting("big", "string", "default-value=\"" + std::string(40000, 'z') + "\"") +
             setting("outer", "boolean", "",
                     setting("inner", "string", "default-value=\"[big][big]\"")) +
             "</settings>",
         "The default value of setting 'inner' expands to more than 65536 bytes."},
    };
    for (const Case& c : cases) {
        ParamManager manager(home);
        // No getValue is needed; loading alone has to raise the error.
        const error e = loadError(manager, c.xml);
        EXPECT_EQ(e.cls, 1) << c.what << ": " << e.text();
        EXPECT_EQ(e.support, 3) << c.what;
        ASSERT_FALSE(e.messages.empty()) << c.what;
        EXPECT_EQ(e.messages.front(), c.message) << c.what;
    }
}

TEST_F(ParamDescriptionTest, DefaultsReferToSettingsAtMost256Deep) {
    // Each default refers to the next setting: every level is one more
    // nested expansion on the stack.
    auto chain = [](int n) {
        std::string xml = "<settings>";
        for (int i = 0; i + 1 < n; ++i)
            xml += setting("d" + std::to_string(i), "string", "default-value=\"[d" + std::to_string(i + 1) + "]-\"");
        return xml + setting("d" + std::to_string(n - 1), "string", "default-value=\"end\"") + "</settings>";
    };
    {
        ParamManager manager(home);
        // The longest chain that is accepted: 256 settings, d0 to d255.
        loadXml(manager, component("prod"), chain(256));
        std::string expected = "end";
        // One dash for each of the 255 settings that refer onward; the last one adds only its
        // "end".
        for (int i = 0; i < 255; ++i) expected += "-";
        EXPECT_EQ(manager.params[0]->getValue(), expected);
    }
    ParamManager manager(home);
    // d256 is the 257th setting of the chain and the first beyond the limit. Expansion has to stop
    // there, since following all 100000 levels would use that many nested calls.
    const error e = loadError(manager, chain(100000));
    EXPECT_EQ(e.cls, 1) << e.text();
    ASSERT_FALSE(e.messages.empty());
    EXPECT_EQ(e.messages.front(), "The default value of setting 'd256' refers to settings nested more than 256 deep.");
}

TEST_F(ParamDescriptionTest, ALongDefaultWithManyReferences) {
    // 5000 settings and a default of 400000 references to them: each
    // reference found by its name, the text built in one pass.
    std::string xml = "<settings>";
    std::string text;
    std::string expected;
    // The expected text is built alongside. Only e7 has a non-empty default, so each round of 5000
    // references adds one "7", and a bar follows every 100 references. That comes to 80 sevens and
    // 4000 bars, far below the size bound, although the unexpanded default is over two million
    // bytes long.
    for (int i = 0; i < 400000; ++i) {
        text += "[e" + std::to_string(i % 5000) + "]";
        if (i % 5000 == 7) expected += "7";
        if (i % 100 == 99) {
            text += "|";
            expected += "|";
        }
    }
    // Placed before the settings it refers to, which puts it at index 0 and makes every reference
    // point forward.
    xml += setting("text", "string", "default-value=\"" + text + "\"");
    for (int i = 0; i < 5000; ++i)
        xml += setting("e" + std::to_string(i), "string", std::string("default-value=\"") + (i == 7 ? "7" : "") + "\"");
    ParamManager manager(home);
    loadXml(manager, component("prod"), xml + "</settings>");
    EXPECT_EQ(manager.params[0]->getValue(), expected);
}

TEST_F(ParamDescriptionTest, DefaultsInACycleReadAsFromWhereTheyAreAsked) {
    // Inside a cycle a default's expansion depends on where it started: the
    // reference that would close the cycle stays as written. Asked in any
    // order, each answers the same.
    ParamManager manager(home);
    // b and c refer to each other, and so do f and g; a and d lead into the first cycle from
    // outside, and e stands apart.
    loadXml(manager, component("prod"),
            "<settings>" + setting("a", "string", "default-value=\"[b]a\"") +
                setting("b", "string", "default-value=\"[c]b\"") + setting("c", "string", "default-value=\"[b]c\"") +
                setting("d", "string", "default-value=\"[c][c]\"") + setting("e", "string", "default-value=\"e\"") +
                setting("f", "string", "default-value=\"[e][g]\"") + setting("g", "string", "default-value=\"[f]\"") +
                "</settings>");
    // For a, the path is a, b, c, and c's [b] would close the cycle: "[b]c", then "b", then "a".
    // Asked from c itself, the path is c, b, and it is [c] that stays, giving "[c]bc"; d shows
    // that twice.
    const std::vector<std::string> expected = {"[b]cba", "[b]cb", "[c]bc", "[c]bc[c]bc", "e", "e[f]", "e[g]"};
    // All orders run on the same manager, so anything kept from an earlier read is still there for
    // the next. Inside b's expansion c yields "[b]c", but asked directly it is "[c]bc"; reusing
    // the first for the second would fail here.
    for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3, 4, 5, 6}, std::vector<int>{6, 5, 4, 3, 2, 1, 0},
                                          std::vector<int>{2, 3, 1, 0, 4, 6, 5}})
        for (int i : order) EXPECT_EQ(manager.params[i]->getValue(), expected[i]) << manager.params[i]->id;
}

TEST_F(ParamDescriptionTest, TheNewestManagerIsCurrentUntilItGoes) {
    {
        ParamManager first(home);
        EXPECT_EQ(ParamManager::current(), &first);
        {
            ParamManager second(home);
            EXPECT_EQ(ParamManager::current(), &second);
        }
        // The first manager still exists, but it does not become current again when the newer one
        // goes.
        EXPECT_EQ(ParamManager::current(), nullptr);
        // With no current manager there is nothing to look references up in, and the text comes
        // back unchanged.
        EXPECT_EQ(ParamManager::expandText("[x]"), "[x]");
    }
    EXPECT_EQ(ParamManager::current(), nullptr);
}

// Checks which of several localized texts is taken and what [LOCALE] expands to in a default.
TEST_F(ParamDescriptionTest, LocalizedTextsAndTheLocaleVariable) {
    const std::string xml =
        "<settings><setting id=\"a\" type=\"string\" default-value=\"[LOCALE]/docs\">"
        "<name>Plain</name><name lang=\"fr_FR\">Francais</name><name lang=\"fr-FR\">Never</name>"
        "<description lang=\"ja_JP\">Japanese only</description>"
        "</setting></settings>";
    const std::string dir = home;
    // Loads the same XML under one locale and returns name, description and expanded default. They
    // are handed back as plain strings because the manager and its settings end with the inner
    // function.
    auto load = [&](const char* locale) {
        return catalog_test::runInChild([&]() {
            // Set before loading, because name and description hold a single text each once the
            // settings are read.
            Messages::setLocale(locale);
            ParamManager manager(dir);
            TiXmlDocument document;
            document.Parse(xml.c_str());
            // Settings can be loaded with no component at all.
            manager.loadSettings(nullptr, document.RootElement());
            const ParamPtr& p = manager.params.at(0);
            return std::vector<std::string>{p->name, p->description, p->getValue()};
        });
    };
    // The name marked fr_FR is taken, not the one written with a hyphen. A description that exists
    // only in Japanese is still used rather than left empty. The variable, in contrast, uses a
    // hyphen and drops the encoding.
    EXPECT_EQ(load("fr_FR.UTF-8"), (std::vector<std::string>{"Francais", "Japanese only", "fr-FR/docs"}));
    // There is no Japanese name, so the one without a language is used.
    EXPECT_EQ(load("ja_JP.UTF-8"), (std::vector<std::string>{"Plain", "Japanese only", "ja-JP/docs"}));
}
