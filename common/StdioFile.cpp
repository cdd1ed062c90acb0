#include "common/StdioFile.h"

#include <cerrno>
#include <cstring>

#include "common/Log.h"
#include "common/error.h"
#include "messages/format.h"

namespace {

error streamError(const char* key, const std::string& path, int err) {
    char buf[256];
    error e(4, 1, 1, 2);
    e << msgf(key, path, strerror_r(err, buf, sizeof buf));
    return e;
}

}  // namespace

StdioFile::StdioFile(const std::string& path_, const std::string& mode)
    : file(nullptr), path(path_), writing(mode.find('w') != std::string::npos) {
    // "e": the descriptor must not leak into the commands we run.
    file = std::fopen(path.c_str(), (mode + "e").c_str());
    if (!file) throw streamError(writing ? "err_filewrite1" : "err_fileread1", path, errno);
}

StdioFile::~StdioFile() {
    if (!file) return;
    try {
        close();
    } catch (const error& e) {
        try {
            Log::Record(1, true) << e.text();
        } catch (...) {
        }
    } catch (...) {
    }
}

void StdioFile::close() {
    if (!file) return;
    FILE* f = file;
    file = nullptr;
    if (std::fclose(f) != 0) throw streamError(writing ? "err_filewrite2" : "err_fileread2", path, errno);
}
