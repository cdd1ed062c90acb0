#ifndef MORDIVAL_PATCHES_SELFUPGRADE_H
#define MORDIVAL_PATCHES_SELFUPGRADE_H

// Replacing the running installer by a newer one that a product requires.
//
// A catalog or build description that requires a newer installer stops the
// reading with NeedSelfUpgrade; the driver then calls download() and
// restart(). For now the cache of newer installers is not consulted (run()
// returns at once) and download() ends the run with an error that names the
// required version: fetching and starting a newer installer come with the
// patches and self-upgrade subsystem.

#include <string>

class SourceUrl;
class TiXmlElement;

class SelfUpgrade {
public:
    // Thrown while a product description is read when the product needs a
    // newer installer than this one.
    class NeedSelfUpgrade {};

    // Switches to a newer installer waiting in the self-upgrade cache, without
    // returning; returns when there is none.
    static void run();

    // Reads the installer requirement of a catalog, product or build
    // description element (its child "required_mordival", else
    // "required_installer") into the fields below, and throws NeedSelfUpgrade
    // when this installer is older than the required version and self-upgrade
    // is allowed; with --disable-self-upgrade it only logs. An element without
    // a requirement, or with an empty "version", changes nothing else.
    static void check_required_QM_version(const TiXmlElement* element);

    // Puts the required installer into the self-upgrade cache. Until this
    // installer can fetch and start a newer one, it throws an `error` that
    // names the required version, so a run that needs one stops clearly.
    static void download(const SourceUrl& source);
    // Starts the cached installer with the given null-terminated arguments in
    // place of this process; does not return.
    [[noreturn]] static void restart(char** arguments);

    // What the product description asked for, kept for the download of the
    // newer installer: its version, the directory and file name it is
    // published under, and its MD5. Empty until a description asks.
    static std::string requiredVersion;
    static std::string binaryDirectory;
    static std::string binaryName;
    static std::string binaryMd5;
};

#endif
