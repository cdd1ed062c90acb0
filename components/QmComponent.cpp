// The node operations of a component: marks, state queries and selection
// changes. The installation check is in QmComponentState.cpp, the relations
// between components in Dependencies.cpp.

#include "components/QmComponent.h"

#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "messages/format.h"

// ---- Component ----

bool Component::isRpmComponent() const {
    // front() on an empty vector is undefined, so the test must come first. The first package
    // alone decides, and one of neither kind makes both queries false.
    if (packages.empty()) throw error(1, 1, 1, 3) << msgf("err_empty_comp", name);
    return dynamic_cast<const RPMPackage*>(packages.front()) != nullptr;
}

bool Component::isDebComponent() const {
    if (packages.empty()) throw error(1, 1, 1, 3) << msgf("err_empty_comp", name);
    return dynamic_cast<const DebPackage*>(packages.front()) != nullptr;
}

// ---- QmComponent ----

QmComponent::QmComponent(const BuildPtr& buildIn, const std::string& nameIn, const std::string& descriptionIn,
                         const std::string& environmentIn, const std::vector<BuildInfKeyPackages>& keypackagesIn)
    : build(buildIn) {
    // Other methods follow `build` without testing it, so an empty one must not get past the
    // constructor.
    if (!build) throw internalError("QmComponent", __LINE__);
    name = nameIn;
    description = descriptionIn;
    environment = environmentIn;
    keypackages = keypackagesIn;
}

QmComponent::~QmComponent() = default;

// The order of the tests decides. A selected component that is up to date shows '=', but once a
// patch exists its mode reads as UPGRADE and it shows '*'.
char QmComponent::statusMark() const {
    if (selection == REMOVE) return 'X';
    int mode = getInstallMode();
    if (mode == UP2DATE) return '=';
    if (mode == ERROR) return '!';
    if (selection == SELECTED) return '*';
    return ' ';
}

std::string QmComponent::displayName() const { return description; }

std::string QmComponent::productId() const {
    // A build without a release or product gives an empty id, which qualifiedName answers with the
    // bare name.
    if (!build->release || !build->release->product) return std::string();
    return build->release->product->id;
}

std::string QmComponent::qualifiedName() const {
    std::string product = productId();
    return product.empty() ? name : product + "/" + name;
}

// The state queries go through here and not through installMode, so that a patch counts in each of
// them and an unchecked component is caught.
int QmComponent::getInstallMode() const {
    if (installMode == NOT_CHECKED) throw internalError("QmComponent", __LINE__);
    if (installMode == UP2DATE && microUpdateAvailable) return UPGRADE;
    return installMode;
}

bool QmComponent::isInstalled() const {
    int mode = getInstallMode();
    return mode == UPGRADE || mode == UP2DATE;
}

bool QmComponent::isSelectedForInstall() const {
    int mode = getInstallMode();
    // SELECTED alone isn't enough: selectForInstall also sets it on an up-to-date component, where
    // there is nothing to install.
    return selection == SELECTED && (mode == INSTALL || mode == UPGRADE);
}

bool QmComponent::willBePresent() const {
    if (isInstalled() && selection != REMOVE) return true;
    return isSelectedForInstall();
}

// Not the exact opposite of willBePresent: an unavailable component selected through markRequired
// is neither present nor absent.
bool QmComponent::willBeAbsent() const {
    if (isInstalled()) return selection == REMOVE;
    return selection != SELECTED;
}

bool QmComponent::willStayOlder() const { return getInstallMode() == UPGRADE && selection == UNSELECTED; }

// A component with a pending patch reads as UPGRADE, so it counts as newest only if selected.
bool QmComponent::willBeNewest() const {
    if (isSelectedForInstall()) return true;
    return getInstallMode() == UP2DATE && selection != REMOVE;
}

// markForRemoval also accepts a component that isn't installed; such a mark removes nothing and
// doesn't count here.
bool QmComponent::isMarkedForRemoval() const { return isInstalled() && selection == REMOVE; }

std::string QmComponent::modeName() const {
    switch (getInstallMode()) {
        case INSTALL:
            return "install";
        case UPGRADE:
            return "upgrade";
        case UP2DATE:
            return "up2date";
        case ERROR:
            return "error";
        default:
            throw error(3, 1, 1, 3) << Messages::get("err_unkn_comp_status");
    }
}

// The selection is set for an up-to-date component too; the returned mode lets the caller tell
// that case apart.
int QmComponent::selectForInstall() {
    int mode = getInstallMode();
    if (mode == ERROR) throw error(1, 1, 1, 2) << msgf("err_comp_notavail", qualifiedName());
    selection = SELECTED;
    return mode;
}

void QmComponent::markForRemoval() {
    int mode = getInstallMode();
    if (mode == ERROR) throw error(1, 1, 1, 2) << msgf("err_comp_notavail", qualifiedName());
    // A component already marked passes, so repeating the call doesn't throw.
    if (required && isInstalled() && selection != REMOVE)
        throw error(2, 1, 1, 1) << msgf("err_comprem_required", qualifiedName());
    selection = REMOVE;
}

void QmComponent::deselect() {
    // An installed required component may be deselected, since UNSELECTED leaves it in place.
    if (required && !isInstalled() && selection == SELECTED)
        throw error(2, 1, 1, 1) << msgf("err_comp_required", qualifiedName());
    selection = UNSELECTED;
}

// Doesn't ask for the install mode, so it works before the installation check and also selects an
// unavailable component.
void QmComponent::markRequired() {
    selection = SELECTED;
    required = true;
}

void QmComponent::markDirectlySelected() {
    Log::Record(3, true) << "DEBUG: Component " << name << " marked as directly selected for installation/upgrade";
    directlySelected = true;
}

void QmComponent::setMicroUpdateAvailable() {
    Log::Record(3, true) << "DEBUG: QmComponent::setMicroUpdateAvailable: " << name << " have microupdate";
    // installMode itself stays as it is; getInstallMode applies the flag, turning UP2DATE into
    // UPGRADE.
    microUpdateAvailable = true;
    if (build->release) build->release->setMinorUpdateAvailable();
}

// With no environment detected only "dedicated" fits, and "hx" or "tamor" must match exactly. On
// any other detected environment only components that name none fit.
bool QmComponent::matchesEnvironment() const {
    if (environment.empty()) return true;
    const std::string detected = Opsys::instance().environment();
    if (detected.empty()) return environment == "dedicated";
    if (detected == "hx" || detected == "tamor") return environment == detected;
    return false;
}

// Adds to what the caller's list already holds and doesn't filter out repeated names.
void QmComponent::collectKeyPackageNames(std::vector<std::string>& names) const {
    for (const BuildInfKeyPackages& set : keypackages) {
        names.insert(names.end(), set.nokeypackage.begin(), set.nokeypackage.end());
        names.insert(names.end(), set.keypackage.begin(), set.keypackage.end());
    }
}
