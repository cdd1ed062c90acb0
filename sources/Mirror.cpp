/*
 * Turns a list of (release, build) targets into fetches of the files those builds need. Mirror is
 * driven by the catalog walk: it strikes off the targets it finds and refuses those left over, and
 * only mirrorBuilds, called after the walk, transfers files. For a build, a BuildMirror fetches
 * and parses the description, then works through packages and indexes; included descriptions get
 * their own BuildMirror and share one Walk. A fetcher's offset only grows, so code that enters a
 * sub-directory mostly works on a copy. A failed fetch ends the run, except for Release files,
 * indexes they list and yum repodata, where it is logged.
 */
#include "sources/Mirror.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "catalog/Addon.h"
#include "catalog/BuildInfFile.h"
#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/md5rep.h"
#include "common/strutil.h"
#include "common/termination.h"
#include "common/tinybind.h"
#include "packages/Package.h"
#include "packages/pkgtext.h"
#include "sources/file_digest.h"
#include "sources/gunzip.h"
#include "sources/xml_helpers.h"

namespace {

// ------------------------------------------------------------ digests

// Fetches `path` and checks it against a digest of any algorithm a
// repository index uses; a copy already there with that digest is kept and
// nothing is transferred. An unknown algorithm only skips the check; a
// fetched file whose digest cannot be taken is refused like a wrong one.
void fetchWithDigest(const FileFetcher& fetcher, const std::string& path, const std::string& type,
                     std::string expected) {
    // Digests are compared as text, and getFile expects lower-case digits, so the value is lowered
    // before either use.
    to_lower(expected);
    std::string lowerType = type;
    to_lower(lowerType);
    // MD5 is left to getFile, which both keeps a matching copy and checks the result. An entry
    // without a digest takes this branch too, whatever its type, and then only the file's
    // existence is checked.
    if (lowerType == "md5" || expected.empty()) {
        FileFetcher(fetcher).getFile(path, lowerType == "md5" ? expected : std::string());
        return;
    }
    // From here a digest of another type is given, so the test for a reusable copy that getFile
    // makes for MD5 is made by hand, at the path where getFile would put the file.
    const std::string local = fetcher.localPathOf(path);
    std::string digest;
    bool copyMatches = false;
    try {
        copyMatches = file_digest(local, type, digest) && digest == expected;
    } catch (const error&) {
        // A copy that cannot be read is fetched again like one that differs.
    }
    if (copyMatches) {
        Log::Record(0, false) << Messages::get("download_file") << fetcher.subdirOffset << path << ": ";
        Log::Record(0, true) << Messages::get("download_completed");
        return;
    }
    // The empty MD5 switches off getFile's own digest check; the comparison below takes its place.
    const std::string fetched = FileFetcher(fetcher).getFile(path, std::string());
    bool known = false;
    try {
        known = file_digest(fetched, type, digest);
    } catch (const error& e) {
        // A file whose digest cannot be taken is not kept unchecked.
        std::remove(fetched.c_str());
        throw error(4, 1, 1, 2) << "The " << type << " checksum of the file " << fetched
                                << " cannot be computed: " << e.messages.back();
    }
    if (known && digest != expected) {
        // A copy that contradicts its index would only mislead the package tool.
        std::remove(fetched.c_str());
        throw error(4, 1, 1, 2) << "The " << type << " checksum of the file " << fetched
                                << " does not match the one its repository index gives.";
    }
}

// Fetches a file that a repository may or may not publish; false when the
// source does not have it.
bool fetchOptional(const FileFetcher& fetcher, const std::string& path, std::string& local) {
    // Any error counts as absence, a broken transfer as well as a missing file. `local` is then
    // left as it was, so a caller must go by the return value.
    try {
        local = FileFetcher(fetcher).getFile(path, std::string());
        return true;
    } catch (const error& e) {
        // A requested termination can surface as a failed fetch; without the rethrow it would pass
        // for a missing optional file and the run would go on.
        if (termination_requested()) throw;
        Log::Record(0, true) << "";
        Log::Record(2, true) << "Mirror: " << fetcher.subdirOffset << path << " is not on the source: " << e.text();
        return false;
    }
}

// ------------------------------------------------------------ APT repository

struct IndexEntry {
    // What the path is relative to depends on the source: the directory of the Release file for
    // releaseEntries, the repository root for packageEntries.
    std::string path;
    std::string md5;
};

// The entries of the MD5Sum section of a Release (or InRelease) file.
std::vector<IndexEntry> releaseEntries(const std::string& releaseFile) {
    std::ifstream in(releaseFile.c_str());
    std::vector<IndexEntry> entries;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line that does not start with a blank begins a new field (or is empty) and decides
        // whether the indented lines after it count. A following "SHA256:" line, for example, ends
        // the MD5Sum section.
        if (line.empty() || (line[0] != ' ' && line[0] != '\t')) {
            inSection = line.compare(0, 7, "MD5Sum:") == 0;
            continue;
        }
        if (!inSection) continue;
        // An indented line holds digest, size and path. The size is read only to get to the path,
        // and a line with fewer than three words is dropped.
        std::istringstream words(line);
        IndexEntry entry;
        std::string size;
        if (words >> entry.md5 >> size >> entry.path) entries.push_back(entry);
    }
    return entries;
}

// The Filename and MD5sum of every stanza of a Packages index.
std::vector<IndexEntry> packageEntries(const std::string& packagesFile) {
    std::ifstream in(packagesFile.c_str());
    std::vector<IndexEntry> entries;
    IndexEntry current;
    std::string line;
    // Ends a stanza. One without a Filename is dropped, which also makes repeated blank lines
    // harmless; one without an MD5sum is kept with an empty digest. The reset keeps a digest from
    // passing into the next stanza.
    auto flush = [&] {
        if (!current.path.empty()) entries.push_back(current);
        current = IndexEntry();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            flush();
            continue;
        }
        const std::string::size_type colon = line.find(':');
        // A line starting with a space continues the previous field and may contain colons, so it
        // must not be read as a field of its own.
        if (line[0] == ' ' || colon == std::string::npos) continue;
        std::string field = line.substr(0, colon);
        to_lower(field);
        const std::string value = trim_copy(line.substr(colon + 1));
        if (field == "filename")
            current.path = value;
        else if (field == "md5sum")
            current.md5 = value;
    }
    // The last stanza may end with the file instead of a blank line.
    flush();
    return entries;
}

// An empty prefix matches every text, which the flat repository case of mirrorDebianIndex relies
// on; a text shorter than the prefix does not match.
bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The APT architecture of a build's os_arch.
std::string aptArchitecture(const std::string& osArch) {
    // Any value other than these two gives i386, an empty one included.
    if (osArch == "x86_64") return "amd64";
    if (osArch == "aarch64") return "arm64";
    return "i386";
}

// Copies an APT repository: the Release files of its index directory, the
// package indexes it lists below one of `listPrefixes` and every package file
// those indexes name. Without a Release file only `fallbackIndex` is copied.
void mirrorAptRepository(const FileFetcher& root, const std::string& indexDirectory,
                         const std::vector<std::string>& listPrefixes, const std::string& fallbackIndex) {
    // Two offsets are in play: the package paths in the indexes start at `root`, while the Release
    // files and the indexes lie further down, at `index`. `root` has to stay unmoved for the
    // package fetches at the end.
    FileFetcher index(root);
    index.setSubdirOffset(indexDirectory);

    std::string inRelease, release, signature;
    const bool haveInRelease = fetchOptional(index, "InRelease", inRelease);
    const bool haveRelease = fetchOptional(index, "Release", release);
    // The signature belongs to the Release file, so it is asked for only beside one, and its
    // absence changes nothing.
    if (haveRelease) fetchOptional(index, "Release.gpg", signature);

    std::vector<std::string> lists;
    if (!haveRelease && !haveInRelease) {
        // Nothing catches a failure here: without a Release file this index is the only way to the
        // packages, so the error goes to the caller.
        lists.push_back(FileFetcher(index).getFile(fallbackIndex, std::string()));
    } else {
        // When both files were fetched, Release is the one read.
        for (const IndexEntry& entry : releaseEntries(haveRelease ? release : inRelease)) {
            bool wanted = false;
            for (const std::string& prefix : listPrefixes) {
                // With the prefix "main/binary-amd64/", the entry "main/binary-amd64/Packages.gz"
                // leaves "Packages.gz" and is wanted, while "main/binary-arm64/Packages.gz" does
                // not match. With the empty prefix the whole path is tested, so "Packages.gz" is
                // wanted and "sub/Packages.gz" is not.
                if (!startsWith(entry.path, prefix)) continue;
                const std::string name = entry.path.substr(prefix.size());
                wanted = startsWith(name, "Packages") || name == "Release";
            }
            if (!wanted) continue;
            // A Release file may list an index in forms the server does not
            // publish (the uncompressed one, typically); APT copes with that.
            try {
                lists.push_back(FileFetcher(index).getFile(entry.path, entry.md5));
            } catch (const error& e) {
                if (termination_requested()) throw;
                Log::Record(0, true) << "";
                Log::Record(1, true) << "Warning: " << entry.path << " listed in " << index.subdirOffset
                                     << "Release was not mirrored: " << e.text();
            }
        }
    }

    // The package files, from the first index of each list APT can read here.
    std::set<std::string> seen;
    std::set<std::string> readDirectories;
    for (const std::string& list : lists) {
        const std::string directory = dirname_of(list);
        const std::string name = basename_of(list);
        // Other forms of the index and the Release files were copied for APT but are not read
        // here. They must be passed over before the insertion below, or they would claim their
        // directory and keep a readable index from being used.
        if (name != "Packages" && name != "Packages.gz") continue;
        // The plain and the compressed index of one directory list the same.
        if (!readDirectories.insert(directory).second) continue;
        std::vector<IndexEntry> packages;
        if (name == "Packages") {
            packages = packageEntries(list);
        } else {
            // The entries are copied out before `temp` goes out of scope, so nothing later depends
            // on the unpacked file.
            PrivateTempDir temp("mirror");
            const std::string plain = temp.file("Packages");
            zcatInto(list, plain);
            packages = packageEntries(plain);
        }
        for (const IndexEntry& p : packages) {
            // Several indexes may name the same package file, for instance those of binary-amd64
            // and binary-all. The first entry met supplies the digest.
            if (!seen.insert(p.path).second) continue;
            // A digest that is not 32 characters long is replaced by an empty one, so the file is
            // still fetched, but without a digest check.
            FileFetcher(root).getFile(p.path, p.md5.size() == 32 ? p.md5 : std::string());
        }
    }
}

// ------------------------------------------------------------ yum repodata

struct RepodataEntry {
    std::string href;
    std::string checksumType;
    std::string checksum;
};

// The results are copied into strings because the pointers TinyXML hands out belong to the
// document, which is gone on return. A data element without a usable href is skipped.
std::vector<RepodataEntry> repodataEntries(const std::string& repomd) {
    tinybind::Document document(repomd);
    TiXmlElement* root = document.rootElement("repomd");
    std::vector<RepodataEntry> entries;
    for (TiXmlElement* data = root->FirstChildElement("data"); data; data = data->NextSiblingElement("data")) {
        TiXmlElement* location = data->FirstChildElement("location");
        const char* href = location ? location->Attribute("href") : nullptr;
        if (!href || !*href) continue;
        RepodataEntry entry;
        entry.href = href;
        // A checksum that lacks its type or its text leaves both strings empty, and
        // fetchWithDigest then checks only that the file exists.
        if (TiXmlElement* checksum = data->FirstChildElement("checksum")) {
            const char* type = checksum->Attribute("type");
            const char* text = checksum->GetText();
            if (type && text) {
                entry.checksumType = type;
                entry.checksum = trim_copy(text);
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

// Asked for when repomd.xml yields no entry. These names are relative to the repodata directory,
// unlike the hrefs, which start one level above it.
const char* const kFixedRepodataFiles[] = {"primary.xml.gz", "other.xml.gz", "filelists.xml.gz"};

}  // namespace

// ================================================================ Mirror

Mirror::Mirror(const FileFetcher& fetcher_, const targets_t& targets) : fetcher(fetcher_), pendingTargets(targets) {}

Mirror::~Mirror() = default;

// Has to come before the builds of the release: visitBuild and leaveRelease go by currentRelease
// and do nothing while it is null.
void Mirror::visitRelease(const ReleasePtr& release) { currentRelease = release; }

// Matches the release id together with the last component of the config path, so a build at
// "x/y/a.inf3" is found by the name "a.inf3". Each match uses up one target; what stays in
// pendingTargets has met no build.
void Mirror::visitBuild(const BuildPtr& build) {
    if (!currentRelease) return;
    const std::pair<std::string, std::string> key(currentRelease->id, basename_of(build->config));
    for (targets_t::iterator it = pendingTargets.begin(); it != pendingTargets.end(); ++it) {
        if (*it != key) continue;
        // The erase invalidates the iterator, so the loop must not continue after it.
        pendingTargets.erase(it);
        buildsToMirror[currentRelease].push_back(build);
        return;
    }
}

// Logs every unmatched target of this release before throwing, so that one run names them all.
// Targets of other releases are left alone, since their release may still come.
void Mirror::leaveRelease(const ReleasePtr&) {
    if (!currentRelease) return;
    bool missing = false;
    for (const auto& target : pendingTargets) {
        if (target.first != currentRelease->id) continue;
        Log::Record(0, true) << "Unable to find build " << target.second << " in release " << target.first;
        missing = true;
    }
    if (missing) throw error(2, 1, 1, 2) << Messages::get("err_build_notfound");
}

// Gives a true answer only after the last release: leaveRelease has already thrown for unmatched
// targets of visited releases, so those left name releases that never came. The set lists an id
// once even if several targets share it.
void Mirror::refuseUnknownReleases() const {
    if (pendingTargets.empty()) return;
    std::set<std::string> ids;
    for (const auto& target : pendingTargets) ids.insert(target.first);
    Log::Record record(0, true);
    record << "Unable to find release with ID(s)";
    for (const std::string& id : ids) record << " '" << id << "'";
    throw error(2, 1, 1, 2) << Messages::get("err_rel_notfound");
}

// Relies on the walk reaching add-ons after all releases. Earlier, targets still pending would be
// refused as unknown and buildsToMirror would be incomplete.
void Mirror::visitAddon(const AddonPtr& addon) {
    Log::Record(3, true) << "DEBUG: mirror: visit addon " << addon->id;
    refuseUnknownReleases();
    for (const auto& entry : buildsToMirror) {
        if (!addon->applicableTo(*entry.first)) continue;
        Log::Record(3, true) << "DEBUG: do mirror for " << addon->id;
        for (const BuildPtr& build : entry.second) {
            const Opsys os(build->os_name, build->os_vendor, build->os_version, build->os_arch, build->environment);
            std::ostringstream described;
            os.describe(described);
            Log::Record(3, true) << "DEBUG: iterate " << build->description() << " (opsys " << described.str()
                                 << ")";
            // Chosen anew for the system of each mirrored build, so one add-on can contribute
            // several builds; one chosen for two systems is kept once. Finding none is not an
            // error.
            const BuildPtr best = addon->builds.getBestBuild(os);
            if (best) {
                Log::Record(3, true) << "DEBUG: build " << best->description() << " added to 'addons_to_mirror'";
                addons_to_mirror.insert(best);
            } else {
                Log::Record(3, true) << "DEBUG: no build for " << described.str() << " in " << addon->id;
            }
        }
    }
}

void Mirror::mirrorBuilds() {
    // A catalog without add-ons gives the walk no place to notice a release
    // id that no release has.
    refuseUnknownReleases();
    std::set<BuildPtr> builds(addons_to_mirror.begin(), addons_to_mirror.end());
    for (const auto& entry : buildsToMirror) builds.insert(entry.second.begin(), entry.second.end());
    for (const BuildPtr& build : builds) {
        // The constructor already fetches the description. The patch lists must go before
        // mirror(), which moves mirror.fetcher into the build's directory; after that their paths
        // would be looked up below it.
        BuildMirror mirror(fetcher, build->config, build->baseDirectory);
        for (const std::string& patches : build->patches) mirrorPatchList(mirror.fetcher, patches);
        mirror.mirror();
    }
}

// ================================================================ BuildMirror

struct BuildMirror::Walk {
    // Paths in the form sourcePath gives them. The top BuildMirror and all those created below it
    // share the set; the next build of mirrorBuilds starts a new one.
    std::set<std::string> descriptions;
};

namespace {

// A path on the source without empty and "." components: the name that
// "./a.inf3" and "a.inf3" share. ".." never gets this far (the fetcher
// refuses it).
std::string sourcePath(const std::string& path) {
    // For "./a//b.inf3" the components are ".", "a", "" and "b.inf3"; the first and third are
    // dropped and the result is "a/b.inf3". A trailing '/' only adds an empty component, and an
    // empty path gives an empty result.
    std::string result;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start && path.compare(start, end - start, ".") != 0) {
            if (!result.empty()) result += '/';
            result.append(path, start, end - start);
        }
        start = end + 1;
    }
    return result;
}

}  // namespace

// Enters the starting description into the new walk, so that an include leading back to it is
// recognised.
BuildMirror::BuildMirror(const FileFetcher& fetcher_, const std::string& path, const std::string& aptBase_)
    : BuildMirror(fetcher_, path, aptBase_, std::make_shared<Walk>(), 0) {
    walk_->descriptions.insert(sourcePath(fetcher.subdirOffset + path));
}

BuildMirror::BuildMirror(const FileFetcher& fetcher_, const std::string& path, const std::string& aptBase_,
                         const std::shared_ptr<Walk>& walk, int depth)
    : fetcher(fetcher_), buildDirectory(dirname_of(path)), aptBase(aptBase_), walk_(walk), depth_(depth) {
    const std::string local = FileFetcher(fetcher).getFile(path, std::string());
    description = std::make_shared<BuildInfFile>(local, path);
    Log::Record(0, true) << "Updating the mirror for " << path;
}

// The path is relative to the including description, because mirror() has moved the fetcher there
// by now: offset "linux/" and path "sub/b.inf3" give the key "linux/sub/b.inf3". The key is
// entered before the fetch, so a cycle of includes stops at its first repetition.
void BuildMirror::mirrorIncluded(const std::string& path) {
    const std::string onSource = sourcePath(fetcher.subdirOffset + path);
    if (!walk_->descriptions.insert(onSource).second) {
        Log::Record(3, true) << "Mirror: " << onSource << " is mirrored already";
        return;
    }
    // The starting description has depth 0, so one at depth 256 is still mirrored but may not
    // include a new one. The test follows the lookup above: a repeated include is skipped, not
    // refused, even at the limit.
    if (depth_ >= maxIncludeDepth)
        throw error(1, 1, 1, 3) << "The build description " << description->config_name
                                << " includes descriptions nested deeper than " << maxIncludeDepth
                                << " levels; the build cannot be mirrored.";
    // The empty aptBase adds nothing to the offset, so an apt_source in the included description
    // is resolved from the directory of the including one.
    BuildMirror included(fetcher, path, std::string(), walk_, depth_ + 1);
    included.mirror();
}

BuildMirror::~BuildMirror() = default;

// Call it once per object: setSubdirOffset appends, so a second call would look below the build
// directory twice. mirrorDebianIndex needs the offset the object was created with and therefore
// runs before the move; the steps after it need the moved one.
void BuildMirror::mirror() {
    if (description->components.empty()) return;
    const BuildInfFile::component_ptr& first = description->components.front();
    // The first package of the first component decides the kind of the whole build. If that
    // component has no packages, the pointer is null, both casts fail and no repository index is
    // mirrored for this description.
    Package* p = first->packages.empty() ? nullptr : first->packages.front();
    if (dynamic_cast<DebPackage*>(p)) mirrorDebianIndex();
    fetcher.setSubdirOffset(buildDirectory);
    mirrorPackages();
    mirrorUpdates();
    // An empty directory would leave the offset unchanged and point the section at the build's own
    // directory, hence the test.
    if (!description->thirdparty_dir.empty()) mirrorThirdparty();
    if (dynamic_cast<RPMPackage*>(p)) mirrorRepodata();
}

void BuildMirror::mirrorDebianIndex() {
    const BuildInfFile& d = *description;
    FileFetcher root(fetcher);
    std::string indexDirectory;
    std::vector<std::string> lists;
    std::string fallback;
    if (!d.apt_source.empty()) {
        // For "debian stable main" and x86_64 the offset becomes aptBase plus "debian/", the index
        // directory "dists/stable" and the fallback "main/binary-amd64/Packages.gz". The list
        // prefixes are written as a Release file names its entries, relative to "dists/stable".
        const std::vector<std::string> words = split_quoted(d.apt_source);
        // A mirror without the build's APT repository would look complete
        // and fail the installations made from it.
        if (words.size() != 3)
            throw error(1, 1, 1, 3) << "The build description " << description->config_name << " names the APT repository \""
                                    << d.apt_source << "\", which is not a directory, a distribution and a component;"
                                    << " the build cannot be mirrored.";
        // The installer's APT line starts from the directory of the catalog
        // file that lists the build.
        root.setSubdirOffset(aptBase);
        root.setSubdirOffset(words[0]);
        indexDirectory = "dists/" + words[1];
        const std::string component = words[2] + "/";
        fallback = component + "binary-" + aptArchitecture(d.os_arch) + "/Packages.gz";
        lists.push_back(component + "binary-" + aptArchitecture(d.os_arch) + "/");
        lists.push_back(component + "binary-all/");
    } else {
        // Without apt_source the repository is flat: the indexes lie directly in apt_repository
        // below a directory named after the lower-case vendor. The empty prefix selects them, and
        // aptBase is not used.
        std::string vendor = d.os_vendor;
        to_lower(vendor);
        root.setSubdirOffset(vendor);
        indexDirectory = d.apt_repository;
        fallback = "Packages.gz";
        lists.push_back(std::string());
    }
    mirrorAptRepository(root, indexDirectory, lists, fallback);
}

// The file name is what nameVersion() returns, and the digest from the description lets getFile
// keep a matching copy. A null package or one of size 0 is skipped without an error.
void BuildMirror::fetchPackage(const FileFetcher& where, Package* p) {
    // Every package of the description lies in its package directory,
    // whatever its kind (APT's copies are those its index names).
    if (!p || p->fileSize() == 0) return;
    FileFetcher(where).getFile(p->nameVersion(), md5ToHex(p->md5()));
}

void BuildMirror::mirrorPackages() {
    const BuildInfFile& d = *description;
    FileFetcher packages(fetcher);
    packages.setSubdirOffset(d.build_dir);
    for (const BuildInfFile::component_ptr& component : d.components) {
        // Such an entry stands for another description, whose path is in its `description` field.
        // It is resolved with the member fetcher, not with `packages`, so build_dir is not part of
        // its path.
        if (component->name == BuildInfFile::includeEntryName) {
            mirrorIncluded(component->description);
            continue;
        }
        for (Package* p : component->packages) fetchPackage(packages, p);
        for (Package* p : component->bootstrapper_packages) fetchPackage(packages, p);
    }
    if (!d.headers_file.empty()) packages.getFile(d.headers_file, std::string());
    for (Package* p : d.bootstrapper_packages) fetchPackage(packages, p);
}

// The offset is added to a copy, so the updates directory does not end up in the thirdparty paths.
void BuildMirror::mirrorSection(const std::string& directory, const std::vector<Package*>& packages,
                                const std::string& headersFile) {
    FileFetcher section(fetcher);
    section.setSubdirOffset(directory);
    for (Package* p : packages) fetchPackage(section, p);
    if (!headersFile.empty()) section.getFile(headersFile, std::string());
}

void BuildMirror::mirrorUpdates() {
    mirrorSection(description->updates_dir, description->update_packages, description->updates_headers_file);
}

void BuildMirror::mirrorThirdparty() {
    mirrorSection(description->thirdparty_dir, description->thirdparty_packages,
                  description->thirdparty_headers_file);
}

void BuildMirror::mirrorRepodataDirectory(const std::string& directory) {
    FileFetcher repository(fetcher);
    repository.setSubdirOffset(directory);
    // `metadata` serves repomd.xml and the fixed names. The hrefs in repomd.xml, such as
    // "repodata/primary.xml.gz", already contain the directory and are fetched through
    // `repository`.
    FileFetcher metadata(repository);
    metadata.setSubdirOffset("repodata");
    const std::string repomd = metadata.getFile("repomd.xml", std::string());
    // Current repositories name their lists with a checksum prefix; the index
    // is the only reliable way to them.
    const std::vector<RepodataEntry> entries = repodataEntries(repomd);
    if (entries.empty()) {
        for (const char* name : kFixedRepodataFiles) metadata.getFile(name, std::string());
        return;
    }
    for (const RepodataEntry& entry : entries)
        fetchWithDigest(repository, entry.href, entry.checksumType, entry.checksum);
}

// Runs after the package files, so a failure here costs only the metadata. One try block spans all
// the directories: an error in the first leaves the later ones unvisited and gives a single
// warning.
void BuildMirror::mirrorRepodata() {
    const BuildInfFile& d = *description;
    try {
        mirrorRepodataDirectory(d.build_dir);
        mirrorRepodataDirectory(d.updates_dir);
        if (!d.thirdparty_dir.empty()) mirrorRepodataDirectory(d.thirdparty_dir);
    } catch (const error& e) {
        if (termination_requested()) throw;
        Log::Record(0, true) << "";
        Log::Record(1, true) << "Warning: repomd not mirrored: " << e.text();
    }
}

// ================================================================ patch lists

void mirrorPatchList(const FileFetcher& fetcher, const std::string& path) {
    // A patch list carries no digest of its own and gives none for its files, so each is checked
    // only to exist. For "linux/patches.xml" the files are looked up in "linux/".
    const std::string local = FileFetcher(fetcher).getFile(path, std::string());
    FileFetcher files(fetcher);
    files.setSubdirOffset(dirname_of(path));

    tinybind::Document document(local);
    TiXmlElement* root = document.rootElement("patches");
    for (TiXmlElement* product = root->FirstChildElement("product"); product;
         product = product->NextSiblingElement("product")) {
        for (TiXmlElement* patch = product->FirstChildElement("patch"); patch;
             patch = patch->NextSiblingElement("patch")) {
            TiXmlElement* package = patch->FirstChildElement("package");
            // A product without patches or a package without files is passed over, but a patch
            // without a package element ends the run.
            if (!package) throw internalError("Mirror", 479);
            for (TiXmlElement* file = package->FirstChildElement("file"); file;
                 file = file->NextSiblingElement("file")) {
                const char* name = file->Attribute("name");
                // Without a name the request would go to the directory itself.
                if (!name || !*name)
                    throw error(1, 1, 1, 3) << "The patch list " << path << " names a file without a name"
                                            << tinybind::positionText(file) << ".";
                files.getFile(name, std::string());
            }
        }
    }
}

std::string md5ToHex(const unsigned char digest[16]) { return md5_to_text(digest); }
