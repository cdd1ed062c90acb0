// Package cache records: reading rpm-, dpkg- and server-style records, the
// malformed ones, and writing a package and reading it back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/Version.h"
#include "repo_test_support.h"
#include "tests/common/namespace_child.h"

using namespace repo_test;

namespace {

// Feeds record texts to readRecord or Package::createFromCache and checks the package that comes
// out, then goes the other way with dumped. A record is a run of lines made of a one-character
// tag, a colon and a value, closed by X:. The lines m: and 5: belong to the P: line before them
// and make it a file dependency instead of a named one. The write tests build a package with
// createFromFile and give it a type, because a package without one is not written, then check the
// text or the package read back from it.
const std::string hex32 = "0123456789abcdef0123456789abcdef";
// The first 32 of these 64 digits are hex32, so a test can tell that a longer digest was cut to
// its front and not to its end.
const std::string hex64 = hex32 + "fedcba9876543210fedcba9876543210";

TEST(CacheRecordRead, RpmStyleRecordWithEveryTag) {
    // As rpm prints it: "(none)" for a missing value, two blanks after an
    // unversioned requirement, files with their mode and digest or target.
    std::unique_ptr<Package> p(readRecord(
        "F:system_installed_foo-1.2-3.noarch.rpm\n"
        "N:foo\nE:(none)\nV:1.2\nL:3\nA:noarch\nf:(none)\nB:1700000000\n"
        "R:bar >= 1.0\nR:baz  \n"
        "P:foo = 1.2-3\n"
        "P:/usr/share/foo\nm:16877\n5:\n"
        "P:/usr/share/foo/a.txt\nm:33188\n5:" + hex64 + "\n"
        "P:/usr/share/foo/link\nm:41471\n5:a.txt\n"
        "C:qux < 2\nO:oldfoo  \nX:\n"));
    // The ending of the F: name picks the class: .rpm gives RPMPackage here, .deb gives DebPackage
    // further down, and foo.tar is refused.
    ASSERT_TRUE(dynamic_cast<RPMPackage*>(p.get()));
    EXPECT_STREQ("foo", p->name());
    // "(none)" leaves an empty value, and an empty E: means no epoch at all. That differs from
    // epoch 0, which would print as "0:1.2-3".
    EXPECT_FALSE(p->version().hasEpoch);
    EXPECT_EQ("1.2-3", p->version().toString());
    EXPECT_STREQ("noarch", p->arch());
    // An f: value emptied by "(none)" reads as 0 and is not refused as a non-digit.
    EXPECT_EQ(0, p->fileTime());
    EXPECT_EQ(1700000000u, p->getBuildTime());
    EXPECT_EQ("system_installed_foo-1.2-3.noarch.rpm", p->fileName());
    EXPECT_EQ((std::vector<std::string>{"bar >= 1.0", "baz"}), printedList(p->requiresList()));
    EXPECT_EQ((std::vector<std::string>{"qux < 2"}), printedList(p->conflictsList()));
    EXPECT_EQ((std::vector<std::string>{"oldfoo"}), printedList(p->obsoletesList()));

    // Four P: lines make four entries. The m: and 5: lines fill in the entry before them and add
    // none of their own.
    ASSERT_EQ(4u, p->providesList().size());
    EXPECT_TRUE(dynamic_cast<DependencyLogical*>(p->getProvide(0).get()));
    auto* dir = dynamic_cast<DependencyFile*>(p->getProvide(1).get());
    auto* file = dynamic_cast<DependencyFile*>(p->getProvide(2).get());
    auto* link = dynamic_cast<DependencyFile*>(p->getProvide(3).get());
    ASSERT_TRUE(dir && file && link);
    // Mode 16877 is octal 040755, a directory, so its empty 5: line is accepted.
    EXPECT_TRUE(dir->isDirectory());
    EXPECT_EQ(hex32, file->md5Text());
    EXPECT_EQ(33188, file->mode());
    // Mode 41471 is octal 0120777, a symbolic link. For it the 5: text is the link target, where
    // the regular file above, 33188 or octal 0100644, has a digest.
    EXPECT_STREQ("a.txt", link->linkText());
    // The provides point back to the very package being read, so this compares addresses, not
    // contents.
    EXPECT_EQ(p.get(), link->master());
}

TEST(CacheRecordRead, VersionArchAndFileNameDefaults) {
    struct Case {
        const char* record;
        const char* name;
        const char* version;
        const char* arch;
        // Without an F: line the name is put together from name and version: "dummy_filename_" +
        // "foo-2:1.0-3" + ".rpm" in the first row. The last row has an F: line and keeps its name
        // as given.
        const char* fileName;
    } cases[] = {
        {"N:foo\nE:2\nV:1.0\nL:3\nX:\n", "foo", "2:1.0-3", "all", "dummy_filename_foo-2:1.0-3.rpm"},
        {"V:1.0\nX:\n", "nameless", "1.0", "all", "dummy_filename_nameless-1.0.rpm"},
        // A tag given first with an empty value may be given again.
        {"N:foo\nE:\nE:1\nV:1.0\nA:x86_64\nX:\n", "foo", "1:1.0", "x86_64", "dummy_filename_foo-1:1.0.rpm"},
        // Removing "(none)" may form a new "(none)", which goes too.
        {"N:foo\nE:((none)none)\nV:1.0\nX:\n", "foo", "1.0", "all", "dummy_filename_foo-1.0.rpm"},
        // Blanks after the colon are not part of the value; comments are skipped.
        {"# a comment\nN:  foo\nV:\t1.0  \nF:foo_1.0_all.deb\nX:\n", "foo", "1.0", "all", "foo_1.0_all.deb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        std::unique_ptr<Package> p(readRecord(c.record));
        EXPECT_STREQ(c.name, p->name());
        EXPECT_EQ(c.version, p->version().toString());
        EXPECT_STREQ(c.arch, p->arch());
        EXPECT_EQ(c.fileName, p->fileName());
        // The record has no tag for the type, so a package read back starts as 'n' whatever it was
        // when written. A caller has to set the type again before dumping it.
        EXPECT_EQ('n', p->type());
    }
}

TEST(CacheRecordRead, DebianRecordMakesDebianPackage) {
    // The whole Debian version stands in V:, with neither E: nor L:. Only the first colon ends the
    // tag, so "1:2.3-4" arrives complete and its epoch is taken from the value.
    std::unique_ptr<Package> p(readRecord(
        "F:libfoo_installed.deb\nN:libfoo\nV:1:2.3-4\nA:amd64\n"
        "P:libfoo-virtual\nP:libfoo-abi (= 1.0)\nX:\n"));
    ASSERT_TRUE(dynamic_cast<DebPackage*>(p.get()));
    // The package class also decides the version class, which matters because Debian versions are
    // a type of their own.
    ASSERT_TRUE(dynamic_cast<const DebVersion*>(&p->version()));
    EXPECT_EQ("1:2.3-4", p->version().toString());
    // dpkg's versioned provide in parentheses reads as name, "=" and version.
    auto* abi = dynamic_cast<DependencyLogical*>(p->getProvide(1).get());
    ASSERT_TRUE(abi);
    EXPECT_STREQ("libfoo-abi", abi->internedName());
    EXPECT_EQ(DependencyLogical::EQ, abi->relation());
    ASSERT_TRUE(abi->version());
    EXPECT_EQ("1.0", abi->version()->toString());
}

TEST(CacheRecordRead, ProvideWithoutFileLinesIsNamed) {
    // The R: line closes the P: entry before any m: or 5: was seen, so even a path stays a named
    // dependency. Had the input ended there instead, the record would be refused with
    // err_cache_descend.
    std::unique_ptr<Package> p(readRecord("N:foo\nV:1\nP:/bin/sh\nR:foo\nX:\n"));
    EXPECT_TRUE(dynamic_cast<DependencyLogical*>(p->getProvide(0).get()));
    // A later line of the same file tag wins.
    std::unique_ptr<Package> q(readRecord("N:foo\nV:1\nP:/bin/sh\nm:1\nm:33261\n5:" + hex32 + "\nX:\n"));
    auto* file = dynamic_cast<DependencyFile*>(q->getProvide(0).get());
    ASSERT_TRUE(file);
    // Repeating m: replaces the value, 1 by 33261, while a header tag such as V: with a value may
    // not be repeated.
    EXPECT_EQ(33261, file->mode());
}

TEST(CacheRecordRead, LongLinesStayWhole) {
    // Far beyond any line buffer: the tail must not turn into a tag line of
    // its own (it would begin with "X:" here and end the record early).
    const std::string longName = "lib" + std::string(5000, 'a') + "X:";
    // If the tail of this target were taken for a new line, "R:bogus" would show up as an
    // additional requirement in the list compared below.
    const std::string longTarget = std::string(3000, 'b') + "R:bogus";
    std::unique_ptr<Package> p(readRecord("N:foo\nV:1\nR:" + longName + "\nP:/usr/lib/x\nm:41471\n5:" + longTarget +
                                          "\nR:after\nX:\n"));
    // "after" proves that reading went on behind both long lines, and the exact list proves that
    // nothing was split off them.
    EXPECT_EQ((std::vector<std::string>{longName, "after"}), printedList(p->requiresList()));
    auto* link = dynamic_cast<DependencyFile*>(p->getProvide(0).get());
    ASSERT_TRUE(link);
    EXPECT_EQ(longTarget, link->linkText());
}

// rpm's "(none)" leaves a line in one pass over it: a server's record may
// repeat it millions of times, or nest it so that each removal forms the next
// one. Both shapes here would take many minutes if each removal searched the
// line again from its start.
TEST(CacheRecordRead, NoneMarksLeaveLongLinesInOnePass) {
    // 4194304 marks of six characters give about 25 million characters in each shape, enough for a
    // quadratic removal to be noticed as a hanging test.
    const std::size_t n = 1u << 22;
    std::string repeated;
    for (std::size_t i = 0; i < n; ++i) repeated += "(none)";
    // With n = 2 this would be "((none)none)": taking out the inner mark leaves "(none)", which
    // goes in turn. Each removal joins the text on its left with the text on its right.
    const std::string nested = std::string(n, '(') + [n] {
        std::string tail;
        for (std::size_t i = 0; i < n; ++i) tail += "none)";
        return tail;
    }();
    const struct {
        const char* shape;
        std::string name;
        const char* left;
    } cases[] = {
        {"repeated", "a" + repeated + "b", "ab"},
        {"nested", "a" + nested + "b", "ab"},
        {"nested with one opening too many", "a(" + nested + "b", "a(b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        std::unique_ptr<Package> p(readRecord("N:" + c.name + "\nV:1\nX:\n"));
        EXPECT_STREQ(c.left, p->name());
    }
}

TEST(CacheRecordRead, UnknownTagWarnsAndGoesOn) {
    test_support::LogCapture log;
    std::unique_ptr<Package> p(readRecord("N:foo\nV:1\nQ:x\nR:bar\nX:\n"));
    // The requirement behind the unknown line is still read, so an unknown tag costs a warning and
    // not the record.
    EXPECT_EQ(1u, p->requiresList().size());
    EXPECT_TRUE(contains(log.text(), "Warning: unknow tag in cache, whole line is: Q:x'"));
}

// Input that stops before X: gives err_cache_unexpend, but err_cache_descend when it stops while a
// P: entry is still open for its file lines. A known header tag after the lists have begun, such
// as A: behind R:, is an error and not just a warning.
TEST(CacheRecordRead, MalformedRecordsAreRefused) {
    struct Case {
        const char* record;
        const char* expected;  // a message key, or a literal text
        // True sends the text through Messages::get, so those rows do not depend on the wording of
        // the message.
        bool key;
        // The error class tells the cases apart: 1 for a broken record layout, 0 for a non-digit
        // or an unusable file name, 3 for a bad digest.
        int cls;
    } cases[] = {
        {"N:foo\nX:\n", "err_cache_pkgvers", true, 1},
        {"", "err_cache_unexpend", true, 1},
        {"N:foo\nV:1\n", "err_cache_unexpend", true, 1},
        {"N:foo\nV:1\nP:/bin/sh\n", "err_cache_descend", true, 1},
        {"N:foo\nV:1\nP:/bin/sh\nm:33261\n", "err_cache_descend", true, 1},
        {"N:foo\nV:1.0\nV:1.1\nX:\n", "err_cache_multitag", true, 1},
        {"N:foo\nV:1\nR:bar\nA:x86_64\nX:\n", "err_cache_semicolon", true, 1},
        {"N:foo\nV:1\nN\nX:\n", "err_cache_shortline", true, 1},
        {"N:foo\nV:1\n\n", "err_cache_shortline", true, 1},
        {"N-foo\nV:1\nX:\n", "err_cache_semicolon", true, 1},
        {"N:foo\nV:1\nP:/bin/sh\nm\nX:\n", "err_cache_shortline", true, 1},
        {"N:foo\nV:1\nf:12a\nX:\n", "err_non_digit", true, 0},
        {"N:foo\nV:1\nP:/bin/sh\nm:7x\nX:\n", "err_non_digit", true, 0},
        {"N:foo\nV:1\nM:abc\nX:\n", "MD5 string size is not 32- 3 abc", false, 3},
        {"N:foo\nV:1\nP:/bin/sh\nm:33261\n5:abc\nX:\n", "MD5 string size is not 32- 3 abc", false, 3},
        {"F:foo.tar\nN:foo\nV:1\nX:\n", "Unable to create package object from file foo.tar", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        try {
            delete readRecord(c.record);
            // ADD_FAILURE does not leave the test, so one accepted record does not hide the rows
            // after it.
            ADD_FAILURE() << "accepted";
        } catch (const error& e) {
            const std::string expected = c.key ? Messages::get(c.expected) : std::string(c.expected);
            EXPECT_TRUE(contains(e.text(), expected)) << e.text();
            EXPECT_EQ(c.cls, e.cls);
            // The position is added to errors raised deeper down as well, such as the digest one,
            // so both texts must be present in one error.
            EXPECT_TRUE(contains(e.text(), "Error in Package::createFromCache: input line  ")) << e.text();
        }
    }
}

TEST(CacheRecordRead, LineCounterRunsAcrossRecordsAndNamesTheLine) {
    TextStream in("# header\nN:a\nV:1\nX:\nN:b\nV:2\nV:3\nX:\n");
    // The counter belongs to the caller and is passed on from call to call. Resetting it between
    // records would make the later messages name the wrong line.
    int lines = 0;
    std::unique_ptr<Package> a(Package::createFromCache(in.get(), lines));
    // The comment line counts too: one header line and three record lines make 4.
    EXPECT_EQ(4, lines);
    const std::string text = errorText([&] { delete Package::createFromCache(in.get(), lines); });
    EXPECT_TRUE(contains(text, "Error in Package::createFromCache: input line  7: V:3")) << text;
}

// ---- writing ----

TEST(CacheRecordWrite, RoundTripKeepsEveryField) {
    Package* original = Package::createFromFile("foo", "2:1.0-3.el5", "foo-1.0-3.el5.x86_64.rpm");
    original->setType('u');
    original->setArch("x86_64");
    // The value exceeds 32 bits even unsigned, whose limit is 4294967295.
    original->setFileTime(5000000000LL);  // past 2038
    original->setFileSize(3000000000LL);  // above 2 GiB
    // Fits an unsigned 32-bit value but not a signed one, which ends at 2147483647.
    original->setBuildTime(4000000000u);
    original->setMd5(hex32.c_str());
    original->addRequire("bar >= 1.0");
    // Parentheses without blanks belong to the name, so this must come back as one unversioned
    // requirement.
    original->addRequire("libc.so.6()(64bit)");
    original->addRequire("/bin/sh");
    original->addProvide("foo = 2:1.0-3.el5");
    original->addProvide("perl(Foo::Bar) > 0.5");
    original->addProvide(DependencyPtr(new DependencyFile("/usr/bin/foo", 0100755, hex32, original)));
    original->addProvide(DependencyPtr(new DependencyFile("/usr/lib/libfoo.so", 0120777, "libfoo.so.1", original)));
    original->addProvide(DependencyPtr(new DependencyFile("/usr/share/foo", 040755, "", original)));
    // A regular file may lack a digest. It is written with an empty 5: line and must come back as
    // a file, not as a named dependency.
    original->addProvide(DependencyPtr(new DependencyFile("/usr/share/foo/empty", 0100644, "", original)));
    original->addConflict("qux < 2");
    original->addConflict("quux <= 1:3-4");
    original->addObsolete("oldfoo");

    const std::string text = dumped(*original);
    std::unique_ptr<Package> copy(readRecord(text));
    EXPECT_TRUE(dynamic_cast<RPMPackage*>(copy.get()));
    EXPECT_STREQ("foo", copy->name());
    EXPECT_EQ("2:1.0-3.el5", copy->version().toString());
    EXPECT_STREQ("x86_64", copy->arch());
    EXPECT_EQ(original->fileName(), copy->fileName());
    EXPECT_EQ(5000000000LL, copy->fileTime());
    EXPECT_EQ(3000000000LL, copy->fileSize());
    EXPECT_EQ(4000000000u, copy->getBuildTime());
    EXPECT_EQ(hex32, copy->md5Text());
    EXPECT_EQ(printedList(original->requiresList()), printedList(copy->requiresList()));
    EXPECT_EQ(printedList(original->providesList()), printedList(copy->providesList()));
    EXPECT_EQ(printedList(original->conflictsList()), printedList(copy->conflictsList()));
    EXPECT_EQ(printedList(original->obsoletesList()), printedList(copy->obsoletesList()));
    // The printed lists compared above show just the path of a file, so mode, digest and link
    // target need a comparison of their own.
    for (unsigned i = 0; i < original->providesList().size(); ++i) {
        auto* a = dynamic_cast<DependencyFile*>(original->getProvide(i).get());
        auto* b = dynamic_cast<DependencyFile*>(copy->getProvide(i).get());
        // Both sides must be file dependencies or neither, otherwise one of the pointers used
        // below would be null.
        ASSERT_EQ(a == nullptr, b == nullptr) << i;
        if (!a) continue;
        EXPECT_EQ(a->mode(), b->mode()) << i;
        EXPECT_EQ(a->md5Text(), b->md5Text()) << i;
        EXPECT_STREQ(a->linkText(), b->linkText()) << i;
    }
    // Writing the copy again gives the same text: nothing drifts.
    copy->setType('u');
    EXPECT_EQ(text, dumped(*copy));
}

TEST(CacheRecordWrite, CanonicalLayout) {
    Package* p = Package::createFromFile("foo", "0:1.0", "foo_1.0_all.deb");
    p->setType('s');
    p->setArch("all");
    p->addProvide("foo-virtual");
    p->addProvide(DependencyPtr(new DependencyFile("/etc/foo", 0100644, "", p)));
    // Values that were never set still get their line: L: is empty, the sizes and times are 0, and
    // the digest is 32 zeros. The second argument of dumped replaces the file name in the F: line.
    // Mode 0100644 is written in decimal, 33188.
    EXPECT_EQ(
        "F:override.deb\nN:foo\nE:0\nV:1.0\nL:\nA:all\nf:0\ns:0\nB:0\nM:00000000000000000000000000000000\n"
        "P:foo-virtual\nP:/etc/foo\nm:33188\n5:\nX:\n",
        dumped(*p, "override.deb"));
    std::unique_ptr<Package> copy(readRecord(dumped(*p)));
    EXPECT_TRUE(dynamic_cast<DebPackage*>(copy.get()));
    // An explicit epoch 0 survives as "0:1.0". Dropping it would change the version, since "1.0"
    // and "0:1.0" are not equal as dependency versions.
    EXPECT_EQ("0:1.0", copy->version().toString());
}

TEST(CacheRecordWrite, UnclassifiedOrNamelessPackagesAreNotWritten) {
    test_support::LogCapture log;
    // Name, version and file name are all there. The missing setType alone keeps the text empty,
    // and the reason goes to the log instead of an exception.
    Package* unclassified = Package::createFromFile("foo", "1.0", "foo.rpm");
    EXPECT_EQ("", dumped(*unclassified));
    EXPECT_TRUE(contains(log.text(), "skip dump package of no type"));

    // This constructor gets no file name, so a type is not enough: the package is skipped for its
    // empty name field in the message.
    Package* noFile = new Package("bar", "1.0");
    noFile->setType('u');
    EXPECT_EQ("", dumped(*noFile));
    EXPECT_TRUE(contains(log.text(), "Cant dump package if name or filename is empty(name=bar filename="));
}

}  // namespace
