#ifndef MORDIVAL_PATCHES_MUPATCH_H
#define MORDIVAL_PATCHES_MUPATCH_H

// One patch (micro-update) of one product version: an ordered list of items,
// each of which makes one change to the installed system. The patch-list
// reader of MicroUpdateManager builds patches completely before it files them;
// afterwards they are shared by the patch table and whoever walks it.

#include <memory>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "packages/Version.h"

// The abstract item. Both operations report through `state` and by throwing
// `error`.
class MUEntity {
public:
    enum State { New = 0, Prepared = 1, Skipped = 2, Failed = 3, Applied = 4 };

    MUEntity() = default;
    virtual ~MUEntity();
    MUEntity(const MUEntity&) = delete;
    MUEntity& operator=(const MUEntity&) = delete;

    virtual void prepare() = 0;
    virtual void apply() = 0;
    // A patch applies all or nothing. When a later item fails, the items
    // applied before it are undone in reverse order (a replaced file gets its
    // old content back, a created one goes); when the patch succeeded, what
    // was kept for that is dropped. A command cannot be undone: both do
    // nothing for it. Neither throws.
    virtual void undo() noexcept;
    virtual void commit() noexcept;

    State state = New;
    // Why the item failed, for the message that stops its patch.
    std::string failure;
};

typedef std::shared_ptr<MUEntity> MUEntityPtr;

// The item of kind "shell": one command line run through /bin/sh -c as the
// patch author wrote it (running the author's text is the item's job).
class MUEntityCmd : public MUEntity {
public:
    explicit MUEntityCmd(const std::string& cmd);

    // Nothing to check: the item becomes Prepared.
    void prepare() override;
    // Runs the command with empty input; Applied when it exited with status 0,
    // Failed otherwise. What it wrote to standard error is logged: programs
    // write warnings there on success, so it is no sign of failure.
    void apply() override;

    std::string cmd;
};

class MUPatch {
public:
    // Throws the `error` of Version for an empty patch version text.
    MUPatch(const std::string& productId, const std::string& productVersion, const std::string& patchVersion,
            const std::string& timestamp, bool security, bool forced, const std::string& type);

    std::string productId;
    std::string productVersion;  // as the patch list writes it
    Version patchVersion;
    std::string timestamp;  // carried, never interpreted
    bool security;
    bool forced;
    std::string type;
    std::vector<MUEntityPtr> items;  // in the order they were added

    void addEntity(const MUEntityPtr& item);

    // Prepares every item in order (settles permissions, fetches and checks
    // the new files); an item's `error` gains the line "error during prepare
    // patch " and the display text. Nothing of the system changes here.
    void prepare();
    // Applies the items in order. The first item that fails (or throws) ends
    // the patch: the items applied before it are undone, and an `error`
    // naming the patch and the item is raised; the patch is not recorded, so
    // the next run tries it again. When every item applied (or was skipped),
    // finalize runs, the summary is logged and the patch is recorded as
    // installed in the installed-patch database.
    void apply();
    // Restores the SELinux labels of the files the patch replaced.
    void finalize();

    // productId "-" productVersion "~patch" patchVersion, e.g. quarn-12.0.18~patch35.
    std::string displayText() const;
};

typedef std::shared_ptr<MUPatch> MUPatchPtr;
typedef std::weak_ptr<MUPatch> MUPatchWeakPtr;

// The files replaced by the patch being applied, in order (a path replaced
// twice stands twice); finalize hands them to restorecon and empties it.
extern std::vector<std::string> patchedFiles;
// Relabels every path of patchedFiles with restorecon, when the tool is
// there, and empties the list.
void restoreSelinuxContexts();

error& operator<<(error& e, const MUPatch& patch);
error& operator<<(error&& e, const MUPatch& patch);
Log::Record& operator<<(Log::Record& record, const MUPatch& patch);
Log::Record& operator<<(Log::Record&& record, const MUPatch& patch);

#endif
