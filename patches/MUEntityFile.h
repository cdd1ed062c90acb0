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

    // Skips the item when there is nothing to replace (or no directory to
    // create the file in); otherwise settles the permissions and fetches the
    // new content, checked against `md5`.
    void prepare() override;
    // Puts the fetched file in place of the target in one rename.
    void apply() override;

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
};

// The targets replaced by the current patch, in order (a path replaced twice
// stands twice); the patch relabels them for SELinux when it finishes.
extern std::vector<std::string> patchedFiles;

#endif
