#include "sources/ProductInf3FileGuard.h"

#include <exception>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/md5rep.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "messages/format.h"

std::atomic<bool> newBuildAvailable(false);

ProductInf3FileGuard::ProductInf3FileGuard(const FileFetcher& fetcher_, const std::string& fileName_)
    : fetcher(fetcher_), fileName(fileName_) {
    // No expected digest: the file is fetched anew even when a copy is
    // present, since the copy is exactly what must not be trusted here.
    localPath = fetcher.getFile(fileName, std::string());
    char digest[md5_text_length];
    if (!md5_file(localPath.c_str(), digest)) throw error(4, 1, 1, 2) << msgf("err_md5_pre", localPath);
    md5 = digest;
}

ProductInf3FileGuard::~ProductInf3FileGuard() {
    // A normal end needs no second look, and a cancelled run must not start
    // new transfers.
    if (termination_requested() || std::uncaught_exceptions() == 0) return;
    // The run is already failing: whatever goes wrong here must not replace
    // that failure, let alone end the process.
    checkForNewBuild();
}

bool ProductInf3FileGuard::checkForNewBuild() noexcept {
    try {
        return recheck();
    } catch (const error& e) {
        Log::Record(2, true) << "Can't check " << fileName << " for a new build: " << e.text();
    } catch (const std::exception& e) {
        Log::Record(2, true) << "Can't check " << fileName << " for a new build: " << e.what();
    } catch (...) {
        Log::Record(2, true) << "Can't check " << fileName << " for a new build.";
    }
    return false;
}

bool ProductInf3FileGuard::recheck() {
    if (termination_requested()) return false;
    // The guard's fetcher is a copy: its quiet flag touches nobody else.
    fetcher.quiet = true;
    const std::string newPath = fetcher.getFile(fileName, std::string());
    char digest[md5_text_length];
    if (!md5_file(newPath.c_str(), digest)) {
        Log::Record(0, true) << Messages::get("err_chk_md5") << newPath;
        return false;
    }
    if (md5 == digest) return false;
    Log::Record(0, true) << Messages::get("new_build_avail");
    newBuildAvailable = true;
    return true;
}
