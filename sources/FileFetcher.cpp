#include "sources/FileFetcher.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/md5rep.h"
#include "messages/format.h"
#include "sources/Downloader.h"
#include "sources/SourceUrl.h"
#include "sources/safe_path.h"

namespace {

// Characters that some file systems and the tools reading the target
// directory do not take in a name.
std::string localName(std::string path) {
    for (char& c : path) {
        switch (c) {
            case ':':
            case '*':
            case '?':
            case '<':
            case '>':
            case '|':
                c = '_';
                break;
            default:
                break;
        }
    }
    return path;
}

// The digest of the file, or "" when it cannot be read.
std::string digestOf(const std::string& path) {
    char text[md5_text_length];
    return md5_file(path.c_str(), text) ? std::string(text) : std::string();
}

}  // namespace

FileFetcher::FileFetcher(const std::string& mainUrl_, const std::string& targetDir_)
    : mainUrl(mainUrl_), targetDir(targetDir_) {
    append_slash(targetDir, '/');
    mirrors.push_back(sourceDirName(mainUrl));
    Log::Record(2, true) << "FileFetcher new object: " << "target_dir=" << targetDir << ", "
                         << "main_source_url=" << maskUrlUserInfo(mirrors.front());
}

void FileFetcher::setSubdirOffset(const std::string& sub) {
    if (sub.empty()) return;
    subdirOffset += sub;
    append_slash(subdirOffset, '/');
    Log::Record(3, true) << "FileFetcher: current subdirs offset is " << subdirOffset;
}

std::string FileFetcher::localPathOf(const std::string& path) const {
    const std::string relative = subdirOffset + path;
    return isLocalPath(mainUrl) ? mirrors.front() + relative : targetDir + localName(relative);
}

std::string FileFetcher::getFile(const std::string& path, const std::string& md5) {
    Log::Record(2, true) << "FileFetcher: get file (" << subdirOffset << ")/" << path;

    const std::string relative = subdirOffset + path;
    // The path usually comes from downloaded text; it must not reach beyond
    // the source directory or the target directory.
    checkRelativePath(relative);
    const bool local = isLocalPath(mainUrl);
    const std::string target = localPathOf(path);

    std::string file = target;
    if (!local) {
        if (!quiet) Log::Record(0, false) << Messages::get("download_file") << relative << ": ";
        if (!md5.empty()) {
            Log::Record(3, true) << "FileFetcher: calculate md5sum of " << target;
            if (digestOf(target) == md5) {
                Log::Record(0, true) << Messages::get("download_completed");
                return target;
            }
        }
        file = target + ".tmp";
        std::unique_ptr<Downloader> downloader(Downloader::create(file, relative));
        for (const std::string& base : mirrors) downloader->addMirror(base);
        if (!user.empty()) {
            Log::Record(3, true) << "FileFetcher: set auth for downloader: user=" << user;
            downloader->setAuth(user, password);
        }
        if (!quiet) downloader->setProgressCallback();
        try {
            downloader->download();
        } catch (...) {
            // What a failed transfer wrote (an error page, a part, nothing)
            // must not stay behind beside the real files.
            std::remove(file.c_str());
            throw;
        }
    }

    if (!fileops::is_file(file)) throw error(4, 2, 1, 1) << msgf("err_misfile", file);
    if (!md5.empty()) {
        const std::string digest = digestOf(file);
        if (digest != md5) {
            Log::Record(2, true) << "MD5 mismatch: " << digest;
            // A complete download with the wrong content is of no use to anyone;
            // a local source's file is never ours to remove.
            if (file != target) std::remove(file.c_str());
            throw error(4, 1, 1, 2) << msgf("err_mk5check", file);
        }
    }
    if (file != target) {
        // rename() replaces the old copy in one step: there is no moment
        // without a usable file at the target's name.
        if (std::rename(file.c_str(), target.c_str()) != 0) {
            const int err = errno;
            char buf[256];
            throw error(4, 1, 1, 2) << msgf("err_rename", file, target, strerror_r(err, buf, sizeof buf));
        }
    }
    return target;
}
