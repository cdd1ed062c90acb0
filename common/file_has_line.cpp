#include "common/file_has_line.h"

#include "common/StdioFile.h"
#include "common/error.h"
#include "common/strutil.h"
#include "messages/format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool file_has_line(const std::string& path, const std::string& line) {
    StdioFile in(path, "r");

    char sought[4096];
    std::snprintf(sought, sizeof sought, "%s", line.c_str());
    trim(sought);

    char buffer[4096];
    bool found = false;
    while (std::fgets(buffer, sizeof buffer, in.file)) {
        trim(buffer);
        if (std::strcmp(buffer, sought) == 0) {
            found = true;
            break;
        }
    }
    // A file that could not be read to its end does not prove the line absent.
    if (!found && std::ferror(in.file))
        throw error(4, 1, 1, 2) << msgf("err_fileread2", path, std::strerror(errno));
    in.close();
    return found;
}
