#include "patches/SelfUpgrade.h"

#include <vector>

#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/split.hpp>

#include <tinyxml.h>

#include "common/Log.h"
#include "common/Opsys.h"
#include "driver/Identity.h"
#include "driver/Options.h"
#include "packages/Version.h"

std::string SelfUpgrade::requiredVersion;
std::string SelfUpgrade::binaryDirectory;
std::string SelfUpgrade::requiredBinaryName;
std::string SelfUpgrade::requiredMd5;

void SelfUpgrade::run() {}

namespace {

std::string attributeOf(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::string SelfUpgrade::binaryName() {
    const Opsys os = Opsys::instance();
    std::string arch = os.arch();
    if (arch == "i486" || arch == "i586" || arch == "i686") arch = "i386";

    std::string version = os.version();
    if (os.name() == "Linux") {
        std::vector<std::string> parts;
        boost::algorithm::split(parts, version, [](char c) { return c == '.'; });
        const std::string& vendor = os.vendor();
        // Installers are built per major release: two parts for Debian and
        // Ubuntu (12.04), one for the RedHat family (6).
        if ((vendor == "Debian" || vendor == "Ubuntu") && parts.size() >= 3)
            parts.resize(2);
        else if ((vendor == "RedHat" || vendor == "CentOS" || vendor == "CloudLinux") && parts.size() >= 2)
            parts.resize(1);
        version = boost::algorithm::join(parts, ".");
    }
    return "zorvandel_installer_" + os.vendor() + "_" + version + "_" + arch;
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
    requiredBinaryName = attributeOf(requirement, "binary_name");
    if (requiredBinaryName.empty()) requiredBinaryName = binaryName();
    requiredMd5 = attributeOf(requirement, "md5");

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
