#include "sources/gunzip.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/shell_quote.h"

PrivateTempDir::PrivateTempDir(const std::string& tag) {
    std::string pattern = "/tmp/mordival-" + tag + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the directory with mode 0700 under a name nobody could
    // have prepared.
    if (!::mkdtemp(buffer.data())) {
        const int err = errno;
        char text[256];
        throw error(4, 1, 1, 2) << "Can't create a temporary directory " << pattern << ": "
                                << strerror_r(err, text, sizeof text);
    }
    path_ = buffer.data();
}

PrivateTempDir::~PrivateTempDir() {
    try {
        fileops::remove_all(path_);
    } catch (const std::exception& e) {
        Log::Record(1, true) << "Can't remove the temporary directory " << path_ << ": " << e.what();
    } catch (...) {
        Log::Record(1, true) << "Can't remove the temporary directory " << path_;
    }
}

std::string PrivateTempDir::file(const std::string& name) const { return path_ + "/" + name; }

void zcatInto(const std::string& compressed, const std::string& target, std::uint64_t maxBytes) {
    // The shell's file size limit (in blocks of 512 bytes) ends zcat once its
    // output grows past the bound, instead of after the whole bomb; what it
    // wrote by then tells the bound's refusal from any other failure. The
    // limit ends it with SIGXFSZ, which dumps core where cores are enabled: a
    // refused file is no crash and leaves none.
    const std::uint64_t blocks = maxBytes / 512 + 1;
    auto refuseOversize = [&] {
        struct stat st;
        if (::stat(target.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes)
            throw error(1, 1, 1, 2) << "The file " << compressed << " unpacks to more than " << maxBytes << " bytes";
    };
    try {
        // "--": a path that begins with '-' is still a file name to zcat.
        exec_checked("ulimit -c 0 && ulimit -f " + std::to_string(blocks) + " && zcat -- " + shell_quote(compressed) +
                         " > " + shell_quote(target),
                     false, true);
    } catch (const error&) {
        refuseOversize();
        throw;
    }
    refuseOversize();
}
