// The component report of --show-components: one line per component in tree
// order, and with --show-options each component's own settings below it.

#include <gtest/gtest.h>

#include <sstream>

#include <tinyxml.h>

#include "components/ComponentManager.h"
#include "components/ParamManager.h"
#include "driver/ComponentsReporter.h"
#include "driver/Options.h"
#include "run/XmlOutput.h"
#include "tests/catalog/catalog_test_support.h"
#include "tests/components/tree_test_support.h"

namespace {

std::shared_ptr<QmComponent> component(const BuildPtr& build, const std::string& name, int mode) {
    auto c = std::make_shared<QmComponent>(build, name, name + " component", "",
                                           std::vector<BuildInfKeyPackages>{tree_test::keySet({name + "-pkg"})});
    c->installMode = mode;
    return c;
}

void loadSettings(ParamManager& params, QmComponent& owner, const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    ASSERT_NE(nullptr, document.RootElement()) << xml;
    params.loadSettings(&owner, document.RootElement());
}

TEST(ComponentsReporterText, ComponentsAndTheirOptions) {
    catalog_test::TempDir home;
    const BuildPtr build = tree_test::makeBuild("quarn");
    ComponentManager components;
    auto base = component(build, "base", QmComponent::INSTALL);
    auto longName = component(build, "a-component-named-long", QmComponent::UP2DATE);
    components.addNode(base);
    components.addNode(longName);
    ParamManager params(home.path());
    loadSettings(params, *base,
                 "<settings>"
                 "<setting id=\"fw\" type=\"boolean\" default-value=\"true\"><description>Firewall</description>"
                 "<setting id=\"ssh\" type=\"integer\" default-value=\"22\"><description>SSH port</description>"
                 "</setting></setting>"
                 "<setting id=\"db\" type=\"enum\"><description>Database</description>"
                 "<choice id=\"local\"><name>Here</name></choice><choice id=\"remote\"><name>Elsewhere</name>"
                 "<setting id=\"host\" type=\"string\"><description>Host</description></setting></choice></setting>"
                 "<setting id=\"pw\" type=\"password\"><description>Password</description></setting>"
                 "<setting id=\"secret\" type=\"hidden\" default-value=\"x\"/>"
                 "<group><description>Backups</description><setting id=\"keep\" type=\"boolean\">"
                 "<description>Keep</description></setting></group>"
                 "</settings>");
    loadSettings(params, *longName,
                 "<settings><setting id=\"other\" type=\"string\" default-value=\"o\"/></settings>");
    ASSERT_EQ("pw", params.params[2]->id);
    ASSERT_TRUE(params.params[2]->setValue("12345678"));

    Options& options = Options::instance();
    const bool showOptions = options.showOptions;
    const bool xml = xmlOutput;
    xmlOutput = false;
    options.showOptions = false;
    std::ostringstream plain;
    ComponentsReporter(nullptr, nullptr, &components, &params).put(plain);
    EXPECT_EQ("  base              [install] - base component\n"
              "  a-component-named-long[up2date] - a-component-named-long component\n",
              plain.str());

    options.showOptions = true;
    std::ostringstream withOptions;
    ComponentsReporter(nullptr, nullptr, &components, &params).put(withOptions);
    EXPECT_EQ("  base              [install] - base component\n"
              "    Option: fw - Firewall\n"
              "      Default: yes\n"
              "    For variant 'yes' following sub-options available:\n"
              "      Option: ssh - SSH port\n"
              "        Default: 22\n"
              "    Option: db - Database\n"
              "      local - Here\n"
              "      remote - Elsewhere\n"
              "    For variant 'remote' following sub-options available:\n"
              "      Option: host - Host\n"
              "    Option: pw - Password\n"
              "      Current: ********\n"
              "    === Backups ===\n"
              "      Option: keep - Keep\n"
              "  a-component-named-long[up2date] - a-component-named-long component\n"
              "    Option: other - \n"
              "      Default: o\n",
              withOptions.str());
    options.showOptions = showOptions;
    xmlOutput = xml;
}

}  // namespace
