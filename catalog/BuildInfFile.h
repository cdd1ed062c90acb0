#ifndef MORDIVAL_CATALOG_BUILDINFFILE_H
#define MORDIVAL_CATALOG_BUILDINFFILE_H

// A build description file: the XML document (root "build" or "build_1") that
// says what one build of a release installs and for which system: its
// components, their groups and installation types, the package directories
// and package lists, bootstrapper and examination entries, and settings for
// the package tools. The constructor reads the whole file into plain members
// or throws; the document is not kept, only detached copies of the
// "bootstrapper" elements and of the components' "settings" elements, which
// their users parse later.
//
// Paths the description gives (package directories, headers files, package
// files, included descriptions, examination scripts) are joined to
// directories of ours; absolute ones and ones with a ".." component are
// refused as bad input (error class 1).

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/ComponentRecords.h"

class Package;
class TiXmlElement;

class BuildInfFile {
public:
    typedef BuildInfKeyPackages keypackages_t;
    typedef BuildInfExamine examine_t;

    // One component entry (or an include, named
    // "dummy_component_name_for_include" with the included config name as its
    // description).
    struct component_t {
        std::string name;
        std::string description;
        std::string environment;
        std::vector<std::string> requires;
        std::vector<std::string> hardwired_with;
        std::vector<std::string> conflicts;
        std::vector<keypackages_t> keypackages;
        std::vector<std::string> expackages;
        std::vector<std::string> rmpackages;
        std::vector<std::string> eztemplates;
        bool legacy = false;
        bool component_1 = false;
        std::map<std::string, std::map<std::string, std::string>> comp_ports_options;
        std::vector<Package*> bootstrapper_packages;  // not owned
        std::shared_ptr<TiXmlElement> bootstrapper;   // detached copy, or none
        std::vector<Package*> packages;               // not owned
        std::vector<std::string> classes;
        std::vector<examine_t> examine;
        std::shared_ptr<TiXmlElement> settings;  // detached copy, or none
        bool uninstall_support = true;
        bool hidden = false;
        bool show_installed_hidden = false;
        bool deny_implicit_removal = false;
    };
    typedef std::shared_ptr<component_t> component_ptr;

    struct group_t {
        std::string name;
        std::string description;
        bool radio = false;
        std::string default_;  // the member marked default="true", or empty
        std::vector<std::string> components;
        std::vector<group_t> subgroups;
        bool has_switch_rules = false;
        std::vector<std::pair<std::string, std::string>> switch_rules;  // (from, to)
    };

    struct insttype_t {
        std::string name;
        std::string description;
        std::vector<std::string> components;  // never empty
    };

    // The name an include entry carries in `components`.
    static const char* const includeEntryName;

    // `path` is the local copy, `configName` the build's config path as the
    // catalog gives it. Throws `error` (1,1,1,3) for an empty path, a file
    // that cannot be parsed, no or a wrong root, a missing required
    // attribute, no component, an empty key package set; `error` class 1 for
    // a path that leaves its directory; tinybind::err for malformed element
    // texts and group members without a name; and SelfUpgrade::NeedSelfUpgrade
    // when a newer installer is required. The packages of an accepted
    // description go to whoever loads it (the lists below do not own them); a
    // refused one deletes those it has read before it throws.
    BuildInfFile(const std::string& path, const std::string& configName);

    // Deletes the packages of a component entry that nobody takes (its loader
    // skips it) and empties the entry's package lists.
    static void dropPackages(component_t& component) noexcept;

    std::vector<group_t> component_groups;
    std::vector<insttype_t> installation_types;
    std::string config_name;

    // product section
    std::string product_id;
    std::vector<std::vector<std::string>> product_keypackages;
    std::vector<std::string> upgrade_codes;
    std::vector<std::string> product_codes;
    std::string release_id;
    std::string release_name;
    std::string release_version;
    std::string upgrade_allowed_from;
    std::string parameters_file;

    // root attributes
    std::string os_name;
    std::string os_vendor;
    std::string os_version;
    std::string os_release_name;
    std::string os_arch;
    std::string environment;
    std::string ez_template_prefix;
    std::string ez_template_suffix;
    std::string apt_repository;
    std::string apt_source;
    bool repodata = false;
    std::string deprecated;  // kept as text
    std::string yum_source;
    std::string yum_minimal_version;
    bool send_feedback = false;
    bool uninstall_support = false;
    std::vector<examine_t> examine;
    std::vector<Package*> bootstrapper_packages;  // not owned
    std::shared_ptr<TiXmlElement> bootstrapper;   // detached copy, or none
    bool gpgcheck = false;
    std::string gpg_public_key;
    std::string build_dir;
    std::string headers_file;

    // package sections
    std::string updates_dir;
    std::string updates_headers_file;
    std::string thirdparty_dir;
    std::string thirdparty_headers_file;
    std::vector<Package*> update_packages;      // not owned
    std::vector<Package*> thirdparty_packages;  // not owned
    std::vector<Package*> ext_catalog_packages;  // not owned
    std::map<std::string, std::map<std::string, std::string>> package_options;  // package -> option -> value

    std::vector<component_ptr> components;
    std::vector<std::string> preferred_packages;
    std::vector<std::string> force_remove_packages;
    std::vector<std::string> removable_packages;
    // Directory -> KiB. 64-bit: a description may ask for more than 2 TiB.
    std::map<std::string, long long> diskspace;

private:
    // Deletes every package the lists hold and empties them.
    void deletePackages() noexcept;
    void readComponents(TiXmlElement* root);
    void readComponent(TiXmlElement* element);
    void readInstallationTypes(TiXmlElement* root);
    void readDiskspace(TiXmlElement* root);
    void readUpdates(TiXmlElement* root);
    void readThirdparty(TiXmlElement* root);
    void readExtCatalog(TiXmlElement* root);
    void readPackageNameLists(TiXmlElement* root);
};

typedef std::shared_ptr<BuildInfFile> BuildInfFilePtr;

#endif
