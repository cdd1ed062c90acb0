// The back end's component documents: the component tree of the component
// pages, the notice of what the dependencies add, remove or find in
// conflict, and the settings of the settings page. A build description may
// hold tens of thousands of components and settings; each is put in its
// place without a walk over the others (such a walk took minutes for a
// hundred thousand).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "common/checked_pointer.h"
#include "components/ComponentsChangeset.h"
#include "components/ParamManager.h"
#include "tests/components/tree_test_support.h"
#include "web/backend/BackendProtocol.h"

namespace {

// More than any real build has; a walk over the siblings for each of them
// would take minutes, a lookup takes a fraction of a second.
constexpr std::size_t kMany = 100000;

std::string attribute(const TiXmlElement* e, const char* name) {
    const char* value = e ? e->Attribute(name) : nullptr;
    return value ? value : "";
}

class ProtocolComponentsTest : public tree_test::TreeTest {
protected:
    // A debug line for each of so many settings would cost more than the
    // rest of the test.
    void SetUp() override {
        TreeTest::SetUp();
        Log::fileLevel = 2;
    }

    TiXmlElement* reply() {
        TiXmlElement* root = protocol.reply().RootElement();
        EXPECT_NE(root, nullptr);
        return root;
    }

    BackendProtocol protocol;
};

// Each group holds its own component, in the order they came, also when
// many groups stand side by side, and a group inside a group holds its own.
TEST_F(ProtocolComponentsTest, EveryComponentIsSentInItsOwnGroup) {
    ComponentManager manager;
    for (std::size_t i = 0; i < kMany; ++i) {
        const std::string n = std::to_string(i);
        manager.addNode(subGroup("g" + n, {component("c" + n, QmComponent::INSTALL)}));
    }
    auto inner = subGroup("inner", {component("deep", QmComponent::INSTALL)});
    manager.addNode(subGroup("outer", {component("shallow", QmComponent::INSTALL), inner}));
    protocol.newReply();
    protocol.sendComponents(&manager, {});

    TiXmlElement* components = reply()->FirstChildElement("products")->FirstChildElement("product")->FirstChildElement(
        "components");
    ASSERT_NE(components, nullptr);
    std::size_t groups = 0;
    std::size_t misplaced = 0;
    for (TiXmlElement* g = components->FirstChildElement("group"); g && groups < kMany;
         g = g->NextSiblingElement("group"), ++groups) {
        const TiXmlElement* c = g->FirstChildElement("component");
        if (attribute(g, "name") != "g" + std::to_string(groups) || attribute(c, "id") != "c" + std::to_string(groups) ||
            c->NextSiblingElement())
            ++misplaced;
    }
    EXPECT_EQ(groups, kMany);
    EXPECT_EQ(misplaced, 0u);

    TiXmlElement* outer = components->LastChild()->ToElement();
    ASSERT_STREQ(outer->Attribute("name"), "outer");
    EXPECT_STREQ(outer->FirstChildElement("component")->Attribute("id"), "shallow");
    const TiXmlElement* nested = outer->FirstChildElement("group");
    ASSERT_NE(nested, nullptr);
    EXPECT_STREQ(nested->Attribute("name"), "inner");
    EXPECT_STREQ(nested->FirstChildElement("component")->Attribute("id"), "deep");
    EXPECT_EQ(nested->FirstChildElement("component")->NextSiblingElement(), nullptr);
}

// The notice names each component once: what the dependencies add or
// remove (not what was asked for), then what is in conflict and not named
// yet; two components of one name are one entry.
TEST_F(ProtocolComponentsTest, TheDependenciesNoticeNamesEachComponentOnce) {
    ComponentManager manager;
    ComponentsChangeset changeset;
    std::vector<std::shared_ptr<QmComponent>> pulled;
    for (std::size_t i = 0; i < kMany; ++i) {
        pulled.push_back(component("c" + std::to_string(i), QmComponent::INSTALL));
        changeset.setChange(pulled.back().get(), ComponentsChangeset::REQ_INSTALL);
        manager.addNode(pulled.back());
    }
    auto asked = component("asked", QmComponent::INSTALL);
    auto gone = component("gone", QmComponent::UP2DATE);
    auto again = component("c0", QmComponent::INSTALL);  // another of a name already named
    auto clash = component("clash", QmComponent::INSTALL);
    for (const auto& c : {asked, gone, again, clash}) manager.addNode(c);
    changeset.setChange(asked.get(), ComponentsChangeset::REQ_INSTALL);
    changeset.addRequested("asked");
    changeset.setChange(gone.get(), ComponentsChangeset::REQ_REMOVE);
    changeset.setChange(again.get(), ComponentsChangeset::REQ_REMOVE);
    changeset.addConflict("clash");
    changeset.addConflict("gone");
    protocol.newReply();
    protocol.sendComponentsDependenciesInfo(&manager, changeset);

    const TiXmlElement* info = reply()->FirstChildElement("dependencies_info");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> entries;
    std::size_t wrong = 0;
    for (const TiXmlElement* e = info->FirstChildElement("component"); e; e = e->NextSiblingElement("component")) {
        const std::string id = attribute(e, "id");
        if (entries.size() < kMany && (id != "c" + std::to_string(entries.size()) || attribute(e, "type") != "install"))
            ++wrong;
        entries.push_back(id + ":" + attribute(e, "type"));
    }
    EXPECT_EQ(wrong, 0u);
    ASSERT_EQ(entries.size(), kMany + 2);
    EXPECT_EQ(entries[kMany], "gone:remove");
    EXPECT_EQ(entries[kMany + 1], "clash:conflict");
}

// The element's child elements as "name:id" (just "name" without an id),
// each followed by its own children in brackets.
std::string outline(const TiXmlElement* e) {
    std::string text;
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (c->ValueStr() == "name" || c->ValueStr() == "description" || c->ValueStr() == "error-message") continue;
        text += c->ValueStr() + (c->Attribute("id") ? ":" + attribute(c, "id") : "");
        const std::string inner = outline(c);
        if (!inner.empty()) text += "[" + inner + "]";
        text += " ";
    }
    return text;
}

// Each setting is sent within its component, group, check box or choice:
// also with many components of one setting each, and many groups and many
// check boxes with their dependent settings side by side in one component.
TEST_F(ProtocolComponentsTest, EverySettingIsSentInItsPlace) {
    const std::string setting = "<setting type='string'><name>n</name></setting>";
    auto withId = [&](const std::string& id) { return setting.substr(0, 8) + " id='" + id + "'" + setting.substr(8); };
    std::vector<std::pair<std::string, std::string>> descriptions;  // component, settings
    for (std::size_t i = 0; i < kMany; ++i) descriptions.emplace_back("c" + std::to_string(i), withId("s" + std::to_string(i)));
    std::string wide;
    for (std::size_t i = 0; i < kMany / 2; ++i) {
        const std::string n = std::to_string(i);
        wide += "<group><description>g</description>" + withId("g" + n) + "</group>";
        wide += "<setting id='b" + n + "' type='boolean'><name>b</name>" + withId("d" + n) + "</setting>";
    }
    wide += "<setting id='e' type='enum'><name>e</name><choice id='x'><name>x</name>" + withId("ex") +
            "</choice><choice id='y'><name>y</name></choice></setting>";
    descriptions.emplace_back("wide", wide);

    ParamManager params(dir);
    std::vector<std::shared_ptr<QmComponent>> owners;
    std::vector<TiXmlDocument> documents(descriptions.size());
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        owners.push_back(component(descriptions[i].first, QmComponent::INSTALL));
        owners.back()->selection = QmComponent::SELECTED;
        documents[i].Parse(("<settings>" + descriptions[i].second + "</settings>").c_str());
        params.loadSettings(checked_pointer<QmComponent>(owners.back().get()), documents[i].RootElement());
    }
    protocol.newReply();
    protocol.sendComponentParams(&params);

    const TiXmlElement* components =
        reply()->FirstChildElement("products")->FirstChildElement("product")->FirstChildElement("components");
    ASSERT_NE(components, nullptr);
    std::size_t sent = 0;
    std::size_t misplaced = 0;
    const TiXmlElement* c = components->FirstChildElement("component");
    for (; c && sent < kMany; c = c->NextSiblingElement("component"), ++sent)
        if (attribute(c, "id") != "c" + std::to_string(sent) ||
            outline(c) != "settings[setting:s" + std::to_string(sent) + " ] ")
            ++misplaced;
    EXPECT_EQ(sent, kMany);
    EXPECT_EQ(misplaced, 0u);

    ASSERT_NE(c, nullptr);
    EXPECT_EQ(attribute(c, "id"), "wide");
    // The component's settings one after the other, each as outline() writes it.
    const TiXmlElement* e = c->FirstChildElement("settings")->FirstChildElement();
    auto next = [&] {
        if (!e) return std::string("(none) ");
        std::string text = e->ValueStr() + (e->Attribute("id") ? ":" + attribute(e, "id") : "") + "[" + outline(e) + "] ";
        e = e->NextSiblingElement();
        return text;
    };
    for (std::size_t i = 0; i < kMany / 2; ++i) {
        const std::string n = std::to_string(i);
        std::string pair = next();
        pair += next();
        if (pair != "group[setting:g" + n + " ] setting:b" + n + "[settings[setting:d" + n + " ] ] ") {
            if (misplaced == 0) ADD_FAILURE() << pair;
            ++misplaced;
        }
    }
    EXPECT_EQ(misplaced, 0u);
    EXPECT_EQ(next(), "setting:e[choice:x[settings[setting:ex ] ] choice:y ] ");
    EXPECT_EQ(e, nullptr);
}

}  // namespace
