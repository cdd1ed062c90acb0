// The setting types: which texts each one accepts, what it stores, and the
// reasons it leaves for paths and passwords.

#include <functional>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "messages/format.h"
#include "tests/components/param_test_support.h"

namespace {

// Runs texts through each setting type and checks what is accepted, what is stored and which
// reason a refusal leaves. A table pairs each text with a Maker, a function that builds a new
// setting for a given owner. Building is put off this way because the table is static and outlives
// single tests, while the owners belong to one test's fixture. The later tests cover what a yes or
// no cannot show: type names, the stored form of booleans and paths, and the exact reasons for
// paths and passwords.
typedef std::function<std::shared_ptr<Param>(QmComponent*)> Maker;

// One row of the table. The text is a std::string and not a C string so that it can hold a NUL
// byte in the middle, and the label in what identifies the row when a check fails.
struct ValidatorCase {
    const char* what;
    Maker make;
    std::string text;
    bool accepted;
};

// Bounds are passed as text, and an empty one means no bound. That lets a row give a bound that is
// not a number, such as "one". The lambda captures by copy because it runs long after these
// arguments are gone.
Maker integer(const std::string& min = "", const std::string& max = "") {
    return [=](QmComponent* c) { return std::make_shared<ParamInteger>(c, "n", min, max); };
}
// Works like integer(): empty text leaves that side open, and a given bound belongs to the
// accepted range.
Maker floating(const std::string& min = "", const std::string& max = "") {
    return [=](QmComponent* c) { return std::make_shared<ParamFloat>(c, "f", min, max); };
}
// Lengths are text too, and an empty regex means that no pattern is applied. With minLength "3",
// "ab" is refused and "abc" passes.
Maker string(const std::string& minLength = "", const std::string& maxLength = "", const std::string& regex = "") {
    return [=](QmComponent* c) { return std::make_shared<ParamString>(c, "s", minLength, maxLength, regex); };
}
// Takes the same three rules as string(), but the type also records why it refused a text;
// PasswordReasonsNameTheBoundAsWritten checks those reasons.
Maker password(const std::string& minLength = "", const std::string& maxLength = "", const std::string& regex = "") {
    return [=](QmComponent* c) { return std::make_shared<ParamPassword>(c, "p", minLength, maxLength, regex, ""); };
}
// Serves the types whose constructor needs just an owner and an id. The lambda keeps the id as a
// bare pointer, so pass a string literal or something else that lives as long as the table.
template <class T>
Maker plain(const char* id) {
    return [=](QmComponent* c) { return std::make_shared<T>(c, id); };
}
// With false as the last argument the directory need not exist, so these rows judge the spelling
// of the path and do not depend on the machine's directories.
Maker path() {
    return [](QmComponent* c) { return std::make_shared<ParamPath>(c, "x", false); };
}
// Choices are set after construction, which is why plain() is not enough here. An enum built by
// plain() has no choices and refuses even "a".
Maker enumeration() {
    return [](QmComponent* c) {
        auto p = std::make_shared<ParamEnum>(c, "e");
        p->setChoices({{"a", "Choice A"}, {"b", "Choice B"}});
        return p;
    };
}

// The longest label a host name may have. The table uses it at 63 bytes, which passes, and with
// one more "a" at 64, which is refused.
const std::string kLongLabel(63, 'a');

const std::vector<ValidatorCase>& validatorCases() {
    // Many refused rows put a good text beside a bad line, because a pattern that matches one line
    // alone would let the rest through. A bound or regex that cannot be read refuses the text
    // instead of being ignored: "5" fails when the minimum is "one". A negative maximum length
    // such as "-1" sets no limit. An empty text is accepted as an integer but refused as a float.
    // Add a row on each side of a limit when a rule changes, as 2147483647 and 2147483648 do for
    // integers.
    static const std::vector<ValidatorCase> cases = {
        // boolean
        {"bool true", plain<ParamBool>("b"), "true", true},
        {"bool YES", plain<ParamBool>("b"), "YES", true},
        {"bool y", plain<ParamBool>("b"), "y", true},
        {"bool No", plain<ParamBool>("b"), "No", true},
        {"bool 1", plain<ParamBool>("b"), "1", false},
        {"bool empty", plain<ParamBool>("b"), "", false},
        {"bool on", plain<ParamBool>("b"), "on", false},
        // enum
        {"enum a", enumeration(), "a", true},
        {"enum A", enumeration(), "A", false},
        {"enum a blank", enumeration(), "a ", false},
        {"enum no choices", plain<ParamEnum>("e"), "a", false},
        // URL: the whole text, a slash after the host
        {"url", plain<ParamUrl>("u"), "http://example.com/", true},
        {"url path", plain<ParamUrl>("u"), "https://example.com/a/b?c=d", true},
        {"url no slash", plain<ParamUrl>("u"), "http://example.com", false},
        {"url no scheme", plain<ParamUrl>("u"), "://example.com/", false},
        {"url prefix", plain<ParamUrl>("u"), "junk http://example.com/", false},
        {"url second line", plain<ParamUrl>("u"), "junk\nhttp://example.com/", false},
        {"url first line", plain<ParamUrl>("u"), "http://example.com/\njunk", false},
        {"url NUL", plain<ParamUrl>("u"), std::string("http://example.com/\0x", 21), false},
        // host name
        {"host two labels", plain<ParamHostname>("h"), "www.example.com", true},
        {"host inner hyphen", plain<ParamHostname>("h"), "my-host.example", true},
        {"host single label", plain<ParamHostname>("h"), "localhost", false},
        {"host IPv4", plain<ParamHostname>("h"), "10.0.0.1", true},
        {"host IPv4 with junk", plain<ParamHostname>("h"), "x 10.0.0.1 y", false},
        {"host IPv4 second line", plain<ParamHostname>("h"), "bad host\n10.0.0.1", false},
        {"host names second line", plain<ParamHostname>("h"), "bad host\nexample.com", false},
        {"host localhost.rev", plain<ParamHostname>("h"), "localhost.rev", false},
        {"host reverse zone", plain<ParamHostname>("h"), "1.0.0.10.in-addr.arpa", false},
        {"host leading hyphen", plain<ParamHostname>("h"), "-a.example", false},
        {"host trailing hyphen", plain<ParamHostname>("h"), "a-.example", false},
        {"host backslash", plain<ParamHostname>("h"), "a\\b.example", false},
        {"host blank", plain<ParamHostname>("h"), "a b.example", false},
        {"host 63-byte label", plain<ParamHostname>("h"), kLongLabel + ".example", true},
        {"host 64-byte label", plain<ParamHostname>("h"), kLongLabel + "a.example", false},
        {"host 256 bytes", plain<ParamHostname>("h"),
         kLongLabel + "." + kLongLabel + "." + kLongLabel + "." + kLongLabel.substr(0, 60) + ".com", false},
        // domain name
        {"domain", plain<ParamDomain>("d"), "example.com", true},
        {"domain digits", plain<ParamDomain>("d"), "10.0.0.1", true},
        {"domain single", plain<ParamDomain>("d"), "example", false},
        {"domain reverse zone", plain<ParamDomain>("d"), "1.in-addr.arpa", false},
        {"domain trailing dot", plain<ParamDomain>("d"), "example.com.", false},
        // e-mail
        {"email", plain<ParamEmail>("m"), "a@b", true},
        {"email two ats", plain<ParamEmail>("m"), "a@b@c", false},
        {"email nothing before", plain<ParamEmail>("m"), "@b", false},
        {"email nothing after", plain<ParamEmail>("m"), "a@", false},
        {"email backslash", plain<ParamEmail>("m"), "a\\b@c", false},
        {"email two lines", plain<ParamEmail>("m"), "x\na@b", false},
        // integer
        {"int empty", integer(), "", true},
        {"int -7", integer(), "-7", true},
        {"int +7", integer(), "+7", true},
        {"int 12a", integer(), "12a", false},
        {"int 1-2", integer(), "1-2", false},
        {"int max", integer(), "2147483647", true},
        {"int beyond", integer(), "2147483648", false},
        {"int below", integer(), "-2147483649", false},
        {"int within bounds", integer("1", "65535"), "8443", true},
        {"int lower bound", integer("1", "65535"), "1", true},
        {"int under min", integer("1", "65535"), "0", false},
        {"int over max", integer("1", "65535"), "65536", false},
        {"int bad bound", integer("one"), "5", false},
        // float: the whole text
        {"float 1e3", floating(), "1e3", true},
        {"float -.5", floating(), "-.5", true},
        {"float 5.", floating(), "5.", true},
        {"float max inclusive", floating("", "10"), "10", true},
        {"float over max", floating("", "10"), "10.5", false},
        {"float min inclusive", floating("-1.5", ""), "-1.5", true},
        {"float under min", floating("-1.5", ""), "-2", false},
        {"float trailing junk", floating(), "1.5abc", false},
        {"float leading junk", floating(), "abc1.5", false},
        {"float two numbers", floating(), "1 2", false},
        {"float second line", floating(), "x\n1.5", false},
        {"float too large", floating(), "1e99", false},
        {"float empty", floating(), "", false},
        {"float bad bound", floating("low", ""), "1", false},
        // string
        {"string any", string(), "anything at all", true},
        {"string too short", string("3"), "ab", false},
        {"string min length", string("3"), "abc", true},
        {"string too long", string("", "3"), "abcd", false},
        {"string regex", string("", "", "^[a-z]+$"), "abc", true},
        {"string regex refused", string("", "", "^[a-z]+$"), "Abc", false},
        {"string regex second line", string("", "", "^[a-z]+$"), "Abc;\nabc", false},
        {"string regex after NUL", string("", "", "^[a-z]+$"), std::string("abc\0;x", 6), false},
        {"string bad regex", string("", "", "(["), "abc", false},
        {"string bad bound", string("x"), "abc", false},
        {"string negative bound", string("", "-1"), "abc", true},
        // password
        {"password", password("8"), "long enough", true},
        {"password short", password("8"), "short", false},
        {"password long", password("", "4"), "toolong", false},
        {"password regex", password("", "", "^[[:alnum:]]+$"), "abc123", true},
        {"password regex refused", password("", "", "^[[:alnum:]]+$"), "abc 123", false},
        // path (no file system involved: these names do not exist)
        {"path", path(), "/srv/mordival-no-such/www", true},
        {"path relative", path(), "srv/www", false},
        {"path root only", path(), "/", false},
        {"path parentheses", path(), "/srv/a (b)/c-d_e", true},
        {"path non-ASCII", path(), "/srv/caf\xc3\xa9", false},
        {"path two lines", path(), "/srv/a;\n/srv/b", false},
        {"path semicolon", path(), "/srv/a;b", false},
        // the kinds without a rule
        {"static", plain<ParamStatic>("t"), "anything\n", true},
        {"hidden", plain<ParamHidden>("t"), "", true},
        {"group", plain<ParamGroup>("__SUBGROUP"), "x", true},
    };
    return cases;
}

}  // namespace

class ParamValidatorTest : public ParamTest {};

TEST_F(ParamValidatorTest, EveryTypeAcceptsAndRefusesByItsRule) {
    // One owner serves all rows because each row builds its own setting. It is in INSTALL mode by
    // default; a read-only owner would make setValue throw.
    QmComponent* owner = component("prod");
    for (const ValidatorCase& c : validatorCases()) {
        std::shared_ptr<Param> param = c.make(owner);
        // The checks in this loop do not stop the test, so one run lists all failing rows.
        EXPECT_EQ(param->validate(c.text), c.accepted) << c.what << ": " << param->getType() << " '" << c.text << "'";
        // The same answer through setValue, which only stores what it accepts.
        EXPECT_EQ(param->setValue(c.text), c.accepted) << c.what;
        // Each setting is new and starts without a value, so a refusal has to leave valueSet
        // false.
        EXPECT_EQ(param->valueSet, c.accepted) << c.what;
        EXPECT_EQ(param->lastInputValid, c.accepted) << c.what;
    }
}

TEST_F(ParamValidatorTest, TypeNames) {
    QmComponent* owner = component("prod");
    // Names such as "integer", "boolean" and "static-text" are also what the settings XML in the
    // value tests puts in its type attribute, so the spelling matters beyond display.
    const std::vector<std::pair<std::shared_ptr<Param>, std::string>> types = {
        {std::make_shared<ParamInteger>(owner, "a", "", ""), "integer"},
        {std::make_shared<ParamBool>(owner, "a"), "boolean"},
        {std::make_shared<ParamString>(owner, "a", "", "", ""), "string"},
        {std::make_shared<ParamPassword>(owner, "a", "", "", "", ""), "password"},
        {std::make_shared<ParamFloat>(owner, "a", "", ""), "float"},
        {std::make_shared<ParamEmail>(owner, "a"), "email"},
        {std::make_shared<ParamDomain>(owner, "a"), "domain-name"},
        {std::make_shared<ParamHostname>(owner, "a"), "host-name"},
        {std::make_shared<ParamStatic>(owner, "a"), "static-text"},
        {std::make_shared<ParamHidden>(owner, "a"), "__type_hidden__tei9Rae9__"},
        {std::make_shared<ParamEnum>(owner, "a"), "enum"},
        {std::make_shared<ParamPath>(owner, "a", false), "path"},
        {std::make_shared<ParamUrl>(owner, "a"), "url"},
        {std::make_shared<ParamGroup>(owner, "__SUBGROUP"), "__group_no_type__doh1Oolo__"},
    };
    for (const auto& t : types) EXPECT_EQ(t.first->getType(), t.second);
}

// Typed forms are reduced to two stored ones, "YES" to "true" and "n" to "false". Branches of a
// boolean are looked up by these stored words.
TEST_F(ParamValidatorTest, BooleanIsStoredAsTrueOrFalse) {
    ParamBool b(component("prod"), "b");
    ASSERT_TRUE(b.setValue("YES"));
    EXPECT_EQ(b.value, "true");
    ASSERT_TRUE(b.setValue("n"));
    EXPECT_EQ(b.value, "false");
    try {
        // setValue answers a bad text with false, but assign has no such answer and throws when it
        // gets a text that was not validated first.
        b.assign("maybe");
        FAIL() << "assign took a text that is no boolean";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 3);
        EXPECT_NE(e.text().find("ParamBool"), std::string::npos) << e.text();
    }
}

TEST_F(ParamValidatorTest, PathReasonsAndNormalForm) {
    const std::string dir = home + "/www";
    const std::string file = home + "/plain-file";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    writeFile(file, "x");
    // This name is not created, so the same text can be tried with and without the demand that the
    // directory exists.
    const std::string missing = home + "/missing";

    // mustExist goes straight to the ParamPath constructor. A null reason means that the text has
    // to be accepted.
    struct Case {
        bool mustExist;
        std::string text;
        const char* reason;  // message key; null when accepted
    };
    // The temporary directory's name has no dot, so paths below it pass the character rule and
    // each row fails for its own reason alone.
    const std::vector<Case> cases = {
        {false, dir + "/", nullptr},
        {true, dir, nullptr},
        {false, "srv/www", "param_path_not_full"},
        // A file is refused for being one before its characters are looked at.
        {false, file, "param_path_not_directory"},
        {false, "/srv/caf\xc3\xa9", "param_path_contains_invalid_characters"},
        {true, missing, "param_path_not_exists"},
        {false, missing, nullptr},
    };
    QmComponent* owner = component("prod");
    for (const Case& c : cases) {
        // A new setting for each row keeps the reason of one row from showing up in the next.
        ParamPath path(owner, "x", c.mustExist);
        path.setTexts("Folder", "", "Bad folder");
        const bool accepted = path.setValue(c.text);
        EXPECT_EQ(accepted, c.reason == nullptr) << c.text;
        if (c.reason) {
            EXPECT_EQ(path.validationError, Messages::get(c.reason)) << c.text;
            // The shown error joins the setting's own text and the reason with " - ". Without a
            // reason, only the setting's own text remains.
            EXPECT_EQ(path.getErrorText(), "Bad folder - " + Messages::get(c.reason));
        } else {
            EXPECT_EQ(path.validationError, "");
            EXPECT_EQ(path.getErrorText(), "Bad folder");
        }
    }

    // Stored without trailing slashes; an accepted text clears the last reason.
    ParamPath path(owner, "x", false);
    // This refusal leaves a reason behind on purpose, so that the next accepted text has something
    // to clear.
    EXPECT_FALSE(path.setValue("relative"));
    EXPECT_TRUE(path.setValue(dir + "//"));
    // All trailing slashes go, not just one: the text ended in two.
    EXPECT_EQ(path.value, dir);
    EXPECT_EQ(path.validationError, "");
    EXPECT_TRUE(path.setValue("//"));
    // Stripping stops at the last remaining slash, so a text of slashes alone does not become an
    // empty path.
    EXPECT_EQ(path.value, "/");
}

TEST_F(ParamValidatorTest, PasswordReasonsNameTheBoundAsWritten) {
    QmComponent* owner = component("prod");
    // All five members are text; an empty reason marks an accepted password.
    struct Case {
        std::string minLength, maxLength, regex, text, reason;
    };
    // The bound is quoted as it was written, so "08" stays "08" in the message. "short" has 5
    // characters, below 8, and "toolong" has 7, above 4. A bound or regex that cannot be used
    // gives the general failure reason, which does not blame the password's length or characters.
    // "fine" has 4 characters, lies between 2 and 8 and matches the pattern.
    const std::vector<Case> cases = {
        {"08", "", "", "short", msgf("param_password_too_short", "08")},
        {"", "4", "", "toolong", msgf("param_password_too_long", "4")},
        {"", "", "^[a-z]+$", "abc1", Messages::get("param_password_contains_invalid_characters")},
        {"eight", "", "", "whatever", Messages::get("param_password_validation_failed")},
        {"", "", "([", "whatever", Messages::get("param_password_validation_failed")},
        {"2", "8", "^[a-z]+$", "fine", ""},
    };
    for (const Case& c : cases) {
        ParamPassword p(owner, "pw", c.minLength, c.maxLength, c.regex, "true");
        EXPECT_EQ(p.validate(c.text), c.reason.empty()) << c.text;
        // validate alone fills validationError; no setValue is needed to learn the reason.
        EXPECT_EQ(p.validationError, c.reason) << c.text;
    }
}
