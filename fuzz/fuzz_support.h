#ifndef MORDIVAL_FUZZ_FUZZ_SUPPORT_H
#define MORDIVAL_FUZZ_FUZZ_SUPPORT_H

// Shared by the fuzz targets: a quiet log, a private directory for the files
// a reader wants to load, and the split of one input into several texts.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/Log.h"

namespace fuzz {

// Nothing is logged: the log would keep every record in memory until a log
// file is opened, and writing it costs more than the reading under test.
inline void quietLog() {
    Log::stderrLevel = -1;
    Log::fileLevel = -1;
    Log::mailLevel = -1;
    Log::consoleLevel = -1;
}

// A directory of this process's own, made on first use; ends in '/'.
inline const std::string& workDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/mordival-fuzz.XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        return std::string(pattern) + "/";
    }();
    return dir;
}

// Writes `content` to `name` below workDir() and returns the full path.
inline std::string writeFile(const std::string& name, const std::string& content) {
    const std::string path = workDir() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path;
}

// The input cut at every occurrence of `separator` (at most `parts` pieces;
// the last keeps the rest).
inline std::vector<std::string> split(const uint8_t* data, size_t size, const std::string& separator,
                                      std::size_t parts) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (pieces.size() + 1 < parts) {
        const std::string::size_type at = text.find(separator, start);
        if (at == std::string::npos) break;
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    while (pieces.size() < parts) pieces.push_back(std::string());
    return pieces;
}

}  // namespace fuzz

#endif
