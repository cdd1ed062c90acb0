// One toggle on the console wizard's component page, on generated trees of
// 100, 1000 and 10000 components of one product: each toggle resolves the
// requested change against the whole tree before it is applied.
//
//     console_toggle_bench [RUNS] [LOG]   RUNS per measurement (default 11),
//                                         the log goes to LOG
//                                         (default /tmp/console_toggle_bench.log)
//
// The tree: component i requires component (i - 1) / 2, so requirements form
// a binary tree of depth log2(N) under the base component; every tenth
// component sits in a radio group of two. Two toggles are timed, each one
// on and off again alternately:
//   plain    a component whose requirements are selected already (no question);
//   implied  a leaf whose whole chain of requirements is not selected (the
//            page asks, the answer is yes, the chain comes in; toggling it
//            off again leaves the chain).
// Prints the median and the spread of each, in milliseconds.

#include "bench/timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "components/ComponentManager.h"
#include "components/QmRadioGroup.h"
#include "console/ComponentsPage.h"
#include "console/TextDialog.h"

namespace {

class Model : public DlgComponents {
public:
    using DlgComponents::DlgComponents;
    int run() override { return QUIT; }
};

struct Tree {
    std::shared_ptr<Release> release;
    BuildPtr build;
    std::unique_ptr<ComponentManager> manager;
    std::vector<QmComponent*> components;
    std::vector<std::shared_ptr<QmComponent>> owned;  // radio-group members have no other owner here
};

Tree makeTree(int count) {
    Tree tree;
    auto product = std::make_shared<Product>();
    product->id = "bench";
    product->name = "Bench";
    tree.release = std::make_shared<Release>(product, "BENCH_1", "Bench 1", "1.0", "0.1");
    const Opsys os = Opsys::instance();
    tree.build = std::make_shared<Build>(tree.release, os.name(), os.vendor(), os.version(), os.arch(), "", "",
                                         "bench/b.inf3", false);
    tree.release->addBuild(tree.build);
    tree.manager.reset(new ComponentManager());
    std::shared_ptr<QmRadioGroup> group;
    for (int i = 0; i < count; ++i) {
        const std::string name = i == 0 ? "base" : "c" + std::to_string(i);
        auto c = std::make_shared<QmComponent>(tree.build, name, name, "", std::vector<BuildInfKeyPackages>());
        c->installMode = QmComponent::INSTALL;
        if (i > 0) c->requires.push_back(i == 1 || i == 2 ? "base" : "c" + std::to_string((i - 1) / 2));
        tree.components.push_back(c.get());
        tree.owned.push_back(c);
        if (i > 0 && i % 10 == 0) {
            group = std::make_shared<QmRadioGroup>("g" + std::to_string(i), "group", tree.build);
            group->addMember(c.get());
        } else if (group && i % 10 == 1) {
            group->addMember(c.get());
            tree.manager->addNode(group);
            group.reset();
        } else {
            tree.manager->addNode(c);
        }
    }
    return tree;
}

using bench_timing::median;

// Times `runs` toggles of the component, answering yes to every question.
std::vector<double> timeToggles(Model& model, QmComponent& component, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        std::istringstream answers(std::string(64, '\n').replace(0, 2, "y\n"));
        std::cin.rdbuf(answers.rdbuf());
        std::cin.clear();
        const auto start = std::chrono::steady_clock::now();
        model.toggle(component);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 11;
    Log::open(argc > 2 ? argv[2] : "/tmp/console_toggle_bench.log", true);
    TextDialog::noClear = true;
    std::streambuf* const in = std::cin.rdbuf();
    std::streambuf* const out = std::cout.rdbuf();
    std::ostringstream discarded;

    std::printf("%-10s %-8s %12s %12s %12s\n", "components", "toggle", "median ms", "min ms", "max ms");
    for (int count : {100, 1000, 10000}) {
        Tree tree = makeTree(count);
        std::cout.rdbuf(discarded.rdbuf());
        Model model(tree.manager.get());
        // plain: the base's direct dependant; base is selected by the model.
        QmComponent& plain = *tree.components[1];
        std::vector<double> plainTimes = timeToggles(model, plain, runs);
        // implied: the last component, whose chain is not selected; every
        // run starts from a tree where the chain is off again.
        std::vector<double> impliedTimes;
        for (int i = 0; i < runs; ++i) {
            Tree fresh = makeTree(count);
            Model freshModel(fresh.manager.get());
            std::vector<double> one = timeToggles(freshModel, *fresh.components.back(), 1);
            impliedTimes.push_back(one.front());
        }
        std::cout.rdbuf(out);
        std::cin.rdbuf(in);
        for (const auto& row : {std::make_pair("plain", &plainTimes), std::make_pair("implied", &impliedTimes)}) {
            const std::vector<double>& t = *row.second;
            std::printf("%-10d %-8s %12.3f %12.3f %12.3f\n", count, row.first, median(t),
                        *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()));
        }
        std::fflush(stdout);
    }
    return 0;
}
