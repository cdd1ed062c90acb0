#ifndef MORDIVAL_PATCHES_MUENTITYFILE_H
#define MORDIVAL_PATCHES_MUENTITYFILE_H

// The item of kind "file": brings one file of the installed system to the
// content that the patch ships, with the owner, group and mode bits the patch
// may set. The new content comes from the update source through the patch
// list's FileFetcher and is checked against its MD5 digest.

#include <string>
#include <sys/types.h>
#include <vector>

#include "patches/MUPatch.h"

class FileFetcher;

class MUEntityFile : public MUEntity {
public:
    // `name` is the new file's path relative to the update source, `target`
    // the absolute path of the file to replace or create.
    MUEntityFile(FileFetcher& fetcher, const std::string& name, const std::string& target, const std::string& md5,
                 bool createNew);

    // Owner and group names (empty: keep them), the bits to switch on and the
    // bits to switch off.
    void setPermissions(const std::string& owner, const std::string& group, unsigned setMask, unsigned clearMask);

    // The installer writes these files as root on the word of a downloaded
    // list, so a target must lie inside the product's own trees (/opt/qsd,
    // /usr/local/qsd): an absolute path without "." or ".." components and
    // without control characters. Throws `error` naming the target otherwise.
    static void checkTarget(const std::string& target);

    // Skips the item when there is nothing to replace (or no directory to
    // create the file in); otherwise settles the permissions and fetches the
    // new content, checked against `md5`. Refuses (`error`) a target outside
    // the product trees, one with a symbolic link among its directories
    // inside them, and one that is not a regular file. A target that is a
    // symbolic link is replaced as the file it points to, with that file's
    // owner and mode, when that file is inside the product trees too.
    void prepare() override;
    // Puts the fetched file in place of the target in one rename; the old
    // file is kept aside until the patch ends (see undo and commit).
    void apply() override;
    void undo() noexcept override;
    void commit() noexcept override;

    // Computes mode, uid and gid from the target and the permissions.
    void parseUnixPermissions();
    // Copies `source` to a temporary file beside the target, gives it its
    // owner and mode and renames it over the target.
    void replaceFileAtomically(const std::string& source);

    FileFetcher& fetcher;
    std::string name;
    std::string fetchedPath;  // empty until prepare fetched the new file
    std::string target;
    std::string md5;
    bool createNew;
    std::string owner;
    std::string group;
    unsigned setMask = 0;
    unsigned clearMask = 0;
    int uid = -1;
    int gid = -1;
    unsigned mode = 0644;

    std::string resolvedTarget;  // the file really replaced (the target, or where its link points)
    std::string backupPath;      // the old file, kept until the patch ends
    bool replaced = false;       // the rename happened
};

#endif
