// The package plan of --show-packages and of the error report: which
// packages are installed, upgraded and removed, in text and XML form; and the
// to-install summary that the error report carries with it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "catalog/BuildManager.h"
#include "components/ComponentManager.h"
#include "driver/Options.h"
#include "packages/PackagesReporter.h"
#include "driver/ReportError.h"
#include "driver/ToInstallReporter.h"
#include "run/XmlOutput.h"
#include "tests/driver/xml_output_test_support.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "tests/catalog/catalog_test_support.h"
#include "tests/components/tree_test_support.h"

namespace {

// The tests fill the repository through add(), hand the reporter a separate plan and compare the
// whole output. In these plans type 's' marks what is installed, 'u' ends up among the system
// packages (or the kernel ones) and 'b' among the build packages.
class PackagesReporterTest : public XmlOutputStateTest {
protected:

    // Packages live until the process ends, as the repository's do. Each
    // provides itself, as those read from a source do, so that obsoletes
    // find it; `extra` adds what it provides or obsoletes besides.
    Package* add(const std::string& name, const std::string& version, char kind, const std::string& arch,
                 long long size = 0, void (*extra)(Package*) = nullptr) {
        Package* p = new Package(name, version);
        p->setType(kind);
        p->setArch(arch);
        p->setFileSize(size);
        p->addProvide(p->selfProvide());
        // `extra` runs before addPackage, so the repository receives the package with its provides
        // and obsoletes already in place.
        if (extra) extra(p);
        repository.addPackage(p, nullptr);
        return p;
    }
    std::string put(const std::vector<Package*>& plan, bool xml) {
        // The global switch and the constructor argument are set from the same value, so the
        // reporter and the XML output code agree on the form.
        xmlOutput = xml;
        std::ostringstream out;
        PackagesReporter(&plan, &repository, xml).put(out);
        return out.str();
    }

    Repository repository;

private:
};

const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";

// Installs, upgrades (a newer version of an installed name, or the installed
// package itself), removals by obsoletes and by a dummy remover; a kernel.
TEST_F(PackagesReporterTest, PlanInTextAndXml) {
    // These three are installed but stay out of the plan. They appear in the report just through
    // what the plan does to them: libfoo is upgraded, oldmail is obsoleted and gone has a remover.
    add("libfoo", "1.0-1", 's', "amd64");
    add("oldmail", "2.0-1", 's', "amd64");
    add("gone", "1.0-1", 's', "amd64");
    // The same installed object goes into the plan again. The text form shows it as [U], the XML
    // form leaves it out.
    Package* zlib = add("zlib", "1.0-1", 's', "amd64");
    // The size is above 4294967295, the largest 32-bit value. Together with the 20 bytes of
    // newmail it gives the build list's total of 5000000020.
    Package* core = add("quarn-core", "12.0.18-1", 'b', "all", 5000000000LL);
    // An installed libfoo 1.0-1 makes this one an upgrade. Its 300 bytes are the whole total of
    // the system list, because the two removals there count 0 bytes.
    Package* libfoo = add("libfoo", "1.1-1", 'u', "amd64", 300);
    // It has type 'u' like libfoo but is reported in the kernel list with a total of its own, and
    // it brings the closing note of the text form. The lambda captures nothing, which is what lets
    // it convert to the plain function pointer that add() takes.
    Package* kernel = add("kernel-image", "6.1-1", 'u', "x86_64", 1000, [](Package* p) { p->addProvide("kernel"); });
    // The plan names newmail alone; the removal of oldmail in the report comes from this obsolete.
    Package* newmail = add("newmail", "3.0-1", 'b', "all", 20, [](Package* p) { p->addObsolete("oldmail"); });
    // The report shows the installed gone-1.0-1 with its own version and architecture, not the
    // dummy that stands in the plan.
    Package* remover = repository.addRemoverFor("gone");
    // The order is mixed on purpose: the text groups installs, upgrades and removals, sorts each
    // group by name and numbers straight through from 1 to 7. So kernel-image comes first although
    // it is fourth here.
    const std::vector<Package*> plan = {core, libfoo, remover, kernel, newmail, zlib};

    EXPECT_EQ("  1. [I] kernel-image-6.1-1.x86_64\n"
              "  2. [I] newmail-3.0-1.all\n"
              "  3. [I] quarn-core-12.0.18-1.all\n"
              "  4. [U] libfoo-1.1-1.amd64\n"
              "  5. [U] zlib-1.0-1.amd64\n"
              "  6. [R] gone-1.0-1.amd64\n"
              "  7. [R] oldmail-2.0-1.amd64\n"
              "Note: new kernel installation required\n",
              put(plan, false));

    // The installed zlib is nothing to do; the byte total passes 32 bits.
    EXPECT_EQ(declaration + R"(<mordival status="ok"><packages>)"
                  R"(<system_packages install_num="0" upgrade_num="1" remove_num="2" bytes="300">)"
                  R"(<package action="upgrade" name="libfoo" version="1.1" release="1" arch="amd64" size="300" />)"
                  R"(<package action="remove" name="gone" version="1.0" release="1" arch="amd64" size="0" />)"
                  R"(<package action="remove" name="oldmail" version="2.0" release="1" arch="amd64" size="0" />)"
                  R"(</system_packages>)"
                  R"(<kernel_packages install_num="1" bytes="1000">)"
                  R"(<package action="install" name="kernel-image" version="6.1" release="1" arch="x86_64" size="1000" />)"
                  R"(</kernel_packages>)"
                  R"(<build_packages install_num="2" upgrade_num="0" remove_num="0" bytes="5000000020">)"
                  R"(<package action="install" name="newmail" version="3.0" release="1" arch="all" size="20" />)"
                  R"(<package action="install" name="quarn-core" version="12.0.18" release="1" arch="all" size="5000000000" />)"
                  R"(</build_packages></packages></mordival>)" "\n",
              put(plan, true));
}

// Nothing to do, or only dummies whose names are not installed: the
// explanation line, and three empty lists.
TEST_F(PackagesReporterTest, EmptyPlans) {
    // Text and XML differ for an empty plan: the text explains itself in one sentence, while the
    // XML keeps its three lists with zero counts, so a reader of the document finds the same
    // elements as in a full plan.
    const std::string none = "No additional packages are required for installation of selected components.\n";
    const std::string emptyXml =
        declaration + R"(<mordival status="ok"><packages>)"
                      R"(<system_packages install_num="0" upgrade_num="0" remove_num="0" bytes="0" />)"
                      R"(<kernel_packages install_num="0" bytes="0" />)"
                      R"(<build_packages install_num="0" upgrade_num="0" remove_num="0" bytes="0" />)"
                      R"(</packages></mordival>)" "\n";
    EXPECT_EQ(none, put({}, false));
    EXPECT_EQ(emptyXml, put({}, true));
    // The plan is not empty here, but nothing named "not-installed" is in the repository as
    // installed, so there is no removal to report and the output equals that of the empty plan.
    const std::vector<Package*> dummies = {repository.addRemoverFor("not-installed")};
    EXPECT_EQ(none, put(dummies, false));
    EXPECT_EQ(emptyXml, put(dummies, true));
}

TEST_F(PackagesReporterTest, NoRepositoryIsAnError) {
    // The plan is empty but valid, and EmptyPlans shows that such a plan is accepted; what raises
    // the error is the null repository. The constructor and put() share one expression, so a throw
    // from either satisfies the check.
    const std::vector<Package*> plan;
    std::ostringstream out;
    EXPECT_ANY_THROW(PackagesReporter(&plan, nullptr, false).put(out));
}

// The summary lists the selected and the installed releases, and every
// component with what will happen to it; the error report keeps it, and the
// package plan under its own heading.
TEST(ToInstallReporter, ReleasesAndComponents) {
    using namespace catalog_test;
    TempDir dir;
    dir.write("products.inf3", vendorIndex({"quarn", "tilsem"}));
    // Q3 offers just a build for another vendor and architecture. It is neither installed nor
    // selected here, so the summary has no row for it, and the same goes for T1 of tilsem.
    dir.write("quarn.inf3", productFile("quarn", releaseHere("Q1", "12.0") + releaseHere("Q2", "12.5") +
                                                    R"(<release id="Q3" name="Release Q3" version="13.0" upgrade_allowed_from="0.1">
                                <build os_name="Linux" os_vendor="Nowhere" os_version="1" os_arch="z80"
                                       config="q3/build.inf3"/></release>)"));
    dir.write("tilsem.inf3", productFile("tilsem", releaseHere("T1", "1.0")));
    Installed system;
    // Version 12.0 matches release Q1, which makes Q1 the "Installed" row of the summary.
    // Selecting Q2 (12.5) below adds the "Selected" row with [update].
    system.install("quarn-core", "12.0-1");
    std::unique_ptr<BuildManager> catalog = loadCatalog(dir.path(), dir.path() + "target/");
    // The states come from comparing the catalog with the installed packages, so the package is
    // installed first and the summary is written afterwards.
    catalog->calculateReleaseStates(system.repository);
    catalog->selectRelease("quarn", "Q2");

    const BuildPtr build = tree_test::makeBuild("quarn");
    ComponentManager components;
    struct Row {
        const char* name;
        int mode;
        int selection;
        const char* installed;
    };
    // The selection outweighs the mode in the printed row: stats has mode UPGRADE but is marked
    // for removal and shows "R [X]" with [remove ]. An unselected component is left as it is: "L
    // [=]" when up to date, or "L [ ]" with a blank mode when it is not installed.
    const Row rows[] = {
        {"base", QmComponent::INSTALL, QmComponent::SELECTED, ""},
        {"web", QmComponent::UP2DATE, QmComponent::UNSELECTED, "12.5"},
        {"stats", QmComponent::UPGRADE, QmComponent::REMOVE, "12.0"},
        {"mail", QmComponent::INSTALL, QmComponent::UNSELECTED, ""},
    };
    for (const Row& row : rows) {
        auto c = std::make_shared<QmComponent>(build, row.name, std::string(row.name) + " component", "",
                                               std::vector<BuildInfKeyPackages>{});
        c->installMode = row.mode;
        c->selection = row.selection;
        // An empty installed version leaves the left side of the arrow blank, as in ' => 12.5' for
        // base and mail.
        c->installedVersion = row.installed;
        c->availableVersion = "12.5";
        components.addNode(c);
    }

    // The text is kept in a variable because it is compared twice: alone, and as a part of the
    // error report.
    const std::string summary =
        "==== Releases ======================\n"
        "Installed quarn           Q1              [up2date]\n"
        "Selected  quarn           Q2              [update]\n"
        "==== Components ====================\n"
        "chked component                mode      'from => to' versions (use only as a hint)"
        "                               description\n"
        "I [*] base                     [install] ' => 12.5'         "
        "                                                    - base component\n"
        "L [=] web                      [up2date] '12.5 => 12.5'     "
        "                                                    - web component\n"
        "R [X] stats                    [remove ] '12.0 => 12.5'     "
        "                                                    - stats component\n"
        "L [ ] mail                     [       ] ' => 12.5'         "
        "                                                    - mail component\n";
    std::ostringstream out;
    ToInstallReporter(catalog.get(), &components).put(out);
    EXPECT_EQ(summary, out.str());

    // Version 12.5-1 over the installed 12.0-1 turns the plan's single entry into an upgrade, [U].
    Package* core = new Package("quarn-core", "12.5-1");
    core->setType('b');
    core->setArch("all");
    system.repository.addPackage(core, nullptr);
    // The report functions are handed addresses of the catalog, the components and the repository,
    // so these must still exist when composeErrorReport runs.
    setReportComponents(catalog.get(), &components);
    setReportPackages({core}, &system.repository);
    const std::string report = composeErrorReport("header");
    // One search over the joined text proves the order as well: the package heading follows the
    // summary directly, and a closing rule follows the plan. What stands around this block is not
    // checked.
    EXPECT_NE(report.find(summary + "==== Packages ======================\n  1. [U] quarn-core-12.5-1.all\n"
                                    "===================================="),
              std::string::npos)
        << report;
}

}  // namespace
