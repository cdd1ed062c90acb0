#ifndef MORDIVAL_CATALOG_BUILDINFFILE_H
#define MORDIVAL_CATALOG_BUILDINFFILE_H

// A build description file: the XML document (root "build" or "build_1") that
// says what one build of a release installs and for which system. The
// constructor reads the whole file into plain members or throws; the document
// is not kept.
//
// Read so far: the root's system and tool attributes, "yum", the "product"
// section (optional: a fault there is logged and skipped), "build_dir",
// "headers_file", "send_feedback", "uninstall_support", "gpgcheck" with
// "gpg_public_key", "apt_repository" and "apt_source". Components, includes,
// groups, installation types, the package sections, bootstrapper and
// examination entries are not read yet.

#include <memory>
#include <string>
#include <vector>

class BuildInfFile {
public:
    // `path` is the local copy, `configName` the build's config path as the
    // catalog gives it. Throws `error` (1,1,1,3) for an empty path, a file
    // that cannot be parsed, no or a wrong root, a missing required
    // attribute; tinybind::err for malformed element texts; and
    // SelfUpgrade::NeedSelfUpgrade when a newer installer is required.
    BuildInfFile(const std::string& path, const std::string& configName);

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
    bool gpgcheck = false;
    std::string gpg_public_key;
    std::string build_dir;
    std::string headers_file;
};

typedef std::shared_ptr<BuildInfFile> BuildInfFilePtr;

#endif
