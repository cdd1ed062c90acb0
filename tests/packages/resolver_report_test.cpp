// Reasons, scope tracing, the explanation of a failure and the numbered
// dependency report.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Log.h"
#include "packages/Reason.h"
#include "resolver_test_support.h"

using namespace resolver_test;

namespace {

// Goes through the virtual print(), so one helper serves each kind of reason, and the tests
// compare the whole text with nothing trimmed.
std::string printed(const Reason& r) {
    std::ostringstream out;
    r.print(out);
    return out.str();
}

TEST(ResolverReasonTest, PrintsItsExplanation) {
    Universe u;
    Package* a = u.add("a", "1.0-2");
    Package* b = u.add("b", "3", 's', "i686");
    ReasonReport report;
    EXPECT_EQ("", printed(report));
    // Each line is closed by a semicolon, not just separated by one, so two lines give "a;b;" and
    // an empty report gives an empty string.
    report.lines = {"a", "b"};
    EXPECT_EQ("a;b;", printed(report));
    // The first argument is the package said to conflict, the second the one called newly
    // installed. Swapping them below swaps the sentence, whatever type either package was added
    // with.
    EXPECT_EQ("a-1.0-2.x86_64 is conflicting with newly installed b-3.i686", printed(ReasonClash(a, b)));
    EXPECT_EQ("b-3.i686 is conflicting with newly installed a-1.0-2.x86_64", printed(ReasonClash(b, a)));
    EXPECT_EQ("dependency 'libx >= 1.2' is unresolved",
              printed(ReasonUnresolved(DependencyPtr(new DependencyLogical("libx >= 1.2", a)))));
}

TEST(ResolverTraceTest, WritesEntryThenReturnOrException) {
    LogCapture log;
    {
        // The extra block ends before the log is read, so the destructors of both scopes have
        // written their return entries by then, the inner one first.
        TraceScope outer("outer");
        { TraceScope inner("inner"); }
    }
    try {
        // Unwinding destroys this scope before the handler runs. Its destructor has to notice the
        // exception and log that instead of a return.
        TraceScope failing("failing");
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    const std::size_t outerIn = log.at("DEBUG: function entry [outer]");
    const std::size_t innerIn = log.at("DEBUG: function entry [inner]");
    const std::size_t innerOut = log.at("DEBUG: function return [inner]");
    const std::size_t outerOut = log.at("DEBUG: function return [outer]");
    // npos is the largest size_t, so a missing last entry would pass the "less than" checks below.
    // A missing earlier entry makes one of them fail without help.
    ASSERT_NE(std::string::npos, outerOut);
    EXPECT_LT(outerIn, innerIn);
    EXPECT_LT(innerIn, innerOut);
    EXPECT_LT(innerOut, outerOut);
    EXPECT_TRUE(log.has("DEBUG: function entry [failing]"));
    EXPECT_TRUE(log.has("DEBUG: function exception [failing]"));
    EXPECT_FALSE(log.has("DEBUG: function return [failing]"));
}

// The report for a given list of problems.
std::string reportOf(const std::vector<std::string>& problems) {
    Universe u;
    std::vector<Package*> list;
    // The universe stays empty and nothing is resolved: the problems are put straight into
    // problemReports, so only the formatting is under test.
    PkgManager resolver(u.repo, list, PkgManager::Options());
    resolver.problemReports.assign(problems.begin(), problems.end());
    return resolver.dependencyReport();
}

TEST(ResolverDependencyReportTest, NumbersUpToThreeProblemsAndPointsToTheLog) {
    const std::string head = "\n\nThe following could cause the installation failure:\n";
    // The heading is written even with no problem to list. A single problem gets no number, and
    // exactly three are numbered with no pointer to the log.
    EXPECT_EQ(head, reportOf({}));
    EXPECT_EQ(head + "only\n", reportOf({"only"}));
    EXPECT_EQ(head + "1) a\n2) b\n3) c\n", reportOf({"a", "b", "c"}));

    LogCapture log;
    const std::string four = reportOf({"a", "b", "c", "d"});
    EXPECT_EQ(head + "1) a\n2) b\n3) c\nThere were also other problems encountered. For details,\nrefer to the log file: " +
                  Log::fileName() + ".\n\n",
              four);
    // The log receives all four problems, including the one the report leaves out. There the
    // number touches the text, with no space as in the report.
    for (const char* entry : {"1)a", "2)b", "3)c", "4)d"}) EXPECT_TRUE(log.has(entry)) << entry;
}

// A resolver over a universe whose black list is filled by hand.
struct Explaining {
    // Members are destroyed in reverse order, so the resolver goes before the list and the
    // universe it was built on. Keep this order.
    Universe u;
    std::vector<Package*> list;
    std::unique_ptr<PkgManager> resolver;

    // Call this after the last package is added and before using resolver, which is null until
    // then. The repository is resolved first, then the resolver is built over the stored list.
    void start(const std::vector<Package*>& start) {
        u.repo.resolve();
        list = start;
        resolver.reset(new PkgManager(u.repo, list, PkgManager::Options()));
        resolver->os_arch = "x86_64";
    }
};

TEST(ResolverExplainTest, ClashByFilesNamesOneFile) {
    Explaining e;
    // Two files are shared, but only one is reported: "tool", which comes first in the list of a,
    // though "other" comes first in b and in the alphabet.
    Package* a = e.u.add("a", "1.0").prov("/usr/share/doc").prov("/usr/bin/tool").prov("/usr/bin/other");
    Package* b = e.u.add("b", "1.0").prov("/usr/bin/other").prov("/usr/bin/tool");
    e.start({});
    e.resolver->explainClash(a, b);
    ASSERT_EQ(1u, e.resolver->problemReports.size());
    EXPECT_EQ("Packages \"a-1.0.x86_64\" and \"b-1.0.x86_64\" cannot be installed at the same time\n"
              "because of the conflict with the file \"/usr/bin/tool\"\n",
              e.resolver->problemReports.front());
}

TEST(ResolverExplainTest, DirectoriesAreNoFileConflict) {
    Explaining e;
    Package* a = e.u.add("a", "1.0");
    Package* b = e.u.add("b", "1.0");
    // The octal mode 040755 is the directory bit 040000 plus the permissions 0755. Sharing such a
    // path gives no cause, so the report ends in a lone dot.
    a->addProvide(DependencyPtr(new DependencyFile("/usr/lib/x", 040755, "", a)));
    b->addProvide(DependencyPtr(new DependencyFile("/usr/lib/x", 040755, "", b)));
    e.start({});
    e.resolver->explainClash(a, b);
    ASSERT_EQ(1u, e.resolver->problemReports.size());
    EXPECT_EQ("Packages \"a-1.0.x86_64\" and \"b-1.0.x86_64\" cannot be installed at the same time\n.\n",
              e.resolver->problemReports.front());
}

TEST(ResolverExplainTest, ConflictInEitherDirection) {
    Explaining e;
    Package* a = e.u.add("a", "1.0");
    // The conflict is declared by the second argument and matches a 1.0, since 1.0 < 2. The
    // explanation must look at both packages and name b as the one that conflicts.
    Package* b = e.u.add("b", "1.0").conf("a < 2");
    e.start({});
    e.resolver->explainClash(a, b);
    EXPECT_EQ("Packages \"a-1.0.x86_64\" and \"b-1.0.x86_64\" cannot be installed at the same time\n"
              "because \"b-1.0.x86_64\" conflicts with \"a < 2\".\n",
              e.resolver->problemReports.front());
}

TEST(ResolverExplainTest, DowngradeIsTheOnlyLine) {
    Explaining e;
    // Both versions also share a file, yet the equal package names decide: the report speaks of a
    // downgrade and not of a file conflict.
    Package* older = e.u.add("foo", "1.0").prov("/usr/bin/foo");
    Package* newer = e.u.add("foo", "2.0").prov("/usr/bin/foo");
    e.start({});
    e.resolver->explainClash(older, newer);
    EXPECT_EQ("Unable to downgrade 'foo' package to version 1.0:\n  version 2.0 is currently installed.\n",
              e.resolver->problemReports.front());
}

TEST(ResolverExplainTest, FollowsBlackListedProvidersOnceEach) {
    // a needs b, b needs c or a (a cycle), c needs something missing.
    Explaining e;
    Package* a = e.u.add("a", "1.0").req("b");
    Package* b = e.u.add("b", "1.0").req("bx");
    Package* c = e.u.add("c", "1.0").prov("bx").req("missing");
    // Closes the cycle: b needs "bx", which a now provides besides c. It has to happen before
    // start(), which resolves the repository.
    e.u.find("a", "1.0")->addProvide("bx");
    e.start({});
    e.resolver->addBlackPackage(c, std::make_shared<ReasonUnresolved>(c->getRequire(0)));
    e.resolver->addBlackPackage(b, std::make_shared<ReasonUnresolved>(b->getRequire(0)));
    e.resolver->addBlackPackage(a, std::make_shared<ReasonUnresolved>(a->getRequire(0)));

    LogCapture log;
    std::set<Package*> visited;
    // The set is filled during the walk and ends the recursion: a is met again as a provider of
    // "bx" but is not explained a second time.
    e.resolver->explainProblem(a, visited);
    const std::vector<std::string> reports(e.resolver->problemReports.begin(), e.resolver->problemReports.end());
    EXPECT_EQ((std::vector<std::string>{
                  "a-1.0.x86_64: No suitable solutions were found\nfor the \"b\" dependency.\n",
                  "b-1.0.x86_64: No suitable solutions were found\nfor the \"bx\" dependency.\n",
                  "c-1.0.x86_64: No suitable solutions were found\nfor the \"missing\" dependency.\n",
                  "The dependency for \"missing\" required\n by the \"c-1.0.x86_64\" package could not be resolved.\n",
              }),
              reports);
    EXPECT_EQ(1u, log.count("Searching problems for the \"a\" package."));
    EXPECT_TRUE(log.has("The \"a-1.0.x86_64\" package resolves \"bx\"."));
    EXPECT_EQ((std::set<Package*>{a, b, c}), visited);
}

TEST(ResolverExplainTest, PackageNotBlackListedHasNoExplanation) {
    Explaining e;
    Package* a = e.u.add("a", "1.0");
    e.start({});
    LogCapture log;
    std::set<Package*> visited;
    e.resolver->explainProblem(a, visited);
    // Without a black list entry there is no reason to follow, so only the log gets a line.
    EXPECT_TRUE(e.resolver->problemReports.empty());
    EXPECT_TRUE(log.has("There is no explanation for the \"a\" package."));
}

TEST(ResolverExplainTest, RequestedPackageFailsAfterTheExplanation) {
    Explaining e;
    Package* a = e.u.add("a", "1.0").req("gone");
    // Being on the start list is what turns the black listing of a into an error.
    e.start({a});
    LogCapture log;
    try {
        e.resolver->blackListUnresolved();
        FAIL() << "no error";
    } catch (const error& err) {
        EXPECT_EQ(5, err.cls);
        EXPECT_EQ(1, err.repeat);
        EXPECT_EQ(1, err.sysState);
        EXPECT_EQ(3, err.support);
        EXPECT_EQ("Unable to install the \"a-1.0.x86_64\" package.\n", err.text());
    }
    // Comparing positions shows that the explanation lies wholly between its two marker lines. The
    // black list still holds a after the throw.
    EXPECT_LT(log.at("---- start dependency problems explanation -----"), log.at("Searching problems for"));
    EXPECT_LT(log.at("Searching problems for"), log.at("---- end dependency problems explanation -----"));
    EXPECT_EQ(1u, e.resolver->blackList().count(a));
}

TEST(ResolverExplainTest, TheFirstUnresolvedPackageOfTheListIsNamed) {
    // Two requested packages that both need something missing: the error names
    // the one the repository lists first, whatever their places in memory.
    Explaining e;
    std::vector<Package*> made;
    for (int i = 0; i < 8; ++i) made.push_back(new Package("p" + std::to_string(i), "1.0"));
    // std::greater gives a total order even for pointers to unrelated objects, which the plain >
    // operator does not promise.
    std::sort(made.begin(), made.end(), std::greater<Package*>());  // highest address first
    for (Package* p : made) {
        p->setType('u');
        p->setArchExact("x86_64");
        p->addProvide(std::string(p->name()) + " = 1.0");
        p->addRequire(std::string("gone-") + p->name());
        e.u.repo.addPackage(p, nullptr);
    }
    // The request order is the reverse of the repository order and runs from the lowest address
    // up. Walking the request list or a pointer-sorted set would therefore name made.back(), not
    // the expected made.front().
    const std::vector<Package*> requested(made.rbegin(), made.rend());
    e.start(requested);
    LogCapture log;
    try {
        e.resolver->blackListUnresolved();
        FAIL() << "no error";
    } catch (const error& err) {
        EXPECT_EQ("Unable to install the \"" + std::string(made.front()->fullName()) + "\" package.\n", err.text());
    }
}

}  // namespace
