#ifndef MORDIVAL_CONSOLE_COMPONENTSPAGE_H
#define MORDIVAL_CONSOLE_COMPONENTSPAGE_H

// The component page: what happens to each component of the chosen products
// (install, upgrade, keep, remove). It keeps no selection of its own: every
// toggle moves one component through a small state machine whose states ask
// the component manager for a change, resolved against the whole tree and
// confirmed by the administrator when it implies more.

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "components/ComponentManager.h"
#include "console/Dialog.h"
#include "console/TextDialog.h"

class ChangeState {
public:
    enum InstallClass : int {
        INSTALLED_CURRENT = 0,
        INSTALLED_OUTDATED = 1,
        NOT_INSTALLED = 2,
        UNAVAILABLE = 3,
    };

    class BaseInstantiator {
    public:
        virtual ~BaseInstantiator();
        virtual ChangeState* create(int installClass, char mark, QmComponent* component) const = 0;
    };
    template <class State>
    class Instantiator : public BaseInstantiator {
    public:
        ChangeState* create(int installClass, char mark, QmComponent* component) const override {
            return new State(installClass, mark, component);
        }
    };
    typedef std::vector<std::pair<char, std::shared_ptr<BaseInstantiator>>> cycle_t;

    ChangeState(int installClass, char mark, QmComponent* component)
        : installClass(installClass), mark(mark), component(component) {}
    virtual ~ChangeState();

    virtual bool apply(ComponentManager& manager) = 0;
    virtual bool confirmImplicitChanges(ComponentsChangeset& changeset);

    // The state the mark stands for, or with `advance` the one that follows.
    static ChangeState* create(int installClass, char mark, QmComponent* component, bool advance);
    static int installClassOf(const QmComponent& component);

    int installClass;
    char mark;
    QmComponent* component;

protected:
    // Requests the change for the component alone, resolves it against the
    // tree and applies it once confirmed.
    bool request(ComponentManager& manager, int kind);
};

class DlgComponents : public Dialog {
public:
    explicit DlgComponents(ComponentManager* components);
    // Moves the component to its next state; errors leave the tree as it was.
    void toggle(QmComponent& component);

    ComponentManager* componentManager;
    std::set<std::string> offeredProducts;
};

class TextDlgComponents : public DlgComponents, public TextDialog {
public:
    TextDlgComponents(ComponentManager* components, BuildManager* catalog);
    int run() override;
    void draw();
    void printNodes(const ComponentManager::nodes_t& nodes, int& number);
    void selectItem(int number);
    static bool hasSubGroups(const ComponentManager::nodes_t& nodes);
    bool canContinue();

    BuildManager* catalog;
    std::vector<std::pair<std::string, std::string>> products;  // (id, name)
    std::string currentProduct;
    std::vector<QmSubGroup*> groupStack;
    bool removalPossible = false;

private:
    // The items the page numbers in a list, in order: components, radio
    // group members and sub-groups of the current product.
    std::vector<QmCompNode*> numberedItems(const ComponentManager::nodes_t& nodes) const;
    const ComponentManager::nodes_t& shownNodes() const;
};

#endif
