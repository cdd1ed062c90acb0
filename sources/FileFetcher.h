#ifndef MORDIVAL_SOURCES_FILEFETCHER_H
#define MORDIVAL_SOURCES_FILEFETCHER_H

// Files of the update source on the local disk, verified.
//
//     FileFetcher fetcher(options.source, options.targetDirectory);
//     std::string path = fetcher.getFile("dists/a.rpm", md5);
//
// For a network source a file lands below the target directory under its
// path relative to the source (a few characters that file systems of other
// systems refuse become '_'); it is downloaded next to its final name with
// ".tmp" appended and only replaces the old copy after it passed the checks,
// so a failed fetch never spoils a good copy. A copy that is already there
// with the expected MD5 is not fetched again. A local source (an absolute
// path) is used in place: nothing is copied.
//
// Copies are cheap and independent: a holder that needs another
// sub-directory offset works on a copy.

#include <string>
#include <vector>

class FileFetcher {
public:
    std::vector<std::string> mirrors;  // bases; the first one decides
    std::string mainUrl;               // as given to the constructor
    std::string targetDir;             // ends in '/'
    std::string subdirOffset;          // "" or "dir/.../"
    bool quiet = false;                // no console line for a fetch
    std::string user;                  // handed to the transfer when not empty
    std::string password;

    FileFetcher(const std::string& mainUrl, const std::string& targetDir);

    // Puts `sub` (and a '/') behind the offset; "" changes nothing.
    void setSubdirOffset(const std::string& sub);

    // The local path of the file at `path` (below the offset), checked to exist
    // and, unless `md5` is empty, to have that digest (32 lower-case
    // hexadecimal digits). A path that would leave the source or the target
    // directory (absolute, or with a ".." component) is refused with `error`;
    // a missing file gives "err_misfile", a wrong digest "err_mk5check", and a
    // failed transfer whatever the downloader throws.
    std::string getFile(const std::string& path, const std::string& md5);

    // Where getFile puts (or, for a local source, finds) the file at `path`
    // below the offset; nothing is checked or fetched.
    std::string localPathOf(const std::string& path) const;
};

#endif
