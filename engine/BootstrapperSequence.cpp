// Which bootstrapper actions belong to one run, in which order they run, and
// the execute-then-commit-or-rollback logic of a sequence.

#include <algorithm>
#include <map>
#include <string>

#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "components/ComponentManager.h"
#include "components/QmComponent.h"
#include "engine/Bootstrapper.h"

// Overwrites the operation in the caller's match, so component actions are only ever looked up for
// "install". The list receives raw pointers, valid only while this component keeps its actions.
void QmComponent::getBootstrapperActions(Bootstrapper::SequenceMatch& match, Bootstrapper::ActionRefs& list) {
    if (selection != SELECTED || bootstrapper_actions.empty()) return;
    match.operation = bootstrapper::operationInstall;
    Log::Record(3, true) << name << ": get component specific actions for " << match.sequence << "/" << match.stage
                         << "/" << match.operation;
    for (const std::shared_ptr<Bootstrapper::Action>& action : bootstrapper_actions)
        if (action && match.matches(*action)) list.push_back(action.get());
}

namespace Bootstrapper {

namespace {

// Marks of the products the tree touches.
enum : int { productRemovedOnly = 1, productPresent = 2 };

// Collects the component actions and notes, per product, whether some of its
// components will be present after the run or all are only being removed.
class SequenceGetter : public ComponentManager::Visitor {
public:
    // The match is a copy because its operation changes during collection; the caller's stays
    // untouched.
    SequenceGetter(const SequenceMatch& match, ActionRefs& list) : match(match), list(list) {}

    void visit(QmComponent& component) override {
        component.getBootstrapperActions(match, list);
        const std::string product = component.build->release->product->id;
        if (component.willBePresent()) {
            products[product] = productPresent;
        } else if (component.isMarkedForRemoval()) {
            // A product seen for the first time gets mark 0 here and then 1. Presence wins in
            // either visiting order: removed then present gives 1, then 2; present then removed
            // stays 2. A product with neither kind of component gets no entry, and so no build
            // actions.
            int& mark = products[product];
            if (mark != productPresent) mark = productRemovedOnly;
        }
    }

    SequenceMatch match;
    ActionRefs& list;
    std::map<std::string, int> products;  // product id -> mark, ascending ids
};

}  // namespace

void getActionsSequence(ComponentManager& manager, const SequenceMatch& match, ActionRefs& list) {
    SequenceGetter getter(match, list);
    manager.visit(getter);
    for (const auto& product : getter.products) {
        getter.match.operation =
            product.second == productPresent ? bootstrapper::operationInstall : bootstrapper::operationRemove;
        Log::Record(3, true) << product.first << ": get build specific actions for " << getter.match.sequence << "/"
                             << getter.match.stage << "/" << getter.match.operation;
        QmComponent* base = manager.getBaseComponent(product.first);
        for (const std::shared_ptr<Action>& action : base->build->bootstrapperActions)
            if (action && getter.match.matches(*action)) list.push_back(action.get());
    }
    // Sorts the whole list, including anything the caller left in it. Component actions were
    // collected first, so they precede build actions of equal order: component 10, build 0, build
    // 10 becomes build 0, component 10, build 10.
    std::stable_sort(list.begin(), list.end(),
                     [](const Action* a, const Action* b) { return a->sequenceOrder < b->sequenceOrder; });
}

bool runActions(const ActionRefs& list) {
    // Actions after a critical failure are not started; those already run are not undone here. An
    // empty list succeeds.
    for (Action* action : list)
        if (!action->execute() && action->critical) return false;
    return true;
}

bool performActions(ComponentManager& manager, const std::string& sequence) {
    // The operation can stay empty because the collection sets it before each comparison.
    SequenceMatch match{sequence, bootstrapper::stageExecute, std::string()};
    ActionRefs list;
    getActionsSequence(manager, match, list);
    const bool succeeded = runActions(list);
    match.stage = succeeded ? bootstrapper::stageCommit : bootstrapper::stageRollback;
    // Without clearing, the execute actions would run a second time. The tree is then visited
    // again for the new stage.
    list.clear();
    getActionsSequence(manager, match, list);
    // The result is dropped: a critical failure here cuts this stage short, but the caller still
    // learns only how the execute stage went.
    runActions(list);
    return succeeded;
}

bool performPkgsFailureActions(ComponentManager& manager) {
    SequenceMatch match{bootstrapper::sequencePkgs, bootstrapper::stageRollback, std::string()};
    ActionRefs list;
    getActionsSequence(manager, match, list);
    // The result tells how the rollback actions went, not the installation.
    return runActions(list);
}

}  // namespace Bootstrapper
