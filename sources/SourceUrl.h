#ifndef MORDIVAL_SOURCES_SOURCEURL_H
#define MORDIVAL_SOURCES_SOURCEURL_H

// Where the catalog, the build descriptions and the packages come from, in one
// normalised form:
//   - local:   an absolute path; a directory ends in '/', a catalog file does not;
//   - network: "scheme://..." ending in '/', unless its path names a catalog
//              file (ends in ".inf3");
//   - empty:   no source.
// So a local source is told from a network one by its first character, and a
// location splits into directory and file name with sourceDirName/sourceBaseName.

#include <string>

class SourceUrl {
public:
    SourceUrl() = default;
    // Normalises whatever the administrator typed (URL, "file://" URL, relative
    // or absolute path, bare host name). Never fails: a location that names
    // nothing keeps its text and fails when something is fetched from it.
    explicit SourceUrl(const std::string& text);

    const std::string& str() const { return url_; }
    operator const std::string&() const { return url_; }
    bool empty() const { return url_.empty(); }

private:
    static void normalizeLocal(std::string& url);
    static void normalizeNetwork(std::string& url);

    std::string url_;
};

inline bool operator==(const SourceUrl& a, const SourceUrl& b) { return a.str() == b.str(); }
inline bool operator!=(const SourceUrl& a, const SourceUrl& b) { return a.str() != b.str(); }

// True when the location is not empty and starts with '/'.
bool isLocalPath(const std::string& location);
// Everything before the last '/', plus '/'; "/" when there is no '/'.
std::string sourceDirName(const std::string& location);
// Everything after the last '/'; the whole text when there is no '/'.
std::string sourceBaseName(const std::string& location);

#endif
