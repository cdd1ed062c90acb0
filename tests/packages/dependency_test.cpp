// Dependencies: the text form and its parse, the range overlap of versioned
// relations, file dependencies with their digests, and the resolver records.

#include "packages/Dependency.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "packages/Package.h"
#include "tests/common/log_test_support.h"

namespace {

// Builds dependencies from text or from file data and checks how they print, compare and find
// their partners. Named dependencies are split into name, relation and version, and match when the
// names agree and the version ranges overlap; file dependencies go by their path. Most checks go
// through dep, which makes a named dependency without an owner, and through logical or file, which
// give access to the concrete class. Resolvers are held without ownership, so a provide has to be
// kept alive by someone else.
std::string printed(const Dependency& d) {
    std::ostringstream os;
    os << d;
    return os.str();
}

// A cast to a reference throws std::bad_cast on the wrong class, so a test fails instead of using
// a null pointer. The result refers into the object: with a temporary, use it within the same
// expression.
const DependencyLogical& logical(const DependencyPtr& d) { return dynamic_cast<const DependencyLogical&>(*d); }
const DependencyFile& file(const DependencyPtr& d) { return dynamic_cast<const DependencyFile&>(*d); }

// The null owner is allowed here; master() then returns a shared dummy package.
DependencyPtr dep(const std::string& text) { return DependencyPtr(new DependencyLogical(text, nullptr)); }

// The last blank separates the version, and the text before it must end in an operator. In "a>= 1"
// that text is "a>=", which gives name "a" and GE. In "foo >=1.0" it is "foo", which has no
// operator, so the whole text stays the name.
TEST(DependencyTest, ParsesNamesRelationsAndVersions) {
    struct Case {
        const char* text;
        const char* name;
        DependencyLogical::relation_t relation;
        const char* version;  // null: unversioned
        // The normal form: single blanks, no parentheses, and "<" or ">" for Debian's doubled
        // signs.
        const char* print;
    } cases[] = {
        {"libfoo(Bar::Baz) >= 1.2-3", "libfoo(Bar::Baz)", DependencyLogical::GE, "1.2-3", "libfoo(Bar::Baz) >= 1.2-3"},
        {"kernel", "kernel", DependencyLogical::NONE, nullptr, "kernel"},
        {"name = 1:2.0-3", "name", DependencyLogical::EQ, "1:2.0-3", "name = 1:2.0-3"},
        {"foo < 2", "foo", DependencyLogical::LT, "2", "foo < 2"},
        {"foo <= 2", "foo", DependencyLogical::LE, "2", "foo <= 2"},
        {"foo > 2", "foo", DependencyLogical::GT, "2", "foo > 2"},
        {"foo   >=   2", "foo", DependencyLogical::GE, "2", "foo >= 2"},
        // Debian's strict relations
        {"foo << 2", "foo", DependencyLogical::LT, "2", "foo < 2"},
        {"foo >> 2", "foo", DependencyLogical::GT, "2", "foo > 2"},
        // Debian's versioned provide: the parentheses are dropped
        {"foo (= 1.0)", "foo", DependencyLogical::EQ, "1.0", "foo = 1.0"},
        {"libc6 (>= 2:2.36-9)", "libc6", DependencyLogical::GE, "2:2.36-9", "libc6 >= 2:2.36-9"},
        // no blank between operator and version, or none at all: names only
        {"foo>=1.0", "foo>=1.0", DependencyLogical::NONE, nullptr, "foo>=1.0"},
        {"foo >=1.0", "foo >=1.0", DependencyLogical::NONE, nullptr, "foo >=1.0"},
        // the text before the last blank is no operator
        {"perl(Foo) 1.0", "perl(Foo) 1.0", DependencyLogical::NONE, nullptr, "perl(Foo) 1.0"},
        {"> 1.0", "> 1.0", DependencyLogical::NONE, nullptr, "> 1.0"},
        // the operator never reaches position 0
        {"a>= 1", "a", DependencyLogical::GE, "1", "a >= 1"},
        {"x", "x", DependencyLogical::NONE, nullptr, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DependencyPtr d = dep(c.text);
        EXPECT_EQ(d->name(), c.name);
        // These are character pointers, so EXPECT_EQ compares addresses: equal names must share
        // one interned string.
        EXPECT_EQ(logical(d).internedName(), logical(dep(c.name)).internedName());
        EXPECT_EQ(logical(d).relation(), c.relation);
        if (c.version) {
            ASSERT_NE(logical(d).version(), nullptr);
            EXPECT_EQ(logical(d).version()->toString(), c.version);
            // Dependency versions always follow the segment rule.
            EXPECT_EQ(dynamic_cast<const DebVersion*>(logical(d).version()), nullptr);
        } else {
            EXPECT_EQ(logical(d).version(), nullptr);
        }
        EXPECT_EQ(printed(*d), c.print);
        // The printed form reads back to the same dependency.
        EXPECT_TRUE(dep(printed(*d))->equals(d));
    }
}

TEST(DependencyTest, AnOperatorWithoutVersionIsRefused) {
    try {
        // The last blank is the final character, so the operator is recognised and the version
        // behind it is empty. Reading it as a plain name would silently lose the relation.
        dep("foo >= ");
        FAIL() << "accepted";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 1);
        EXPECT_EQ(e.text(), Messages::get("err_empty_version") + "\n");
    }
    // Inside the parentheses the same rule holds: an operator with nothing after it is refused.
    EXPECT_THROW(dep("foo (= )"), error);
}

class DependencyLogTest : public LogStateTest {};

TEST_F(DependencyLogTest, AnEmptyTextIsAnInternalError) {
    Package master("owner", "1.0-2");
    // The log names the owner as name-version.arch, so the arch has to be set for
    // "owner-1.0-2.i386" to appear.
    master.setArch("i386");
    // The cast gives both list elements the type Package*; a bare nullptr would keep the list type
    // from being deduced.
    for (Package* m : {&master, static_cast<Package*>(nullptr)}) {
        // The stream is shared between the rounds. Without clearing it, the second round would
        // also see the message of the first.
        Log::mailStream.str(std::string());
        try {
            DependencyLogical d("", m);
            FAIL() << "accepted";
        } catch (const error& e) {
            // Class 3 marks an internal error, in contrast to class 1 for an operator without a
            // version, which comes from the text of a package.
            EXPECT_EQ(e.cls, 3);
            EXPECT_EQ(e.support, 3);
            EXPECT_NE(e.text().find("DependencyLogical, line 30."), std::string::npos) << e.text();
        }
        const std::string log = Log::mailStream.str();
        EXPECT_NE(log.find("Error: empty data for dependency of package "), std::string::npos) << log;
        // Without an owner the message prints 0 in its place, so reporting the error must not
        // dereference the pointer.
        if (m)
            EXPECT_NE(log.find(" owner-1.0-2.i386"), std::string::npos) << log;
        else
            EXPECT_NE(log.find("dependency of package 0"), std::string::npos) << log;
    }
}

// Two sides match when some version satisfies both. "foo > 1.0" meets "foo >= 1.0" because both
// admit 1.1, while "foo < 2.0" and "foo > 3.0" share nothing. Numbers are compared as numbers, so
// release 10 is above release 2, and the epoch outweighs the rest: 1:0.5 is above 1.0.
TEST(DependencyTest, RequireAgainstProvide) {
    struct Case {
        const char* require;
        const char* provide;
        bool matches;
    } cases[] = {
        {"foo >= 1.0", "foo = 1.0-5", true},  // a missing release matches any
        {"foo >= 1.0", "foo", true},          // unversioned
        {"foo >= 1.0", "foo = 0.9", false},
        {"foo >= 1.0", "foo = 1:0.5", true},  // epoch 1 is higher
        {"foo = 1.0", "foo = 0:1.0", true},   // a missing epoch is epoch 0 here
        {"foo < 2.0", "foo > 3.0", false},
        {"foo < 2.0", "foo <= 1.0", true},
        {"foo = 1.0-1", "foo = 1.0-2", false},
        {"foo", "bar", false},
        {"foo", "foo = 1.0", true},
        {"foo > 1.0", "foo >= 1.0", true},
        {"foo < 1.0", "foo = 1.0", false},
        {"foo <= 1.0", "foo = 1.0", true},
        {"foo > 1.0", "foo = 1.0", false},
        {"foo >= 1.0-2", "foo = 1.0-10", true},
        {"foo = 1:1.0", "foo = 2:0.1", false},
        {"foo = 0:1.0", "foo = 1.0", true},
        {"foo < 1:1.0", "foo = 1.0", true},
        // Debian's strict relations are strict
        {"foo << 2.0", "foo = 2.0", false},
        {"foo << 2.0", "foo = 1.9", true},
        {"foo >> 2.0", "foo = 2.0", false},
        {"foo >> 2.0", "foo = 2.0.1", true},
        {"foo >= 1.0", "foo (= 1.0)", true},
        {"foo > 1.0", "foo (= 1.0)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.require) + " against " + c.provide);
        EXPECT_EQ(dep(c.require)->matches(dep(c.provide)), c.matches);
    }
    // An empty pointer is a legal argument and simply does not match.
    EXPECT_FALSE(dep("foo")->matches(DependencyPtr()));
}

TEST(DependencyTest, EqualityHashingAndCopies) {
    EXPECT_TRUE(dep("foo = 1.0")->equals(dep("foo = 1.0")));
    // Equality is narrower than matching: the same pair matches in the table above, where a
    // missing epoch counts as 0.
    EXPECT_FALSE(dep("foo = 1.0")->equals(dep("foo = 0:1.0")));  // version_equal is false
    EXPECT_FALSE(dep("foo = 1.0")->equals(dep("foo >= 1.0")));
    EXPECT_FALSE(dep("foo = 1.0")->equals(dep("foo")));
    EXPECT_TRUE(dep("foo")->equals(dep("foo")));
    EXPECT_FALSE(dep("foo")->equals(dep("bar")));

    // One key for one name, whatever the relation.
    EXPECT_EQ(dep("foo")->hash(), dep("foo >= 3")->hash());
    EXPECT_TRUE(dep("foo")->sameName(dep("foo >= 3")));
    EXPECT_FALSE(dep("foo")->sameName(dep("fo")));
    // Hash and comparison look at the name alone, so a lookup returns the candidates of that name
    // in any version. Whether one fits still has to be asked with matches.
    std::unordered_multiset<DependencyPtr, DependencyHash, DependencySameName> index;
    index.insert(dep("foo = 1"));
    index.insert(dep("foo = 2"));
    index.insert(dep("bar"));
    EXPECT_EQ(index.count(dep("foo")), 2u);

    Package master("owner", "1");
    DependencyPtr original(new DependencyLogical("foo >= 1:2-3", &master));
    DependencyPtr copy = original->clone();
    EXPECT_NE(copy.get(), original.get());
    EXPECT_TRUE(copy->equals(original));
    EXPECT_EQ(copy->master(), &master);
    // The clone has its own version object, so neither copy depends on the lifetime of the other.
    EXPECT_NE(logical(copy).version(), logical(original).version());
}

TEST(DependencyTest, MastersAndResolvers) {
    DependencyPtr orphan = dep("foo");
    Package* dummy = orphan->master();
    EXPECT_STREQ(dummy->name(), "dummy_masterpackage_for_dependency");
    EXPECT_EQ(dummy->version().toString(), "1.2.3");
    EXPECT_EQ(dummy->type(), 'd');
    // The dummy is one shared object: another dependency without an owner gets the same address.
    EXPECT_EQ(dep("bar")->master(), dummy);

    DependencyPtr require = dep("foo");
    DependencyPtr kept = dep("foo = 1");
    {
        // The inner block ends the life of this provide while the requirement still lists it,
        // which shows that addResolver does not keep it alive.
        DependencyPtr gone = dep("foo = 2");
        require->addResolver(kept);
        require->addResolver(gone);
        EXPECT_EQ(require->getResolver(1), gone);
    }
    // The vanished entry keeps its place: kept stays at index 0 and index 1 turns null. An index
    // past the end gives null as well, so null alone does not mark the end of the list.
    EXPECT_EQ(require->getResolver(0), kept);
    EXPECT_EQ(require->getResolver(1), nullptr);  // the provide no longer exists
    EXPECT_EQ(require->getResolver(2), nullptr);
    require->clearResolvers();
    EXPECT_EQ(require->getResolver(0), nullptr);
}

TEST(DependencyTest, SatisfiedByProvidesOrTheOwnProvide) {
    Package p("tool", "2.0-1");
    p.addProvide("cap = 3");
    EXPECT_TRUE(dep("cap >= 2")->isSatisfiedBy(p));
    // The provided range is exactly 3, and "> 3" excludes it.
    EXPECT_FALSE(dep("cap > 3")->isSatisfiedBy(p));
    // The package's own "tool = 2.0-1" counts for isSatisfiedBy ...
    EXPECT_TRUE(dep("tool >= 2.0")->isSatisfiedBy(p));
    // The own provide is versioned, so the range is checked and the name alone is not enough.
    EXPECT_FALSE(dep("tool < 2.0")->isSatisfiedBy(p));
    // ... but not for Package::isProviding.
    EXPECT_FALSE(p.isProviding(dep("tool").get()));
    EXPECT_TRUE(p.isProviding(dep("cap").get()));
}

TEST(DependencyTest, FileDependencies) {
    Package p("files", "1");
    // The leading slash turns the text into a file dependency, which the reference cast in the
    // next line relies on.
    p.addProvide("/usr/bin/tool");
    const DependencyFile& f = file(p.getProvide(0));
    // The path is cut behind its last slash, which stays with the directory, so directory and base
    // name joined give the full path again.
    EXPECT_STREQ(f.directory(), "/usr/bin/");
    EXPECT_STREQ(f.baseName(), "tool");
    // A path given as plain text brings neither mode nor digest: 0 and null mean unknown here.
    EXPECT_EQ(f.mode(), 0);
    EXPECT_EQ(f.digest(), nullptr);
    EXPECT_EQ(f.md5Text(), "");
    EXPECT_EQ(f.name(), "/usr/bin/tool");
    EXPECT_EQ(printed(f), "/usr/bin/tool");
    EXPECT_TRUE(p.makeDependency("/usr/bin/tool")->matches(p.getProvide(0)));
    // A base name does not match a path, and a named dependency does not match a file, whichever
    // side asks.
    EXPECT_FALSE(p.makeDependency("tool")->matches(p.getProvide(0)));
    EXPECT_FALSE(p.getProvide(0)->matches(p.makeDependency("tool")));
    EXPECT_EQ(p.makeDependency("/usr/bin/tool")->hash(), f.hash());

    DependencyFile plain("noslash", 0100644, "", nullptr);
    // Without a slash the directory is an empty string, not null, and the whole text is the base
    // name.
    EXPECT_STREQ(plain.directory(), "");
    EXPECT_STREQ(plain.baseName(), "noslash");

    // Mode and digest play no part in matching and equality.
    DependencyPtr withDigest(new DependencyFile("/bin/sh", 0100755, "0123456789ABCDEF0123456789abcdef", nullptr));
    DependencyPtr otherDigest(new DependencyFile("/bin/sh", 0100644, "ffffffffffffffffffffffffffffffff", nullptr));
    // The digest is printed in lower case, whatever case it was given in.
    EXPECT_EQ(file(withDigest).md5Text(), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(withDigest->equals(otherDigest));
    EXPECT_TRUE(withDigest->matches(otherDigest));

    // 64 digits (a longer digest) keep their first 32.
    DependencyFile longer("/lib/x", 0100644, std::string(32, 'a') + std::string(32, 'b'), nullptr);
    EXPECT_EQ(longer.md5Text(), std::string(32, 'a'));

    // Files without content keep the text as link text.
    DependencyFile link("/usr/lib/libx.so", 0120777, "/usr/lib/libx.so.1", nullptr);
    EXPECT_EQ(link.digest(), nullptr);
    EXPECT_STREQ(link.linkText(), "/usr/lib/libx.so.1");
    // A link has no digest, so md5Text falls back to the link text. A caller must check digest()
    // before treating the result as a checksum.
    EXPECT_EQ(link.md5Text(), "/usr/lib/libx.so.1");
    // Directory, socket, character device, block device and pipe, in octal. For a regular file
    // this text would be refused as a digest; here it is kept unchecked.
    for (int mode : {040755, 0140755, 020644, 060644, 010644}) {
        DependencyFile special("/dev/x", mode, "not-a-digest", nullptr);
        EXPECT_STREQ(special.linkText(), "not-a-digest") << std::oct << mode;
    }
    EXPECT_TRUE(DependencyFile("/etc/", 040755, "", nullptr).isDirectory());
    EXPECT_FALSE(link.isDirectory());

    DependencyPtr copy = withDigest->clone();
    // A clone of a file dependency keeps the path but neither mode nor digest; the mode becomes
    // the fixed value 12345. It still equals its source because equality looks at the path. Code
    // that needs the file data has to hold on to the original.
    EXPECT_EQ(file(copy).mode(), 12345);
    EXPECT_EQ(file(copy).digest(), nullptr);
    EXPECT_STREQ(file(copy).linkText(), "");
    EXPECT_TRUE(copy->equals(withDigest));
}

TEST(DependencyTest, BadDigestTextsOfRegularFiles) {
    // 32 digits are taken and 64 are cut to 32, but 40 and 31 are refused. The last row has the
    // right length, 31 + 1, so it reaches the check of the characters, which names "g" and its
    // character code 103.
    struct Case {
        std::string digest;
        std::string message;
    } cases[] = {
        {std::string(40, 'a'), "MD5 string size is not 32- 40 " + std::string(40, 'a')},
        {std::string(31, 'a'), "MD5 string size is not 32- 31 " + std::string(31, 'a')},
        {std::string(31, 'a') + "g", "MD5 string contains non-hex symbol: g (103)"},
    };
    for (const Case& c : cases) {
        try {
            DependencyFile f("/bin/sh", 0100755, c.digest, nullptr);
            FAIL() << "accepted " << c.digest;
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 3);
            EXPECT_EQ(e.text(), c.message + "\n");
        }
    }
}

TEST(DependencyTest, FileDependenciesComeFromThePool) {
    // More than one pool block; every object stays usable.
    std::vector<DependencyPtr> files;
    for (int i = 0; i < 20000; ++i)
        files.emplace_back(new DependencyFile("/srv/f" + std::to_string(i), 0100644, "", nullptr));
    // The names are read after the last allocation, so a later block that damaged earlier objects
    // would show here.
    EXPECT_EQ(files[0]->name(), "/srv/f0");
    EXPECT_EQ(files[16384]->name(), "/srv/f16384");
    EXPECT_EQ(files[19999]->name(), "/srv/f19999");
    files.clear();  // releasing runs the destructors only
}

TEST(DependencyTest, RpmlibCapabilities) {
    // The test is for the prefix "rpmlib(" with its parenthesis, so a package that is merely
    // called rpmlibx does not count.
    EXPECT_TRUE(isRpmlibCapability("rpmlib(PayloadIsXz) <= 5.2-1"));
    EXPECT_TRUE(isRpmlibCapability(std::string("rpmlib(")));
    EXPECT_FALSE(isRpmlibCapability("rpmlibx"));
    // The cast selects the overload for character pointers, which answers false for null.
    EXPECT_FALSE(isRpmlibCapability(static_cast<const char*>(nullptr)));
    Package p("p", "1");
    p.addRequire("rpmlib(PayloadIsXz) <= 5.2-1");
    p.addRequire("rpmlibx");
    // An empty text makes the DependencyLogical constructor throw; addRequire leaves it out
    // beforehand, so no exception arrives here.
    p.addRequire("");
    ASSERT_NE(p.getRequire(0), nullptr);
    // Of the three calls one entry remains, and it moves up to index 0: skipped requirements leave
    // no gap.
    EXPECT_EQ(p.getRequire(0)->name(), "rpmlibx");
    EXPECT_EQ(p.getRequire(1), nullptr);
}

}  // namespace
