#ifndef MORDIVAL_SOURCES_GUNZIP_H
#define MORDIVAL_SOURCES_GUNZIP_H

// Decompressing lists that a server sent gzipped (repository metadata,
// headers files) into a place nobody else can reach.
//
// A fixed name in /tmp could be planted beforehand as a link to a file we
// would then overwrite as root, or read by others while we parse it; a fresh
// 0700 directory per use avoids both.

#include <cstdint>
#include <string>

// A new directory (mode 0700) below /tmp, removed with its contents when the
// object ends.
class PrivateTempDir {
public:
    // `tag` becomes part of the directory's name. Throws `error` (class 4)
    // when the directory cannot be made.
    explicit PrivateTempDir(const std::string& tag);
    ~PrivateTempDir();
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

// The most bytes a downloaded file may unpack to: far above the largest
// headers files and repository lists, while a small download that unpacks
// without end is stopped.
constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t(1) << 30;

// Runs zcat on `compressed` with its output in `target`; both paths reach
// the shell quoted. zcat is stopped soon after its output passes `maxBytes`;
// an output over it throws `error` (class 1) saying so. Throws the command
// runner's `error` when zcat fails otherwise.
void zcatInto(const std::string& compressed, const std::string& target,
              std::uint64_t maxBytes = kMaxUnpackedBytes);

#endif
