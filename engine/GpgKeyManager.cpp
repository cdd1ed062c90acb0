#include "engine/GpgKeyManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Log.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/md5rep.h"
#include "common/shell_quote.h"
#include "common/termination.h"

namespace {

// The user ids of the signing keys the maker used before the current one.
// Packages signed with them must no longer pass rpm's check, so their keys
// are erased before a current key is imported.
const char* const kFormerKeyUserIds[] = {
    "Quarn Packaging <packaging@example.com>",
    "Quarn Build Service <build@example.com>",
};

// The glob is quoted so that the shell hands it to rpm even when a file in the
// working directory happens to match it.
const char* const kInstalledKeysQuery =
    "rpm -qa 'gpg-pubkey*' --queryformat '%{Name}-%{Version}-%{Release} %{Summary}\\n'";

// Whether an rpm key summary names one of the former keys. rpm has printed
// the summary of an imported key in two ways over the years: "gpg(" + user
// id + ")" and, in current releases, the user id + " public key". Either must
// be recognised, or a former key would stay trusted on newer systems.
bool isFormerKeySummary(const std::string& summary) {
    for (const char* userId : kFormerKeyUserIds) {
        const std::string id(userId);
        if (summary == "gpg(" + id + ")" || summary == id + " public key") return true;
    }
    return false;
}

// The descriptor mkstemp gave, closed on every way out.
class ScopedDescriptor {
public:
    explicit ScopedDescriptor(int fd) : fd_(fd) {}
    ~ScopedDescriptor() { close(); }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    int get() const { return fd_; }
    // The result of close(2): a delayed write error shows here.
    int close() {
        int result = 0;
        if (fd_ != -1) result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string trimmed(const std::string& text) {
    const std::string blanks = " \t\r\n";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Where key files are written: a directory of its own for each import, made
// by mkdtemp (0700, root's), so that the file's name is no business of
// anybody else's. A run killed during the import leaves its directory behind;
// the next import removes it.
const char kKeyDirectoryPattern[] = "/tmp/mordival-gpg.XXXXXX";
const char kKeyFileName[] = "gpg.public.key";
// The key files of earlier installers, straight in /tmp.
const char kFormerKeyFilePattern[] = "/tmp/gpg.public.key.*";

// Entries matching a glob pattern.
std::vector<std::string> globbed(const std::string& pattern) {
    std::vector<std::string> found;
    glob_t matches;
    if (::glob(pattern.c_str(), GLOB_NOSORT, nullptr, &matches) == 0)
        for (std::size_t i = 0; i < matches.gl_pathc; ++i) found.push_back(matches.gl_pathv[i]);
    ::globfree(&matches);
    return found;
}

// Whether `path` itself (not a link's target) is ours alone: of the given
// type, owned by our user, with no access for anybody else. Nobody else can
// have put anything into such a directory, or swapped such a file.
bool privatelyOurs(const std::string& path, mode_t type) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Removes a key directory and the files in it.
void removeKeyDirectory(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        if (DIR* dir = ::fdopendir(fd)) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") ::unlinkat(fd, name.c_str(), 0);
            }
            ::closedir(dir);  // closes fd
        } else {
            ::close(fd);
        }
    }
    if (::rmdir(path.c_str()) != 0 && errno != ENOENT)
        Log::Record(2, true) << "Warning: can not remove " << path << ": " << std::strerror(errno);
}

// What killed runs left: key directories and former key files that are
// privately ours. The instance lock keeps other installers from importing
// meanwhile.
void removeStaleKeyFiles() {
    std::string pattern = kKeyDirectoryPattern;
    pattern.replace(pattern.size() - 6, 6, "*");
    for (const std::string& path : globbed(pattern)) {
        if (!privatelyOurs(path, S_IFDIR)) continue;
        Log::Record(3, true) << "DEBUG: remove the key directory a previous run left: " << path;
        removeKeyDirectory(path);
    }
    for (const std::string& path : globbed(kFormerKeyFilePattern)) {
        if (!privatelyOurs(path, S_IFREG)) continue;
        Log::Record(3, true) << "DEBUG: remove the key file a previous run left: " << path;
        ::unlink(path.c_str());
    }
}

// The directory of one import, removed with its file on every way out.
class KeyDirectory {
public:
    KeyDirectory() {
        char pattern[sizeof kKeyDirectoryPattern];
        std::memcpy(pattern, kKeyDirectoryPattern, sizeof pattern);
        if (!::mkdtemp(pattern)) {
            const int err = errno;
            throw error(4, 1, 1, 2) << "Can not create temporary file to store gpg public key: "
                                    << std::strerror(err);
        }
        path = pattern;
    }
    ~KeyDirectory() { removeKeyDirectory(path); }
    KeyDirectory(const KeyDirectory&) = delete;
    KeyDirectory& operator=(const KeyDirectory&) = delete;

    std::string path;
};

// Writes the key to a fresh private file, runs the tool's command on it and
// raises an error when the tool refuses the key: a repository whose key is
// missing must not be used as if it were checked. `command` builds the command
// line from the private directory and the key file in it; `done`, when given,
// takes what the tool left in the directory before it goes.
void runOnKeyFile(const std::string& key,
                  const std::function<std::string(const std::string& directory, const std::string& keyFile)>& command,
                  const std::function<void(const std::string& directory)>& done = nullptr) {
    removeStaleKeyFiles();
    KeyDirectory directory;
    const std::string path = directory.path + "/" + kKeyFileName;
    // The file is new in a directory only we can write to, and we write
    // through its descriptor.
    ScopedDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() == -1) {
        const int err = errno;
        throw error(4, 1, 1, 2) << "Can not create temporary file to store gpg public key: " << std::strerror(err);
    }
    ScopedTempFile file(path);

    if (!writeAll(fd.get(), restoreArmourLines(key) + "\n") || fd.close() != 0) {
        const int err = errno;
        throw error(4, 1, 1, 2) << "Can not write gpg public key to temporary file " << file.path << ": "
                                << std::strerror(err);
    }

    const std::string line = command(directory.path, file.path);
    std::istringstream noInput;
    std::ostringstream output;
    ChildProcess child = ChildProcess::start(line, noInput, output, output);
    child.setKillOnCancel(true);
    const int status = child.pump(true);
    const bool startFailed = child.startFailed();
    child.close();
    // A stop request ends the tool: that is the stop, not a refused key.
    check_canceled();

    if (startFailed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw error(4, 1, 1, 2) << "Can not import the gpg public key of the product repository (" << line
                                << "): " << trimmed(output.str());
    }
    if (done) done(directory.path);
}

// The binary keyring that gpg made in the key directory.
std::string readKeyring(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in || content.str().empty())
        throw error(4, 1, 1, 2) << "Can not import the gpg public key of the product repository: gpg wrote no "
                                   "keyring to "
                                << path;
    return content.str();
}

const char kAptKeyringDirectory[] = "/etc/apt/keyrings";
const char kDearmoredName[] = "keyring.gpg";

}  // namespace

GpgKeyManager::~GpgKeyManager() = default;

GpgKeyManager* GpgKeyManager::create() {
    const Opsys os = Opsys::instance();
    if (os.isDebianLike()) return new AptGpgKeyManager;
    if (os.isRedHatLike()) return new YumGpgKeyManager;
    throw error(1, 1, 1, 3) << "GpgKeyManager is not implemented for current OS";
}

std::string AptGpgKeyManager::keyringPath(const std::string& key) {
    // Named by the digest of the key's text without its white space: the same
    // key is the same file in every run, however its description laid it out,
    // and the source lines that name it stay valid.
    std::string words;
    for (const char c : key)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') words += c;
    Md5Context context;
    md5_update(context, words.data(), words.size());
    char digest[md5_text_length];
    md5_hex_end(context, digest);
    return std::string(kAptKeyringDirectory) + "/mordival-" + std::string(digest, 16) + ".gpg";
}

void AptGpgKeyManager::importKey(const std::string& key) {
    const std::string target = keyringPath(key);
    runOnKeyFile(
        key,
        [](const std::string& directory, const std::string& keyFile) {
            // gpg only converts here: the private directory is its home, so
            // no keyring of root's is read or changed.
            return "/usr/bin/gpg --batch --no-options --homedir " + shell_quote(directory) + " --dearmor --output " +
                   shell_quote(directory + "/" + kDearmoredName) + " " + shell_quote(keyFile);
        },
        [&target](const std::string& directory) {
            const std::string keyring = readKeyring(directory + "/" + kDearmoredName);
            if (!fileops::is_directory(kAptKeyringDirectory)) {
                if (::mkdir(kAptKeyringDirectory, 0755) != 0 && errno != EEXIST) {
                    const int err = errno;
                    throw error(4, 1, 1, 2) << "Can not create " << kAptKeyringDirectory << ": "
                                            << std::strerror(err);
                }
            }
            // APT reads the keyring as the unprivileged _apt user.
            fileops::write_file_atomic(target, keyring, 0644);
            Log::Record(3, true) << "DEBUG: product key written to " << target;
        });
}

void YumGpgKeyManager::importKey(const std::string& key) {
    removeInstalledQuarnKeys();
    runOnKeyFile(key, [](const std::string&, const std::string& keyFile) {
        return "/bin/rpm --import " + shell_quote(keyFile);
    });
}

void YumGpgKeyManager::removeInstalledQuarnKeys() {
    std::vector<std::string> removal;
    std::ostringstream errors;

    // The erase below works with what was found so far, whatever went wrong
    // while looking: a partial list still removes those keys.
    try {
        std::istringstream noInput;
        std::ostringstream output;
        ChildProcess child = ChildProcess::start(kInstalledKeysQuery, noInput, output, errors);
        const int status = child.pump(true);
        child.close();
        if (status != 0) throw error(4, 1, 1, 2) << "Unable to query installed rpm keys: " << status;

        std::istringstream lines(output.str());
        std::string line;
        while (std::getline(lines, line)) {
            const std::string::size_type blank = line.find(' ');
            if (blank == std::string::npos) {
                Log::Record(3, true) << "Unable to find whitespace delimeter in line: " << line;
                continue;
            }
            if (isFormerKeySummary(line.substr(blank + 1))) removal.push_back(line.substr(0, blank));
        }
    } catch (...) {
        Log::Record(2, true) << "removeInstalledQuarnKeys" << ": " << kInstalledKeysQuery << "\n" << errors.str();
    }

    if (removal.empty()) return;

    std::string command = "rpm -e --allmatches";
    for (const std::string& name : removal) command += " " + shell_quote(name);
    try {
        std::istringstream noInput;
        ChildProcess child = ChildProcess::start(command, noInput, errors, errors);
        const int status = child.pump(true);
        child.close();
        // The import goes on regardless, but a former key left in place is
        // worth a line in the log.
        if (status != 0) throw error(4, 1, 1, 2) << "Unable to erase former rpm keys: " << status;
    } catch (...) {
        Log::Record(2, true) << "removeInstalledQuarnKeys" << ": " << command << "\n" << errors.str();
    }
}

ScopedTempFile::~ScopedTempFile() { ::unlink(path.c_str()); }

namespace {

const std::string kDashes = "-----";
const std::string kBegin = "-----BEGIN ";
const std::string kEnd = "-----END ";

bool isBase64Word(const std::string& word) {
    if (word.empty()) return false;
    for (const char c : word) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                        c == '/' || c == '=';
        if (!ok) return false;
    }
    return true;
}

// "Name:" as an armour header key. A colon never occurs in the base64 body,
// so such a word always belongs to the header part.
bool isHeaderKey(const std::string& word) {
    if (word.size() < 2 || word.back() != ':') return false;
    const char first = word[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return false;
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        const char c = word[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string word;
    while (in >> word) result.push_back(word);
    return result;
}

// The lines between header and footer of one condensed block, or false when
// the words do not form an armoured block.
bool rebuildInterior(const std::string& interior, std::string& lines) {
    std::vector<std::string> w = words(interior);

    // The checksum ("=" and four characters) is the block's last line when
    // present; a body line never starts with "=".
    std::string checksum;
    if (!w.empty() && w.back().size() > 1 && w.back()[0] == '=') {
        checksum = w.back();
        w.pop_back();
    }
    if (w.empty()) return false;

    // Armour headers come first. The last header's value runs into the body
    // with nothing between them, so the body is found from its end: every body
    // line but the last has one common length, the last is not longer.
    // A header has a value, so a "Name:" word right after a key is part of
    // that value ("Comment: note: ...").
    std::vector<bool> key(w.size(), false);
    std::size_t lastKey = w.size();
    for (std::size_t i = 0; i < w.size(); ++i) {
        key[i] = isHeaderKey(w[i]) && (i == 0 || !key[i - 1]);
        if (key[i]) lastKey = i;
    }
    std::size_t bodyStart = 0;
    if (lastKey != w.size()) {
        // The headers open the block, and the last one needs a value and a body after it.
        if (!key[0] || lastKey + 3 > w.size()) return false;
        std::size_t b = w.size() - 1;
        if (!isBase64Word(w[b])) return false;
        if (b - 1 > lastKey && isBase64Word(w[b - 1]) && w[b - 1].size() >= w[b].size()) {
            const std::size_t width = w[b - 1].size();
            --b;
            while (b - 1 > lastKey && isBase64Word(w[b - 1]) && w[b - 1].size() == width) --b;
        }
        bodyStart = b;
    }
    for (std::size_t i = bodyStart; i < w.size(); ++i)
        if (!isBase64Word(w[i])) return false;

    lines.clear();
    for (std::size_t i = 0; i < bodyStart; ++i) {
        if (key[i]) {
            if (i > 0) lines += "\n";
            lines += w[i];
        } else {
            lines += " " + w[i];
        }
    }
    if (bodyStart > 0) lines += "\n";
    lines += "\n";  // the empty line that ends the armour headers
    for (std::size_t i = bodyStart; i < w.size(); ++i) lines += w[i] + "\n";
    if (!checksum.empty()) lines += checksum + "\n";
    return true;
}

}  // namespace

std::string restoreArmourLines(const std::string& key) {
    std::string result;
    std::string::size_type pos = 0;
    bool breakBefore = false;  // the text after a rebuilt footer starts on a line of its own

    // Text outside the blocks is kept; a rebuilt block gets lines of its own.
    auto keepOutside = [&](std::string text, bool blockFollows) {
        if (breakBefore) {
            text.erase(0, text.find_first_not_of(" \t"));
            if (!text.empty() && text[0] != '\n' && text[0] != '\r') result += "\n";
            if (text.empty() && blockFollows) result += "\n";
        }
        if (blockFollows) {
            const std::string::size_type end = text.find_last_not_of(" \t");
            text.erase(end == std::string::npos ? 0 : end + 1);
            if (!text.empty() && text.back() != '\n') text += "\n";
        }
        result += text;
        breakBefore = false;
    };

    for (;;) {
        const std::string::size_type begin = key.find(kBegin, pos);
        if (begin == std::string::npos) break;
        const std::string::size_type labelStart = begin + kBegin.size();
        const std::string::size_type headerEnd = key.find(kDashes, labelStart);
        if (headerEnd == std::string::npos) break;
        const std::string label = key.substr(labelStart, headerEnd - labelStart);
        if (label.find_first_of("\r\n") != std::string::npos) break;
        const std::string footer = kEnd + label + kDashes;
        const std::string::size_type interiorStart = headerEnd + kDashes.size();
        const std::string::size_type footerStart = key.find(footer, interiorStart);
        if (footerStart == std::string::npos) break;
        const std::string::size_type blockEnd = footerStart + footer.size();

        const std::string interior = key.substr(interiorStart, footerStart - interiorStart);
        std::string lines;
        if (interior.find_first_of("\r\n") != std::string::npos || !rebuildInterior(interior, lines)) {
            // Still has its lines (or is no key we can read): leave it to the tool.
            keepOutside(key.substr(pos, blockEnd - pos), false);
        } else {
            keepOutside(key.substr(pos, begin - pos), true);
            result += kBegin + label + kDashes + "\n" + lines + footer;
            breakBefore = true;
        }
        pos = blockEnd;
    }
    keepOutside(key.substr(pos), false);
    return result;
}
