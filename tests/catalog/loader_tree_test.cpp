// The build loader: the component tree it makes from the selected releases
// and their add-ons, what it copies onto the builds and hands to the sources,
// the installation types, and the loads it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "catalog/Build.h"
#include "catalog/BuildLoader.h"
#include "components/InstTypes.h"
#include "driver/Options.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "engine/Bootstrapper.h"
#include "sources/SourceConfig.h"
#include "sources/SourceQuarn.h"
#include "tests/catalog/loader_test_support.h"
#include "tests/common/log_test_support.h"

using namespace loader_test;

namespace {

// The log lines at every level, for the lines the loader promises.
class LoaderTree : public LogStateTest {
protected:
    // The base fixture sets itself up first, so the two levels assigned after it are the ones in
    // force while a test body runs.
    void SetUp() override {
        LogStateTest::SetUp();
        Log::mailLevel = 3;
        Log::stderrLevel = -1;
    }
    // Returns a copy of the text gathered so far. It keeps growing over the loads of one test, so
    // a line written in an early table case is still found after the loop has finished.
    std::string log() const { return Log::mailStream.str(); }
};

// The group block shared by two tests. Groups refer to components by name, so the body it is
// appended to has to declare a, b, c, m1 and m2 itself. With those present it gives g{a b n{c}}
// r(m1 m2!), where m2 is the default because of its attribute and the one switch rule leads from
// m1 to m2.
const char kGroups[] =
    "<component_groups>"
    "<group name=\"g\" description=\"G\"><component name=\"a\"/><component name=\"b\"/>"
    "<group name=\"n\"><component name=\"c\"/></group></group>"
    "<group type=\"radio\" name=\"r\" description=\"R\"><component name=\"m1\"/>"
    "<component name=\"m2\" default=\"true\"/><switch_rules><allow from=\"m1\" to=\"m2\"/></switch_rules></group>"
    "</component_groups>";

// Loads a one-release source per case and compares the whole tree, written as one line by
// treeShape, so a wrong order, a wrong nesting or a surplus node all show up in a single
// comparison.
TEST_F(LoaderTree, Shapes) {
    // The body goes inside the root element of the build description, and the shape is what
    // treeShape must return for it. In the first case d belongs to no group and so leads the line,
    // although the groups take all the other components. In the third, c is named just inside a
    // radio group's nested group, which is not read, so c stays an ungrouped component in front of
    // r.
    const struct {
        const char* what;
        std::string body;
        const char* shape;
    } cases[] = {
        {"ungrouped components first, then the groups in their order",
         component("d") + component("a") + component("b") + component("c") + component("m1") + component("m2") +
             kGroups,
         "d g{a b n{c}} r(m1 m2!)"},
        {"a top-level group without members is dropped, a nested one stays",
         component("a") +
             "<component_groups><group name=\"empty\"><component name=\"zz\"/></group>"
             "<group name=\"outer\"><component name=\"a\"/><group name=\"inner\"><component name=\"zz\"/>"
             "</group></group></component_groups>",
         "outer{a inner{}}"},
        {"a radio group reads no nested group",
         component("c") + component("m1") +
             "<component_groups><group type=\"radio\" name=\"r\"><component name=\"m1\"/>"
             "<group name=\"n\"><component name=\"c\"/></group></group></component_groups>",
         "c r(m1)"},
        {"a component of another environment is skipped; a second entry of a name too",
         component("a") + component("other", "environment=\"zz-elsewhere\"") + component("a") + component("b"),
         "a b"},
        {"the brindlepage component stays without the brindlepage product", component("brindlepage"),
         "brindlepage"},
    };
    // A new source per case gives it its own directories, repository and tree, so nothing from an
    // earlier case can enter the shape.
    for (const auto& c : cases) {
        UpdateSource source;
        source.release("R1", "1.0", c.body);
        source.read({"R1"});
        source.load();
        EXPECT_EQ(c.shape, treeShape(source.components->nodes)) << c.what;
    }
    // These lines come from cases inside the loop: the first two from the case with the foreign
    // environment and the repeated a, the third from the dropped group whose one member, zz, was
    // never declared.
    EXPECT_NE(std::string::npos, log().find("Skip component other because incompatible environment"));
    EXPECT_NE(std::string::npos, log().find("Skip component a - it is already come from <include> product"));
    EXPECT_NE(std::string::npos,
              log().find("Components grouping warning: unable to find component with name zz for group 'empty'"));
}

// Checks what the tree's text form cannot show: the switch rules of a radio group and the link
// from its members back to it.
TEST_F(LoaderTree, RadioGroupMembersKeepTheirSwitchRules) {
    UpdateSource source;
    source.release("R1", "1.0", component("a") + component("b") + component("c") + component("m1") +
                                    component("m2") + kGroups);
    source.read({"R1"});
    source.load();
    // All components here are grouped and r is the last group in kGroups, so the radio group is
    // the last top-level node.
    auto* radio = dynamic_cast<QmRadioGroup*>(source.components->nodes.back().get());
    ASSERT_NE(nullptr, radio);
    // The flag records that rules were given, and the list holds them as from/to pairs. The pair
    // m1, m2 permits that direction and says nothing of the way back.
    EXPECT_TRUE(radio->switchRules);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"m1", "m2"}}), radio->allowedSwitches);
    // The operator call yields the raw pointer behind the member's group handle, which can then be
    // compared with the node found in the tree.
    for (QmComponent* member : radio->members) EXPECT_EQ(radio, member->group.operator->());
}

// One release, one ordinary add-on and one lazy add-on, followed through the tree, the guards, the
// source list and the packages. The test selects R1 alone; the add-ons come along because their
// compatibility range, 1.0 to 9.9, includes its version.
TEST_F(LoaderTree, AddonsAttachAndLazyAddonsKeepTheirOwnSource) {
    UpdateSource source;
    source.release("R1", "1.0", component("base", "", package("base-p")) + component("web"));
    source.addon("ext", false, component("web", "", package("web-new")) + component("x"));
    source.addon("fw", true, component("fw", "", package("fw-p")));
    source.read({"R1"});
    source.load();

    // The add-on's web replaces the release's at its place.
    EXPECT_EQ("base web x fw~", treeShape(source.components->nodes));
    EXPECT_NE(std::string::npos, log().find("Overwrite component web with component from <include>"));
    // Position 1 is where the release's own web stood. The build's config path tells the two
    // apart, since the replacement carries the description of ext.
    auto* web = dynamic_cast<QmComponent*>(source.components->nodes[1].get());
    EXPECT_EQ("ext/build.inf3", web->build->config);
    EXPECT_EQ("quarn", web->productId());  // the add-on's build belongs to the release now

    // Three descriptions fetched and guarded; distribution sources for the
    // release and the ordinary add-on only.
    EXPECT_EQ(3u, source.guards.size());
    // Counts the sources by their dynamic type. The lazy kind is tested before the plain
    // SourceConfig and excludes it, so that a lazy add-on's source cannot be counted as both.
    int distribution = 0, lazy = 0, config = 0;
    for (const auto& s : source.sources->sources) {
        if (dynamic_cast<SourceDistQuarn*>(s.get())) ++distribution;
        if (dynamic_cast<SourceConfigLazyAddon*>(s.get())) ++lazy;
        else if (dynamic_cast<SourceConfig*>(s.get())) ++config;
    }
    // The two distribution sources belong to R1 and ext. The fw add-on adds none and has the lazy
    // source instead, while a single plain config source covers the rest.
    EXPECT_EQ(2, distribution);
    EXPECT_EQ(1, lazy);
    EXPECT_EQ(1, config);

    // Each component's packages came with the source of its build.
    for (Package* p : source.repository.pkgList) {
        // The name is put into a std::string so that the comparisons below compare text and not
        // pointers.
        const std::string name = p->name();
        Source* origin = p->source();
        // The lazy source leads back to its add-on through a weak handle, so the package can be
        // traced to the description it was read from.
        if (name == "fw-p") {
            auto* lazySource = dynamic_cast<SourceConfigLazyAddon*>(origin);
            ASSERT_NE(nullptr, lazySource);
            EXPECT_EQ("fw/build.inf3", lazySource->getAddon().lock()->config);
        } else if (name == "base-p" || name == "web-new") {
            // Both packages must come from a config source that is not the lazy kind, whether the
            // release (base-p) or the ordinary add-on (web-new) brought them.
            EXPECT_TRUE(dynamic_cast<SourceConfig*>(origin) && !dynamic_cast<SourceConfigLazyAddon*>(origin))
                << name;
        }
    }
}

// Checks which installation types a product ends up with on a clean install, and that an update
// leaves it without an entry.
TEST_F(LoaderTree, InstallationTypes) {
    // The expected text lists name/kind in order. Declared types have kind 0, the added Full has 1
    // and the added Custom has 2. A declared "Full" keeps the added one out, but "full" does not,
    // so that check minds case. Custom is added even when the description declares a type of that
    // name, which gives Custom/0 and Custom/2 in one list.
    const struct {
        const char* declared;
        const char* types;
    } cases[] = {
        {"", "Full/1 Custom/2"},
        {"<type name=\"Basic\" description=\"B\"><component>a</component></type>"
         "<type name=\"Full\" description=\"F\"><component>a</component></type>",
         "Basic/0 Full/0 Custom/2"},
        {"<type name=\"full\"><component>a</component></type>", "full/0 Full/1 Custom/2"},
        {"<type name=\"Custom\"><component>a</component></type>", "Custom/0 Full/1 Custom/2"},
    };
    for (const auto& c : cases) {
        UpdateSource source;
        // For the first case this leaves an empty installation_types element, which still yields
        // Full and Custom.
        source.release("R1", "1.0", component("a") + "<installation_types>" + c.declared + "</installation_types>");
        source.read({"R1"});
        source.load();
        // The lookup goes by product id and throws for an id it does not know, as the last check
        // of this test shows. The product's name comes from the catalog.
        const ProductInstTypes& product = source.components->findInstallTypes("quarn");
        EXPECT_EQ("Quarn", product.productName);
        std::string types;
        for (const InstType& t : product.types) types += (types.empty() ? "" : " ") + t.name + "/" + std::to_string(t.kind);
        EXPECT_EQ(c.types, types) << c.declared;
        // Unlike the check made when Full is added, this lookup ignores case.
        EXPECT_EQ("Custom", product.findInstallType("CUSTOM").name);
    }

    // An update adds no installation types.
    UpdateSource update;
    update.release("R1", "1.0", component("a"));
    // The product's key package is quarn-core, so this entry makes it count as installed. Version
    // 0.5 lies above the release's upgrade floor of 0.1 and below its 1.0, which makes R1 an
    // update.
    Package* installed = new Package("quarn-core", "0.5");  // packages live until the process ends
    installed->setType('s');
    // The package has to be in the repository before read(), because read() calculates the release
    // states from it.
    update.repository.addPackage(installed, nullptr);
    update.read({"R1"});
    // Stops here if R1 is not an update, since the lookup below would then be testing another
    // situation.
    ASSERT_EQ(Release::MODE_UPDATE, update.catalog->findReleaseById("R1")->updateMode());
    update.load();
    EXPECT_NE(std::string::npos,
              catalog_test::errorText([&] { update.components->findInstallTypes("quarn"); })
                  .find("InstTypes data: can't get product by id='quarn'"));
}

// Follows attributes and elements of one description to the objects that hold them after the load:
// the build, its component, the parameters and the package source.
TEST_F(LoaderTree, BuildsAndComponentsGetTheirFields) {
    Options& options = Options::instance();
    // Options is a single instance shared by the process, so the value is kept and put back at the
    // end for the tests that follow.
    const bool showHidden = options.showHiddenComponents;
    for (const bool show : {false, true}) {
        // Has to be set before the load, because the hidden flag is fixed while the component is
        // being made.
        options.showHiddenComponents = show;
        UpdateSource source;
        source.release(
            "R1", "1.0",
            "<product id=\"quarn\"><release id=\"R1\" parameters_file=\"/etc/quarn/params\"/></product>"
            "<gpg_public_key>KEY</gpg_public_key>"
            "<bootstrapper>" + package("boot") +
                "<action sequence=\"s\" stage=\"pre\" operation=\"install\" exec-cmd=\"true\"/></bootstrapper>"
                "<examine scope=\"install\" name=\"e\" script=\"e.sh\"/>" +
                component("base", "hidden=\"true\" classes=\"web,mail\"",
                          "<requires>x</requires><examine scope=\"install\" name=\"c\" script=\"c.sh\"/>" +
                              package("base-p", "<settings><setting id=\"port\" type=\"integer\"/></settings>")),
            "os_release_name=\"bookworm\" gpgcheck=\"yes\" uninstall_support=\"yes\"");
        source.read({"R1"});
        // errorText gives an empty string when nothing is thrown. A failed load therefore shows
        // its message in the test output instead of ending the test as a bare exception.
        ASSERT_EQ("", catalog_test::errorText([&] { source.load(); }));

        // Taken from the catalog and not from the tree, to show that the loader fills in the build
        // objects the catalog already holds.
        const BuildPtr build = source.catalog->findReleaseById("R1")->builds.front();
        ASSERT_TRUE(build->inf);
        // Five fields joined into one text, so a mismatch shows them all at once. The two "yes"
        // attributes must read as 1.
        EXPECT_EQ("bookworm|/etc/quarn/params|1|KEY|1",
                  build->os_release_name + "|" + build->parametersFile + "|" + std::to_string(build->gpgcheck) + "|" +
                      build->gpgPublicKey + "|" + std::to_string(build->uninstallSupport));
        // The script directory is the directory part of the build's config path, with its slash:
        // R1/build.inf3 gives R1/.
        ASSERT_EQ(1u, build->examine.size());
        EXPECT_EQ("R1/", build->examine[0].script_dir);
        ASSERT_EQ(1u, build->bootstrapperPackages.size());
        EXPECT_STREQ("boot", build->bootstrapperPackages[0]->name());
        EXPECT_EQ(1u, build->bootstrapperActions.size());
        // The parameters file is asked for by component, although the description states it for
        // the release.
        EXPECT_EQ("/etc/quarn/params", source.params->parametersFileOf(
                                           *dynamic_cast<QmComponent*>(source.components->nodes[0].get())));

        auto* base = dynamic_cast<QmComponent*>(source.components->nodes[0].get());
        ASSERT_NE(nullptr, base);
        // The description says hidden="true". With the option off the component stays hidden; with
        // it on the flag is cleared.
        EXPECT_EQ(!show, base->hidden);
        EXPECT_EQ(std::vector<std::string>{"x"}, base->requires);
        // The attribute "web,mail" is split at the comma into a set, so the order in which the
        // classes were written is lost.
        EXPECT_EQ((std::set<std::string>{"mail", "web"}), base->classes);
        ASSERT_EQ(1u, base->examine.size());
        EXPECT_EQ("R1/", base->examine[0].script_dir);
        // The single setting sits inside the package base-p and still arrives in the one list of
        // parameters.
        ASSERT_EQ(1u, source.params->params.size());
        EXPECT_EQ("port", source.params->params[0]->id);
        // The description's gpgcheck reaches the build's main package source.
        auto* main = dynamic_cast<SourceDistQuarn*>(source.sources->sources[1].get());
        // The cast depends on the order in which sources were registered: the distribution source
        // stands at index 1. Stop here if that changes, as the checks below read through the
        // pointer.
        ASSERT_NE(nullptr, main);
        EXPECT_TRUE(main->gpgCheck);
        EXPECT_EQ("KEY", main->gpgKey);
        EXPECT_EQ("R1", main->releaseId);
    }
    options.showHiddenComponents = showHidden;
}

// Two releases of one product are loaded together, to show which options are replaced by the later
// build and which are gathered from both.
TEST_F(LoaderTree, BuildOptionsReachTheSourcesAndTheTree) {
    UpdateSource source;
    source.release("R1", "1.0",
                   component("base") + component("web") +
                       "<updates updates_dir=\"up\"><package name=\"port1\"><option name=\"o\" value=\"1\"/>"
                       "</package></updates>"
                       "<diskspace><directory_use path=\"/opt\" value=\"3000000M\"/></diskspace>"
                       "<removable_packages><package name=\"old\"/></removable_packages>"
                       "<force_remove_packages><package name=\"f\"/><package name=\"f\"/></force_remove_packages>"
                       "<preferred_packages><package name=\"loader-pref\"/></preferred_packages>"
                       "<yum source=\"yum-a\" minimal_version=\"3.2\"/>",
                   "repodata=\"yes\" ez-template-prefix=\"p\" ez-template-suffix=\"s1\"");
    // Declares the same template suffix as R1, which is accepted; a different one is refused, as
    // ReleaseFailuresNameTheRelease shows. It has no template prefix, so its component gets the
    // default one.
    source.release("R2", "2.0",
                   component("other") + "<yum source=\"yum-b\" minimal_version=\"3.4\"/><updates updates_dir=\"up2\"/>"
                                        "<diskspace><directory_use path=\"/opt\" value=\"1\"/></diskspace>",
                   "ez-template-suffix=\"s1\"");
    source.read({"R1", "R2"});
    source.load();

    const SourceManager& s = *source.sources;
    // The last loaded build's archive, beside its description.
    EXPECT_EQ(source.fetcher->mirrors.front() + "R2/up2/ports.tgz", s.portsArchive);
    // Source and minimal version both come from R2's element; neither yum-a nor 3.2 is mixed in.
    EXPECT_EQ("yum-b|3.4", s.yumSource + "|" + s.yumMinimalVersion);
    EXPECT_TRUE(s.nativePackageManagers);
    // The package is named twice in R1's description and kept once.
    EXPECT_EQ(std::vector<std::string>{"f"}, s.portsConfig->forceRemovePackages);
    // R1's port option survives although the archive path above is now that of R2.
    EXPECT_EQ(1u, s.portsConfig->portOptions.count("port1"));
    EXPECT_EQ("s1", s.portsConfig->osTemplateName);
    EXPECT_EQ(1u, preferredPackages.count("loader-pref"));
    // 64-bit amounts, added up per directory.
    EXPECT_EQ(3000001LL * 1024, source.components->requiredSpace.at("/opt"));
    EXPECT_EQ(1u, source.repository.removers.count("old"));

    auto* base = dynamic_cast<QmComponent*>(source.components->nodes[0].get());
    auto* web = dynamic_cast<QmComponent*>(source.components->nodes[1].get());
    auto* other = dynamic_cast<QmComponent*>(source.components->nodes[2].get());
    // The component called base gets the bare prefix, others get prefix-name: p for base, p-web
    // for web. R2 gave no prefix, so other becomes quarn8-other.
    EXPECT_EQ(std::vector<std::string>{"p"}, base->eztemplates);
    EXPECT_EQ(std::vector<std::string>{"p-web"}, web->eztemplates);
    EXPECT_EQ(std::vector<std::string>{"quarn8-other"}, other->eztemplates);
}

// Loads a good release followed by one the loader refuses, and checks that the exception carries
// the reason, its class and the release it happened in.
TEST_F(LoaderTree, ReleaseFailuresNameTheRelease) {
    // The expected message is part of the exception's text, and cls is the error class it must
    // carry. The include is the one case here with class 0.
    const struct {
        const char* what;
        std::string body;
        std::string rootAttributes;
        const char* message;
        int cls;
    } cases[] = {
        {"an include", component("a") + "<include config=\"other.inf3\"/>", "",
         "  included components inside .build.inf3 temporary not supported", 0},
        {"a second OS template name", component("b"), "ez-template-suffix=\"s2\"",
         "OS template name is already defined as s1 (try set name s2)", 1},
        {"a bad description", "<component description=\"x\"/>", "", "The attribute name was not found.", 1},
        {"a bad setting", component("c", "", package("c-p", "<settings><setting id=\"x\" type=\"nope\"/></settings>")),
         "", "Unsupported 'setting type' in config: nope", 1},
    };
    for (const auto& c : cases) {
        UpdateSource source;
        // Loads without trouble and sets the template suffix to s1, which the second case needs in
        // order to clash with its s2.
        source.release("R1", "1.0", component("first"), "ez-template-suffix=\"s1\"");
        source.release("R2", "2.0", c.body, c.rootAttributes);
        // The included file really exists, so the include case cannot fail merely because a file
        // is absent.
        source.dir.write("other.inf3", "<build/>");
        source.read({"R1", "R2"});
        try {
            // The walk throws out of load() before it reaches the commit, which is why the tree is
            // still empty below.
            source.load();
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const BuildLoader::ErrLoadRelease& e) {
            EXPECT_NE(std::string::npos, e.text().find(c.message)) << c.what << ": " << e.text();
            EXPECT_EQ(c.cls, e.cls) << c.what;
            // The exception holds the release weakly; once locked it must be the very object in
            // the catalog, not a copy.
            EXPECT_EQ(source.catalog->findReleaseById("R2"), e.release.lock()) << c.what;
        }
        EXPECT_NE(std::string::npos, log().find("Warning: BuildLoader finish with unsuccess."));
        // What the first release brought stays; nothing reached the tree.
        EXPECT_TRUE(source.components->nodes.empty());
        // One guard per release: the description of R2 had been fetched and guarded before its
        // content was refused.
        EXPECT_EQ(2u, source.guards.size());
    }
}

// The release is selected although none of its builds fits the running system, so the walk has to
// report it. That failure has its own class, 2.
TEST_F(LoaderTree, ReleaseWithoutBuildForThisSystem) {
    UpdateSource source;
    source.release("R1", "1.0", component("a"), "",
                   "os_name=\"Linux\" os_vendor=\"NoSuchVendor\" os_version=\"1\" os_arch=\"x86_64\"");
    source.read({"R1"});
    try {
        source.load();
        ADD_FAILURE() << "loaded";
    } catch (const BuildLoader::ErrLoadRelease& e) {
        EXPECT_EQ(2, e.cls);
        // The expected text is looked up by its key, so rewording the message does not break the
        // test.
        EXPECT_NE(std::string::npos, e.text().find(Messages::get("err_rel_notsupp")));
    }
}

// An empty selection is no error: the walk and the commit both run through, no description is
// fetched, and the log says why the tree is empty.
TEST_F(LoaderTree, NothingSelected) {
    UpdateSource source;
    source.release("R1", "1.0", component("a"));
    source.read({});
    source.load();
    EXPECT_TRUE(source.components->nodes.empty());
    EXPECT_TRUE(source.guards.empty());
    EXPECT_NE(std::string::npos, log().find("Warning: no any release selected!"));
    EXPECT_NE(std::string::npos, log().find("BuildLoader: 0 releases processed"));
}

}  // namespace

namespace {

// The demo update source as the loader sees it, with stand-ins for the
// values its build script fills in (digests, sizes, build times).
void copyDemo(const std::string& from, const std::string& to) {
    // Copies first and edits the copy, so the demo itself is untouched. The target must not exist
    // yet, or cp would put the directory inside it. Digests need their own expression, as the 5 in
    // "md5" is not matched by the [a-z]* of the general one; they become 32 zeros, other
    // placeholders a single 0.
    const std::string command = "cp -R '" + from + "' '" + to + "' && find '" + to +
                                "' -name '*.inf3' -exec sed -i -e 's/@md5:[a-z0-9-]*@/" + std::string(32, '0') +
                                "/g' -e 's/@[a-z]*:[a-z0-9-]*@/0/g' {} +";
    ASSERT_EQ(0, std::system(command.c_str())) << command;
}

// Runs the complete path by hand, without UpdateSource, over the demo's own catalog.
TEST_F(LoaderTree, DemoSourceLoadsIntoItsTree) {
    // The version is compared by its first two characters, so 12 and 12.5 both go on while 11 is
    // skipped.
    const Opsys os = Opsys::instance();
    if (os.vendor() != "Debian" || os.arch() != "x86_64" || os.version().compare(0, 2, "12") != 0)
        GTEST_SKIP() << "the demo's builds are for Debian 12 on x86_64";
    TempDir work, target, home;
    copyDemo(catalog_test::demoDir(), work.path() + "demo");
    FileFetcher fetcher(work.path() + "demo/", target.path());
    fetcher.quiet = true;
    BuildManager catalog(fetcher, "products.inf3");
    Repository repository;
    // The repository is empty, so the release is a clean install, and the installation types
    // checked below get added.
    catalog.calculateReleaseStates(repository);
    catalog.selectRelease("quarn", "QUARN_12_0_18");

    ComponentManager components;
    SourceManager sources(&repository);
    ParamManager params(home.path());
    MicroUpdateManager patches(&fetcher, &components);
    BuildLoader::guards_t guards;
    {
        // The loader works on the objects declared before this block and is gone when the block
        // ends; what the checks read is what it left in them.
        BuildLoader loader(repository, components, fetcher, sources, params, patches, guards);
        catalog.accept(loader);
        loader.commit();
    }
    // sitebuilder is the panel extension the build offers through its feed.
    EXPECT_EQ("base web sitebuilder extras firewall~ mail(mail-lite! mail-full) "
              "tools{backup stats languages{lang-de lang-fr}}",
              treeShape(components.nodes));
    // Compares the names in their order and leaves the kinds aside. The lambda is called on the
    // spot to join them.
    EXPECT_EQ("Typical Minimal Full Custom", [&] {
        std::string names;
        for (const InstType& t : components.findInstallTypes("quarn").types) names += (names.empty() ? "" : " ") + t.name;
        return names;
    }());
    // Every setting type of the demo's base component.
    std::set<std::string> types;
    // A local struct cannot use the function's own variables, so the set is handed in by pointer
    // before the walk starts.
    struct TypeCollector : ParamManager::Visitor {
        std::set<std::string>* types;
        void visit(const ParamPtr& param) override { types->insert(param->getType()); }
    } collector;
    collector.types = &types;
    params.accept(collector);
    // A set, so several settings of one type count once and their order does not matter.
    EXPECT_EQ((std::set<std::string>{"integer", "boolean", "string", "password", "float", "email", "domain-name",
                                     "host-name", "static-text", "__type_hidden__tei9Rae9__", "enum", "path", "url",
                                     "__group_no_type__doh1Oolo__"}),
              types);
    // 120M for this directory, held as 120 * 1024 = 122880.
    EXPECT_EQ(120LL * 1024, components.requiredSpace.at("/opt/qsd"));
}

}  // namespace
