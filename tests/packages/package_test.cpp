// Packages: construction by file name and from XML, full names, the mechanical
// fields with their defaults and checks, property expressions, and reading a
// real .deb through dpkg.

#include "packages/Package.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/md5rep.h"
#include "tests/common/log_test_support.h"

namespace {

// Log lines up to the debug level land in Log::mailStream for inspection.
class PackageTest : public LogStateTest {
protected:
    // The levels are set after the base set-up, so nothing it does to them can undo the values
    // these tests rely on.
    void SetUp() override {
        LogStateTest::SetUp();
        Log::mailLevel = 3;
        Log::stderrLevel = -1;
    }
    // Returns everything collected so far in the stream, not just the last line. A test that must
    // see the lines of one step alone empties the stream first, as
    // CreateFromXmlRefusesMissingAttributes does in each round.
    static std::string logged() { return Log::mailStream.str(); }
};

// The architecture joins the full name only once it is set. Until then the name ends at the
// release, with no dot left hanging.
TEST_F(PackageTest, FullNames) {
    Package p("name", "1.2-3");
    EXPECT_EQ(p.fullName(), "name-1.2-3");
    p.setArch("x86_64");
    EXPECT_EQ(p.fullName(), "name-1.2-3.x86_64");
    std::ostringstream os;
    os << p << " ok";
    EXPECT_EQ(os.str(), "name-1.2-3.x86_64 ok");

    // The epoch is part of the full name: "2:1.0" is written whole, colon included.
    Package epoch("e", "2:1.0");
    EXPECT_EQ(epoch.fullName(), "e-2:1.0");

    // A package without a name leaves the stream bad: nothing after it is written.
    Package nameless("", "1.0");
    // The nameless package gets a stream of its own because a bad state stays until it is cleared,
    // and would also silence later checks on a shared stream.
    std::ostringstream bad;
    nameless.fullName(bad) << "after";
    EXPECT_TRUE(bad.bad());
    EXPECT_EQ(bad.str(), "");

    // The log and errors write a package by its full name, a version and a
    // dependency by their text forms.
    Log::Record(1, true) << "package " << p << " version " << p.version();
    EXPECT_NE(logged().find("package name-1.2-3.x86_64 version 1.2-3"), std::string::npos) << logged();
    // An error is filled piece by piece like a stream. Its text() ends with a line break that
    // nobody wrote here, which is why the expected text closes with one.
    error e;
    e << p << " needs " << *p.makeDependency("lib >= 1:2") << " at " << DebVersion("3.0~b1");
    EXPECT_EQ(e.text(), "name-1.2-3.x86_64 needs lib >= 1:2 at 3.0~b1\n");
}

// Pins what a package holds before anything is read or set. The architecture is empty here, not
// "noarch": that word appears only after setArch is given an empty text. An unset digest reads as
// 32 zeros, and asking for a dependency past the end of a list gives null instead of an error.
TEST_F(PackageTest, DefaultsOfANewPackage) {
    Package p("fresh", "1.0");
    EXPECT_EQ(p.type(), 'n');
    EXPECT_STREQ(p.arch(), "");
    EXPECT_EQ(p.getBuildTime(), 0u);
    EXPECT_EQ(p.fileTime(), 0);
    EXPECT_EQ(p.fileSize(), 0);
    EXPECT_EQ(p.md5Text(), std::string(32, '0'));
    EXPECT_EQ(p.fileName(), "");
    EXPECT_EQ(p.source(), nullptr);
    EXPECT_EQ(p.getRequire(0), nullptr);
    EXPECT_EQ(p.getProvide(0), nullptr);
    EXPECT_EQ(p.getConflict(0), nullptr);
    EXPECT_EQ(p.getObsolete(0), nullptr);
    // Interned names: equal texts, equal pointers.
    EXPECT_EQ(p.name(), Package("fresh", "2.0").name());
    // The element exists only for packages made from XML, so asking this one for it throws instead
    // of returning null.
    EXPECT_THROW(p.xmlElement(), error);
    // An empty version text is refused at construction. A package without a version is made
    // through the pointer constructor instead, as below.
    EXPECT_THROW(Package("x", ""), error);

    // The cast selects the constructor that takes a Version pointer, since a bare nullptr could
    // match a text parameter as well. Such a package is valid as long as callers ask hasVersion()
    // before version(), which throws when there is none.
    Package empty("noversion", static_cast<Version*>(nullptr));
    EXPECT_FALSE(empty.hasVersion());
    try {
        empty.version();
        FAIL() << "a package without version gave one";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 3);
        EXPECT_NE(e.text().find("Try of use NULL pointer: "), std::string::npos);
        EXPECT_NE(e.text().find(":47"), std::string::npos) << e.text();
    }
    // Unlike version(), nameVersion() copes with a missing version and writes a placeholder, so it
    // can be used in messages about such a package.
    EXPECT_EQ(empty.nameVersion(), "noversion-(no version)");
}

// The ending decides both the package class and the version class. The same text "1.0~rc1" becomes
// a plain version for the .rpm and a DebVersion for the .deb, and the two order differently.
TEST_F(PackageTest, CreateFromFileChoosesTheClassByTheEnding) {
    Package* rpm = Package::createFromFile("a", "1.0~rc1", "a-1.0.rpm");
    EXPECT_NE(dynamic_cast<RPMPackage*>(rpm), nullptr);
    EXPECT_EQ(rpm->fileName(), "a-1.0.rpm");
    EXPECT_EQ(dynamic_cast<const DebVersion*>(&rpm->version()), nullptr);

    Package* deb = Package::createFromFile("a", "1.0~rc1", "/x/a_1.0_all.deb");
    EXPECT_NE(dynamic_cast<DebPackage*>(deb), nullptr);
    EXPECT_NE(dynamic_cast<const DebVersion*>(&deb->version()), nullptr);
    // Under Debian ordering a tilde sorts before even the end of the text, so 1.0~rc1 comes before
    // 1.0. The left operand is a DebVersion and the right one a plain Version, so this also covers
    // a mixed comparison.
    EXPECT_TRUE(version_less(deb->version(), Version("1.0")));  // the Debian rule

    // The ending must match in case and include its dot: capital letters, another archive type,
    // the bare word "rpm" and an empty name are all refused, and the error repeats the name as
    // given.
    for (const char* name : {"a-1.0.RPM", "a.tar.gz", "rpm", ""}) {
        try {
            Package::createFromFile("a", "1.0", name);
            FAIL() << "accepted " << name;
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 0);
            EXPECT_EQ(e.text(), std::string("Unable to create package object from file ") + name + "\n");
        }
    }
    // The packages returned by createFromFile belong to the caller.
    delete rpm;
    delete deb;
}

TEST_F(PackageTest, MechanicalFields) {
    Package p("foo", "1:2.0-3");
    // setArch turns an empty text into "noarch", while setArchExact stores what it gets, even
    // nothing.
    p.setArch("");
    EXPECT_STREQ(p.arch(), "noarch");
    p.setArchExact("");
    EXPECT_STREQ(p.arch(), "");

    // With no file name set, nameVersion() builds one from name, epoch and version, leaving out
    // the release "3", and stores it. This call must come before the fileName() check below, which
    // sees that stored value. Once a file name exists, nameVersion() returns it unchanged.
    EXPECT_EQ(p.nameVersion(), "foo-1:2.0");
    EXPECT_EQ(p.fileName(), "foo-1:2.0");  // kept as the file name
    p.setFileName("other.rpm");
    EXPECT_EQ(p.nameVersion(), "other.rpm");

    // A text of 64 digits is accepted: the first 32 are kept, in lower case, and the rest is
    // dropped. An empty text resets the digest to zeros.
    p.setMd5((std::string(32, 'A') + std::string(32, '0')).c_str());
    EXPECT_EQ(p.md5Text(), std::string(32, 'a'));
    p.setMd5("");
    EXPECT_EQ(p.md5Text(), std::string(32, '0'));
    // This digest is what the refused call must leave in place. The mixed case also shows that
    // letters are lowered when it is read back.
    p.setMd5("0123456789abcdef0123456789ABCDEF");
    try {
        p.setMd5(std::string(31, '1').c_str());
        FAIL() << "accepted 31 digits";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 3);
        EXPECT_EQ(e.text(), "MD5 string size is not 32- 31 " + std::string(31, '1') + "\n");
    }
    EXPECT_EQ(p.md5Text(), "0123456789abcdef0123456789abcdef");  // unchanged by the refusal

    // Setting a property again replaces its value. A property never set reads as an empty text, so
    // getProperty alone cannot tell missing from empty.
    p.setProperty("k", "v");
    p.setProperty("k", "w");
    EXPECT_EQ(p.getProperty("k"), "w");
    EXPECT_EQ(p.getProperty("missing"), "");

    // The setters of a catalog package write ordinary properties, so its code and download address
    // can also be read through getProperty.
    ExtCatalogPackage ext("ext", "1.0");
    ext.setCode("c");
    ext.setDisplayName("Display");
    ext.setDownloadUrl("http://example.invalid/x");
    EXPECT_EQ(ext.getProperty("EXT_CODE"), "c");
    EXPECT_EQ(ext.getDisplayName(), "Display");
    EXPECT_EQ(ext.getProperty("EXT_DOWNLOAD_URL"), "http://example.invalid/x");
}

// Empty dependency texts are skipped without an error, which is why one provide remains out of two
// calls and getObsolete(1) is null.
TEST_F(PackageTest, DependencyLists) {
    Package p("p", "1");
    p.addRequire("a >= 1");
    p.addRequire("b");
    p.addRequire("c");
    p.addProvide("");
    p.addProvide("cap");
    p.addConflict("x < 2");
    p.addObsolete("old");
    p.addObsolete("");
    EXPECT_EQ(p.requiresList().size(), 3u);
    EXPECT_EQ(p.providesList().size(), 1u);
    EXPECT_EQ(p.getConflict(0)->name(), "x");
    EXPECT_EQ(p.getObsolete(1), nullptr);
    // Each dependency points back to the package it was added to.
    EXPECT_EQ(p.getRequire(0)->master(), &p);

    // Removal closes the gap: with "b" at index 1 gone, "c" moves from 2 to 1. A loop that removes
    // while counting upwards would skip an entry. An index past the end, such as 7, changes
    // nothing.
    p.removeRequire(1);
    EXPECT_EQ(p.getRequire(1)->name(), "c");
    p.removeRequire(7);
    EXPECT_EQ(p.requiresList().size(), 2u);

    Package q("q", "1");
    q.copyDependenciesFrom(p);
    EXPECT_EQ(q.getRequire(0), p.getRequire(0));  // the same objects, shared
    EXPECT_EQ(q.getProvide(0), p.getProvide(0));
    // Clearing drops only q's own references. The shared dependency objects live on in p's lists.
    q.clearDependencies();
    EXPECT_EQ(q.getRequire(0), nullptr);
    EXPECT_NE(p.getRequire(0), nullptr);

    // The own provide is made once.
    DependencyPtr self = p.selfProvide();
    EXPECT_EQ(self, p.selfProvide());
    std::ostringstream os;
    os << *self;
    EXPECT_EQ(os.str(), "p = 1");
}

// A matching capability name is not enough. Both q and r provide "lib", but p requires only the
// package whose provide was added as a resolver of its requirement, so the answer is false for q
// until that link is made and stays false for r.
TEST_F(PackageTest, RequiresPackageFollowsTheResolvers) {
    Package p("p", "1"), q("q", "1"), r("r", "1");
    p.addRequire("lib");
    q.addProvide("lib");
    r.addProvide("lib");
    EXPECT_FALSE(p.requiresPackage(&q));
    p.getRequire(0)->addResolver(q.getProvide(0));
    EXPECT_TRUE(p.requiresPackage(&q));
    EXPECT_FALSE(p.requiresPackage(&r));
}

// The name "kernel" counts by itself, with no provide added. A package with another name, such as
// "kernel-xen", counts only once it provides "kernel".
TEST_F(PackageTest, KernelPackages) {
    EXPECT_TRUE(provides_kernel(Package("kernel", "2.6.18-1")));
    Package other("kernel-xen", "2.6.18-1");
    EXPECT_FALSE(provides_kernel(other));
    other.addProvide("kernel = 2.6.18");
    EXPECT_TRUE(provides_kernel(other));
}

// A reference is a property name in square brackets. A defined one is replaced by its value, an
// undefined one stays in the text and is logged, and a bracket without its partner is ordinary
// text.
TEST_F(PackageTest, EvaluateString) {
    Package p("p", "1");
    p.setProperty("a", "x");
    p.setProperty("e", "");
    p.setProperty("n", "[a]");
    p.setProperty("o", "y[");
    struct Case {
        std::string expression;
        std::string result;
    };
    // Two traces for the harder cases. In "[o]a]" the value "y[" is inserted, its last '[' joins
    // the following "a]" to form "[a]", and the result is "yx". In "[o][a]" the text becomes
    // "y[[a]", the name then runs from the first '[' and is "[a", which is undefined, so the text
    // stays as it is.
    const std::vector<Case> cases = {
        {"[a][b]", "x[b]"},
        {"pre-[a]-post", "pre-x-post"},
        {"pre-[e]-post", "pre--post"},
        {"[e][a]", "[a]"},  // an empty value at the very start ends the substitution
        {"[e]", ""},
        {"z[e][a]", "zx"},
        {"[n]", "[a]"},  // the search goes on after the inserted value
        {"[n][a]", "[a]x"},
        {"[a][e]", "x"},
        {"no reference", "no reference"},
        {"[a", "[a"},
        {"a]", "a]"},
        {"[[a]", "[[a]"},  // the name runs from the first '[' to the first ']'
        {"[[e]a]", "[[e]a]"},
        // The last character of the text so far is searched again: a value
        // that ends with '[' opens a reference with what follows it.
        {"[o]a]", "yx"},
        {"[o]e]", "y"},
        {"[o][a]", "y[[a]"},
        {"[o]b]", "y[b]"},
        {"[o][e]a]", "y[[e]a]"},
    };
    for (const Case& c : cases) EXPECT_EQ(p.evaluateString(c.expression), c.result) << c.expression;
    // The message quotes the expression as it stands after substitution, "x[b]", not the "[a][b]"
    // that was passed in.
    EXPECT_NE(logged().find("debug: Package::evaluateString: undefined property b in expression x[b]"),
              std::string::npos)
        << logged();
}

// Many references in one long expression, each in one pass (a substitution
// in place would move the rest of the text each time), and the undefined
// ones logged once for the expression.
TEST_F(PackageTest, EvaluateALongString) {
    Package p("p", "1");
    p.setProperty("a", "x");
    p.setProperty("e", "");
    std::string expression;
    std::string result;
    // Each round adds 10 characters, so the expression reaches 2,000,000. The values taken in come
    // to one byte a round, 200,000 in total, well under the bound. The empty [e] never stands at
    // the very start, so it does not end the substitution.
    for (int i = 0; i < 200000; ++i) {
        expression += "[a]-[e][b]";
        result += "x-[b]";
    }
    EXPECT_EQ(p.evaluateString(expression), result);
    const std::string log = logged();
    // The undefined names are gathered with their repeats into one line. The second search starts
    // just past this match and must find no further line.
    const std::string::size_type line = log.find("debug: Package::evaluateString: undefined property b, b, b");
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(log.find("debug: Package::evaluateString", line + 1), std::string::npos);
}

// A catalog's text and its property values both come from outside: n
// references to a value of n bytes would make n * n. The values a text takes
// in may come to its own length, and at least 64 KiB.
TEST_F(PackageTest, EvaluatedValuesAreBounded) {
    std::string many;
    for (int i = 0; i < 1024; ++i) many += "[v]";  // 3072 bytes: the bound is 64 KiB
    std::string huge;
    // 131072 references of three characters make a text of 393216 bytes, longer than 64 KiB, so
    // here the text's own length is the bound.
    for (int i = 0; i < (1 << 17); ++i) huge += "[v]";
    // Both bounds are tested at their edge. 1024 references to 64 bytes make 65536, exactly 64
    // KiB, and pass, while 65 bytes make 66560 and are refused. For the long text, values of 3
    // bytes add up to its own 393216 and pass, while values of 131072 bytes would need 16 GiB.
    const struct {
        const char* shape;
        const std::string* expression;
        std::size_t valueSize;
        bool refused;
    } cases[] = {
        {"64 KiB of values", &many, 64, false},
        {"one byte more", &many, 65, true},
        {"n references to n bytes", &huge, 1u << 17, true},
        {"as long as the text", &huge, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        ExtCatalogPackage p("ext-e", "1");
        p.setProperty("v", std::string(c.valueSize, 'x'));
        if (!c.refused) {
            // Each reference is three characters long, so the length divided by three is the
            // number of references, each replaced by one value.
            EXPECT_EQ(p.evaluateString(*c.expression).size(), c.expression->size() / 3 * c.valueSize);
            continue;
        }
        try {
            p.evaluateString(*c.expression);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 1);
            // The message states the bound that applied, the larger of the text's length and
            // 65536. For the 3072-byte text that is 65536.
            EXPECT_EQ(e.messages.front(), "A text of " + std::to_string(c.expression->size()) +
                                    " bytes of package 'ext-e' takes in more than " +
                                    std::to_string(std::max<std::size_t>(c.expression->size(), 65536)) +
                                    " bytes of property values through its references.");
        }
    }
}

// Reading is refused with an error by the base class and by the catalog class. The RPM class in a
// build without librpm only logs and returns, so its callers get no exception to tell them that
// nothing was read.
TEST_F(PackageTest, ReadInfoOfTheBaseClasses) {
    Package base("b", "1");
    try {
        base.readInfo();
        FAIL() << "the base class read a file";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 0);
        EXPECT_EQ(e.support, 3);
        EXPECT_EQ(e.text(), Messages::get("err_basepkg_noread") + "\n");
    }
    ExtCatalogPackage ext("e", "1");
    EXPECT_THROW(ext.readInfo(), error);
    RPMPackage rpm("r", "1");
    rpm.readInfo();
    EXPECT_NE(logged().find("RPMPackage compiled without librpm support"), std::string::npos);
}

// ---------------------------------------------------------------------- XML

TiXmlElement parseElement(const std::string& xml) {
    // The document owns its root element and is gone when this function returns, so the element is
    // handed back as a copy with its children.
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    EXPECT_FALSE(doc.Error()) << xml;
    return *doc.RootElement();
}

TEST_F(PackageTest, CreateFromXml) {
    // The numbers are chosen for their width: 4000000000 is beyond a signed 32-bit integer but
    // fits an unsigned one, and 5000000000 fits neither. Version and release are separate
    // attributes and are joined as "1.0-2".
    TiXmlElement withFile = parseElement(
        "<package name='tool' file='tool-1.0-2.x86_64.rpm' version='1.0' release='2' arch='x86_64'"
        " md5='0123456789abcdef0123456789abcdef' buildtime='4000000000' size='5000000000'/>");
    Package* p = Package::createFromXml(&withFile, 'n');
    EXPECT_NE(dynamic_cast<RPMPackage*>(p), nullptr);
    EXPECT_EQ(p->fullName(), "tool-1.0-2.x86_64");
    EXPECT_EQ(p->fileName(), "tool-1.0-2.x86_64.rpm");
    EXPECT_EQ(p->md5Text(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(p->getBuildTime(), 4000000000u);
    EXPECT_EQ(p->fileSize(), 5000000000LL);  // sizes beyond 32 bits are kept
    EXPECT_EQ(p->type(), 'n');
    delete p;

    // Without a file neither digest nor build time nor size is needed.
    TiXmlElement noFile = parseElement("<package name='virt' file='' version='2.0' release='' arch=''/>");
    // Kind 'e' is made without a file name. An empty release adds no dash to the version, and an
    // empty architecture becomes "noarch".
    p = Package::createFromXml(&noFile, 'e');
    EXPECT_EQ(p->version().toString(), "2.0");
    EXPECT_STREQ(p->arch(), "noarch");
    EXPECT_EQ(p->type(), 'e');
    delete p;
    // Other kinds need a package file name to choose their class.
    try {
        // The delete frees the package if one is made against expectation, so a failing test does
        // not leak it.
        delete Package::createFromXml(&noFile, 'b');
        FAIL() << "made a package without a file";
    } catch (const error& e) {
        EXPECT_EQ(e.text(), "Unable to create package object from file \n");
    }

    TiXmlElement deb = parseElement("<package name='d' file='d_1.0_all.deb' version='1:1.0~rc1' release=''"
                                    " arch='all' md5='' buildtime='0' size='0'/>");
    p = Package::createFromXml(&deb, 'u');
    EXPECT_NE(dynamic_cast<DebPackage*>(p), nullptr);
    delete p;
}

TEST_F(PackageTest, CreateFromXmlRefusesMissingAttributes) {
    // Element i lacks the attribute missing[i], so the two arrays must keep the same order. The
    // first five have an empty file and are read as kind 'e', where only the common attributes
    // matter. The last three name a file and are read as kind 'n', which brings in digest, build
    // time and size.
    const char* elements[] = {
        "<package file='' version='1' release='' arch=''/>",
        "<package name='n' version='1' release='' arch=''/>",
        "<package name='n' file='' release='' arch=''/>",
        "<package name='n' file='' version='1' arch=''/>",
        "<package name='n' file='' version='1' release=''/>",
        "<package name='n' file='n.rpm' version='1' release='' arch='' buildtime='1' size='1'/>",
        "<package name='n' file='n.rpm' version='1' release='' arch='' md5='' size='1'/>",
        "<package name='n' file='n.rpm' version='1' release='' arch='' md5='' buildtime='1'/>",
    };
    const char* missing[] = {"name", "file", "version", "release", "arch", "md5", "buildtime", "size"};
    for (int i = 0; i < 8; ++i) {
        TiXmlElement el = parseElement(elements[i]);
        // Emptied in each round, so the message found below must come from this element and not
        // from an earlier one.
        Log::mailStream.str(std::string());
        try {
            delete Package::createFromXml(&el, i < 5 ? 'e' : 'n');
            FAIL() << "accepted " << elements[i];
        } catch (const error& e) {
            EXPECT_EQ(e.cls, 1);
            EXPECT_EQ(e.text(), Messages::get("err_bad_pkgtag") + "\n");
        }
        EXPECT_NE(logged().find(std::string("No '") + missing[i] + "' attribute for tag 'package'"),
                  std::string::npos)
            << logged();
    }
    // Numbers are whole numbers.
    for (const char* bad : {"buildtime='12x'", "buildtime='-1'", "size='1e3'", "size=' 1'"}) {
        std::string xml = "<package name='n' file='n.rpm' version='1' release='' arch='' md5=''";
        xml += std::string(" ") + bad;
        // Adds the other numeric attribute with a good value, so the malformed one is the only
        // reason to refuse the element.
        xml += std::string(bad).compare(0, 4, "size") == 0 ? " buildtime='1'/>" : " size='1'/>";
        TiXmlElement el = parseElement(xml);
        try {
            delete Package::createFromXml(&el, 'n');
            FAIL() << "accepted " << bad;
        } catch (const error& e) {
            EXPECT_EQ(e.text(), Messages::get("err_non_digit") + "\n") << bad;
        }
    }
}

// The children of the element become dependency lists. Of the two requires only "panel" is kept,
// as "rpmlib(X)" is left out, and the unknown "other" child is ignored.
TEST_F(PackageTest, ExtensionPackagesReadTheirRequires) {
    TiXmlElement el = parseElement(
        "<package name='ext' file='' version='1.0' release='1' arch=''>"
        "<requires>panel &gt;= 10</requires><requires>rpmlib(X)</requires>"
        "<provides>ext-api = 2</provides><conflicts>old-ext</conflicts><obsoletes>ext-legacy</obsoletes>"
        "<other>ignored</other><actions/></package>");
    Package* p = Package::createFromXml(&el, 'e');
    ExtCatalogPackage* ext = dynamic_cast<ExtCatalogPackage*>(p);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(p->type(), 'e');
    EXPECT_EQ(p->fileName(), "");
    // Because the package keeps a copy, it does not depend on the lifetime of the element it was
    // made from.
    EXPECT_NE(p->xmlElement(), &el);  // a copy of its own
    EXPECT_STREQ(p->xmlElement()->Attribute("name"), "ext");
    ASSERT_EQ(p->requiresList().size(), 1u);
    EXPECT_EQ(p->getRequire(0)->name(), "panel");
    // The "actions" child stands for a file: the own provide is added.
    ASSERT_EQ(p->providesList().size(), 2u);
    EXPECT_EQ(p->getProvide(1), p->selfProvide());
    EXPECT_EQ(p->getConflict(0)->name(), "old-ext");
    EXPECT_EQ(p->getObsolete(0)->name(), "ext-legacy");
    EXPECT_NE(logged().find("debug: Package ext::parseRequires: add self provides ext = 1.0-1"), std::string::npos)
        << logged();
    delete p;

    // The counterpart to the element above: the listed provide is the only one.
    TiXmlElement plain = parseElement("<package name='bare' file='' version='1' release='' arch=''>"
                                      "<provides>x</provides></package>");
    p = Package::createFromXml(&plain, 'e');
    EXPECT_EQ(p->providesList().size(), 1u);  // no file, no actions: no own provide
    delete p;

    Package none("none", "1");
    try {
        none.parseRequires();
        FAIL() << "read requires without an element";
    } catch (const error& e) {
        // The expected text includes a line number, so this check must be updated when the number
        // in the message changes.
        EXPECT_NE(e.text().find("Package, line 572."), std::string::npos) << e.text();
    }
}

// ------------------------------------------------------------ package files

class DebFileTest : public PackageTest {
protected:
    // Builds a .deb with dpkg-deb; returns its path.
    std::string buildDeb(const std::string& fileName, const std::string& control) {
        // The directory is created here and must not exist yet, so a test can call this helper
        // only once.
        const std::string root = dir + "/root";
        EXPECT_EQ(mkdir(root.c_str(), 0755), 0);
        EXPECT_EQ(mkdir((root + "/DEBIAN").c_str(), 0755), 0);
        // The temporary stream closes at the end of the statement, so the control file is complete
        // on disk before dpkg-deb reads it.
        std::ofstream(root + "/DEBIAN/control") << control;
        const std::string path = dir + "/" + fileName;
        // The output path travels in an environment variable inside double quotes. The shell
        // expands it once and does not parse the result again, so quotes, spaces or "$(x)" in the
        // file name stay literal.
        const std::string command =
            "dpkg-deb --root-owner-group -Zgzip --build '" + root + "' \"$DEB_PATH\" >/dev/null";
        setenv("DEB_PATH", path.c_str(), 1);
        EXPECT_EQ(std::system(command.c_str()), 0);
        unsetenv("DEB_PATH");
        return path;
    }
};

TEST_F(DebFileTest, ReadsControlFieldsAndTheFile) {
    if (std::system("command -v dpkg-deb >/dev/null 2>&1") != 0) GTEST_SKIP() << "dpkg-deb is not installed";
    // A name that the shell must not split or expand.
    const std::string path = buildDeb("my tool's $(x) pkg.deb",
                                      "Package: mytool\nVersion: 1:2.0~rc1-3\nArchitecture: all\n"
                                      "Maintainer: Test <test@example.invalid>\nDescription: test\n");
    // Name and version are placeholders that readInfo() must replace with the control fields of
    // the file.
    DebPackage p("placeholder", "0.1");
    p.setFileName(path);
    p.readInfo();
    EXPECT_STREQ(p.name(), "mytool");
    EXPECT_EQ(p.version().toString(), "1:2.0~rc1-3");
    EXPECT_NE(dynamic_cast<const DebVersion*>(&p.version()), nullptr);
    EXPECT_STREQ(p.arch(), "all");

    // The digest is computed separately from the file, so the value stored by readInfo() is
    // compared with an independent one.
    char digest[md5_text_length];
    ASSERT_NE(md5_file(path.c_str(), digest), nullptr);
    EXPECT_EQ(p.md5Text(), digest);
    EXPECT_TRUE(p.checkMd5());
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(p.fileSize(), st.st_size);
    EXPECT_EQ(p.fileTime(), st.st_mtime);

    // A changed file no longer matches its digest.
    std::ofstream(path, std::ios::app) << "x";
    EXPECT_FALSE(p.checkMd5());
    // checkMd5() answers false for a missing file too and does not throw, so false alone does not
    // mean that the content changed.
    p.setFileName(dir + "/absent.deb");
    EXPECT_FALSE(p.checkMd5());
}

// A failed read must leave the package as it was, so name, version and architecture are checked
// together through the full name.
TEST_F(DebFileTest, AMissingFileKeepsTheFieldsAndFails) {
    DebPackage p("kept", "1.0");
    p.setArch("amd64");
    p.setFileName(dir + "/absent.deb");
    // The file-system error passes as it is.
    EXPECT_ANY_THROW(p.readInfo());
    EXPECT_EQ(p.fullName(), "kept-1.0.amd64");
}

TEST_F(DebFileTest, AFileThatIsNoPackage) {
    const std::string path = dir + "/junk.deb";
    // The text is 14 characters and a line break, the 15 bytes expected as the file size below.
    std::ofstream(path) << "not an archive\n";
    DebPackage p("junk", "1.0");
    p.setFileName(path);
    // dpkg finds no fields; the file itself is read.
    p.readInfo();
    // With no fields found, the name from the constructor stays, while digest and size still come
    // from the file.
    EXPECT_STREQ(p.name(), "junk");
    EXPECT_TRUE(p.checkMd5());
    EXPECT_EQ(p.fileSize(), 15);
}

TEST_F(DebFileTest, AnUnreadableFileAddsThePackageReadMessage) {
    // A directory exists and has a time but cannot be read as a file.
    const std::string path = dir + "/adir.deb";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    DebPackage p("d", "1.0");
    p.setFileName(path);
    try {
        p.readInfo();
        FAIL() << "read a directory";
    } catch (const error& e) {
        EXPECT_EQ(e.cls, 3);  // the codes of the digest failure stay
        // The failure to read the package is appended to the error raised by the digest, so one
        // error carries both: the cause first, the package message last.
        EXPECT_EQ(e.messages.size(), 2u);
        EXPECT_EQ(e.messages.back(), "Failed to read the " + path + " package file.");
        EXPECT_NE(e.text().find("Unable to get MD5 checksum of " + path + " file."), std::string::npos) << e.text();
    }
}

}  // namespace
