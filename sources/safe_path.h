#ifndef MORDIVAL_SOURCES_SAFE_PATH_H
#define MORDIVAL_SOURCES_SAFE_PATH_H

// Relative paths that come from downloaded text (catalog and build files,
// headers files, repository metadata, file names of a source) are joined to a
// directory of ours. Such a path must stay below that directory whatever the
// server wrote.

#include <string>

// Throws `error` (class repository) naming the path when it is absolute, holds
// a ".." component or a NUL byte; returns otherwise.
void checkRelativePath(const std::string& path);

#endif
