// The repository on small universes: requires against provides with version
// ranges, file dependencies, conflicts (declared and by files), obsoletes, the
// lookups by name and provider, dummy removers, reading records with and
// without replacement, and the life of sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/intern_string.h"
#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/ResolverView.h"
#include "packages/Source.h"
#include "repo_test_support.h"
#include "tests/common/namespace_child.h"

using namespace repo_test;

namespace {

// The two digests only have to differ from each other: the tests put them on `5:` lines, and
// whether two packages carry the same one decides the conflict cases.
const std::string digestA = "0123456789abcdef0123456789abcdef";
const std::string digestB = "fedcba9876543210fedcba9876543210";

// A source whose lists are texts of package cache records.
class TextSource : public Source {
public:
    // Passing the repository to the base class registers the source with it, so a test need not
    // add it. Without a second text the full read goes over an empty stream and brings no
    // packages.
    TextSource(Repository* r, std::string brief, std::string full = std::string())
        : Source(r), brief_(std::move(brief)), full_(std::move(full)) {}
    // Runs when the repository asks for the brief list. Passing `this` ties the packages to the
    // source, and the kind 's' makes them count as installed.
    void doGetBrief() override {
        ++briefReads;
        TextStream in(brief_);
        repository->addFromCache(in.get(), 's', Repository::dups_append, this);
    }
    // Replaces instead of appending, so a full record takes the place of the brief package with
    // the same name, version and arch from this source. Records that match nothing are added.
    void doGetFull() override {
        ++fullReads;
        TextStream in(full_);
        repository->addFromCache(in.get(), 's', Repository::dups_replace, this);
    }
    // The counters show how often the base class really calls the hooks, which lets tests prove
    // that repeated readBrief or readFull calls do not read again.
    int briefReads = 0;
    int fullReads = 0;

private:
    std::string brief_;
    std::string full_;
};

// Reads the records into the repository as packages of the given kind.
void load(Repository& repo, const std::string& records, Package::type_t kind = 'u', Source* source = nullptr) {
    // The stream lives on the stack, so it is closed even when addFromCache throws on a bad
    // record, as one test below provokes.
    TextStream in(records);
    repo.addFromCache(in.get(), kind, Repository::dups_append, source);
}

// A record of a package with the given extra lines (R:, P:, C:, O: ...).
std::string record(const std::string& name, const std::string& version, const std::string& lines = std::string(),
                   const std::string& arch = "x86_64") {
    // For example, name foo, version 1.0 and lines "P:cap\n" give F:foo-1.0.rpm, N:foo, V:1.0,
    // A:x86_64, P:cap, X:, one per line. Extra lines must end with a newline, or the closing X:
    // would run into the last one.
    return "F:" + name + "-" + version + ".rpm\nN:" + name + "\nV:" + version + "\nA:" + arch + "\n" + lines + "X:\n";
}

// For names that must be unique in the repository. A wrong count is reported but does not stop the
// test: with no match the result is null, with several it is the first, so callers that
// dereference it should assert first.
Package* only(Repository& repo, const char* name) {
    Repository::PackageRange r = repo.findByName(intern_string(name));
    EXPECT_EQ(1u, r.size()) << name;
    return r.empty() ? nullptr : *r.begin();
}

// Used where a test pins down which answers come but not their order. The argument is a copy, so
// the caller's list keeps its order.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The packages whose provides resolved the first require of `p`.
std::vector<std::string> resolverNames(const Package* p) {
    // getResolver gives null past the last index, which ends the loop. A package that satisfies
    // the require through two of its provides would be named twice. A package without requires
    // gives an empty list.
    std::vector<std::string> names;
    DependencyPtr require = p->getRequire(0);
    if (!require) return names;
    for (unsigned i = 0; DependencyPtr r = require->getResolver(i); ++i) names.push_back(r->master()->name());
    return sorted(names);
}

// A side that gives no release matches any release: 1.0-5 meets >= 1.0, while = 1.0-1 rejects
// 1.0-2. An epoch outweighs the version, so 1:0.5 meets >= 1.0, and epoch 0 equals none. A provide
// without a version meets any range on its name. Two ranges match when they overlap: < 2.0 and <=
// 1.0 do, < 2.0 and > 3.0 do not.
TEST(RepositoryResolve, RequiresAgainstProvidesWithVersionRanges) {
    struct Case {
        const char* require;
        std::vector<std::string> providers;  // "package|provide line(s)"
        std::vector<std::string> expected;   // packages that satisfy it
    } cases[] = {
        {"foo >= 1.0", {"a|P:foo = 1.0-5\n", "b|P:foo = 0.9\n", "c|P:foo\n"}, {"a", "c"}},
        {"foo >= 1.0", {"a|P:foo = 1:0.5\n"}, {"a"}},
        {"foo = 1.0", {"a|P:foo = 0:1.0\n"}, {"a"}},
        {"foo = 1.0-1", {"a|P:foo = 1.0-2\n", "b|P:foo = 1.0-1\n"}, {"b"}},
        {"foo < 2.0", {"a|P:foo > 3.0\n", "b|P:foo <= 1.0\n"}, {"b"}},
        {"foo", {"a|P:foo = 7\n", "b|P:bar\n"}, {"a"}},
        // Debian's strict relations.
        {"foo >> 1.0", {"a|P:foo = 1.0\n", "b|P:foo = 1.1\n"}, {"b"}},
        {"foo << 1.0", {"a|P:foo = 1.0\n", "b|P:foo = 0.9\n"}, {"b"}},
        // A file dependency matches the file, not a capability of that name.
        {"/usr/bin/tool", {"a|P:/usr/bin/tool\nm:33261\n5:" + digestA + "\n", "b|P:tool\n"}, {"a"}},
        {"tool", {"a|P:/usr/bin/tool\nm:33261\n5:" + digestA + "\n"}, {}},
        // A provide without file lines is a named capability whatever its
        // text, and a file require looks for files only.
        {"/bin/sh", {"a|P:/bin/sh\n"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.require);
        Repository repo;
        // The package under test has exactly one require, so index 0 in resolverNames is the one
        // of this case.
        std::string records = record("req", "1.0", std::string("R:") + c.require + "\n");
        for (const std::string& provider : c.providers) {
            // Splits at the first bar: "b|P:foo = 0.9\n" becomes package b with that provide line.
            // Provider versions are all 1.0, since only the versions on the provides matter here.
            std::string::size_type bar = provider.find('|');
            records += record(provider.substr(0, bar), "1.0", provider.substr(bar + 1));
        }
        load(repo, records);
        // The result is 0 also in the cases where nothing satisfies the require; such a failure
        // shows in unresolvedRequires, not in the return value.
        EXPECT_EQ(0, repo.resolve());
        Package* req = only(repo, "req");
        ASSERT_TRUE(req);
        EXPECT_EQ(c.expected, resolverNames(req));
        std::vector<std::string> requirers;
        for (const std::string& name : c.expected) {
            // The reverse index must agree with the forward one: every provider found names req as
            // its requirer, exactly once.
            EXPECT_EQ(std::vector<std::string>{"req"}, namesOf(repo.getRequirers(only(repo, name.c_str()))));
        }
        // The map has an entry for req exactly when no provider was expected.
        EXPECT_EQ(c.expected.empty(), repo.unresolvedRequires.count(req) == 1);
    }
}

// The package self provides self-cap, so that require disappears from its list and the two around
// it stay in order. The two versions of lonely are separate packages: what 1.0 provides does not
// satisfy a require of 2.0.
TEST(RepositoryResolve, SelfProvidedRequiresAreDroppedOtherVersionsDoNotCount) {
    Repository repo;
    load(repo, record("self", "1.0", "R:cap-a\nR:self-cap\nR:cap-b\nP:self-cap\n") +
                   record("provider", "1.0", "P:cap-a\nP:cap-b\n") +
                   // Only another version of the same package provides it.
                   record("lonely", "2.0", "R:old-cap\n") + record("lonely", "1.0", "P:old-cap\n"));
    repo.resolve();
    Package* self = only(repo, "self");
    EXPECT_EQ((std::vector<std::string>{"cap-a", "cap-b"}), printedList(self->requiresList()));
    // A second resolution must not drop or double anything in the list the first one already
    // shortened.
    repo.resolve();
    EXPECT_EQ(2u, self->requiresList().size());
    // Two requires lead from self to provider, but the requirer is listed once.
    EXPECT_EQ((std::vector<std::string>{"self"}), namesOf(repo.getRequirers(only(repo, "provider"))));

    Package* lonely2 = nullptr;
    // Two packages share this name, so `only` would fail; the version picks the right one.
    for (Package* p : repo.findByName(intern_string("lonely")))
        if (p->version().toString() == "2.0") lonely2 = p;
    ASSERT_TRUE(lonely2);
    // Asserted before the lookup by brackets, which would insert an empty entry for a missing key
    // and leave nothing to print.
    ASSERT_EQ(1u, repo.unresolvedRequires.count(lonely2));
    EXPECT_EQ("old-cap", printed(repo.unresolvedRequires[lonely2]));
}

// A server's record may repeat a require its own package provides a million
// times; dropping them one by one, each closing the gap it left, would take
// hours. The requires that stay keep their order.
TEST(RepositoryResolve, ManySelfProvidedRequiresLeaveInOnePass) {
    // 2^20 is 1048576 repeats, enough that a removal with quadratic cost would stall the test run.
    const std::size_t n = 1u << 20;
    std::string lines = "R:cap-a\n";
    // Puts cap-b in the middle of the run; with cap-a before and cap-c after it, the requires that
    // stay sit at both ends and at the centre, so a wrong shift or a lost entry would show in the
    // list.
    for (std::size_t i = 0; i < n; ++i) lines += i == n / 2 ? "R:cap-b\nR:self-cap\n" : "R:self-cap\n";
    lines += "R:cap-c\nP:self-cap\n";
    Repository repo;
    load(repo, record("self", "1.0", lines) + record("provider", "1.0", "P:cap-a\nP:cap-b\nP:cap-c\n"));
    repo.resolve();
    Package* self = only(repo, "self");
    EXPECT_EQ((std::vector<std::string>{"cap-a", "cap-b", "cap-c"}), printedList(self->requiresList()));
    EXPECT_EQ(std::vector<std::string>{"provider"}, resolverNames(self));
}

TEST(RepositoryResolve, UnresolvedRequiresRecordsAndWarnings) {
    // The capture has to exist before resolve runs, because the warnings are written during that
    // call.
    test_support::LogCapture log;
    Repository repo;
    load(repo, record("installed", "1.0", "R:missing-one\n"), 's');
    load(repo, record("candidate", "1.0", "R:missing-two\nR:missing-three\n"), 'u');
    repo.resolve();
    // An installed package only warns; another keeps its first unresolved require.
    EXPECT_TRUE(contains(log.text(), "Warning: unresolved requires 'missing-one' from installed-1.0.x86_64"));
    // Both missing requires of candidate are looked at: the second is still warned about although
    // the map keeps only the first.
    EXPECT_TRUE(contains(log.text(), "Warning: unresolved requires 'missing-three' from candidate-1.0.x86_64"));
    ASSERT_EQ(1u, repo.unresolvedRequires.size());
    Package* candidate = only(repo, "candidate");
    EXPECT_EQ("missing-two", printed(repo.unresolvedRequires[candidate]));

    // The entry survives a later resolution in which a provider turned up.
    load(repo, record("late", "1.0", "P:missing-two\nP:missing-three\n"));
    repo.resolve();
    // So an entry in unresolvedRequires does not prove that the require is unresolved now; the
    // resolvers of the require itself show the current state.
    EXPECT_EQ(1u, repo.unresolvedRequires.count(candidate));
    EXPECT_EQ(std::vector<std::string>{"late"}, resolverNames(candidate));
}

TEST(RepositoryConflicts, DeclaredConflictsMatchProvidedVersions) {
    Repository repo;
    // foo < 2.0 catches the provide 1.5 of old but not the 2.0 of new. barpkg provides bar twice
    // and must still appear once among the conflicts.
    load(repo, record("p", "1.0", "C:foo < 2.0\nC:bar\n") + record("old", "1.0", "P:foo = 1.5\n") +
                   record("new", "1.0", "P:foo = 2.0\n") + record("barpkg", "1.0", "P:bar = 9\nP:bar = 10\n"));
    Package* p = only(repo, "p");
    EXPECT_EQ(sorted({"old", "barpkg"}), sorted(namesOf(repo.getConflicts(p))));
    EXPECT_EQ(std::vector<std::string>{"p"}, namesOf(repo.getConflictedBy(only(repo, "old"))));
    EXPECT_TRUE(repo.isConflicting(p, only(repo, "old")));
    EXPECT_FALSE(repo.isConflicting(p, only(repo, "new")));
    // Declared conflicts are checked in one direction only: old declares none, so asking from its
    // side says no, although getConflictedBy finds p.
    EXPECT_FALSE(repo.isConflicting(only(repo, "old"), p));
}

// Packages of one name and arch do not conflict by files even with different contents, as 1 and 2
// of the same package would replace each other. With two arches the version decides: equal
// versions may share a path with different digests, different versions may not.
TEST(RepositoryConflicts, FileConflicts) {
    // The mode is written in decimal. For links the digest line carries the target instead, so t1
    // against t2 is a conflict; directories leave it empty.
    auto file = [](const std::string& path, const std::string& mode, const std::string& digest) {
        return "P:" + path + "\nm:" + mode + "\n5:" + digest + "\n";
    };
    struct Case {
        const char* what;
        std::string a, b;        // records of the two packages
        bool conflict;
    } cases[] = {
        {"different digests", record("a", "1", file("/f", "33188", digestA)), record("b", "1", file("/f", "33188", digestB)),
         true},
        {"equal digests", record("a", "1", file("/f", "33188", digestA)), record("b", "1", file("/f", "33188", digestA)),
         false},
        {"directories", record("a", "1", file("/d", "16877", "")), record("b", "1", file("/d", "16877", "")), false},
        {"links to one target", record("a", "1", file("/l", "41471", "t")), record("b", "1", file("/l", "41471", "t")),
         false},
        {"links to two targets", record("a", "1", file("/l", "41471", "t1")),
         record("b", "1", file("/l", "41471", "t2")), true},
        {"one name, one arch", record("a", "1", file("/f", "33188", digestA)),
         record("a", "2", file("/f", "33188", digestB)), false},
        {"one name, two arches, one version", record("a", "1", file("/f", "33188", digestA), "x86_64"),
         record("a", "1", file("/f", "33188", digestB), "i686"), false},
        {"one name, two arches, two versions", record("a", "1", file("/f", "33188", digestA), "x86_64"),
         record("a", "2", file("/f", "33188", digestB), "i686"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::LogCapture log;
        Repository repo;
        load(repo, c.a + c.b);
        // Taken by position, since in several cases both packages have the same name and a lookup
        // would not tell them apart.
        Package* first = repo.pkgList.at(0);
        Package* second = repo.pkgList.at(1);
        EXPECT_EQ(c.conflict, repo.isConflicting(first, second));
        // A file conflict holds in both directions, whereas a declared one depends on which
        // package is asked about.
        EXPECT_EQ(c.conflict, repo.isConflicting(second, first));
        EXPECT_EQ(c.conflict, namesOf(repo.getConflictedBy(first)).size() == 1);
        // Logged once while handling each of the two packages.
        std::string text = log.text();
        std::size_t warnings = 0;
        // Each search starts one character after the last hit, so the same text is not counted
        // twice and the loop ends when none is left.
        for (std::size_t at = text.find("packages conflict by files"); at != std::string::npos;
             at = text.find("packages conflict by files", at + 1))
            ++warnings;
        // Two warnings in total although three queries ran, so asking again does not log again.
        EXPECT_EQ(c.conflict ? 2u : 0u, warnings);
    }
}

TEST(RepositoryObsoletes, ObsoletesThroughProvidesButNotOwnName) {
    Repository repo;
    // List positions: 0 newpkg 2.0, 1 oldpkg 1.0, 2 oldpkg 3.0, 3 newpkg 1.0. The first obsolete
    // hits 1.0 and misses 3.0. The second would match position 3 by version, but a package does
    // not obsolete its own name.
    load(repo, record("newpkg", "2.0", "O:oldpkg < 2.0\nO:newpkg < 2.0\nP:newpkg = 2.0\n") +
                   record("oldpkg", "1.0", "P:oldpkg = 1.0\n") + record("oldpkg", "3.0", "P:oldpkg = 3.0\n") +
                   record("newpkg", "1.0", "P:newpkg = 1.0\n"));
    Package* newpkg = repo.pkgList.at(0);
    Package* old1 = repo.pkgList.at(1);
    EXPECT_EQ(std::vector<Package*>{old1}, std::vector<Package*>(repo.getObsoletedBy(newpkg).begin(),
                                                                 repo.getObsoletedBy(newpkg).end()));
    EXPECT_EQ(std::vector<std::string>{"newpkg"}, namesOf(repo.getObsoleters(old1)));
    EXPECT_TRUE(repo.getObsoleters(repo.pkgList.at(2)).empty());
    EXPECT_TRUE(repo.getObsoleters(repo.pkgList.at(3)).empty());
}

TEST(RepositoryRemovers, OneRemoverPerNameObsoletingItsPackages) {
    Repository repo;
    load(repo, record("foo", "1.0", "P:foo = 1.0\n"), 's');
    Package* foo = repo.pkgList.at(0);
    repo.findByName(foo->name());  // the names cache is fresh now
    Package* remover = repo.addRemoverFor("foo");
    // Asking again for the same name returns the existing remover instead of adding another.
    EXPECT_EQ(remover, repo.addRemoverFor("foo"));
    EXPECT_STREQ("dummy_obsoleter_foo", remover->name());
    EXPECT_EQ("dummy_remover_for_foo", remover->fileName());
    EXPECT_EQ('d', remover->type());
    EXPECT_EQ("0.0", remover->version().toString());
    // The obsolete lookups know the remover at once in both directions, although the names cache,
    // as checked at the end, does not.
    EXPECT_EQ(std::vector<std::string>{"foo"}, namesOf(repo.getObsoletedBy(remover)));
    EXPECT_EQ(std::vector<std::string>{"dummy_obsoleter_foo"}, namesOf(repo.getObsoleters(foo)));
    EXPECT_EQ(remover, repo.pkgList.back());
    // No stale mark: the names cache does not list it yet.
    EXPECT_TRUE(repo.findByName(intern_string("dummy_obsoleter_foo")).empty());
}

// dpkg lists an installed package's declared provides only, never the
// package itself: a removal apt plans, and an obsolete by name, must still
// find it. Packages that are not installed keep needing a provide.
TEST(RepositoryRemovers, InstalledPackagesAreObsoletedByTheirOwnNameWithoutAProvide) {
    // None of these records has a provide line, so every match below must come from the package
    // name. Positions 0 to 2 are installed, 3 and 4 are only offered.
    Repository repo;
    load(repo, record("quarn-oldtool", "12.0.18-1") + record("oldpkg", "1.0") + record("oldpkg", "3.0"), 's');
    load(repo, record("offered", "1.0") + record("newpkg", "2.0", "O:oldpkg < 2.0\nO:offered\n"));
    Package* newpkg = repo.pkgList.at(4);
    repo.findByName(newpkg->name());  // the names cache is fresh now

    Package* remover = repo.addRemoverFor("quarn-oldtool");
    EXPECT_EQ(std::vector<std::string>{"quarn-oldtool"}, namesOf(repo.getObsoletedBy(remover)));
    EXPECT_EQ(std::vector<std::string>{"dummy_obsoleter_quarn-oldtool"},
              namesOf(repo.getObsoleters(repo.pkgList.at(0))));
    // The version still counts; a package offered, not installed, is not met.
    EXPECT_EQ(std::vector<Package*>{repo.pkgList.at(1)},
              std::vector<Package*>(repo.getObsoletedBy(newpkg).begin(), repo.getObsoletedBy(newpkg).end()));
    Package* offered = repo.addRemoverFor("offered");
    // A remover is made even when no installed package has the name; it then obsoletes nothing.
    ASSERT_NE(nullptr, offered);
    EXPECT_TRUE(repo.getObsoletedBy(offered).empty());

    // A resolver layer plans its removals the same way.
    ResolverView top(repo);
    // The second view stands on the first, so the removal is planned two levels above the
    // repository and has to find the installed packages through both.
    ResolverView layer(top);
    Package* planned = layer.addRemoverFor("oldpkg");
    // A remover's obsolete has no version limit, so it takes both 1.0 and 3.0, while newpkg's <
    // 2.0 above took only 1.0.
    EXPECT_EQ((std::vector<std::string>{"oldpkg", "oldpkg"}), namesOf(layer.getObsoletedBy(planned)));
}

TEST(RepositoryLookups, ByName) {
    Repository repo;
    load(repo, record("foo", "1.0") + record("foo", "2.0", "", "i686"), 's');
    load(repo, record("foo", "2.0") + record("foo", "3.0") + record("bar", "1.0"), 'u');
    Package* installed1 = repo.pkgList.at(0);
    Package* installed2 = repo.pkgList.at(1);
    Package* available2 = repo.pkgList.at(2);
    Package* available3 = repo.pkgList.at(3);

    const char* foo = intern_string("foo");
    EXPECT_EQ(4u, repo.findByName(foo).size());
    EXPECT_TRUE(repo.findByName(intern_string("nothing")).empty());
    // This lookup ignores whether a package is installed, so the offered 3.0 wins; findNewest
    // below considers installed packages only.
    EXPECT_EQ(available3, repo.findNewestByName("foo"));
    // The newest installed one; a higher version that is not installed does not count.
    EXPECT_EQ(installed2, repo.findNewest(foo));
    EXPECT_EQ(nullptr, repo.findNewest(intern_string("bar")));
    EXPECT_EQ(available2, repo.findExact(foo, Version("2.0"), "x86_64"));
    EXPECT_EQ(installed2, repo.findExact(foo, Version("2.0"), "i686"));
    // The arch must be equal as text: noarch does not stand for the other arches.
    EXPECT_EQ(nullptr, repo.findExact(foo, Version("2.0"), "noarch"));

    struct NotNewest : Package::Predicate {
        Package* refused;
        explicit NotNewest(Package* p) : refused(p) {}
        bool accept(const Package* p) const override { return p != refused; }
    };
    // Among equal versions the first met wins.
    EXPECT_EQ(installed2, repo.findNewestMatching("foo", NotNewest(available3)));
    EXPECT_EQ(available3, repo.findNewestMatching("foo", Package::Predicate()));
    (void)installed1;
}

// The resolver's choices and its log follow the order of these answers: a
// name's packages in list order, the provides of one key newest first (the
// last package's last provide leads).
TEST(RepositoryLookups, OrderOfSharedNamesAndProvides) {
    Repository repo;
    const std::string file = "P:/usr/bin/tool\nm:33261\n5:" + digestA + "\n";
    load(repo, record("foo", "1.0", "P:cap = 1\n" + file) + record("bar", "1.0", "P:cap\nP:other\n") +
                   record("foo", "2.0", "P:cap = 2\nP:cap = 3\n") + record("baz", "1.0", file + "P:cap = 4\n") +
                   record("foo", "0.5"));
    auto versionsOf = [](const Repository::PackageRange& range) {
        std::vector<std::string> versions;
        for (const Package* p : range) versions.push_back(p->version().toString());
        return versions;
    };
    EXPECT_EQ((std::vector<std::string>{"1.0", "2.0", "0.5"}), versionsOf(repo.findByName(intern_string("foo"))));
    EXPECT_EQ(std::vector<std::string>{"baz"}, namesOf(repo.findByName(intern_string("baz"))));

    auto providesOf = [&repo](const std::string& text) {
        std::vector<std::string> found;
        // A dependency is made through a package, so a throwaway one asks. It is not in the
        // repository and lives until the answers have been turned into text.
        Package asking("asking", "1");
        for (const DependencyPtr& d : repo.regenProvides(asking.makeDependency(text)))
            found.push_back(std::string(d->master()->name()) + ": " + printed(d));
        return found;
    };
    // The range in the question does not filter: "cap = 1" is listed although it fails "> 1",
    // because this lookup goes by name alone. The version check is left to the caller.
    EXPECT_EQ((std::vector<std::string>{"baz: cap = 4", "foo: cap = 3", "foo: cap = 2", "bar: cap", "foo: cap = 1"}),
              providesOf("cap > 1"));
    EXPECT_EQ((std::vector<std::string>{"baz: /usr/bin/tool", "foo: /usr/bin/tool"}), providesOf("/usr/bin/tool"));
    EXPECT_EQ(std::vector<std::string>{"bar: other"}, providesOf("other"));
    EXPECT_TRUE(providesOf("/usr/bin/other").empty());
    EXPECT_TRUE(providesOf("tool").empty());
}

TEST(RepositoryLookups, NewestProviderNeedsBareName) {
    Repository repo;
    load(repo, record("a", "1.0", "P:mta\n") + record("b", "3.0", "P:mta = 1\n") + record("c", "2.0", "P:mta\n"));
    // Newest refers to the version of the package, not of the provide: b at 3.0 beats c at 2.0 and
    // a at 1.0. The text is taken whole as a name, so "mta = 1" finds nothing.
    EXPECT_STREQ("b", repo.findNewestProvider("mta")->name());
    EXPECT_EQ(nullptr, repo.findNewestProvider("mta = 1"));
    EXPECT_EQ(nullptr, repo.findNewestProvider("smtp"));
}

TEST(RepositoryLookups, EmptyRepositoryAnswersNothing) {
    Repository repo;
    // This package is in no repository; asking about it must give empty answers rather than fail.
    Package outsider("x", "1");
    const char* name = intern_string("x");
    EXPECT_TRUE(repo.findByName(name).empty());
    EXPECT_EQ(nullptr, repo.findNewestByName("x"));
    EXPECT_EQ(nullptr, repo.findNewest(name));
    EXPECT_EQ(nullptr, repo.findNewestProvider("x"));
    EXPECT_TRUE(repo.getConflicts(&outsider).empty());
    EXPECT_TRUE(repo.getObsoleters(&outsider).empty());
    EXPECT_TRUE(repo.getRequirers(&outsider).empty());
    EXPECT_EQ(0, repo.resolve());
    EXPECT_TRUE(repo.unresolvedRequires.empty());
}

TEST(RepositoryIndexes, StaleMarksAndRebuilds) {
    Repository repo;
    EXPECT_TRUE(repo.namesDirty && repo.providesDirty && repo.requiresDirty && repo.conflictsDirty &&
                repo.obsoletesDirty);
    Package* a = new Package("a", "1.0");
    a->addProvide("cap");
    EXPECT_TRUE(repo.addPackage(a, nullptr));
    // Each lookup rebuilds only its own index, so these two calls clear the two marks checked
    // next.
    repo.findByName(a->name());
    repo.regenProvides(a->getProvide(0));
    EXPECT_FALSE(repo.namesDirty || repo.providesDirty);
    // Adding a listed package again changes nothing.
    EXPECT_FALSE(repo.addPackage(a, nullptr));
    EXPECT_FALSE(repo.namesDirty || repo.providesDirty);
    EXPECT_EQ(1u, repo.pkgList.size());

    // A burst of additions costs one rebuild, seen by the next lookup.
    for (int i = 0; i < 1000; ++i) {
        // The versions run from 0 to 999, so the newest b, 999, outranks a at 1.0 in the provider
        // check below.
        Package* p = new Package("b", std::to_string(i));
        p->addProvide("cap = " + std::to_string(i));
        repo.addPackage(p, nullptr);
    }
    EXPECT_TRUE(repo.namesDirty && repo.providesDirty);
    EXPECT_EQ(1000u, repo.findByName(intern_string("b")).size());
    int providers = 0;
    for (const DependencyPtr& d : repo.regenProvides(a->getProvide(0))) providers += d->name() == "cap";
    // One provide from a and 1000 from the packages named b.
    EXPECT_EQ(1001, providers);
    EXPECT_STREQ("b", repo.findNewestProvider("cap")->name());

    // Dropping what is not installed.
    a->setType('s');
    repo.keepSystemPackagesOnly();
    EXPECT_EQ(std::vector<Package*>{a}, repo.pkgList);
    // Packages dropped this way are not recorded as removed, whereas reloading a source does
    // record its old ones.
    EXPECT_TRUE(repo.removedPackages.empty());
    EXPECT_EQ(1u, repo.findByName(intern_string("b")).size() + repo.findByName(a->name()).size());
}

TEST(RepositoryRead, FullRecordsReplaceBriefOnesOfTheSameSource) {
    Repository repo;
    const std::string brief = record("foo", "1.0", "P:foo = 1.0\n") + record("bar", "2.0");
    const std::string full = record("bar", "2.0", "R:foo\nP:/usr/bin/bar\nm:33261\n5:" + digestA + "\n") +
                             record("foo", "1.0", "P:foo = 1.0\nR:libc\n") + record("extra", "1.0");
    TextSource system(&repo, brief, full);
    // Another source's package of equal name, version and arch stays apart.
    load(repo, record("foo", "1.0", "P:other\n"), 'u');

    repo.readBrief();
    ASSERT_EQ(3u, repo.pkgList.size());
    // Position 0 holds the foo loaded by hand before; the brief records follow it in their own
    // order.
    Package* briefFoo = repo.pkgList.at(1);
    ASSERT_STREQ("foo", briefFoo->name());
    repo.readFull();
    // The second call must be a no-op, which the counter below confirms.
    repo.readFull();
    EXPECT_EQ(1, system.briefReads);
    EXPECT_EQ(1, system.fullReads);
    EXPECT_TRUE(system.briefLoaded && system.fullLoaded);

    ASSERT_EQ(4u, repo.pkgList.size());
    // The full text lists bar before foo, but each replacement takes over the position of its
    // brief package, so the order stays and only extra goes to the end.
    EXPECT_EQ((std::vector<std::string>{"foo", "foo", "bar", "extra"}), namesOf(repo.pkgList));
    Package* fullFoo = repo.pkgList.at(1);
    EXPECT_NE(briefFoo, fullFoo);
    EXPECT_EQ((std::vector<std::string>{"libc"}), printedList(fullFoo->requiresList()));
    // The brief package, still alive, now shares the full dependencies.
    EXPECT_EQ(printedList(fullFoo->requiresList()), printedList(briefFoo->requiresList()));
    EXPECT_EQ((std::vector<std::string>{"other"}), printedList(repo.pkgList.at(0)->providesList()));
    EXPECT_EQ(&system, repo.pkgList.at(2)->source());
    EXPECT_EQ('s', repo.pkgList.at(2)->type());
    EXPECT_EQ(1u, repo.pkgList.at(2)->requiresList().size());
}

TEST(RepositoryRead, RepeatedRecordInOneReplacingStreamDoesNotAbort) {
    Repository repo;
    TextSource system(&repo, record("foo", "1.0"),
                      record("foo", "1.0", "R:first\n") + record("foo", "1.0", "R:second\n"));
    repo.readFull();
    ASSERT_EQ(1u, repo.pkgList.size());
    // The second record replaces the first one from the same stream, so the last one wins and the
    // list holds a single foo.
    EXPECT_EQ((std::vector<std::string>{"second"}), printedList(repo.pkgList[0]->requiresList()));
}

TEST(RepositoryRead, PackagesBeforeAFailingRecordStayVisible) {
    Repository repo;
    load(repo, record("first", "1.0", "P:cap\n"));
    // With fresh indexes, the lookups after the error can find second only if the failed read
    // marked them stale before it threw.
    EXPECT_EQ(1u, repo.findByName(intern_string("first")).size());  // indexes fresh
    EXPECT_STREQ("first", repo.findNewestProvider("cap")->name());
    // The last record has a name but no version, which stops the read after second was already
    // added.
    const std::string text = errorText([&] { load(repo, record("second", "2.0", "P:cap\n") + "N:third\nX:\n"); });
    EXPECT_TRUE(contains(text, Messages::get("err_cache_pkgvers"))) << text;
    EXPECT_EQ(1u, repo.findByName(intern_string("second")).size());
    EXPECT_STREQ("second", repo.findNewestProvider("cap")->name());
}

TEST(SourceLife, RegistrationForgettingAndReload) {
    Repository repo;
    load(repo, record("keep", "1.0"), 'u');
    // Held by pointer so that the test can destroy the source midway and look at what the
    // repository keeps.
    std::unique_ptr<TextSource> source(new TextSource(&repo, record("a", "1.0") + record("b", "1.0")));
    EXPECT_EQ(1u, repo.sources.count(source.get()));
    EXPECT_FALSE(source->briefLoaded || source->fullLoaded);
    EXPECT_FALSE(source->downloadable());

    std::ostringstream name;
    source->name(name);
    std::ostringstream address;
    address << static_cast<const void*>(source.get());
    EXPECT_EQ("Package_source_" + address.str(), name.str());

    repo.readBrief();
    repo.readBrief();
    EXPECT_EQ(1, source->briefReads);
    EXPECT_EQ(3u, repo.pkgList.size());

    // Set by hand, since no full read has run, to show that reloading the brief list also clears
    // the mark of the full one.
    source->fullLoaded = true;
    source->reloadBrief();
    EXPECT_EQ(2, source->briefReads);
    EXPECT_FALSE(source->fullLoaded);
    EXPECT_EQ(3u, repo.pkgList.size());
    // The first a and b moved here when the reload brought new ones, which is why the list still
    // counts three.
    EXPECT_EQ(2u, repo.removedPackages.size());

    // Copied before the source goes, because its end changes the list; position 0 is keep, which
    // belongs to no source.
    std::vector<Package*> mine(repo.pkgList.begin() + 1, repo.pkgList.end());
    source.reset();
    EXPECT_TRUE(repo.sources.empty());
    EXPECT_EQ((std::vector<std::string>{"keep"}), namesOf(repo.pkgList));
    for (Package* p : mine) {
        // The packages outlive their source: they leave the list, get kind 'z' and stay in
        // removedPackages, so pointers held elsewhere can still be read.
        EXPECT_EQ('z', p->type());
        EXPECT_EQ(1u, repo.removedPackages.count(p));
    }
    // No installed-system source: nothing is installed as far as we can ask.
    EXPECT_EQ("", get_installed_version(&repo, "keep"));
}

TEST(RepositoryCopy, CopySharesPackagesAndKeepsIndexes) {
    Repository repo;
    load(repo, record("a", "1.0", "R:cap\n") + record("b", "1.0", "P:cap\n"));
    repo.resolve();
    Repository copy(repo);
    Package* b = only(copy, "b");
    // The copy answers without a resolve of its own, as the links made in the original came along.
    EXPECT_EQ(std::vector<std::string>{"a"}, namesOf(copy.getRequirers(b)));
    EXPECT_EQ(repo.pkgList, copy.pkgList);
    copy.addPackage(new Package("c", "1"), nullptr);
    EXPECT_EQ(2u, repo.pkgList.size());
    // The copy also knows which packages it already lists, so adding b again is refused, while the
    // new c above reached only the copy.
    EXPECT_FALSE(copy.addPackage(b, nullptr));
}

}  // namespace
