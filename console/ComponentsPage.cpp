/*
 * Shows the component list, reads numbers and letters, and turns each toggle into a changeset for
 * the component manager. A toggle finds the current mark in a fixed cycle and builds the state for
 * the next mark, which requests, resolves, confirms and applies the change. Drawing and selecting
 * walk the same nodes with the same filters, so a printed number leads back to its item;
 * currentProduct and groupStack decide which nodes those are. offeredProducts has to be filled
 * between construction and run, which throws when it is empty.
 */
#include "console/ComponentsPage.h"

#include <algorithm>
#include <iostream>
#include <map>

#include "catalog/BuildManager.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "messages/format.h"

namespace {

class ChangeStateWorking : public ChangeState {
public:
    ChangeStateWorking(int installClass, char mark, QmComponent* component, int kind)
        : ChangeState(installClass, mark, component), kind_(kind) {}
    bool apply(ComponentManager& manager) override { return request(manager, kind_); }

private:
    int kind_;
};

// Each generated class fixes one request kind and keeps the three-argument constructor that
// Instantiator calls. A state stands for the mark being moved to, so Update and Install both send
// REQ_INSTALL, and the three states that leave things alone send REQ_LEAVE.
#define MORDIVAL_CHANGE_STATE(Name, kind)                                            \
    class Name : public ChangeStateWorking {                                         \
    public:                                                                          \
        Name(int installClass, char mark, QmComponent* component)                    \
            : ChangeStateWorking(installClass, mark, component, kind) {}             \
    };
MORDIVAL_CHANGE_STATE(ChangeStateLeaveInstalled, ComponentsChangeset::REQ_LEAVE)
MORDIVAL_CHANGE_STATE(ChangeStateRemove, ComponentsChangeset::REQ_REMOVE)
MORDIVAL_CHANGE_STATE(ChangeStateUpdate, ComponentsChangeset::REQ_INSTALL)
MORDIVAL_CHANGE_STATE(ChangeStateNoUpdate, ComponentsChangeset::REQ_LEAVE)
MORDIVAL_CHANGE_STATE(ChangeStateInstall, ComponentsChangeset::REQ_INSTALL)
MORDIVAL_CHANGE_STATE(ChangeStateLeaveNotInstalled, ComponentsChangeset::REQ_LEAVE)
#undef MORDIVAL_CHANGE_STATE

// No state can be reached: says why.
class ChangeStateInvalid : public ChangeState {
public:
    using ChangeState::ChangeState;
    // Throws on each path, so no change is requested and the caller of toggle gets the reason. The
    // tests go from the widest cause to the narrowest: component unavailable, build without
    // uninstall support, this component without it.
    bool apply(ComponentManager&) override {
        if (installClass == UNAVAILABLE || mark == '!')
            throw error(1, 1, 1, 2) << msgf("err_comp_notavail", component->qualifiedName());
        if (!component->build->uninstallSupport)
            throw error(2, 1, 1, 1) << msgf("err_comp_instalr", component->description);
        // The mark is '=' when a current component had its 'X' step skipped. Outdated components
        // do not end here that way, since '*' and ' ' still alternate without 'X'.
        if (mark == '=' && !component->uninstall_support)
            throw error(2, 1, 1, 1) << msgf("err_comp_uninstall_not_supported", component->description);
        Log::Record(2, true) << "Warning: components state machine reached ChangeStateInvalid with unrecognized state";
        throw internalError(__FILE__, 288);
    }
};

template <class State>
std::pair<char, std::shared_ptr<ChangeState::BaseInstantiator>> entry(char mark) {
    return {mark, std::make_shared<ChangeState::Instantiator<State>>()};
}

// The InstallClass value is the row index, so the rows must follow the enum: 0 current, 1
// outdated, 2 not installed. UNAVAILABLE (3) has no row and must be caught before the lookup.
// Entries stand in toggling order and wrap: an outdated component goes '*', ' ', 'X', then '*'
// again.
const std::vector<ChangeState::cycle_t>& transitions() {
    static const std::vector<ChangeState::cycle_t> table = {
        {entry<ChangeStateLeaveInstalled>('='), entry<ChangeStateRemove>('X')},
        {entry<ChangeStateUpdate>('*'), entry<ChangeStateNoUpdate>(' '), entry<ChangeStateRemove>('X')},
        {entry<ChangeStateLeaveNotInstalled>(' '), entry<ChangeStateInstall>('*')},
    };
    return table;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Shared by numberedItems and printNodes; a visibility test added to just one of them would shift
// the numbers.
bool visibleComponent(const QmComponent& component) {
    return !component.hidden || (component.show_installed_hidden && component.isInstalled());
}

}  // namespace

ChangeState::BaseInstantiator::~BaseInstantiator() = default;
ChangeState::~ChangeState() = default;

// Modes other than the three named ones become UNAVAILABLE, which create turns into an invalid
// state.
int ChangeState::installClassOf(const QmComponent& component) {
    switch (component.getInstallMode()) {
    case QmComponent::UP2DATE: return INSTALLED_CURRENT;
    case QmComponent::UPGRADE: return INSTALLED_OUTDATED;
    case QmComponent::INSTALL: return NOT_INSTALLED;
    default: return UNAVAILABLE;
    }
}

// Returns a new object that the caller owns. An unavailable component or the mark '!' gives a
// ChangeStateInvalid with or without advance, so the reason comes out later, in apply.
ChangeState* ChangeState::create(int installClass, char mark, QmComponent* component, bool advance) {
    if (installClass == UNAVAILABLE || mark == '!') return new ChangeStateInvalid(installClass, mark, component);
    const cycle_t& row = transitions().at(static_cast<std::size_t>(installClass));
    std::size_t found = row.size();
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i].first == mark) {
            found = i;
            break;
        }
    // Mark and install class disagree, such as '=' on an outdated component, so there is no
    // position to advance from.
    if (found == row.size()) throw internalError(__FILE__, 306);
    if (!advance) return row[found].second->create(installClass, mark, component);
    const bool removalAllowed = component->build->uninstallSupport && component->uninstall_support;
    // Steps on with wraparound and jumps over 'X' when removal is not allowed. An outdated
    // component at ' ' (index 1) gets candidate 2, 'X'; without removal that becomes (2 + 1) % 3 =
    // 0, '*'. One jump is enough because no row holds 'X' twice.
    std::size_t candidate = (found + 1) % row.size();
    if (row[candidate].first == 'X' && !removalAllowed) candidate = (candidate + 1) % row.size();
    // From '=' the jump goes from index 1 back to 0, the same mark: there is nowhere to move, and
    // the invalid state explains why.
    if (row[candidate].first == mark) return new ChangeStateInvalid(installClass, mark, component);
    return row[candidate].second->create(installClass, row[candidate].first, component);
}

// Resolving comes before confirming because the confirmation reads the implied changes from the
// same changeset. Applying comes last, so a failed resolve (throws) or a refusal (returns false)
// ends before it.
bool ChangeState::request(ComponentManager& manager, int kind) {
    ComponentsChangeset changeset;
    changeset.setChange(component, kind);
    if (!manager.resolveComponents(&changeset))
        throw error(5, 1, 1, 2) << "Unable to change state for " << component->qualifiedName()
                                << " due to inter-component dependencies";
    if (!confirmImplicitChanges(changeset)) return false;
    manager.applyChangeset(&changeset);
    return true;
}

bool ChangeState::confirmImplicitChanges(ComponentsChangeset& changeset) {
    const std::vector<std::string> added = changeset.addedByDependencies();
    const std::vector<std::string> removed = changeset.removedByDependencies();
    const std::vector<std::string> kept = changeset.keptByDependencies();
    const std::vector<QmComponent*> denied = changeset.deniedImplicitRemovals();
    // Denied removals are reported without a question, even if the other lists hold changes: they
    // cannot be accepted by answering yes.
    if (!denied.empty()) {
        std::string text = Messages::get("components_deny_implicit_remove") + "\n";
        for (std::size_t i = 0; i < denied.size(); ++i)
            text += (i ? ", " : "") + denied[i]->description + " (" + denied[i]->name + ")";
        showMessageDialog(text + "\n");
        return false;
    }
    // Nothing beyond the requested change is implied, so the toggle goes through without a dialog.
    if (added.empty() && removed.empty() && kept.empty()) return true;
    std::string text = Messages::get("components_toggle_also") + "\n";
    if (!added.empty()) text += Messages::get("components_install_also") + joinedNames(added) + "\n";
    if (!removed.empty()) text += Messages::get("components_remove_also") + joinedNames(removed) + "\n";
    if (!kept.empty()) text += Messages::get("components_unmark_also") + joinedNames(kept) + "\n";
    text += "\n" + Messages::get("components_install_remove_them");
    return askYesNo(text) == Dialog::YES;
}

// Sets the starting marks. A base component due for installation is selected first, so the pass
// for required components runs on a tree that already includes it.
DlgComponents::DlgComponents(ComponentManager* components) : componentManager(components) {
    if (components->getBaseComponent(std::string())->installMode == QmComponent::INSTALL)
        components->selectBaseComponent();
    ComponentManager::MarkNeedForRequired need(*components);
    components->visit(need);
}

// The first create checks that the present mark belongs to the install class; the second picks the
// successor, and the successor's apply makes the request. Its result is dropped, because a refusal
// leaves the changeset unapplied and needs no further step.
void DlgComponents::toggle(QmComponent& component) {
    const std::unique_ptr<ChangeState> current(
        ChangeState::create(ChangeState::installClassOf(component), component.statusMark(), &component, false));
    const std::unique_ptr<ChangeState> next(
        ChangeState::create(current->installClass, current->mark, &component, true));
    next->apply(*componentManager);
}

// The base constructor has set its marks before this body runs. Selected releases supply the
// products, and one build with uninstall support among them is enough for removalPossible, which
// keeps run from quitting when everything is installed.
TextDlgComponents::TextDlgComponents(ComponentManager* components, BuildManager* catalog)
    : DlgComponents(components), catalog(catalog) {
    for (const ReleasePtr& release : catalog->releases) {
        if (!release->selected) continue;
        for (const BuildPtr& build : release->builds)
            if (build->uninstallSupport) removalPossible = true;
        products.emplace_back(release->product->id, release->product->name);
    }
    if (products.empty()) throw internalError(__FILE__, 35);
    currentProduct = products.front().first;
    ComponentManager::MarkComponentsForUpgrade upgrade{std::vector<std::string>()};
    components->visit(upgrade);
    upgrade.resolve(*components);
}

// Order and filters must match printNodes, because selectItem takes a position in this list as the
// meaning of a printed number. A radio group has no entry of its own, but its visible members do.
// The pointers are borrowed from the tree.
std::vector<QmCompNode*> TextDlgComponents::numberedItems(const ComponentManager::nodes_t& nodes) const {
    std::vector<QmCompNode*> items;
    for (const QmCompNodePtr& node : nodes) {
        if (node->productId() != currentProduct) continue;
        if (QmComponent* component = dynamic_cast<QmComponent*>(node.get())) {
            if (!component->legacy && visibleComponent(*component)) items.push_back(component);
        } else if (QmRadioGroup* radio = dynamic_cast<QmRadioGroup*>(node.get())) {
            for (QmComponent* member : radio->members)
                if (visibleComponent(*member)) items.push_back(member);
        } else {
            items.push_back(node.get());
        }
    }
    return items;
}

// The number is passed by reference so that counting goes on after the product lines from draw. It
// grows by one for each item numberedItems would return; radio group headings use none.
void TextDlgComponents::printNodes(const ComponentManager::nodes_t& nodes, int& number) {
    for (const QmCompNodePtr& node : nodes) {
        if (node->productId() != currentProduct) continue;
        if (QmComponent* component = dynamic_cast<QmComponent*>(node.get())) {
            if (component->legacy || !visibleComponent(*component)) continue;
            // A required component shows a fixed star in place of its mark but still takes a
            // number, as numberedItems lists it too.
            if (component->required)
                std::cout << number++ << ".  *  " << component->displayName() << "\n";
            else
                std::cout << number++ << ". [" << component->statusMark() << "] " << component->displayName() << "\n";
        } else if (QmRadioGroup* radio = dynamic_cast<QmRadioGroup*>(node.get())) {
            std::cout << "\n  " << radio->displayName() << "\n";
            for (QmComponent* member : radio->members)
                if (visibleComponent(*member))
                    std::cout << number++ << ". (" << member->statusMark() << ") " << member->displayName() << "\n";
            std::cout << "\n";
        } else {
            std::cout << number++ << ". [" << node->statusMark() << "] " << node->displayName() << "\n";
        }
    }
}

bool TextDlgComponents::hasSubGroups(const ComponentManager::nodes_t& nodes) {
    for (const QmCompNodePtr& node : nodes)
        if (dynamic_cast<QmSubGroup*>(node.get())) return true;
    return false;
}

const ComponentManager::nodes_t& TextDlgComponents::shownNodes() const {
    return groupStack.empty() ? componentManager->nodes : groupStack.back()->members;
}

void TextDlgComponents::draw() {
    int number = 1;
    const char* toggleLine = hasSubGroups(shownNodes()) ? "components_page_bottom_toggle_groups"
                                                        : "components_page_bottom_toggle_components";
    // Product lines are left out inside a group, so its items start at 1; selectItem tests the
    // same condition.
    if (!groupStack.empty()) {
        QmSubGroup* group = groupStack.back();
        drawHeader(Messages::get("components_page_hdr") + " / " + group->name);
        std::cout << Messages::get("components_page_body3") << "\n\n";
        printNodes(group->members, number);
        std::cout << "\n"
                  << Messages::get("components_page_bottom_head_group") << Messages::get(toggleLine)
                  << Messages::get("components_page_bottom_bottom_group");
        return;
    }
    std::string currentName;
    auto counted = [&](const std::string& productId) {
        ComponentManager::SelectedCounter counter(productId);
        componentManager->visit(counter);
        return msgf("components_page_num_selected", counter.selected, counter.total);
    };
    // From two offered products on, their lines take the first numbers: with two, the items below
    // start at 3. selectItem repeats this condition and the loop, so they must change together.
    if (offeredProducts.size() >= 2) {
        drawHeader(Messages::get("components_page_hdr"));
        std::cout << Messages::get("components_page_body1") << "\n\n";
        for (const std::pair<std::string, std::string>& product : products) {
            if (!offeredProducts.count(product.first)) continue;
            const bool current = product.first == currentProduct;
            if (current) currentName = product.second;
            std::cout << number++ << ". (" << (current ? '*' : ' ') << ") " << product.second << "  ........ "
                      << counted(product.first) << "\n";
        }
    } else {
        auto offered = std::find_if(products.begin(), products.end(), [&](const std::pair<std::string, std::string>& p) {
            return offeredProducts.count(p.first) != 0;
        });
        // Reached when offeredProducts names no product of a selected release.
        if (offered == products.end()) throw internalError(__FILE__, 105);
        currentName = offered->second;
        drawHeader(Messages::get("components_page_hdr1") + offered->second);
        std::cout << " " << counted(offered->first) << "\n";
    }
    std::cout << "\n" << msgf("components_page_body2", currentName) << "\n\n";
    printNodes(componentManager->nodes, number);
    std::cout << "\n"
              << Messages::get("components_page_bottom_head_main") << Messages::get(toggleLine)
              << Messages::get("components_page_bottom_bottom_main");
}

// Reverses the numbering of draw: product lines first, if shown, then the items of the current
// list. A product number just switches currentProduct; an item number toggles a component or opens
// a group.
void TextDlgComponents::selectItem(int number) {
    int first = 1;
    if (groupStack.empty() && offeredProducts.size() >= 2) {
        for (const std::pair<std::string, std::string>& product : products) {
            if (!offeredProducts.count(product.first)) continue;
            if (first++ == number) {
                currentProduct = product.first;
                return;
            }
        }
    }
    const std::vector<QmCompNode*> items = numberedItems(shownNodes());
    // By now first is the number of the first item. With two offered products it is 3, so 5 gives
    // index 2, the third item, while 0 gives a negative index and is rejected.
    const long index = static_cast<long>(number) - first;
    if (index < 0 || index >= static_cast<long>(items.size())) {
        showMessage(Messages::get("wizard_no_item_num"));
        return;
    }
    QmCompNode* item = items[static_cast<std::size_t>(index)];
    if (QmComponent* component = dynamic_cast<QmComponent*>(item))
        toggle(*component);
    else if (QmSubGroup* group = dynamic_cast<QmSubGroup*>(item))
        groupStack.push_back(group);
    else
        throw internalError(__FILE__, 319);
}

bool TextDlgComponents::canContinue() {
    if (componentManager->isAnySelected()) return true;
    showMessage(Messages::get("components_atleast_one"));
    return false;
}

int TextDlgComponents::run() {
    // Drops groups left open by an earlier run, for example one ended with Q inside a group.
    groupStack.clear();
    if (offeredProducts.empty()) throw internalError(__FILE__, __LINE__);
    // The set is sorted, so this is the smallest product id, not necessarily the first entry of
    // products.
    currentProduct = *offeredProducts.begin();
    if (componentManager->isAllInstalled() && !removalPossible) {
        std::cout << "\n" << Messages::get("components_allready_installed") << "\n";
        return QUIT;
    }
    for (;;) {
        draw();
        const Action action = readAction('N');
        if (action.isNumber) {
            // An error from a toggle becomes a message here, and the page carries on.
            try {
                selectItem(action.number);
            } catch (const error& e) {
                showMessage(e.text());
            }
            continue;
        }
        // The letters depend on the level. At the top A and D cover the current product, and N and
        // P leave the page; in a group A and D cover its members, L or N closes one level, and P
        // is refused.
        if (groupStack.empty()) {
            switch (action.letter) {
            case 'A':
                componentManager->selectAllOfProduct(componentManager->nodes, QmComponent::SELECTED, currentProduct,
                                                     true);
                break;
            case 'D': {
                componentManager->selectAllOfProduct(componentManager->nodes, QmComponent::UNSELECTED, currentProduct,
                                                     true);
                // Has to follow the clearing above, which would otherwise run over the marks this
                // pass sets.
                ComponentManager::MarkNeedForRequired need(*componentManager);
                componentManager->visit(need);
                break;
            }
            case 'N':
                if (canContinue()) return NEXT;
                break;
            case 'P': return PREVIOUS;
            case 'Q': return QUIT;
            default: showMessage(Messages::get("wizard_listed_only"));
            }
        } else {
            switch (action.letter) {
            case 'A':
                componentManager->selectAllOfProduct(groupStack.back()->members, QmComponent::SELECTED, currentProduct,
                                                     true);
                break;
            case 'D':
                componentManager->selectAllOfProduct(groupStack.back()->members, QmComponent::UNSELECTED,
                                                     currentProduct, true);
                break;
            case 'L':
            case 'N': groupStack.pop_back(); break;
            case 'Q': return QUIT;
            default: showMessage(Messages::get("wizard_listed_only"));
            }
        }
    }
}
