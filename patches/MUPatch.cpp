/*
 * Runs one patch as an all-or-nothing sequence of items and records it once everything succeeded.
 * Items are prepared first, then applied in order; one that throws or ends as Failed makes
 * undoItems roll back. Items are committed and the patch is recorded only after finalize has
 * relabelled the replaced files. The global patchedFiles carries their paths to
 * restoreSelinuxContexts, which empties it.
 */
#include "patches/MUPatch.h"

#include <sys/wait.h>

#include <sstream>

#include "common/ChildProcess.h"
#include "common/fileops.h"
#include "patches/MUInstalledDB.h"

std::vector<std::string> patchedFiles;

namespace {

// What the log keeps of a child: its output, then its error output.
void runWithInput(const std::string& command, const std::string& inputText, int& status) {
    // The caller gets the raw wait status, not an exit code, and has to decode it with the
    // WIFEXITED family of macros.
    std::istringstream input(inputText);
    std::ostringstream output;
    std::ostringstream errors;
    ChildProcess child = ChildProcess::start(command, input, output, errors);
    status = child.pump(false);
    child.close();
    Log::Record(3, true) << output.str() << errors.str();
}

}  // namespace

MUEntity::~MUEntity() = default;
void MUEntity::undo() noexcept {}
void MUEntity::commit() noexcept {}

// ------------------------------------------------------------------ MUEntityCmd

MUEntityCmd::MUEntityCmd(const std::string& cmd_) : cmd(cmd_) {}

void MUEntityCmd::prepare() { state = Prepared; }

void MUEntityCmd::apply() {
    Log::Record(2, true) << "Executing     " << cmd;
    int status = 0;
    runWithInput(cmd, std::string(), status);
    // A command ending with "exit 3" leaves WEXITSTATUS 3, so the item becomes Failed with "exited
    // with status 3". The failure is reported through state and the text, not by an exception;
    // MUPatch::apply turns it into one.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        state = Applied;
        return;
    }
    state = Failed;
    std::ostringstream why;
    why << "the command '" << cmd << "' ";
    if (WIFEXITED(status)) why << "exited with status " << WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) why << "was killed by signal " << WTERMSIG(status);
    else why << "ended with wait status " << status;
    failure = why.str();
}

// ---------------------------------------------------------------------- MUPatch

MUPatch::MUPatch(const std::string& productId_, const std::string& productVersion_, const std::string& patchVersion_,
                 const std::string& timestamp_, bool security_, bool forced_, const std::string& type_)
    : productId(productId_),
      productVersion(productVersion_),
      patchVersion(patchVersion_),
      timestamp(timestamp_),
      security(security_),
      forced(forced_),
      type(type_) {}

void MUPatch::addEntity(const MUEntityPtr& item) { items.push_back(item); }

std::string MUPatch::displayText() const {
    std::ostringstream text;
    text << productId << "-" << productVersion << "~patch";
    patchVersion.print(text);
    return text.str();
}

void MUPatch::prepare() {
    for (const MUEntityPtr& item : items) {
        try {
            item->prepare();
        } catch (error& e) {
            // The empty entry starts a new message, so the text streamed next does not run into
            // the item's own.
            e.messages.push_back(std::string());
            e << "error during prepare patch " << *this;
            throw;
        }
    }
}

namespace {

// Undoes the items in reverse order and relabels what came back.
void undoItems(const std::vector<MUEntityPtr>& items, std::size_t count) noexcept {
    // The unsigned counter is tested before it is decremented: count 3 visits 2, 1, 0, and count 0
    // visits nothing instead of wrapping round.
    for (std::size_t i = count; i-- > 0;) items[i]->undo();
    // The function is noexcept, so an exception escaping from the relabelling would terminate the
    // program while the original failure is still being reported.
    try {
        restoreSelinuxContexts();
    } catch (...) {
        patchedFiles.clear();
    }
}

}  // namespace

void MUPatch::apply() {
    unsigned applied = 0;
    unsigned skipped = 0;
    // Paths left over from an earlier patch must not be relabelled as part of this one.
    patchedFiles.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        MUEntity& item = *items[i];
        try {
            item.apply();
        } catch (error& e) {
            // The count i + 1 includes the failing item itself, which may have changed something
            // before it stopped.
            undoItems(items, i + 1);
            e.messages.push_back(std::string());
            e << "Patch " << *this << " was not installed: item " << (i + 1) << " failed; its changes were undone.";
            throw;
        } catch (...) {
            undoItems(items, i + 1);
            throw;
        }
        if (item.state == MUEntity::Failed) {
            undoItems(items, i + 1);
            throw error(1, 1, 1, 3) << "Patch " << *this << " was not installed: item " << (i + 1) << " failed ("
                                    << item.failure << "); its changes were undone.";
        }
        // Failed has already left the loop, so states Applied, Skipped, Applied give 2 applied and
        // 1 skipped, and the summary can print a fixed 0 for failed.
        if (item.state == MUEntity::Applied) ++applied;
        else ++skipped;
    }
    try {
        finalize();
    } catch (...) {
        undoItems(items, items.size());
        throw;
    }
    // Commit drops what undo relies on, so it has to wait until finalize, the last step that is
    // rolled back, has passed.
    for (const MUEntityPtr& item : items) item->commit();
    Log::Record(1, true) << "Patch " << *this << " installation summary: " << applied << " items applied, " << skipped
                         << " items skipped, " << 0 << " items failed.";
    MUInstalledDB::instance().setInstalled(*this);
}

void MUPatch::finalize() {
    try {
        restoreSelinuxContexts();
    } catch (error& e) {
        e.messages.push_back(std::string());
        e << "can't finalize application of patch " << *this;
        throw;
    }
}

void restoreSelinuxContexts() {
    if (patchedFiles.empty()) return;
    const char* tool = nullptr;
    if (fileops::exists("/sbin/restorecon")) tool = "/sbin/restorecon";
    else if (fileops::exists("/usr/sbin/restorecon")) tool = "/usr/sbin/restorecon";
    std::vector<std::string> files;
    // Swapping empties the global list before the tool runs, so it is clear even when no tool is
    // found or starting it throws.
    files.swap(patchedFiles);
    if (!tool) return;
    Log::Record(2, true) << "Restoring SELinux security context for patched files";
    std::string list;
    for (const std::string& file : files) list += file + "\n";
    int status = 0;
    // With "-f -" restorecon reads the paths from standard input, one per line, and "-i" makes it
    // ignore paths that do not exist, such as a created file that undo has removed.
    runWithInput(std::string(tool) + " -i -f -", list, status);
}

error& operator<<(error& e, const MUPatch& patch) { return e << patch.displayText(); }
error& operator<<(error&& e, const MUPatch& patch) { return static_cast<error&>(e) << patch.displayText(); }
Log::Record& operator<<(Log::Record& record, const MUPatch& patch) { return record << patch.displayText(); }
Log::Record& operator<<(Log::Record&& record, const MUPatch& patch) {
    return static_cast<Log::Record&>(record) << patch.displayText();
}
