#ifndef MORDIVAL_PATCHES_MICROUPDATEMANAGER_H
#define MORDIVAL_PATCHES_MICROUPDATEMANAGER_H

// The patch manager of one run. While the build loader walks the catalog it
// has the manager read the patch list of every release it loads:
//
//     MicroUpdateManager patches(&fetcher, &components);
//     patches.loadPatches(build);        // once per loaded release
//
// A patch list is an XML document on the update source, at the path that a
// build's "patches" attribute names:
//
//     <patches>
//       <product id="quarn" version="12.0.18">
//         <patch version="35" timestamp="..." security="true" forced="false" type="...">
//           <package>
//             <file name="lib/x.so" target="/opt/qsd/lib/x.so" md5="..." create_new="false">
//               <permissions sticky="false">
//                 <user name="root" read="true" write="true"/> <group .../> <others .../>
//               </permissions>
//             </file>
//             <shell cmd="..."/>
//           </package>
//         </patch>
//       </product>
//     </patches>
//
// The patches of the loaded release's product version are filed in `products`,
// the patch table; the others are skipped with a log line.

#include <list>
#include <memory>
#include <set>
#include <string>

#include "common/Log.h"
#include "patches/MUPatch.h"

class Build;
class BuildManager;
class ComponentManager;
class Installer;
class Repository;
class FileFetcher;
class MUEntityFile;
class QmComponent;
class TiXmlElement;

class MicroUpdateManager {
public:
    // Why a patch was accepted for this run.
    enum AcceptKind { NotInstalled = 0, ForcedReinstall = 1, OldReinstall = 2 };

    // Lower patch version first; equal patch versions are the same key.
    struct PatchLess {
        bool operator()(const MUPatchPtr& a, const MUPatchPtr& b) const;
    };
    typedef std::set<MUPatchPtr, PatchLess> patches_t;

    // One entry of the patch table; never empty once filed.
    struct ProductPatches {
        std::string productId;
        std::string productVersion;  // as the patch list writes it
        patches_t patches;
    };

    // Walker over accepted patches (see accept).
    class Visitor {
    public:
        virtual ~Visitor();
        virtual void visit(const MUPatchWeakPtr& patch, QmComponent* component, AcceptKind kind) = 0;
    };

    // Remembers which kinds of acceptance it saw.
    class PatchesCheck : public Visitor {
    public:
        void visit(const MUPatchWeakPtr& patch, QmComponent* component, AcceptKind kind) override;
        bool notInstalled = false;
        bool forcedReinstall = false;
        bool oldReinstall = false;
    };

    // Neither pointer is owned. --reinstall-patch sets the force flag (old
    // patches included).
    MicroUpdateManager(FileFetcher* fetcher, ComponentManager* components);
    // Saves the installed-patch database; a failure is logged, never raised.
    ~MicroUpdateManager();
    MicroUpdateManager(const MicroUpdateManager&) = delete;
    MicroUpdateManager& operator=(const MicroUpdateManager&) = delete;

    FileFetcher* fetcher;
    ComponentManager* components;
    std::list<ProductPatches> products;  // the patch table, in filing order
    bool forceReinstall = false;
    bool reinstallOld = false;

    void setForceReinstall(bool old);

    // ---- reading patch lists (on the build loader's thread) ----

    // Reads every patch list of the build. An `error` of one list is logged
    // and ends only that list; the XML layer's exceptions (list missing, not
    // well-formed, root not "patches") pass to the caller.
    void loadPatches(const std::weak_ptr<Build>& build);
    void parseUrl(const std::weak_ptr<Build>& build, const std::string& path);
    // Reads "id" and "version"; true when they are the build's release.
    bool parseProductElement(const TiXmlElement* element, const std::weak_ptr<Build>& build, std::string& productId,
                             std::string& productVersion);
    // Adds the items of the patch description to the patch.
    void parsePatchFile(const MUPatchWeakPtr& patch, const TiXmlElement* element, const std::string& basePath);
    void parse_file_entity(const MUPatchWeakPtr& patch, const TiXmlElement* element, const std::string& basePath);
    void parsePermissions(MUEntityFile& item, const TiXmlElement* element);
    // The entry of that pair, appended empty when there is none.
    ProductPatches& findOrAddProduct(const std::string& productId, const std::string& productVersion);

    // ---- questions about the table ----

    // Calls the visitor for every patch accepted for this run, of the product
    // (every product for ""), in table order and ascending patch version.
    void accept(Visitor& visitor, const std::string& productId) const;
    // Marks the base component of each product version with an accepted patch.
    void markComponentsWithMicroUpdates();
    bool needsPatch(const std::string& productId) const;
    // Whether a walk with reinstallOld set would re-apply a patch older than
    // an installed one.
    bool isPatchUnsafe();

    // ---- applying (after the installation) ----

    // Applies the patches of every installed, up-to-date product that needs
    // one (nothing with --skip-patch), runs the build's post-patch actions,
    // saves the database and restarts the panel's service. True when some
    // product was patched. The installer and the repository are carried for
    // the walkers; nothing here reads them.
    bool processPatches(Installer* installer, Repository* repository);
    // Prepares every accepted patch of the product, then applies them one by
    // one in ascending patch version.
    void apply(Installer* installer, Repository* repository, const std::string& productId);
    // Runs the build's "post-patch" actions with $MICROUPDATE_VERSION set to
    // the version of the product's last recorded patch.
    void applyPostPatchActions(const std::string& productId, const std::shared_ptr<Build>& build);
    // Runs "/etc/init.d/qsd restart" when the script is there; a failure is a
    // warning that names it.
    void restartPanelService();
    // Gives every selected, installed release a record in the database and
    // saves it.
    void cleanInstalledMUDB(BuildManager* catalog);

    // The newest patch of that product version, or empty.
    MUPatchPtr findPatch(const std::string& productId, const std::string& productVersion) const;
    // The patches of that product version (a new set, empty when none).
    patches_t getProductPatches(const std::string& productId, const std::string& productVersion) const;
};

// The label of a table entry: productId "-" productVersion.
Log::Record& operator<<(Log::Record& record, const MicroUpdateManager::ProductPatches& entry);
Log::Record& operator<<(Log::Record&& record, const MicroUpdateManager::ProductPatches& entry);

#endif
