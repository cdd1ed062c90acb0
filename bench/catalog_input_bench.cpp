// What the installer does with a catalog and its build descriptions after
// reading them: walks of the component tree, dependency resolution, release
// filters and the mirror's walk of included descriptions, each fed input of
// size n and 8n in the shape that costs it most; prints both times and their
// ratio (about 8 for work linear in its input, 64 for quadratic work).
//
//     catalog_input_bench [scale]     scale multiplies every n (default 1)
//
// Run on demand; prints one line per row. Only the work after the input is
// in memory is timed, not the making of the input.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/input_growth.h"
#include "catalog/Build.h"
#include "catalog/BuildManager.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "components/ComponentManager.h"
#include "components/QmComponent.h"
#include "components/QmRadioGroup.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/FileFetcher.h"
#include "sources/Mirror.h"
#include "sources/gunzip.h"

namespace {

using input_growth::Prepare;
using input_growth::Row;
using input_growth::repeated;

// A build of release 1.0 of product "p" for the running system, and the
// release (a build holds its release weakly).
struct Tree {
    Tree() {
        auto product = std::make_shared<Product>();
        product->id = "p";
        product->name = "P";
        product->keypackages = {{"p-release"}};
        release = std::make_shared<Release>(product, "p-1", "P 1", "1.0", "0.1");
        const Opsys os = Opsys::instance();
        build = std::make_shared<Build>(release, os.name(), os.vendor(), os.version(), os.arch(), "", "", "p/b.inf3",
                                        false);
        release->addBuild(build);
    }
    ReleasePtr release;
    BuildPtr build;
    ComponentManager manager;

    std::shared_ptr<QmComponent> component(const std::string& name, int mode, int selection) {
        auto c = std::make_shared<QmComponent>(build, name, name, "", std::vector<BuildInfKeyPackages>());
        c->installMode = mode;
        c->selection = selection;
        return c;
    }
};

// One radio group: the installed member first, then n members it may be
// switched to (a rule each), then n it may not.
std::function<void()> switchRules(std::size_t n) {
    auto tree = std::make_shared<Tree>();
    auto group = std::make_shared<QmRadioGroup>("g", "g", tree->build);
    group->switchRules = true;
    std::vector<std::shared_ptr<QmComponent>> members;
    members.push_back(tree->component("a", QmComponent::UP2DATE, QmComponent::UNSELECTED));
    for (std::size_t i = 0; i < n; ++i) {
        members.push_back(tree->component("k" + std::to_string(i), QmComponent::INSTALL, QmComponent::UNSELECTED));
        group->addAllowedSwitch("a", members.back()->name);
    }
    for (std::size_t i = 0; i < n; ++i)
        members.push_back(tree->component("d" + std::to_string(i), QmComponent::INSTALL, QmComponent::UNSELECTED));
    for (const auto& m : members) group->addMember(m.get());
    return [tree, group, members] { group->drop_not_allowed_switches(); };
}

// n radio groups of one member each, side by side: each is replaced by its
// member.
std::function<void()> shriveledGroups(std::size_t n) {
    auto tree = std::make_shared<Tree>();
    std::vector<std::shared_ptr<QmComponent>> members;
    for (std::size_t i = 0; i < n; ++i) {
        members.push_back(tree->component("c" + std::to_string(i), QmComponent::INSTALL, QmComponent::UNSELECTED));
        auto group = std::make_shared<QmRadioGroup>("g" + std::to_string(i), "g", tree->build);
        group->addMember(members.back().get());
        tree->manager.addNode(group);
    }
    return [tree, members] {
        ComponentManager::ShriveledRadioGroupsRemover remover(tree->manager);
        tree->manager.visit(remover);
        remover.finish();
    };
}

// n selected components, none needing another.
std::function<void()> neededBySelected(std::size_t n) {
    auto tree = std::make_shared<Tree>();
    for (std::size_t i = 0; i < n; ++i)
        tree->manager.addNode(tree->component("c" + std::to_string(i), QmComponent::INSTALL, QmComponent::SELECTED));
    return [tree] {
        ComponentManager::MarkNeedForChecked need(tree->manager);
        tree->manager.visit(need);
    };
}

// n components c0 ... c(n-1), each requiring the next, none selected.
std::vector<std::shared_ptr<QmComponent>> requiringTheNext(Tree& tree, std::size_t n) {
    std::vector<std::shared_ptr<QmComponent>> chain;
    for (std::size_t i = 0; i < n; ++i) {
        chain.push_back(tree.component("c" + std::to_string(i), QmComponent::INSTALL, QmComponent::UNSELECTED));
        if (i + 1 < n) chain.back()->requires.push_back("c" + std::to_string(i + 1));
        tree.manager.addNode(chain.back());
    }
    return chain;
}

// n components, each requiring the next; the first is installed, which
// brings in all of them.
std::function<void()> requirementChain(std::size_t n) {
    auto tree = std::make_shared<Tree>();
    const std::vector<std::shared_ptr<QmComponent>> chain = requiringTheNext(*tree, n);
    return [tree, chain] { tree->manager.changeState(*chain.front(), ComponentsChangeset::REQ_INSTALL); };
}

// n selected components, each needing one of n others that follow them.
std::function<void()> eachNeedingAnother(std::size_t n) {
    auto tree = std::make_shared<Tree>();
    for (std::size_t i = 0; i < n; ++i) {
        auto c = tree->component("c" + std::to_string(i), QmComponent::INSTALL, QmComponent::SELECTED);
        c->requires.push_back("d" + std::to_string(i));
        tree->manager.addNode(c);
    }
    for (std::size_t i = 0; i < n; ++i)
        tree->manager.addNode(tree->component("d" + std::to_string(i), QmComponent::INSTALL, QmComponent::UNSELECTED));
    return [tree] {
        ComponentManager::MarkNeedForChecked need(tree->manager);
        tree->manager.visit(need);
    };
}

// n components, each requiring the next, the last conflicting with the
// first: the resolution finds the conflict after bringing in the chain.
std::function<void()> requirementChainInConflict(std::size_t n) {
    auto tree = std::make_shared<Tree>();
    const std::vector<std::shared_ptr<QmComponent>> chain = requiringTheNext(*tree, n);
    chain.back()->conflicts.push_back("c0");
    return [tree, chain] {
        ComponentsChangeset changes;
        changes.setChange(chain.front().get(), ComponentsChangeset::REQ_INSTALL);
        tree->manager.resolveComponents(&changes);
    };
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path.c_str(), std::ios::binary);
    out << text;
}

// A catalog of n products, each installed here (their key package is), read
// from a local directory; the filter of releases conflicting with installed
// products is timed.
std::function<void()> installedProducts(std::size_t n) {
    auto temp = std::make_shared<PrivateTempDir>("more-bench-catalog");
    const Opsys os = Opsys::instance();
    std::string index = "<vendors><vendor><products>";
    for (std::size_t i = 0; i < n; ++i)
        index += "<product id=\"p" + std::to_string(i) + "\" name=\"P\" reference=\"p.inf3\"/>";
    writeFile(temp->file("products.inf3"), index + "</products></vendor></vendors>");
    writeFile(temp->file("p.inf3"), "<product id=\"p\"><keypackages><keypackage>k</keypackage></keypackages>"
                                    "<release id=\"r\" name=\"R\" version=\"1.0\" upgrade_allowed_from=\"0.1\">"
                                    "<build os_name=\"" + os.name() + "\" os_vendor=\"" + os.vendor() +
                                        "\" os_version=\"" + os.version() + "\" os_arch=\"" + os.arch() +
                                        "\" config=\"b.inf3\"/></release></product>");
    FileFetcher fetcher(temp->file(""), temp->file("target"));
    fetcher.quiet = true;
    auto catalog = std::make_shared<BuildManager>(fetcher, "products.inf3");
    auto repository = std::make_shared<Repository>();
    Package* installed = new RPMPackage("k", "1.0-1");
    installed->setType('s');
    repository->addPackage(installed, nullptr);
    catalog->calculateReleaseStates(*repository);
    return [temp, catalog, repository] { catalog->removeNotActualReleases(); };
}

// n build descriptions, each including the next one twice, mirrored from a
// local directory.
std::function<void()> includedTwice(std::size_t n) {
    auto temp = std::make_shared<PrivateTempDir>("more-bench-mirror");
    for (std::size_t i = 0; i < n; ++i) {
        std::string body = "<component name=\"c\" description=\"\"><keypackages><keypackage name=\"k\"/>"
                           "</keypackages></component>";
        if (i + 1 < n)
            for (int twice = 0; twice < 2; ++twice) body += "<include config=\"d" + std::to_string(i + 1) + ".inf3\"/>";
        writeFile(temp->file("d" + std::to_string(i) + ".inf3"),
                  "<build os_name=\"Linux\" os_vendor=\"Debian\" os_version=\"12\" os_arch=\"x86_64\" "
                  "environment=\"\" build_dir=\"d\"><product id=\"p\"/>" + body + "</build>");
    }
    return [temp] {
        FileFetcher fetcher(temp->file(""), temp->file("target"));
        fetcher.quiet = true;
        BuildMirror(fetcher, "d0.inf3").mirror();
    };
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t scale = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1;
    Log::stderrLevel = -1;

    const std::vector<Row> rows = {
        {"radio group, n allowed and n refused switches", 300, switchRules},
        {"radio groups of one member, side by side", 2000, shriveledGroups},
        {"selected components, what they need", 300, neededBySelected},
        {"chain of requirements, resolved", 300, requirementChain},
        {"selected components, each needing another", 300, eachNeedingAnother},
        {"chain of requirements ending in a conflict", 300, requirementChainInConflict},
        {"installed products, conflicting releases", 1000, installedProducts},
        {"descriptions each including the next twice", 2, includedTwice},
    };
    input_growth::run(rows, scale);
    return 0;
}
