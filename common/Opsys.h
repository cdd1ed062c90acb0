#ifndef MORDIVAL_COMMON_OPSYS_H
#define MORDIVAL_COMMON_OPSYS_H

// Description of an operating system: kernel name, distribution (vendor),
// distribution version, machine architecture and environment (empty, "hx" in a
// Halvenzia container, "tamor" on the partner edition).
//
// One description is detected from the running machine on the first
// Opsys::instance() and shared for the rest of the process; others are built
// from five values (catalog entries, partial descriptions) and compared with it
// through matches(). Records never change once built, so handles share them
// freely, also between threads.

#include <iosfwd>
#include <memory>
#include <string>
#include <utility>

class Opsys {
public:
    struct opsys_rep {
        std::string name;         // kernel system name, "Linux"
        std::string vendor;       // "Debian", "Ubuntu", "CentOS", "RedHat", "CloudLinux", ...
        std::string version;      // "7.8", "el5.11", ...
        std::string arch;         // kernel machine name, "x86_64"
        std::string environment;  // "", "hx" or "tamor"

        opsys_rep() = default;
        opsys_rep(std::string name, std::string vendor, std::string version, std::string arch,
                  std::string environment);
    };

    // The description of a running system. The root names the file system whose
    // release files and markers are read; the installer always inspects "/"
    // (the kernel identification is that of the running kernel in any case).
    struct opsys_detect : opsys_rep {
        explicit opsys_detect(const std::string& root = "/");
    };

    // Filled by the driver from the rc file and the command line before the
    // first detection; a non-empty text replaces the detected value.
    static std::string override_name;
    static std::string override_vendor;
    static std::string override_version;
    static std::string override_arch;
    static std::string override_environment;

    Opsys(const std::string& name, const std::string& vendor, const std::string& version, const std::string& arch,
          const std::string& environment);

    // The detected description of this machine; detects on the first call.
    // A detection that throws stores nothing, so the next call tries again.
    static Opsys instance();

    const std::string& name() const { return rep_->name; }
    const std::string& vendor() const { return rep_->vendor; }
    const std::string& version() const { return rep_->version; }
    const std::string& arch() const { return rep_->arch; }
    const std::string& environment() const { return rep_->environment; }

    bool isDebianLike() const;
    bool isRedHatLike() const;

    // Whether this description accepts `other`. With `lenient`, an empty vendor,
    // name, version or arch on either side matches anything. The environment is
    // not compared.
    bool matches(const Opsys& other, bool lenient) const;

    // "'vendor' 'name' 'version' 'arch'", plus " under " environment when set.
    std::ostream& describe(std::ostream& os) const;

private:
    explicit Opsys(std::shared_ptr<const opsys_rep> rep) : rep_(std::move(rep)) {}

    std::shared_ptr<const opsys_rep> rep_;
};

std::ostream& operator<<(std::ostream& os, const Opsys& opsys);

#endif
