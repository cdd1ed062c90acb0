#ifndef MORDIVAL_COMPONENTS_COMPONENTVISITORSUPPORT_H
#define MORDIVAL_COMPONENTS_COMPONENTVISITORSUPPORT_H

// A visitor that hands every component to a function: for the manager's own
// walks that only look at components.

#include <utility>

#include "components/ComponentManager.h"

template <class F>
class ComponentFunctionVisitor : public ComponentManager::Visitor {
public:
    explicit ComponentFunctionVisitor(F f) : f_(std::move(f)) {}
    void visit(QmComponent& component) override { f_(component); }

private:
    F f_;
};

// Walks the manager's tree calling f for every component.
template <class F>
void forEachComponent(ComponentManager& manager, F f) {
    ComponentFunctionVisitor<F> visitor(std::move(f));
    manager.visit(visitor);
}

#endif
