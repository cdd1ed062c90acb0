#ifndef MORDIVAL_PATCHES_SELFUPGRADE_H
#define MORDIVAL_PATCHES_SELFUPGRADE_H

// Replacing the running installer by a newer one that a product requires.
//
// For now the cache of newer installers is not consulted: run() returns at
// once, and nothing throws NeedSelfUpgrade yet. Downloading and restarting
// come with the patches and self-upgrade subsystem.

#include <string>

class SelfUpgrade {
public:
    // Thrown while a product description is read when the product needs a
    // newer installer than this one.
    class NeedSelfUpgrade {};

    // Switches to a newer installer waiting in the self-upgrade cache, without
    // returning; returns when there is none.
    static void run();

    // What the product description asked for, kept for the download of the
    // newer installer: its version, the directory and file name it is
    // published under, and its MD5. Empty until a description asks.
    static std::string requiredVersion;
    static std::string binaryDirectory;
    static std::string binaryName;
    static std::string binaryMd5;
};

#endif
