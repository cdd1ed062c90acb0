// Package cache records: the tag-line text of one package ("N:name",
// "V:version", ..., "X:"), as rpm and dpkg-query print it through our query
// formats and as the update server ships its header lists.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/strutil.h"
#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/pkgtext.h"

namespace {

// One line of a record, read whole however long it is: file lists of
// installed packages carry paths and link targets of any length, and a line
// cut in two would turn its tail into a bogus tag line.
class LineReader {
public:
    LineReader() = default;
    ~LineReader() { std::free(buffer_); }
    // The destructor frees the buffer, so two copies of a reader would free the same memory twice.
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // False at the end of the stream.
    bool read(FILE* in, std::string& line) {
        // getline allocates and enlarges the buffer itself and reports the new capacity, so one
        // buffer serves all lines of a record. It returns the length with the newline included,
        // and a negative value at the end of the stream or on a read failure.
        ssize_t n = getline(&buffer_, &capacity_, in);
        if (n < 0) return false;
        line.assign(buffer_, static_cast<std::size_t>(n));
        return true;
    }

private:
    // Owned here and released with free, because getline obtains it from malloc. Null with
    // capacity 0 makes the first call allocate.
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
};

error cacheError(const char* key) { return error(1, 1, 1, 3) << Messages::get(key); }

// Surrounding white space off, then every "(none)" (rpm's word for a missing
// epoch or time) out, also one that a removal forms ("((none)none)").
// One pass: each character is copied once, and a copy that ends in "(none)"
// drops it. "(none)" cannot overlap itself, so this leaves what removing
// occurrences one by one would leave, in time linear in the line.
void cleanLine(std::string& line) {
    static const char kNone[] = "(none)";
    constexpr std::size_t kNoneSize = sizeof kNone - 1;
    line = trim_copy(line);
    std::size_t out = 0;
    for (std::size_t in = 0; in < line.size(); ++in) {
        line[out++] = line[in];
        // The comparison looks at the text already written, not at the input, which is how newly
        // formed markers are found. For "((none)none)", out reaches 7 and drops to 1, then climbs
        // to 6 with "(none)" and drops to 0. Since out never passes in, writing in place destroys
        // no unread character.
        if (line[in] == ')' && out >= kNoneSize && line.compare(out - kNoneSize, kNoneSize, kNone) == 0)
            out -= kNoneSize;
    }
    line.resize(out);
}

// Sizes and times are 64-bit (package files above 2 GiB and dates past 2038
// exist); the build time is stored in 32 unsigned bits.
std::uint32_t toUint32(const std::string& text) {
    std::int64_t value = to_int64(text);
    // The range is checked before narrowing, as the cast would wrap silently: 4294967295 passes,
    // 4294967296 and -1 throw.
    if (value < 0 || value > static_cast<std::int64_t>(UINT32_MAX)) throw error() << Messages::get("err_non_digit");
    return static_cast<std::uint32_t>(value);
}

bool isComment(const std::string& line) { return !line.empty() && line[0] == '#'; }

// The value of a tag line, after the colon and any white space; throws for
// lines that are not "T:value".
std::string valueOf(const std::string& line) {
    // Two characters are the minimum, so "X:" is valid with an empty value, while a blank line,
    // empty after cleaning, throws.
    if (line.size() < 2) throw cacheError("err_cache_shortline");
    if (line[1] != ':') throw cacheError("err_cache_semicolon");
    std::string::size_type start = line.find_first_not_of(" \t\f\v\r\n", 2);
    return start == std::string::npos ? std::string() : line.substr(start);
}

// Tags that describe the package itself. They are collected before the package object exists, so
// they must precede the first R, C, O or P line. Case matters: 'F' is the file name, 'f' the file
// time.
bool isOnceTag(char tag) {
    switch (tag) {
        case 'A': case 'B': case 'E': case 'F': case 'L': case 'M':
        case 'N': case 'S': case 'V': case 'f': case 's':
            return true;
        default:
            return false;
    }
}

typedef std::map<char, std::string> OnceTags;

// An absent tag and one with an empty value give the same result, so callers need only test for
// empty.
std::string tagValue(const OnceTags& tags, char tag) {
    OnceTags::const_iterator it = tags.find(tag);
    return it == tags.end() ? std::string() : it->second;
}

// Builds the package from the collected single tags. Only the version is required; a missing name
// or file name gets a placeholder, and empty times, size and digest leave the package's defaults
// in place.
Package* makePackage(const OnceTags& tags) {
    std::string name = tagValue(tags, 'N');
    if (name.empty()) name = "nameless";
    const std::string v = tagValue(tags, 'V');
    if (v.empty()) {
        {
            Log::Record record(1, true);
            for (OnceTags::const_iterator it = tags.begin(); it != tags.end(); ++it)
                record << " '" << std::string(1, it->first) << "=" << it->second << "'";
        }
        throw cacheError("err_cache_pkgvers");
    }
    // Joined as epoch:version-release, with empty parts left out together with their separator:
    // E=1, V=2.0, L=3 gives "1:2.0-3", and V=2.0 alone gives "2.0".
    std::string versionText = v;
    const std::string epoch = tagValue(tags, 'E');
    if (!epoch.empty()) versionText = epoch + ":" + versionText;
    const std::string release = tagValue(tags, 'L');
    if (!release.empty()) versionText += "-" + release;

    std::string fileName = tagValue(tags, 'F');
    // The ending matters: createFromFile picks the class by it and throws for anything but ".rpm"
    // and ".deb".
    if (fileName.empty()) fileName = "dummy_filename_" + name + "-" + versionText + ".rpm";

    // Held by a smart pointer until the end, because the number and digest conversions below can
    // throw.
    std::unique_ptr<Package> p(Package::createFromFile(name, versionText, fileName));
    const std::string arch = tagValue(tags, 'A');
    // setArch would turn an empty text into "noarch", so the default "all" has to be put in first.
    p->setArch(arch.empty() ? std::string("all") : arch);
    const std::string fileTime = tagValue(tags, 'f');
    if (!fileTime.empty()) p->setFileTime(to_int64(fileTime));
    const std::string buildTime = tagValue(tags, 'B');
    if (!buildTime.empty()) p->setBuildTime(toUint32(buildTime));
    const std::string size = tagValue(tags, 's');
    if (!size.empty()) p->setFileSize(to_int64(size));
    const std::string digest = tagValue(tags, 'M');
    if (!digest.empty()) p->setMd5(digest.c_str());
    return p.release();
}

}  // namespace

// Reads lines up to and including one "X:", leaving the stream at the next record. The line
// counter is only incremented, so a caller can carry it through a whole file. The kind is not part
// of a record; the caller has to set it.
Package* Package::createFromCache(FILE* in, int& lineCounter) {
    OnceTags tags;
    std::unique_ptr<Package> p;
    LineReader reader;
    std::string line;

    // The package is made at the first dependency line, or at "X:" if there is none. From then on
    // the single tags are closed, since their values have already been used.
    auto ensurePackage = [&]() {
        if (!p) p.reset(makePackage(tags));
    };

    try {
        for (;;) {
            // Even a stream that is already at its end throws here, so callers must detect the end
            // of input before asking for another record.
            if (!reader.read(in, line)) {
                Log::Record(1, true) << "createFromCache(): package must terminated with 'X'";
                throw cacheError("err_cache_unexpend");
            }
            ++lineCounter;
            cleanLine(line);
            if (isComment(line)) continue;
            const std::string value = valueOf(line);
            const char tag = line[0];

            if (isOnceTag(tag)) {
                if (p) {
                    Log::Record(1, true)
                        << "Invalid cache format: multi-occured fields mixed with single-occured fields";
                    Log::Record(2, true) << "Error in Package::createFromCache: input line  " << lineCounter << ":"
                                         << line;
                    throw cacheError("err_cache_semicolon");
                }
                OnceTags::iterator it = tags.find(tag);
                // An empty first value may be replaced, so "E:(none)", cleaned to "E:", can be
                // followed by "E:1". After a non-empty value, any repetition throws, even an empty
                // one.
                if (it == tags.end() || it->second.empty()) {
                    tags[tag] = value;
                } else {
                    Log::Record(1, true) << "Invalid cache format: tag '" << std::string(1, tag)
                                         << "' occured twice, second in '" << line << "'";
                    throw cacheError("err_cache_multitag");
                }
                continue;
            }

            switch (tag) {
                case 'R':
                    ensurePackage();
                    p->addRequire(value);
                    break;
                case 'C':
                    ensurePackage();
                    p->addConflict(value);
                    break;
                case 'O':
                    ensurePackage();
                    p->addObsolete(value);
                    break;
                case 'P': {
                    ensurePackage();
                    // The file lines of a provide follow it directly.
                    std::string digestText, modeText;
                    for (;;) {
                        // Peeks at one character and puts it back, so a line that belongs to the
                        // main loop is still whole there. The end of the stream is an error here
                        // because "X:" must still come.
                        int c = std::fgetc(in);
                        if (c == EOF) throw cacheError("err_cache_descend");
                        std::ungetc(c, in);
                        // Any other first character ends the group, even a comment or an indented
                        // line, so "m:" and "5:" must follow their "P:" without a gap.
                        if (c != '5' && c != 'm') break;
                        if (!reader.read(in, line)) throw cacheError("err_cache_descend");
                        ++lineCounter;
                        cleanLine(line);
                        const std::string fileValue = valueOf(line);
                        if (line[0] == '5')
                            digestText = fileValue;
                        else
                            modeText = fileValue;
                    }
                    // One non-empty value is enough to make a file dependency: "m:0" with an empty
                    // "5:" still does. With both empty or absent the provide is a logical one.
                    if (!digestText.empty() || !modeText.empty())
                        p->addProvide(DependencyPtr(new DependencyFile(value, to_int(modeText), digestText, p.get())));
                    else
                        p->addProvide(DependencyPtr(new DependencyLogical(value, p.get())));
                    break;
                }
                case 'X':
                    // Needed for a record without dependency lines, where no package has been made
                    // yet.
                    ensurePackage();
                    p->trimDependencies();
                    return p.release();
                // Unknown tags are skipped with a warning, but the line must still have the
                // "T:value" form, as valueOf has already checked it.
                default:
                    Log::Record(0, true) << "Warning: unknow tag in cache, whole line is: " << line << "'";
                    break;
            }
        }
    } catch (error& e) {
        // The context goes into a message entry of its own, and the plain throw passes on the same
        // error object. A partly filled package is deleted as the function is left.
        e.messages.emplace_back();
        e << "Error in Package::createFromCache: input line  " << lineCounter << ": " << line;
        throw;
    }
}

// Writes a record in the order createFromCache demands: single tags first, then dependencies, with
// "X:" last. A package that cannot be dumped is logged and skipped without an exception.
void Package::dumpToCache(FILE* out, const char* fileNameOverride) const {
    if (name()[0] == '\0' || fileName().empty()) {
        Log::Record(0, true) << "Cant dump package if name or filename is empty(name=" << name()
                             << " filename=" << fileName();
        return;
    }
    if (type() == 'n') {
        Log::Record(0, true) << "skip dump package of no type";
        return;
    }
    // Fetched before the first output, because it throws for a package without a version and would
    // otherwise leave a partial record.
    const Version& v = version();
    std::fprintf(out, "F:%s\n", fileNameOverride ? fileNameOverride : fileName().c_str());
    std::fprintf(out, "N:%s\n", name());
    // Written only when present, so that an explicit epoch 0 stays distinct from no epoch.
    if (v.hasEpoch) std::fprintf(out, "E:%ld\n", static_cast<long>(v.epoch));
    std::fprintf(out, "V:%s\n", v.version.c_str());
    std::fprintf(out, "L:%s\n", v.release.c_str());
    std::fprintf(out, "A:%s\n", arch());
    std::fprintf(out, "f:%" PRId64 "\n", fileTime());
    std::fprintf(out, "s:%" PRId64 "\n", fileSize());
    std::fprintf(out, "B:%lu\n", static_cast<unsigned long>(getBuildTime()));
    std::fprintf(out, "M:%s\n", md5Text().c_str());

    auto printed = [](const DependencyPtr& d) {
        std::ostringstream text;
        d->print(text);
        return text.str();
    };
    for (const DependencyPtr& d : requiresList()) std::fprintf(out, "R:%s\n", printed(d).c_str());
    for (const DependencyPtr& d : providesList()) {
        std::fprintf(out, "P:%s\n", printed(d).c_str());
        const DependencyFile* file = dynamic_cast<const DependencyFile*>(d.get());
        if (!file) continue;
        // Always written for a file provide, even as 0, because this line makes the reader restore
        // a DependencyFile when there is no digest.
        std::fprintf(out, "m:%d\n", file->mode());
        const std::string digest = file->md5Text();
        // Thirty-two zeros mean no digest, and are written as an empty value.
        if (digest == std::string(32, '0'))
            std::fputs("5:\n", out);
        else
            std::fprintf(out, "5:%s\n", digest.c_str());
    }
    for (const DependencyPtr& d : conflictsList()) std::fprintf(out, "C:%s\n", printed(d).c_str());
    for (const DependencyPtr& d : obsoletesList()) std::fprintf(out, "O:%s\n", printed(d).c_str());
    std::fputs("X:\n", out);
    std::fflush(out);
}
