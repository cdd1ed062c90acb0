#include "sources/safe_path.h"

#include "common/error.h"
#include "common/strutil.h"

namespace {

bool hasParentComponent(const std::string& path) {
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

void checkRelativePath(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '/';
    if (!absolute && !hasParentComponent(path) && path.find('\0') == std::string::npos) return;
    throw error(1, 1, 1, 2) << "The path " << hex_escape(path)
                            << " given by the update source leaves the directory it belongs to; it was refused.";
}
