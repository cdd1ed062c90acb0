/*
 * Reads patch lists into a table of patches per product version, decides which of them a run has
 * to install, and installs them. loadPatches and parseUrl fill the products table, which has to
 * happen before anything is asked of it. The questions and the installing both go through accept,
 * which compares the table with the loaded components and the installed-patch database and hands
 * each accepted patch to a visitor. processPatches drives the installation: it prepares and
 * applies the patches of a product, runs its post-patch actions, then saves the database and
 * restarts the panel service. The flags forceReinstall and reinstallOld change what accept lets
 * through, and so the answers of needsPatch too.
 */
#include "patches/MicroUpdateManager.h"

#include <sstream>

#include <tinyxml.h>

#include "catalog/Build.h"
#include "catalog/BuildManager.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/ChildProcess.h"
#include "common/Messages.h"
#include "common/fileops.h"
#include "common/strutil.h"
#include "common/tinybind.h"
#include "components/ComponentManager.h"
#include "components/QmComponent.h"
#include "driver/Options.h"
#include "engine/Bootstrapper.h"
#include "engine/BootstrapperNames.h"
#include "patches/MUEntityFile.h"
#include "patches/MUInstalledDB.h"
#include "run/ProductsProgress.h"
#include "sources/FileFetcher.h"
#include "sources/safe_path.h"
#include "sources/xml_helpers.h"

namespace {

// These numbers go to internalError beside the class name. They differ from one another, so the
// number tells which check was broken.
const int patchWithoutPackageLine = 194;
const int emptyEntryLine = 360;
const int entryProductIdLine = 367;
const int entryProductVersionLine = 368;
const int noFetcherLine = 60;
const int noComponentsLine = 61;
const int noCatalogLine = 62;

// A missing attribute and an empty one both come back as an empty string, so callers can only test
// for emptiness.
std::string attribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}

std::string position(const TiXmlElement* element) { return tinybind::positionText(element); }

// The item files of a patch list lie beside it. A list at the top of the
// update source has no directory part, and its files are then relative to the
// source itself: a "/" base would make every item path absolute.
std::string basePathOf(const std::string& listPath) {
    // For example, "a/b/list.xml" gives "a/b/", and an item named "x.php" is then fetched as
    // "a/b/x.php"; a plain "list.xml" gives an empty base and the item stays "x.php".
    const std::string::size_type slash = listPath.rfind('/');
    if (slash == std::string::npos) return std::string();
    std::string base = dirname_of(listPath);
    append_slash(base);
    return base;
}

// A file item's target is checked when the list is read, so that a list that
// aims outside the product's trees is refused as a whole.
void checkTargetPath(const std::string& target, const TiXmlElement* element) {
    try {
        // The error is extended in place and rethrown, so it keeps its own message and gains the
        // position of the item in the list.
        MUEntityFile::checkTarget(target);
    } catch (error& e) {
        e << " at " << position(element);
        throw;
    }
}

// Patch versions name the patch in $MICROUPDATE_VERSION of the post-patch
// actions and in file names of the error-report sender: version characters only.
bool isVersionText(const std::string& text) {
    // Empty text is no version here, so callers for whom an empty value is a case of its own test
    // for it first. "1.2-rc+1" passes, while "35 a" fails at the space.
    if (text.empty()) return false;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::string(".:~+_-").find(c) == std::string::npos)
            return false;
    return true;
}

// Three-valued switch: exactly "true" sets the bit, exactly "false" clears it,
// anything else leaves it as the target has it.
void permissionSwitch(const TiXmlElement* element, const char* name, unsigned bit, unsigned& setMask,
                      unsigned& clearMask) {
    // The comparison is exact: "True", "1" or a missing attribute touches neither mask.
    // exec="false" on the others element puts 01 into clearMask.
    const std::string value = attribute(element, name);
    if (value == "true") setMask |= bit;
    else if (value == "false") clearMask |= bit;
}

struct PermissionBit {
    const char* attribute;
    unsigned bit;
};

// The attribute names repeat between the tables but the bits do not. In the group table "suid"
// stands for 02000, the set-group-ID bit, and the table for others has no such entry because the
// sticky bit is read from the permissions element itself.
const PermissionBit userBits[] = {{"read", 0400}, {"write", 0200}, {"exec", 0100}, {"suid", 04000}};
const PermissionBit groupBits[] = {{"read", 040}, {"write", 020}, {"exec", 010}, {"suid", 02000}};
const PermissionBit otherBits[] = {{"read", 04}, {"write", 02}, {"exec", 01}};

const char* truth(bool value) { return value ? "true" : "false"; }

}  // namespace

// ------------------------------------------------------------------ small types

bool MicroUpdateManager::PatchLess::operator()(const MUPatchPtr& a, const MUPatchPtr& b) const {
    // This order makes the patch set run from the oldest version to the newest, so its last
    // element is the newest patch. Two patches whose versions compare equal count as the same
    // element, and the second is not inserted.
    return version_order(a->patchVersion, b->patchVersion) < 0;
}

MicroUpdateManager::Visitor::~Visitor() = default;

// The flags are only ever raised, so an object adds up everything one walk accepted, and each
// question needs a fresh one.
void MicroUpdateManager::PatchesCheck::visit(const MUPatchWeakPtr&, QmComponent*, AcceptKind kind) {
    switch (kind) {
        case NotInstalled: notInstalled = true; break;
        case ForcedReinstall: forcedReinstall = true; break;
        case OldReinstall: oldReinstall = true; break;
    }
}

Log::Record& operator<<(Log::Record& record, const MicroUpdateManager::ProductPatches& entry) {
    return record << entry.productId << "-" << entry.productVersion;
}
Log::Record& operator<<(Log::Record&& record, const MicroUpdateManager::ProductPatches& entry) {
    return static_cast<Log::Record&>(record) << entry;
}

// ------------------------------------------------------------------ the manager

MicroUpdateManager::MicroUpdateManager(FileFetcher* fetcher_, ComponentManager* components_)
    : fetcher(fetcher_), components(components_) {
    // The option asks for the wider form: it sets forceReinstall and reinstallOld together.
    if (Options::instance().reinstallPatch) setForceReinstall(true);
}

MicroUpdateManager::~MicroUpdateManager() {
    try {
        Log::Record(3, true) << "MicroUpdateManager::~MicroUpdateManager entry";
        // When an exception leaves processPatches, the flush at its end is skipped; this one still
        // gets the chance to save what was recorded before. Each handler only logs, since nobody
        // can receive an error from here.
        try {
            MUInstalledDB::instance().flush();
        } catch (const error& e) {
            Log::Record(1, true) << "Error: failed to read or save microupdates.xml: " << e.text();
        } catch (const tinybind::err& e) {
            Log::Record(1, true) << "Error: failed to read or save microupdates.xml: " << e.text;
        } catch (...) {
            Log::Record(1, true) << "Error: failed to read or save microupdates.xml: unexpected error";
        }
    } catch (...) {
        // A destructor lets nothing out, not even a failing log.
    }
}

void MicroUpdateManager::setForceReinstall(bool old) {
    {
        Log::Record record(3, true);
        record << "DEBUG: set force reinstall patches flag";
        if (old) record << " (force_old)";
    }
    // Neither flag is lowered here: a later call with false leaves reinstallOld as an earlier call
    // set it.
    forceReinstall = true;
    if (old) reinstallOld = true;
}

// ------------------------------------------------------------------ reading

void MicroUpdateManager::loadPatches(const std::weak_ptr<Build>& weakBuild) {
    // An expired build has no lists to read, which is not treated as an error.
    const std::shared_ptr<Build> build = weakBuild.lock();
    if (!build) return;
    // A copy: the build's list is not ours to iterate while others may hold it.
    const std::vector<std::string> lists = build->patches;
    // parseUrl logs an error of its list instead of passing it on, so the next list is still read.
    for (const std::string& path : lists) parseUrl(build, path);
}

void MicroUpdateManager::parseUrl(const std::weak_ptr<Build>& weakBuild, const std::string& path) {
    Log::Record(3, true) << "MicroUpdateManager::parseUrl: " << path;
    const std::shared_ptr<Build> build = weakBuild.lock();
    try {
        if (!fetcher) throw internalError("MicroUpdateManager", noFetcherLine);
        // The fetcher delivers a local copy that the parser opens, while basePath is taken from
        // the original path, because the item files are fetched from the update source as well.
        const std::string local = fetcher->getFile(path, std::string());
        tinybind::Document document(local);
        const TiXmlElement* root = document.rootElement("patches");
        const std::string basePath = basePathOf(path);
        for (const TiXmlElement* product = root->FirstChildElement("product"); product;
             product = product->NextSiblingElement("product")) {
            std::string productId;
            std::string productVersion;
            // Both strings are filled in even when the element is refused, which the message below
            // relies on.
            if (!parseProductElement(product, build, productId, productVersion)) {
                Log::Record(2, true) << "Skipping the patch from " << path << " for " << productId << " version "
                                     << productVersion << " because it is incompatible with "
                                     << (build ? build->description() : std::string());
                continue;
            }
            for (const TiXmlElement* element = product->FirstChildElement("patch"); element;
                 element = element->NextSiblingElement("patch")) {
                const std::string version = attribute(element, "version");
                // An empty version is let through to the constructor of MUPatch, where Version
                // refuses it with its own error.
                if (!version.empty() && !isVersionText(version))
                    throw error(1, 1, 1, 3) << "parse error: the patch version '" << version
                                            << "' is not a version at " << position(element);
                const MUPatchPtr patch = std::make_shared<MUPatch>(
                    productId, productVersion, attribute(element, "version"), attribute(element, "timestamp"),
                    to_bool(attribute(element, "security")), to_bool(attribute(element, "forced")),
                    attribute(element, "type"));
                // The items are read before the patch is filed. If one of them is malformed, the
                // exception leaves before the insert, and no half-read patch enters the table. The
                // local pointer keeps the patch alive while the parsing methods hold it weakly.
                parsePatchFile(patch, element, basePath);
                // An equal patch version already filed keeps its place.
                findOrAddProduct(productId, productVersion).patches.insert(patch);
            }
        }
    } catch (const error& e) {
        // Reading of this list ends at the first error; the caller is not told and goes on with
        // the next one.
        Log::Record(0, true) << "Unable to process patch config: " << path << ": " << e.text();
    }
}

bool MicroUpdateManager::parseProductElement(const TiXmlElement* element, const std::weak_ptr<Build>& weakBuild,
                                             std::string& productId, std::string& productVersion) {
    // The outputs are set before any check, so they are valid for the caller's message whatever
    // the result.
    productId = attribute(element, "id");
    productVersion = attribute(element, "version");
    const std::shared_ptr<Build> build = weakBuild.lock();
    if (!build || !build->release || !build->release->product) return false;
    const Release& release = *build->release;
    if (productId != release.product->id) return false;
    // The id has to match as text, but the versions are compared as versions, so the spelling in
    // the list need not be that of the release.
    return version_equal(Version(productVersion), release.version);
}

void MicroUpdateManager::parsePatchFile(const MUPatchWeakPtr& patch, const TiXmlElement* element,
                                        const std::string& basePath) {
    // A patch element without content is valid: it stays a patch with no items, which can be
    // applied and recorded like any other. One that has content must have a package element.
    if (element->NoChildren()) return;
    const TiXmlElement* package = element->FirstChildElement("package");
    if (!package) throw internalError("MicroUpdateManager", patchWithoutPackageLine);
    // Document order becomes the order in which the items are prepared and applied.
    for (const TiXmlElement* item = package->FirstChildElement(); item; item = item->NextSiblingElement()) {
        try {
            const std::string& name = item->ValueStr();
            if (name == "file") {
                parse_file_entity(patch, item, basePath);
            } else if (name == "shell") {
                const MUPatchPtr held = patch.lock();
                if (held) held->addEntity(std::make_shared<MUEntityCmd>(attribute(item, "cmd")));
            } else {
                throw error(1, 1, 1, 3) << "Unsupported item type: " << name << " " << position(item);
            }
        } catch (error& e) {
            // The position is added to the item's own error, and the codes are set alike for
            // whatever went wrong inside.
            e.setCodes(1, 1, 1, 3) << "Failed to parse the patch file at " << position(item);
            throw;
        } catch (...) {
            // Exceptions of other types are turned into an error, the one type that parseUrl
            // catches; otherwise they would go past it and stop the reading of the remaining lists
            // too.
            throw error(1, 1, 1, 3) << "Failed to parse the patch file at " << position(item);
        }
    }
}

void MicroUpdateManager::parse_file_entity(const MUPatchWeakPtr& patch, const TiXmlElement* element,
                                           const std::string& basePath) {
    const std::string md5 = attribute(element, "md5");
    // The checks run before the item is built, so a refused element adds nothing to the patch.
    if (md5.empty()) throw error(1, 1, 1, 3) << "parse error: attribute 'md5' is empty at " << position(element);
    if (!fetcher) throw internalError("MicroUpdateManager", noFetcherLine);
    const std::string name = attribute(element, "name");
    // The item's file lies below the list's directory on the update source.
    checkRelativePath(name);
    const std::string target = attribute(element, "target");
    checkTargetPath(target, element);
    std::shared_ptr<MUEntityFile> item = std::make_shared<MUEntityFile>(*fetcher, basePath + name, target, md5,
                                                                        to_bool(attribute(element, "create_new")));
    Log::Record(3, true) << "DEBUG: parse_file_entity: " << name;
    // The permissions element is optional; without it setPermissions is not called at all.
    if (const TiXmlElement* permissions = element->FirstChildElement("permissions"))
        parsePermissions(*item, permissions);
    const MUPatchPtr held = patch.lock();
    if (held) held->addEntity(item);
}

void MicroUpdateManager::parsePermissions(MUEntityFile& item, const TiXmlElement* element) {
    std::string owner;
    std::string group;
    unsigned setMask = 0;
    unsigned clearMask = 0;
    // The bits from here on are collected into two masks. With write="true" for user and
    // write="false" for group, setMask becomes 0200 and clearMask 020. Each bit is looked at once,
    // so none can end up in both masks, and a bit in neither is left as the target has it.
    permissionSwitch(element, "sticky", 01000, setMask, clearMask);
    if (const TiXmlElement* user = element->FirstChildElement("user")) {
        owner = attribute(user, "name");
        for (const PermissionBit& bit : userBits) permissionSwitch(user, bit.attribute, bit.bit, setMask, clearMask);
    }
    if (const TiXmlElement* groupElement = element->FirstChildElement("group")) {
        group = attribute(groupElement, "name");
        for (const PermissionBit& bit : groupBits)
            permissionSwitch(groupElement, bit.attribute, bit.bit, setMask, clearMask);
    }
    if (const TiXmlElement* others = element->FirstChildElement("others")) {
        for (const PermissionBit& bit : otherBits)
            permissionSwitch(others, bit.attribute, bit.bit, setMask, clearMask);
    }
    // A missing user or group element, or one without a name, passes an empty owner or group.
    item.setPermissions(owner, group, setMask, clearMask);
}

MicroUpdateManager::ProductPatches& MicroUpdateManager::findOrAddProduct(const std::string& productId,
                                                                         const std::string& productVersion) {
    // The version is compared as text here, so two spellings of one version get two entries.
    // parseUrl inserts a patch right after the call, which keeps the rule that accept checks: no
    // entry is without patches.
    for (ProductPatches& entry : products)
        if (entry.productId == productId && entry.productVersion == productVersion) return entry;
    products.push_back(ProductPatches{productId, productVersion, patches_t()});
    return products.back();
}

// ------------------------------------------------------------------ questions

void MicroUpdateManager::accept(Visitor& visitor, const std::string& productId) const {
    Log::Record(3, true) << "DEBUG: MicroUpdateManager::accept entry: iterate patches";
    const MUInstalledDB& db = MUInstalledDB::instance();
    for (const ProductPatches& entry : products) {
        // An empty productId selects the patches of all products.
        if (!productId.empty() && entry.productId != productId) continue;
        if (!components) throw internalError("MicroUpdateManager", noComponentsLine);
        QmComponent* component = components->getBaseComponent(entry.productId);
        const Release& release = *component->build->release;
        // The visitor gets the component that is loaded now, so patches of another release of the
        // same product must not reach it.
        if (!version_equal(release.version, Version(entry.productVersion))) {
            Log::Record record(2, true);
            record << "Skip patches for product " << entry << "because loaded components for release version ";
            std::ostringstream version;
            release.version.print(version);
            record << version.str();
            continue;
        }
        Log::Record(3, true) << "DEBUG: MicroUpdateManager::accept: iterate patches for " << entry;
        // The checks from here on guard what parseUrl sets up: an entry holds at least one patch,
        // and its patches carry its id and version.
        if (entry.patches.empty()) throw internalError("MicroUpdateManager", emptyEntryLine);
        std::size_t index = 0;
        // The walk runs from old to new, and this matters while applying: a patch is recorded as
        // soon as it is in. If the newest went first, hasPatchOrNewer would hold for the older
        // ones and they would be skipped.
        for (const MUPatchPtr& patch : entry.patches) {
            ++index;
            if (patch->productId != entry.productId) throw internalError("MicroUpdateManager", entryProductIdLine);
            if (patch->productVersion != entry.productVersion)
                throw internalError("MicroUpdateManager", entryProductVersionLine);
            AcceptKind kind = NotInstalled;
            // Take patches 3, 5 and 7 with only 5 recorded. Without flags 3 and 5 are skipped and
            // 7 is NotInstalled. With forceReinstall 5 becomes ForcedReinstall while 3 is still
            // skipped. With reinstallOld as well, 3 becomes OldReinstall.
            if (db.hasPatchOrNewer(patch)) {
                if (forceReinstall && db.hasPatch(patch)) {
                    Log::Record(3, true) << "DEBUG: accept patch " << *patch << " because force_reinstall.";
                    kind = ForcedReinstall;
                } else if (forceReinstall && reinstallOld) {
                    Log::Record(3, true) << "DEBUG: accept patch " << *patch
                                         << " because --reinstall-patch forces reinstallation of old patches";
                    kind = OldReinstall;
                } else if (forceReinstall) {
                    Log::Record(3, true) << "DEBUG: patch " << *patch << " is older than already installed, skip it";
                    continue;
                } else {
                    Log::Record(3, true) << "DEBUG: patch " << *patch << " is already installed, skip it.";
                    continue;
                }
            } else {
                Log::Record(3, true) << "DEBUG: patch " << *patch << " not installed, accept.";
            }
            // Index counts from 1, so it equals the size at the last patch only. If the second of
            // three patches has items, 2 differs from 3 and the case is logged, but the patch is
            // visited all the same.
            if (!patch->items.empty() && index != entry.patches.size()) {
                Log::Record(3, true) << "DEBUG: Warning: product " << entry << " contains non-empty patch "
                                     << patch->patchVersion.format() << " that is not last "
                                     << "(among " << entry.patches.size()
                                     << " patches). Will process it anyway.";
            }
            visitor.visit(patch, component, kind);
        }
    }
}

void MicroUpdateManager::markComponentsWithMicroUpdates() {
    Log::Record(3, true) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates entry";
    if (products.empty()) Log::Record(3, true) << "No any patches";
    class Mark : public Visitor {
    public:
        void visit(const MUPatchWeakPtr&, QmComponent* component, AcceptKind) override {
            Log::Record(3, true) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates: mark "
                                 << component->name << " " << component->displayName();
            // The walk comes here once per accepted patch, so a component with several of them is
            // marked several times.
            component->setMicroUpdateAvailable();
        }
    } mark;
    accept(mark, std::string());
    Log::Record(3, true) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates exit";
}

bool MicroUpdateManager::needsPatch(const std::string& productId) const {
    Log::Record(3, true) << "DEBUG: MicroUpdateManager::needsPatch entry";
    PatchesCheck check;
    accept(check, productId);
    // A patch of any accepted kind is enough. The answer therefore follows the flags: under
    // forceReinstall a product whose patch is already recorded needs it again.
    const bool result = check.notInstalled || check.forcedReinstall || check.oldReinstall;
    Log::Record(3, true) << "DEBUG: MicroUpdateManager::needsPatch(" << productId << "): exited with "
                         << truth(result);
    return result;
}

bool MicroUpdateManager::isPatchUnsafe() {
    const bool saved = reinstallOld;
    // The walk is run as if old patches were to be reinstalled, to see whether it would meet one
    // older than what is recorded. accept looks at reinstallOld only when forceReinstall is set,
    // so without that flag the answer is false.
    reinstallOld = true;
    PatchesCheck check;
    try {
        accept(check, std::string());
    } catch (...) {
        // The flag is put back on the error path too; left raised, it would change what later
        // walks accept.
        reinstallOld = saved;
        throw;
    }
    reinstallOld = saved;
    Log::Record(3, true) << "DEBUG: MicroUpdateManager::isPatchUnsafe: exited with " << truth(check.oldReinstall);
    return check.oldReinstall;
}

MUPatchPtr MicroUpdateManager::findPatch(const std::string& productId, const std::string& productVersion) const {
    for (const ProductPatches& entry : products)
        if (entry.productId == productId && entry.productVersion == productVersion && !entry.patches.empty())
            return *entry.patches.rbegin();
    return MUPatchPtr();
}

MicroUpdateManager::patches_t MicroUpdateManager::getProductPatches(const std::string& productId,
                                                                    const std::string& productVersion) const {
    patches_t result;
    for (const ProductPatches& entry : products)
        if (entry.productId == productId && entry.productVersion == productVersion)
            result.insert(entry.patches.begin(), entry.patches.end());
    return result;
}

// ------------------------------------------------------------------ applying

namespace {

std::string describeAction(const Bootstrapper::Action& action) {
    // Only a command action has a description to show; others are named by their sequence.
    if (const auto* command = dynamic_cast<const Bootstrapper::Action_ExecCmd*>(&action)) return command->description();
    return action.sequence;
}

// The release whose components were loaded for the product's base component.
const Release& loadedRelease(const QmComponent& component) { return *component.build->release; }

}  // namespace

bool MicroUpdateManager::processPatches(Installer* installer, Repository* repository) {
    // The option ends the call before the table or the components are touched, and the result
    // false means that nothing was installed.
    if (Options::instance().skipPatch) {
        Log::Record(1, true) << "Patches will not be installed since --skip-patch option was specified.";
        return false;
    }
    if (!components) throw internalError("MicroUpdateManager", noComponentsLine);
    bool any = false;
    for (const ProductPatches& entry : products) {
        QmComponent* component = components->getBaseComponent(entry.productId);
        const Release& release = loadedRelease(*component);
        if (!version_equal(release.version, Version(entry.productVersion))) {
            Log::Record(2, true) << "Skip patches for product " << entry
                                 << "because components were loaded for other product version or not loaded at all.";
            continue;
        }
        component->getInstallMode();  // the internal error of a component never checked
        const std::string installed = component->installedVersion;
        const std::string available = component->availableVersion;
        const bool upgrading = component->isSelectedForInstall();
        Log::Record(3, true) << "DEBUG: " << component->name << " v." << installed << " was installed, and we "
                             << (upgrading ? "did" : "did not") << " upgrade to v." << available;
        const bool current = release.isCurrentlyInstalled();
        // A component chosen for installation counts as up to date whatever was there before. With
        // 1.0 installed and 1.1 available it counts only if it is selected; with equal versions it
        // counts either way.
        const bool upToDate = upgrading || installed == available;
        // needsPatch comes last because it walks the patches and writes to the log; a product that
        // is absent or out of date is settled without it.
        if (current && upToDate && needsPatch(entry.productId)) {
            Log::Record(1, true) << "Patch for " << entry.productId << " " << entry.productVersion
                                 << " will be installed.";
            // The general message appears once, ahead of the first product that is patched.
            if (!any) Log::Record(0, true) << Messages::get("process_install_patches");
            apply(installer, repository, entry.productId);
            // This has to follow apply, since the actions get the version of the last recorded
            // patch. If apply throws, neither the actions nor the remaining products are reached.
            applyPostPatchActions(entry.productId, component->build);
            any = true;
            continue;
        }
        Log::Record record(1, true);
        record << "Patch for " << entry.productId << " " << entry.productVersion;
        // The reasons are tested in the same order as the condition above, so the last branch is
        // reached only when needsPatch was false.
        if (!current) record << " will not be installed since the product is not installed.";
        else if (!upToDate) record << " will not be installed since the product is not up-to-date.";
        else record << " will not be installed since it is already applied.";
    }
    if (any) {
        // The database is saved before the service restarts and before success is reported; an
        // error while saving prevents both.
        MUInstalledDB::instance().flush();
        restartPanelService();
        Log::Record(0, true) << Messages::get("process_patches_installed");
    }
    return any;
}

void MicroUpdateManager::apply(Installer* installer, Repository* repository, const std::string& productId) {
    for (const ProductPatches& entry : products) {
        std::size_t index = 0;
        for (const MUPatchPtr& patch : entry.patches) {
            ++index;
            if (!patch->items.empty() && index != entry.patches.size()) {
                // This is only a warning and holds nothing back. Leaving the inner loop at the
                // first such patch gives at most one warning per entry.
                Log::Record(2, true) << "Warning: patch for product " << entry << " is not cumulative";
                break;
            }
        }
    }

    // Preparing is a walk of its own so that all accepted patches of the product are ready before
    // the first one changes the system. A file that cannot be fetched for the last patch thus
    // stops the run while nothing has been applied.
    class Prepare : public Visitor {
    public:
        void visit(const MUPatchWeakPtr& patch, QmComponent*, AcceptKind) override {
            if (const MUPatchPtr held = patch.lock()) held->prepare();
        }
    } prepare;
    accept(prepare, productId);

    class Apply : public Visitor {
    public:
        Apply(Installer* installer_, Repository* repository_) : installer(installer_), repository(repository_) {}
        void visit(const MUPatchWeakPtr& patch, QmComponent* component, AcceptKind) override {
            const MUPatchPtr held = patch.lock();
            if (!held) return;
            // The patches count as one more package of the release in the
            // per-release progress that the web wizard shows.
            const std::string label = component->name + " patches";
            // The progress object may be absent, and the patches are then applied without
            // reporting.
            ProductsProgress* progress = ProductsProgress::instance();
            if (progress) progress->add_product_package(component->build->release.lock(), label);
            try {
                // A failing patch undoes its own items, and the exception then ends the walk.
                // Patches that went in before it stay installed and recorded.
                held->apply();
            } catch (...) {
                // A patch that did not go in must not leave its release
                // looking merely unfinished.
                if (progress) progress->set_progress(ProductsProgress::stage_failed, label);
                throw;
            }
            if (progress) progress->set_progress(ProductsProgress::stage_installed, label);
        }
        Installer* installer;
        Repository* repository;
    } applyWalker(installer, repository);
    accept(applyWalker, productId);
}

void MicroUpdateManager::applyPostPatchActions(const std::string& productId, const std::shared_ptr<Build>& build) {
    if (!build || !build->release) return;
    std::string version;
    // The version comes from the database, not from the patch just applied. When none is found the
    // actions still run, but $MICROUPDATE_VERSION is not replaced in them.
    if (const InstalledPatch* last = MUInstalledDB::instance().lastPatch(productId, build->release->version.toString()))
        version = last->version.format();
    else
        Log::Record(2, true) << "Warning: apply post-mu actions for product " << productId
                             << " but patch was not found";
    // The check made when the list was read does not cover this value, which comes from the
    // database, so it is tested again before it is put into an action.
    if (!version.empty() && !isVersionText(version))
        throw error(1, 1, 1, 3) << "The patch version '" << version << "' of " << productId
                                << " is not a version; the post-patch actions are not run.";
    for (const std::shared_ptr<Bootstrapper::Action>& action : build->bootstrapperActions) {
        if (!action || action->sequence != bootstrapper::sequencePostPatch) continue;
        // The replacement is made in a clone, so the action kept by the build still has its
        // placeholder for a later run.
        std::unique_ptr<Bootstrapper::Action> copy(action->clone());
        if (!version.empty()) copy->replace("$MICROUPDATE_VERSION", version);
        if (copy->execute()) continue;
        // A critical action that fails ends the loop and the actions after it are not run; failure
        // of another one is logged and the next one follows.
        if (copy->critical)
            throw error(6, 1, 2, 2) << "The post-patch action of " << productId << " failed: "
                                    << describeAction(*copy);
        Log::Record(1, true) << "Warning: the post-patch action of " << productId
                             << " failed: " << describeAction(*copy);
    }
}

void MicroUpdateManager::restartPanelService() {
    const char* const script = "/etc/init.d/qsd";
    // Where the script does not exist there is nothing to restart, and this is not reported.
    if (!fileops::exists(script)) return;
    // By now the patches are installed and the database is saved, so a failed restart is only
    // logged and processPatches still returns true.
    try {
        const int status = exec_checked(std::string(script) + " restart", false, false);
        if (status != 0)
            Log::Record(0, true) << "Warning: the panel service restart (" << script << " restart) exited with status "
                                 << status << ".";
    } catch (const error& e) {
        Log::Record(0, true) << "Warning: the panel service restart (" << script << " restart) failed: " << e.text();
    }
}

void MicroUpdateManager::cleanInstalledMUDB(BuildManager* catalog) {
    if (!catalog) throw internalError("MicroUpdateManager", noCatalogLine);
    // The visitor picks the releases that are selected, currently installed and attached to a
    // product, and calls ensureProduct for each. The product is tested before its id is read, and
    // add-ons and builds are passed over.
    class V : public BuildManager::Visitor {
    public:
        void visitRelease(const ReleasePtr& release) override {
            if (release->selected && release->isCurrentlyInstalled() && release->product)
                MUInstalledDB::instance().ensureProduct(release->product->id, release->version.toString());
        }
        void visitAddon(const AddonPtr&) override {}
        void visitBuild(const BuildPtr&) override {}
    } visitor;
    catalog->accept(visitor);
    // The flush follows the whole walk, so the file is saved once rather than per release. Unlike
    // in the destructor, an error here reaches the caller.
    MUInstalledDB::instance().flush();
}
