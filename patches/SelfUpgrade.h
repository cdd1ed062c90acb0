#ifndef MORDIVAL_PATCHES_SELFUPGRADE_H
#define MORDIVAL_PATCHES_SELFUPGRADE_H

// Replacing the running installer by a newer one that a product requires.
//
// The catalog readers hand every product element (and the root of every
// build description) to check_required_QM_version, which remembers what the
// product asks for and throws NeedSelfUpgrade when this installer is too old.
// For now the cache of newer installers is not consulted (run() returns at
// once) and the download and restart are not part of this build: a driver
// that catches NeedSelfUpgrade stops the run with a clear error instead.

#include <string>

class TiXmlElement;

class SelfUpgrade {
public:
    // Thrown while a product description is read when the product needs a
    // newer installer than this one.
    class NeedSelfUpgrade {};

    // Switches to a newer installer waiting in the self-upgrade cache, without
    // returning; returns when there is none.
    static void run();

    // Reads the requirement child ("required_mordival", else
    // "required_installer") of the element, when it has one with a version,
    // into the fields below. Throws NeedSelfUpgrade when the required version
    // is above this installer's and self-upgrade is allowed; with
    // --disable-self-upgrade it only logs and the product is used as it is.
    static void check_required_QM_version(const TiXmlElement* element);

    // The file name of the installer built for the running system, e.g.
    // "zorvandel_installer_Debian_12_x86_64".
    static std::string binaryName();

    // What the product description asked for, kept for the download of the
    // newer installer: its version, the directory and file name it is
    // published under, and its MD5. Empty until a description asks.
    static std::string requiredVersion;
    static std::string binaryDirectory;
    static std::string requiredBinaryName;
    static std::string requiredMd5;
};

#endif
