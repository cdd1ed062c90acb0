#include "patches/SelfUpgrade.h"

#include <tinyxml.h>

#include <vector>

#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "driver/Identity.h"
#include "driver/Options.h"
#include "messages/format.h"
#include "packages/Version.h"

std::string SelfUpgrade::requiredVersion;
std::string SelfUpgrade::binaryDirectory;
std::string SelfUpgrade::binaryName;
std::string SelfUpgrade::binaryMd5;

namespace {

// The file name under which the update server publishes the installer built
// for this system: "zorvandel_installer_<vendor>_<version>_<arch>".
std::string binaryNameForThisSystem() {
    const Opsys os = Opsys::instance();
    std::string arch = os.arch();
    if (arch == "i486" || arch == "i586" || arch == "i686") arch = "i386";
    std::string version = os.version();
    if (os.name() == "Linux") {
        std::vector<std::string> parts;
        std::string::size_type start = 0;
        for (;;) {
            const std::string::size_type dot = version.find('.', start);
            parts.push_back(version.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        std::size_t keep = parts.size();
        const std::string& vendor = os.vendor();
        if ((vendor == "Debian" || vendor == "Ubuntu") && parts.size() >= 3) keep = 2;
        if ((vendor == "RedHat" || vendor == "CentOS" || vendor == "CloudLinux") && parts.size() >= 2) keep = 1;
        version.clear();
        for (std::size_t i = 0; i < keep; ++i) {
            if (i) version += '.';
            version += parts[i];
        }
    }
    return "zorvandel_installer_" + os.vendor() + "_" + version + "_" + arch;
}

std::string attributeOf(const TiXmlElement* element, const char* name) {
    const std::string* value = element->Attribute(std::string(name));
    return value ? *value : std::string();
}

}  // namespace

void SelfUpgrade::run() {}

void SelfUpgrade::download(const SourceUrl&) {
    Log::Record(0, true) << "Getting new version of Quarn Installer...";
    error failure(1, 1, 1, 3);
    failure << "Quarn Installer " << driver::installerVersion() << " cannot replace itself by the version "
            << requiredVersion << " that the update source requires; install that version and run it again.";
    failure.setCodes(1, 1, 1, 3) << msgf("err_unable_to_satisfy_version", requiredVersion);
    throw failure;
}

void SelfUpgrade::restart(char**) {
    // download() never leaves a newer installer behind yet, so nothing may
    // get here.
    throw internalError("SelfUpgrade", __LINE__);
}

void SelfUpgrade::check_required_QM_version(const TiXmlElement* element) {
    Log::Record(3, true) << "DEBUG: SelfUpgrade::check_required_QM_version entry";
    if (!element) return;
    const TiXmlElement* requirement = element->FirstChildElement("required_mordival");
    if (!requirement) requirement = element->FirstChildElement("required_installer");
    if (!requirement) return;

    requiredVersion = attributeOf(requirement, "version");
    if (requiredVersion.empty()) return;
    binaryDirectory = attributeOf(requirement, "binary_directory");
    if (binaryDirectory.empty()) binaryDirectory = "Zorvandel_Installer";
    binaryName = attributeOf(requirement, "binary_name");
    if (binaryName.empty()) binaryName = binaryNameForThisSystem();
    binaryMd5 = attributeOf(requirement, "md5");

    const Version current(driver::installerVersion());
    const Version required(requiredVersion);
    Log::Record(3, true) << "Current mordival version '" << current << "', required = '" << required << "'";
    if (version_less(current, required)) {
        if (Options::instance().selfUpgrade) throw NeedSelfUpgrade();
        Log::Record(1, true) << "Current mordival version '" << current << "', required = '" << required
                             << "', but won't upgrade self due --disable-self-upgrade";
    }
    Log::Record(3, true) << "DEBUG: SelfUpgrade::check_required_QM_version out";
}
