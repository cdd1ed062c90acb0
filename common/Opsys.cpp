#include "common/Opsys.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include <cerrno>
#include <fstream>
#include <ostream>
#include <system_error>
#include <utility>

#include <boost/regex.hpp>

#include "common/Log.h"
#include "common/error.h"

std::string Opsys::override_name;
std::string Opsys::override_vendor;
std::string Opsys::override_version;
std::string Opsys::override_arch;
std::string Opsys::override_environment;

namespace {

const char kLsbRelease[] = "/etc/lsb-release";
const char kProcHx[] = "/proc/hx";
const char kSelfStatus[] = "/proc/self/status";
const char kPartnerMarker[] = "/dev/hdv1";

const char kEnvContainer[] = "hx";
const char kEnvPartner[] = "tamor";

// Release files tried when lsb-release does not name both the distribution and
// its version; the first one present decides.
struct ReleaseFile {
    const char* path;
    const char* vendor;
};
const ReleaseFile kReleaseFiles[] = {
    {"/etc/debian_version", "Debian"},
    {"/etc/CloudLinux-release", "CloudLinux"},
    {"/etc/redhat-release", "RedHat"},
};

// Vendors whose versions are compared by their major part, and the character
// that ends that part.
struct VersionRule {
    const char* vendor;
    char majorEnd;
};
const VersionRule kVersionRules[] = {
    {"Debian", '.'}, {"CentOS", '.'}, {"RedHat", '.'}, {"CloudLinux", '.'}, {"Microsoft", '-'},
};

// A package built for the older x86 arch runs on the newer one.
struct ArchCompat {
    const char* other;  // the arch of the system being tested
    const char* self;   // an arch this description may name and still match
};
const ArchCompat kArchCompat[] = {
    {"i686", "i586"}, {"i686", "i486"}, {"i686", "i386"}, {"i586", "i486"}, {"i586", "i386"},
};

const char* const kDebianLike[] = {"Debian", "Ubuntu"};
const char* const kRedHatLike[] = {"CentOS", "RedHat", "CloudLinux"};

template <std::size_t N>
bool isOneOf(const std::string& value, const char* const (&list)[N]) {
    for (const char* item : list)
        if (value == item) return true;
    return false;
}

// Joins a fixed absolute path to the inspected root ("/" leaves it as it is).
std::string underRoot(const std::string& root, const char* path) {
    std::string base = root;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

// stat(2) that tells a missing file (false) from a failure of the test itself,
// which must not pass for "absent": it would silently detect another system.
bool statPath(const std::string& path, struct stat& st) {
    if (::stat(path.c_str(), &st) == 0) return true;
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return false;
    throw error(4, 1, 1, 2) << "Unable to examine " << path << ": " << std::system_category().message(err);
}

bool exists(const std::string& path) {
    struct stat st;
    return statPath(path, st);
}

// The text before the first `end` character (all of it when there is none).
std::string majorPart(const std::string& version, char end) { return version.substr(0, version.find(end)); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void readLsbRelease(const std::string& path, std::string& vendor, std::string& version) {
    static const boost::regex assignment("^(.+)=(.+)$");
    std::ifstream in(path);
    std::string line;
    boost::smatch m;
    while (std::getline(in, line)) {
        if (!boost::regex_match(line, m, assignment)) continue;
        if (m[1] == "DISTRIB_ID")
            vendor = m[2];
        else if (m[1] == "DISTRIB_RELEASE")
            version = m[2];
    }
}

void readReleaseFile(const std::string& path, const char* fileVendor, std::string& vendor, std::string& version) {
    static const boost::regex versionLine("[^0-9.]* ?([0-9.]+) ?.*");
    vendor = fileVendor;
    if (!Opsys::override_vendor.empty()) vendor = Opsys::override_vendor;

    std::string line;
    {
        std::ifstream in(path);
        if (!std::getline(in, line)) line.clear();
    }

    boost::smatch m;
    if (boost::regex_match(line, m, versionLine)) {
        version = m[1];
        if (contains(line, "Enterprise Server"))
            version = "es" + version;
        else if (contains(line, "Enterprise Linux"))
            version = "el" + version;
        if (vendor == "RedHat" && contains(line, "CentOS")) vendor = "CentOS";
        if (vendor == "RedHat" && contains(line, "CloudLinux")) vendor = "CloudLinux";
    } else if (!Opsys::override_version.empty()) {
        version = Opsys::override_version;
    }
}

// A positive envID in our own status file means we run inside a container;
// envID 0 is the container host itself.
bool statusNamesContainer(const std::string& path) {
    try {
        static const boost::regex envId("^envID:[[:space:]]*([[:digit:]]+)$");
        std::ifstream in(path);
        std::string line;
        boost::smatch m;
        while (std::getline(in, line)) {
            if (!boost::regex_match(line, m, envId)) continue;
            // Any non-zero digit makes the number positive, however long it is.
            return m[1].str().find_first_not_of('0') != std::string::npos;
        }
    } catch (...) {
    }
    return false;
}

bool isContainer(const std::string& root, const std::string& vendor) {
    struct stat st;
    if (!statPath(underRoot(root, kProcHx), st) || !S_ISDIR(st.st_mode)) return false;
    return statusNamesContainer(underRoot(root, kSelfStatus)) && vendor != "CloudLinux";
}

bool isPartnerEdition(const std::string& root) {
    struct stat st;
    return statPath(underRoot(root, kPartnerMarker), st) && S_ISREG(st.st_mode) && st.st_size == 0;
}

void applyOverride(std::string& field, const std::string& value) {
    if (!value.empty()) field = value;
}

bool equalOrWildcard(const std::string& a, const std::string& b, bool lenient) {
    return a == b || (lenient && (a.empty() || b.empty()));
}

}  // namespace

Opsys::opsys_rep::opsys_rep(std::string name_, std::string vendor_, std::string version_, std::string arch_,
                            std::string environment_)
    : name(std::move(name_)),
      vendor(std::move(vendor_)),
      version(std::move(version_)),
      arch(std::move(arch_)),
      environment(std::move(environment_)) {}

Opsys::opsys_detect::opsys_detect(const std::string& root) {
    const std::string lsb = underRoot(root, kLsbRelease);
    if (exists(lsb)) readLsbRelease(lsb, vendor, version);

    if (vendor.empty() || version.empty()) {
        for (const ReleaseFile& file : kReleaseFiles) {
            const std::string path = underRoot(root, file.path);
            if (!exists(path)) continue;
            readReleaseFile(path, file.vendor, vendor, version);
            break;
        }
    }

    if (isContainer(root, vendor))
        environment = kEnvContainer;
    else if (isPartnerEdition(root))
        environment = kEnvPartner;

    struct utsname uts;
    if (::uname(&uts) == 0) {
        arch = uts.machine;
        name = uts.sysname;
    }

    applyOverride(name, override_name);
    applyOverride(vendor, override_vendor);
    applyOverride(version, override_version);
    applyOverride(arch, override_arch);
    applyOverride(environment, override_environment);

    Log::Record(2, true) << "Got OS name " << name << ", vendor " << vendor << ", version " << version << ", arch "
                         << arch << ", environment " << environment;
}

Opsys::Opsys(const std::string& name, const std::string& vendor, const std::string& version, const std::string& arch,
             const std::string& environment)
    : rep_(std::make_shared<const opsys_rep>(name, vendor, version, arch, environment)) {}

Opsys Opsys::instance() {
    // A static whose initialiser throws stays uninitialised, so a failed
    // detection is retried by the next caller.
    static const std::shared_ptr<const opsys_rep> detected = std::make_shared<const opsys_detect>();
    return Opsys(detected);
}

bool Opsys::isDebianLike() const { return isOneOf(rep_->vendor, kDebianLike); }

bool Opsys::isRedHatLike() const { return isOneOf(rep_->vendor, kRedHatLike); }

bool Opsys::matches(const Opsys& other, bool lenient) const {
    const opsys_rep& a = *rep_;
    const opsys_rep& b = *other.rep_;

    if (!equalOrWildcard(a.vendor, b.vendor, lenient)) return false;
    if (!equalOrWildcard(a.name, b.name, lenient)) return false;

    if (!equalOrWildcard(a.version, b.version, lenient)) {
        bool versionOk = false;
        for (const VersionRule& rule : kVersionRules) {
            if (a.vendor != rule.vendor) continue;
            versionOk = majorPart(a.version, rule.majorEnd) == majorPart(b.version, rule.majorEnd);
            break;
        }
        if (!versionOk) return false;
    }

    if (equalOrWildcard(a.arch, b.arch, lenient)) return true;
    for (const ArchCompat& compat : kArchCompat)
        if (b.arch == compat.other && a.arch == compat.self) return true;
    return false;
}

std::ostream& Opsys::describe(std::ostream& os) const {
    os << "'" << rep_->vendor << "' '" << rep_->name << "' '" << rep_->version << "' '" << rep_->arch << "'";
    if (!rep_->environment.empty()) os << " under " << rep_->environment;
    return os;
}

std::ostream& operator<<(std::ostream& os, const Opsys& opsys) { return opsys.describe(os); }
