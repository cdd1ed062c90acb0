// The common setting model: values, refusals, defaults, read-only settings
// and the branches of sub-settings.

#include <string>

#include "tests/components/param_test_support.h"

// Creates settings directly in memory, without a ParamManager, and checks how a setting keeps its
// last input, its accepted value and its default apart. The fixture's component() supplies each
// owner with a chosen install mode and selection, and holds it until TearDown, so the raw pointers
// given to the settings stay valid for the whole test. setValue records and judges a text,
// getValue falls back to the default, and hasValue also looks into the branch that the value
// opens. Owner state decides whether a setting may be changed and whether it counts as unselected.
class ParamModelTest : public ParamTest {};

TEST_F(ParamModelTest, NewSettingHasNoValue) {
    ParamString p(component("prod"), "name", "", "", "");
    p.setTexts("Name", "Your name", "Bad name");
    EXPECT_FALSE(p.hasValue());
    EXPECT_EQ(p.getValue(), "");
    // lastInputValid starts as true, so a setting nobody has touched does not look like a refused
    // one.
    EXPECT_TRUE(p.lastInputValid);
    EXPECT_EQ(p.getErrorText(), "Bad name");
    EXPECT_EQ(p.behaviour, Param::regular);
    ASSERT_EQ(p.getComponents().size(), 1u);
}

TEST_F(ParamModelTest, RefusalKeepsTheAcceptedValue) {
    ParamInteger p(component("prod"), "port", "", "");
    ASSERT_TRUE(p.setValue("80"));
    // A refused text is kept in lastInput next to the older value: after "80" and then "eighty",
    // value is still "80" while lastInput is "eighty". Code that needs the effective value must
    // read getValue, not lastInput.
    EXPECT_FALSE(p.setValue("eighty"));
    EXPECT_EQ(p.value, "80");
    EXPECT_EQ(p.lastInput, "eighty");
    EXPECT_FALSE(p.lastInputValid);
    EXPECT_TRUE(p.valueSet);
    EXPECT_EQ(p.getValue(), "80");
    EXPECT_TRUE(p.setValue("81"));
    // The next accepted text clears the refusal mark.
    EXPECT_TRUE(p.lastInputValid);
    EXPECT_EQ(p.getValue(), "81");
}

TEST_F(ParamModelTest, InstalledOwnerMakesTheSettingReadOnly) {
    for (int mode : {QmComponent::UPGRADE, QmComponent::UP2DATE}) {
        ParamString p(component("prod", mode), "name", "", "", "");
        EXPECT_TRUE(p.is_readonly());
        try {
            p.setValue("x");
            // Reached only if setValue returns; a plain false would not do, because changing a
            // read-only setting is an error and not a refused input.
            FAIL() << "a read-only setting took a value";
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 3);
            EXPECT_EQ(e.support, 2);
            EXPECT_EQ(e.messages.front(), "Param::setValue: try to change read-only param");
        }
        // The read-only check comes before the text is recorded, so lastInput stays empty, unlike
        // after a refused text.
        EXPECT_EQ(p.lastInput, "");
        EXPECT_FALSE(p.valueSet);
    }
    // ERROR counts like INSTALL here: settings of such a component can still be changed.
    for (int mode : {QmComponent::INSTALL, QmComponent::ERROR}) {
        ParamString p(component("prod", mode), "name", "", "", "");
        EXPECT_FALSE(p.is_readonly());
    }
}

TEST_F(ParamModelTest, OwnerStateBeforeTheCheckIsAnError) {
    // Before the install mode is known there is no right answer, so the question throws instead of
    // guessing true or false.
    ParamString p(component("prod", QmComponent::NOT_CHECKED), "name", "", "", "");
    EXPECT_THROW(p.is_readonly(), error);
    // A setting can be built without an owner, but questions about the owner's state then throw.
    ParamString orphan(nullptr, "name", "", "", "");
    EXPECT_THROW(orphan.is_readonly(), error);
    EXPECT_THROW(orphan.is_unselected(), error);
}

// An owner that is up to date counts as unselected even when its selection says SELECTED. A
// selected UPGRADE does not, although its settings are read-only as well.
TEST_F(ParamModelTest, UnselectedOwner) {
    EXPECT_TRUE(
        ParamString(component("p", QmComponent::INSTALL, QmComponent::UNSELECTED), "a", "", "", "").is_unselected());
    EXPECT_TRUE(
        ParamString(component("p", QmComponent::UP2DATE, QmComponent::SELECTED), "a", "", "", "").is_unselected());
    EXPECT_FALSE(
        ParamString(component("p", QmComponent::UPGRADE, QmComponent::SELECTED), "a", "", "", "").is_unselected());
}

TEST_F(ParamModelTest, DefaultsWithoutManagerComeBackAsWritten) {
    // A manager left over from another test would break the premise, so this is asserted before
    // any default is read.
    ASSERT_EQ(ParamManager::current(), nullptr);
    ParamString p(component("prod"), "docs", "", "", "");
    try {
        // getDefault throws when no default was set, while getValue on a new setting returns an
        // empty text.
        p.getDefault();
        FAIL() << "a default that was never set";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 3);
        EXPECT_EQ(e.messages.front(), "Param::getDefault - default value is not set for opton docs");
    }
    p.setDefault("[LOCALE]/docs");
    EXPECT_EQ(p.getDefault(), "[LOCALE]/docs");
    EXPECT_EQ(p.getValue(), "[LOCALE]/docs");
    // Having a default is not having a value: getValue returns it, yet hasValue stays false.
    EXPECT_FALSE(p.hasValue());
    // The default is neither validated nor normalised.
    ParamPath path(component("prod"), "dir", false);
    path.setDefault("relative/");
    EXPECT_EQ(path.getValue(), "relative/");
}

TEST_F(ParamModelTest, SubSettingsDecideWhetherTheValueIsComplete) {
    QmComponent* owner = component("prod");
    auto flag = std::make_shared<ParamBool>(owner, "ssl");
    auto certificate = std::make_shared<ParamString>(owner, "cert", "", "", "");
    // The branch key is the stored form "true", not the typed "yes", so the lookup works for each
    // accepted spelling.
    flag->addToBranch("true", certificate);
    flag->setDefault("no");

    EXPECT_TRUE(flag->setValue("yes"));
    EXPECT_FALSE(flag->hasValue());  // its branch "true" lacks a value
    // The flag itself was accepted, but as long as it is incomplete getValue gives the default
    // "no" and not "true".
    EXPECT_EQ(flag->getValue(), "no");
    certificate->setValue("/etc/cert.pem");
    // Nothing was set on the flag again: hasValue looks at the sub-settings when it is called.
    EXPECT_TRUE(flag->hasValue());
    EXPECT_TRUE(flag->setValue("no"));  // no branch "false"
    EXPECT_TRUE(flag->hasValue());

    auto choice = std::make_shared<ParamEnum>(owner, "db");
    choice->setChoices({{"local", "Local"}, {"remote", "Remote"}});
    choice->addToBranch("remote", std::make_shared<ParamHostname>(owner, "dbhost"));
    EXPECT_TRUE(choice->setValue("local"));
    // Only the branch of the chosen value counts, so the empty host under "remote" does not matter
    // for "local".
    EXPECT_TRUE(choice->hasValue());
    EXPECT_TRUE(choice->setValue("remote"));
    EXPECT_FALSE(choice->hasValue());

    ParamGroup group(owner, "__SUBGROUP");
    EXPECT_FALSE(group.hasValue());
}

TEST_F(ParamModelTest, BranchesInKeyOrder) {
    QmComponent* owner = component("prod");
    ParamEnum e(owner, "e");
    auto first = std::make_shared<ParamString>(owner, "first", "", "", "");
    auto second = std::make_shared<ParamString>(owner, "second", "", "", "");
    e.addToBranch("b", first);
    e.addToBranch("a", second);
    // The same setting may sit in several branches. Keys come back sorted, while settings inside a
    // branch keep the order in which they were added.
    e.addToBranch("b", second);
    EXPECT_EQ(e.getBranchValues(), (std::vector<std::string>{"a", "b"}));
    const ParamList b = e.getBranch("b");
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0], first);
    EXPECT_EQ(b[1], second);
    try {
        // An unknown key throws rather than giving an empty list.
        e.getBranch("c");
        FAIL() << "a branch that does not exist";
    } catch (const error& err) {
        EXPECT_EQ(err.cls, 3);
        EXPECT_NE(err.text().find("Param"), std::string::npos);
    }
}

// Any one of three things hides a value: secure behaviour, the password type, or an id such as
// "db_password". The mask has a fixed length, so five letters become three stars.
TEST_F(ParamModelTest, SecretsAreMasked) {
    QmComponent* owner = component("prod");
    ParamString plainText(owner, "greeting", "", "", "");
    ParamString secureText(owner, "greeting", "", "", "");
    secureText.behaviour = Param::secure;
    ParamPassword password(owner, "admin", "", "", "", "");
    ParamString secretName(owner, "db_password", "", "", "");
    EXPECT_EQ(plainText.shownValue("hello"), "hello");
    EXPECT_EQ(secureText.shownValue("hello"), "***");
    EXPECT_EQ(password.shownValue("hello"), "***");
    EXPECT_EQ(secretName.shownValue("hello"), "***");
}
