// The source of the installed panel extensions, against a fake extension
// utility: a /bin/sh script at the utility's fixed path that records each call
// and answers per extension code. It is written into the sandbox's private
// root, so every case skips outside the sandbox.

#include <gtest/gtest.h>

#include <tinyxml.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "extensions/SourceSysQuarnExt.h"
#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/SourceManager.h"
#include "tests/extensions/extension_log_support.h"
#include "tests/extensions/extension_standin_support.h"

namespace {

const char* const callsFile = "/tmp/ext-utility-calls";
const char* const envFile = "/tmp/ext-utility-env";

// Records "argument count|second argument" and the environment variable the
// utility needs, then answers as the panel's utility would for each code.
const char* const fakeUtility = R"(#!/bin/sh
printf '%s|%s\n' "$#" "$2" >> /tmp/ext-utility-calls
printf '%s\n' "${QUARN_INTERNAL_PHP_EXEC-unset}" >> /tmp/ext-utility-env
case "$2" in
    backup)  echo '<extension code="backup" fullVersion="2.1-3"><name>Backup</name></extension>' ;;
    firewall) echo '<info fullVersion="0.9"/>' ;;
    empty)   echo '<extension fullVersion=""/>' ;;
    noattr)  echo '<extension code="noattr"/>' ;;
    notxml)  echo 'all good' ;;
    missing) echo 'extension missing is not installed' >&2; exit 1 ;;
    silent)  exit 1 ;;
    broken)  echo 'half' ; exit 255 ;;
    killed)  kill -KILL 0 ;;
    *)       echo "unknown extension" >&2; exit 3 ;;
esac
)";

std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string printed(const DependencyPtr& d) {
    std::ostringstream out;
    d->print(out);
    return out.str();
}

std::vector<std::string> printedList(const std::vector<DependencyPtr>& list) {
    std::vector<std::string> texts;
    for (const DependencyPtr& d : list) texts.push_back(printed(d));
    return texts;
}

// A catalog extension package as the extension catalog makes it: from a
// "package" element with the given dependency children and an "actions"
// child (which gives it its own provide), kind 'e', with the three
// extension properties.
ExtCatalogPackage* catalogPackage(const std::string& code, const std::string& children = "") {
    TiXmlDocument document;
    const std::string xml = "<package name=\"ext-" + code +
                            "\" file=\"\" version=\"1.0\" release=\"1\" arch=\"\">" + children +
                            "<actions/></package>";
    document.Parse(xml.c_str());
    Package* p = Package::createFromXml(document.RootElement(), 'e');
    ExtCatalogPackage* ext = dynamic_cast<ExtCatalogPackage*>(p);
    if (!ext) return nullptr;
    ext->setCode(code);
    ext->setDisplayName("Display " + code);
    ext->setDownloadUrl("https://ext.example.invalid/" + code + ".zip");
    return ext;
}

class SourceSysExtTest : public ExtensionLogTest {
protected:
    void SetUp() override {
        ExtensionLogTest::SetUp();
        if (!extension_standin::inSandbox()) GTEST_SKIP() << "writes /usr/local/qsd/bin; runs only inside tests/sandbox.sh";
        ASSERT_EQ(0, std::system("mkdir -p /usr/local/qsd/bin"));
        {
            std::ofstream out(SourceSysQuarnExt::extensionUtility, std::ios::trunc);
            out << fakeUtility;
        }
        ASSERT_EQ(0, chmod(SourceSysQuarnExt::extensionUtility, 0755));
        unlink(callsFile);
        unlink(envFile);
        unsetenv("QUARN_INTERNAL_PHP_EXEC");
    }

    // The codes the utility was asked about, in order.
    static std::vector<std::string> calls() { return fileLines(callsFile); }

    Package* add(Package* p) {
        repository.addPackage(p, nullptr);
        return p;
    }

    // The packages that the source under test added.
    std::vector<Package*> addedBy(const Source* source) const {
        std::vector<Package*> list;
        for (Package* p : repository.pkgList)
            if (p->source() == source) list.push_back(p);
        return list;
    }

    Repository repository;
    ComponentManager components;
};

TEST_F(SourceSysExtTest, RepositoryWithoutExtensionsNeverRunsTheUtility) {
    add(new DebPackage("bash", "5.2.15-2"));
    add(new RPMPackage("zlib", "1.2.11-1"));
    SourceSysQuarnExt source(&repository, &components);
    source.doGetBrief();

    EXPECT_EQ(2u, repository.pkgList.size());
    EXPECT_TRUE(calls().empty());
    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("Checking for installed in extension catalog packages"));
    EXPECT_NE(std::string::npos, log.find("debug: SourceSysQuarnExt::doGetBrief: bash\n"));
    EXPECT_NE(std::string::npos, log.find("debug: SourceSysQuarnExt::doGetBrief: zlib\n"));
    EXPECT_NE(std::string::npos, log.find("debug: SourceSysQuarnExt::doGetBrief: add to repository system packages"));
    EXPECT_FALSE(source.downloadable());
}

TEST_F(SourceSysExtTest, InstalledExtensionGetsAnInstalledCopy) {
    // A provide that reads like the package's own is still the catalog's
    // declaration and is copied; the own provide itself is replaced.
    ExtCatalogPackage* catalog =
        catalogPackage("backup",
                       "<requires>panel &gt;= 12.0</requires><requires>/usr/bin/zip</requires>"
                       "<provides>backup-api = 2</provides><provides>ext-backup = 1.0-1</provides>"
                       "<conflicts>oldbackup &lt; 3</conflicts><obsoletes>ext-legacy-backup</obsoletes>");
    ASSERT_NE(nullptr, catalog);
    catalog->setProperty("EXT_EXTRA", "kept");
    int first = 0, second = 0;  // stand-ins compared only by identity
    catalog->addActions(reinterpret_cast<ActionsSequence*>(&first));
    catalog->addActions(reinterpret_cast<ActionsSequence*>(&second));
    add(catalog);

    SourceSysQuarnExt source(&repository, &components);
    source.doGetBrief();

    EXPECT_EQ(std::vector<std::string>{"2|backup"}, calls());
    const std::vector<Package*> added = addedBy(&source);
    ASSERT_EQ(1u, added.size());
    ASSERT_EQ(2u, repository.pkgList.size());
    EXPECT_EQ(added[0], repository.pkgList[1]);
    ExtCatalogPackage* copy = dynamic_cast<ExtCatalogPackage*>(added[0]);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(catalog, copy);

    EXPECT_STREQ("ext-backup", copy->name());
    EXPECT_EQ(catalog->name(), copy->name());  // interned alike
    EXPECT_EQ("2.1-3", copy->version().toString());
    EXPECT_EQ('s', copy->type());
    EXPECT_STREQ("noarch", copy->arch());
    EXPECT_EQ(catalog->properties(), copy->properties());
    EXPECT_EQ("backup", copy->getCode());
    EXPECT_EQ("Display backup", copy->getDisplayName());
    EXPECT_EQ(catalog->actions(), copy->actions());

    EXPECT_EQ((std::vector<std::string>{"panel >= 12.0", "/usr/bin/zip"}), printedList(copy->requiresList()));
    EXPECT_EQ(std::vector<std::string>{"oldbackup < 3"}, printedList(copy->conflictsList()));
    EXPECT_EQ(std::vector<std::string>{"ext-legacy-backup"}, printedList(copy->obsoletesList()));
    EXPECT_EQ((std::vector<std::string>{"ext-backup = 2.1-3", "backup-api = 2", "ext-backup = 1.0-1"}),
              printedList(copy->providesList()));
    ASSERT_FALSE(copy->providesList().empty());
    EXPECT_EQ(copy->selfProvide(), copy->providesList()[0]);
    for (const auto* list : {&copy->requiresList(), &copy->providesList(), &copy->conflictsList(),
                             &copy->obsoletesList()})
        for (const DependencyPtr& d : *list) EXPECT_EQ(copy, d->master()) << printed(d);

    // A copy of the element, not the catalog's own.
    ASSERT_NE(nullptr, copy->xmlElement());
    EXPECT_NE(catalog->xmlElement(), copy->xmlElement());
    TiXmlPrinter a, b;
    catalog->xmlElement()->Accept(&a);
    copy->xmlElement()->Accept(&b);
    EXPECT_EQ(a.Str(), b.Str());

    // The catalog entry stays as it was.
    EXPECT_EQ("1.0-1", catalog->version().toString());
    EXPECT_EQ('e', catalog->type());
    EXPECT_EQ((std::vector<std::string>{"backup-api = 2", "ext-backup = 1.0-1", "ext-backup = 1.0-1"}),
              printedList(catalog->providesList()));
    EXPECT_EQ(nullptr, catalog->source());

    EXPECT_TRUE(logHas("DEBUG detect extension package ext-backup version: <extension code=\"backup\""));
    EXPECT_FALSE(logHas("WARNING"));
}

TEST_F(SourceSysExtTest, OnlyInstalledExtensionsAreCopiedInCatalogOrder) {
    // Each answer that does not carry a version counts as not installed; a
    // failed question is warned about with the utility's whole error text.
    const char* const codes[] = {"firewall", "empty", "noattr", "notxml", "missing", "silent", "weird", "backup"};
    for (const char* code : codes) add(catalogPackage(code));
    add(new DebPackage("bash", "5.2.15-2"));
    SourceSysQuarnExt source(&repository, &components);
    source.doGetBrief();

    std::vector<std::string> asked;
    for (const char* code : codes) asked.push_back(std::string("2|") + code);
    EXPECT_EQ(asked, calls());

    std::vector<std::string> added;
    for (Package* p : addedBy(&source)) added.push_back(p->fullName());
    EXPECT_EQ((std::vector<std::string>{"ext-firewall-0.9.noarch", "ext-backup-2.1-3.noarch"}), added);
    EXPECT_EQ(sizeof codes / sizeof codes[0] + 1 + 2, repository.pkgList.size());

    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("WARNING failed to detect extension package 'ext-missing' version: "
                                          "extension missing is not installed\n"));
    // An empty error text: the line ends right after the colon.
    EXPECT_NE(std::string::npos, log.find("WARNING failed to detect extension package 'ext-silent' version: \n"));
    EXPECT_NE(std::string::npos, log.find("WARNING failed to detect extension package 'ext-weird' version: "
                                          "unknown extension\n"));
    for (const char* quiet : {"ext-empty", "ext-noattr", "ext-notxml", "ext-firewall", "ext-backup"})
        EXPECT_EQ(std::string::npos, log.find(std::string("package '") + quiet + "'")) << quiet;
}

TEST_F(SourceSysExtTest, AFailedUtilityRunAddsNothing) {
    // Exit 255 (the shell could not run the command) and death by a signal
    // are failures of the run itself, not "not installed"; the copies found
    // before are dropped.
    for (const char* failing : {"broken", "killed"}) {
        SCOPED_TRACE(failing);
        Repository repo;
        repo.addPackage(catalogPackage("backup"), nullptr);
        repo.addPackage(catalogPackage(failing), nullptr);
        repo.addPackage(catalogPackage("firewall"), nullptr);
        unlink(callsFile);
        SourceSysQuarnExt source(&repo, &components);
        try {
            source.doGetBrief();
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(4, e.cls);
        }
        EXPECT_EQ(3u, repo.pkgList.size());
        for (Package* p : repo.pkgList) EXPECT_EQ(nullptr, p->source());
        EXPECT_EQ((std::vector<std::string>{"2|backup", std::string("2|") + failing}), calls());
    }
}

TEST_F(SourceSysExtTest, WithoutComponentManagerTheBriefReadFails) {
    for (bool withExtension : {false, true}) {
        SCOPED_TRACE(withExtension);
        Repository repo;
        if (withExtension) repo.addPackage(catalogPackage("backup"), nullptr);
        SourceSysQuarnExt source(&repo, nullptr);
        try {
            repo.readBrief();
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            ASSERT_EQ(1u, e.messages.size());
            EXPECT_EQ(Messages::get("err_no_cm"), e.messages.back());
            EXPECT_EQ(3, e.cls);
            EXPECT_EQ(1, e.repeat);
            EXPECT_EQ(1, e.sysState);
            EXPECT_EQ(3, e.support);
        }
        EXPECT_FALSE(source.briefLoaded);
        EXPECT_EQ(withExtension ? 1u : 0u, repo.pkgList.size());
        EXPECT_TRUE(calls().empty());
    }
    EXPECT_TRUE(logHas("Checking for installed in extension catalog packages"));
}

TEST_F(SourceSysExtTest, CodeReachesTheUtilityAsOneLiteralArgument) {
    // The code comes from a downloaded feed: nothing in it may act on the shell.
    const std::string code = "x'; touch /tmp/ext-pwned; echo '$(touch /tmp/ext-pwned2) * `id` \"a b\"";
    ExtCatalogPackage* p = catalogPackage("plain");
    p->setCode(code);
    EXPECT_EQ("", SourceSysQuarnExt::detectExtension(p));
    EXPECT_EQ(std::vector<std::string>{"2|" + code}, calls());
    EXPECT_NE(0, access("/tmp/ext-pwned", F_OK));
    EXPECT_NE(0, access("/tmp/ext-pwned2", F_OK));
}

TEST_F(SourceSysExtTest, TheUtilityAloneSeesItsEnvironmentVariable) {
    ExtCatalogPackage* p = catalogPackage("backup");
    EXPECT_EQ("2.1-3", SourceSysQuarnExt::detectExtension(p));
    EXPECT_EQ("", SourceSysQuarnExt::detectExtension(nullptr));
    EXPECT_EQ(std::vector<std::string>{"1"}, fileLines(envFile));
    EXPECT_EQ(nullptr, std::getenv("QUARN_INTERNAL_PHP_EXEC"));
}

TEST_F(SourceSysExtTest, SourceManagerMakesAndHoldsTheSource) {
    Package* catalog = add(catalogPackage("backup"));
    {
        SourceManager manager(&repository);
        manager.addSystemExtSource(&components);
        ASSERT_EQ(1u, manager.sources.size());
        SourceSysQuarnExt* source = dynamic_cast<SourceSysQuarnExt*>(manager.sources[0].get());
        ASSERT_NE(nullptr, source);
        EXPECT_EQ(&components, source->componentManager);
        EXPECT_EQ(&repository, source->repository);
        EXPECT_EQ(1u, repository.sources.count(source));

        // The repository's own read reaches it; a reload asks the utility again
        // and replaces the copy instead of adding a second one.
        repository.readBrief();
        ASSERT_EQ(1u, addedBy(source).size());
        source->reloadBrief();
        EXPECT_EQ(1u, addedBy(source).size());
        EXPECT_EQ(2u, repository.pkgList.size());
        EXPECT_EQ(2u, calls().size());
    }
    // Destroying the manager releases the source, which takes its packages along.
    EXPECT_TRUE(repository.sources.empty());
    EXPECT_EQ(std::vector<Package*>{catalog}, repository.pkgList);
}

}  // namespace
