/*
 * Turns the XML metadata of an RPM repository into package records. The constructor reads the
 * index repomd.xml and keeps the locations of the primary and file lists. doGetBrief makes a
 * package of each primary entry and notes its checksum, in packagesByChecksum when the repository
 * took the package and in refusedChecksums_ when it did not. doGetFull finds each file list entry
 * through these two and adds its files to the package, so it needs a brief read of the same source
 * first; an entry in neither means that the two lists do not belong together.
 */
#include "sources/SourceRepodata.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/Opsys.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "common/tinybind.h"
#include "messages/format.h"
#include "packages/Dependency.h"
#include "packages/Package.h"
#include "packages/Repository.h"
#include "sources/SourceUrl.h"
#include "sources/gunzip.h"
#include "sources/safe_path.h"
#include "sources/xml_helpers.h"

using tinybind::ElementRef;
using tinybind::attribute;
using tinybind::attributeValue;
using tinybind::elementText;
using tinybind::firstChildElement;

namespace {

// Packages whose explicit 0 epoch stays in their version, by the first
// character of the CentOS version.
struct ZeroEpochPackages {
    // Compared with the first character of the version alone, so '5' covers "5" as well as "5.11".
    char majorVersion;
    const char* const* names;
};

// The closing nullptr is required in each of these lists: repodataKeepsZeroEpoch finds the end by
// it and would otherwise read past the array.
const char* const kCentos3[] = {"samba", "samba-client", "samba-common", "samba-swat", nullptr};
const char* const kCentos4[] = {"firefox",     "samba",      "samba-client", "samba-common",
                                "samba-swat",  "thunderbird", nullptr};
const char* const kCentos5[] = {"samba",
                                "samba-client",
                                "samba-common",
                                "samba-swat",
                                "thunderbird",
                                "tomcat5",
                                "tomcat5-admin-webapps",
                                "tomcat5-common-lib",
                                "tomcat5-jasper",
                                "tomcat5-jasper-javadoc",
                                "tomcat5-jsp-2.0-api",
                                "tomcat5-jsp-2.0-api-javadoc",
                                "tomcat5-server-lib",
                                "tomcat5-servlet-2.4-api",
                                "tomcat5-servlet-2.4-api-javadoc",
                                "tomcat5-webapps",
                                nullptr};

const ZeroEpochPackages kZeroEpochPackages[] = {{'3', kCentos3}, {'4', kCentos4}, {'5', kCentos5}};

// The dependency operators of the metadata's "flags".
const struct {
    const char* flags;
    // Carries its own blanks, because dependencyText joins name, operator and version without
    // adding any.
    const char* op;
} kOperators[] = {{"LE", " <= "}, {"LT", " < "}, {"GE", " >= "}, {"GT", " > "}, {"EQ", " = "}};

// The four dependency lists of a package's "format" element.
const struct {
    const char* element;
    // A member pointer, so that doGetBrief can fill all four lists with one loop; a new kind needs
    // just another row.
    void (Package::*add)(const std::string&);
} kDependencyLists[] = {
    {"rpm:provides", &Package::addProvide},
    {"rpm:conflicts", &Package::addConflict},
    {"rpm:obsoletes", &Package::addObsolete},
    {"rpm:requires", &Package::addRequire},
};

// A non-negative decimal number of the metadata, read strictly: the whole
// text, an optional '+', digits, at most `maximum`. The empty text is 0.
// Anything else is the "err_non_digit" error of the number readers.
std::int64_t toCount(const std::string& text, std::int64_t maximum) {
    if (text.empty()) return 0;
    // A lone "+" fails the size test on the next line. "+12" gives 12, while "-1", "1 2" and
    // "0x10" are refused for their other characters.
    const std::string::size_type digits = text[0] == '+' ? 1 : 0;
    bool ok = digits < text.size() && text.find_first_not_of("0123456789", digits) == std::string::npos;
    long long value = 0;
    if (ok) {
        // strtoll reports overflow through errno but never clears it, so an older value would make
        // a good number fail. 9223372036854775808 is caught by errno, 4294967296 with a 32-bit
        // maximum by the comparison.
        errno = 0;
        value = std::strtoll(text.c_str(), nullptr, 10);
        ok = errno == 0 && value <= maximum;
    }
    if (!ok) {
        // Thrown without codes or place, which this function does not know; doGetBrief catches it,
        // adds both and throws it on.
        error e;
        e << Messages::get("err_non_digit");
        throw e;
    }
    return value;
}

// The local copy of a list file, decompressed into a private directory when
// the name says gzip.
class ListFile {
public:
    // cls is the first error code and failureKey the message used when unpacking fails; the
    // message names the downloaded file, not the temporary one.
    ListFile(const std::string& downloaded, const char* tempName, int cls, const char* failureKey)
        : path_(downloaded) {
        // Without ".gz" in the path the download itself is read: temp_ stays empty, and release()
        // then has nothing to remove.
        if (downloaded.rfind(".gz") == std::string::npos) return;
        temp_.reset(new PrivateTempDir("repodata"));
        path_ = temp_->file(tempName);
        try {
            zcatInto(downloaded, path_);
        } catch (error& e) {
            // The caught error is extended in place and thrown on, so its own text is kept. temp_
            // is already constructed at this point and is destroyed although the constructor
            // fails.
            e.setCodes(cls, 1, 1, 2) << msgf(failureKey, downloaded);
            throw;
        }
    }
    // For a decompressed list the path is of use until release(); the object does not reset it
    // afterwards.
    const std::string& path() const { return path_; }
    // The decompressed copy is of no use once parsed.
    void release() { temp_.reset(); }

private:
    std::unique_ptr<PrivateTempDir> temp_;
    std::string path_;
};

// The href of a location element, refused when it points out of the repository.
std::string relativeHref(const ElementRef& location, bool required) {
    const std::string href = required ? attributeValue(location, "href") : attribute(location, "href");
    // An empty href is not checked but returned as it is, so a caller has to expect one.
    if (!href.empty()) checkRelativePath(href);
    return href;
}

}  // namespace

// Decides whether doGetBrief keeps "0:" in front of a version. Both vendor and name must match
// exactly, and a system with an empty version keeps none, which also protects the access to its
// first character below.
bool repodataKeepsZeroEpoch(const Opsys& system, const std::string& packageName) {
    if (system.vendor() != "CentOS" || system.version().empty()) return false;
    for (const ZeroEpochPackages& entry : kZeroEpochPackages) {
        if (entry.majorVersion != system.version()[0]) continue;
        for (const char* const* name = entry.names; *name; ++name)
            if (packageName == *name) return true;
    }
    return false;
}

// Builds the text form that the package's add methods take: name "foo", flags "GE", epoch "1", ver
// "2.0" and rel "3" give "foo >= 1:2.0-3", and without an epoch "foo >= 2.0-3". The URL serves the
// error messages alone, so the caller passes it masked.
std::string dependencyText(const ElementRef& entry, const std::string& repositoryUrl) {
    const std::string name = attribute(entry, "name");
    const std::string flags = attribute(entry, "flags");
    const std::string epoch = attribute(entry, "epoch");
    const std::string ver = attribute(entry, "ver");
    const std::string rel = attribute(entry, "rel");

    if (name.empty()) throw error(1, 1, 1, 2) << msgf("err_repodata_depname", repositoryUrl);
    // Without an operator the bare name is the whole dependency, and any version attributes are
    // disregarded.
    if (flags.empty()) return name;
    for (const auto& op : kOperators) {
        if (flags != op.flags) continue;
        std::string text = name + op.op;
        if (!epoch.empty()) text += epoch + ":";
        return text + ver + "-" + rel;
    }
    // Reached when the flags equal none of the table's entries; the comparison is exact, so "ge"
    // ends here too. Dropping the condition instead would silently widen the dependency.
    throw error(1, 1, 1, 2) << msgf("err_repodata_badcond", repositoryUrl, flags);
}

SourceRepodata::SourceRepodata(Repository* repository_, const std::string& location, const std::string& user,
                               const std::string& password, const std::string& targetDir)
    : Source(repository_), fetcher(SourceUrl(location), targetDir) {
    Log::Record(1, true) << "Use additional source: " << maskUrlUserInfo(location);
    Log::Record(3, true) << "DEBUG: new SourceRepodata: " << static_cast<const void*>(this)
                         << ", target_dir=" << targetDir;
    // The credentials must be in the fetcher before the index is requested a few lines below.
    fetcher.user = user;
    fetcher.password = password;

    // The index is parsed within the constructor, so a source whose index cannot be fetched or
    // read is never completed. Just the two locations outlive this document.
    tinybind::Document index(fetcher.getFile("repodata/repomd.xml", std::string()));
    const ElementRef root(index.rootElement("repomd"));
    for (TiXmlElement* data = root.element->FirstChildElement("data"); data;
         data = data->NextSiblingElement("data")) {
        const ElementRef entry(data);
        const ElementRef where = firstChildElement(entry, "location");
        const std::string type = attribute(entry, "type");
        // Other types of data are passed over. If a type occurs twice, the later entry replaces
        // the earlier one.
        if (type == "primary")
            primaryHref = relativeHref(where, true);
        else if (type == "filelists")
            filelistsHref = relativeHref(where, true);
    }
}

SourceRepodata::~SourceRepodata() = default;

bool SourceRepodata::downloadable() const { return true; }

void SourceRepodata::downloadPackage(Package* p) {
    const std::string name = p->nameVersion();
    Log::Record(3, true) << "SourceRepodata: download " << name;
    p->setFileName(fetcher.getFile(name, std::string()));
}

void SourceRepodata::doGetBrief() {
    // A second brief read (after the packages were forgotten) starts afresh.
    packagesByChecksum.clear();
    refusedChecksums_.clear();

    const std::string downloaded = fetcher.getFile(primaryHref, std::string());
    ListFile list(downloaded, "primary.xml", 4, "err_ungzip_repodata_primary");
    tinybind::Document document(list.path());
    // The temporary copy may go now that the document has been built from it; released any
    // earlier, there would be no file to parse.
    list.release();
    const ElementRef root(document.rootElement("metadata"));

    const Opsys system = Opsys::instance();
    const std::string repositoryUrl = maskUrlUserInfo(fetcher.mirrors.front());

    for (TiXmlElement* element = root.element->FirstChildElement("package"); element;
         element = element->NextSiblingElement("package")) {
        const ElementRef entry(element);
        const std::string name = elementText(firstChildElement(entry, "name"), false);

        const ElementRef version = firstChildElement(entry, "version");
        std::string epoch = attribute(version, "epoch");
        // An explicit zero epoch is normally dropped: epoch "0", ver "1.2", rel "3" give "1.2-3".
        // For samba on CentOS 5 they give "0:1.2-3", and epoch "2" gives "2:1.2-3" everywhere.
        if (epoch == "0" && !repodataKeepsZeroEpoch(system, name)) epoch.clear();
        std::string versionText = epoch.empty() ? std::string() : epoch + ":";
        versionText += attribute(version, "ver") + "-" + attribute(version, "rel");

        // Owned here until the repository accepts it, so that a malformed entry further down,
        // which throws, does not leak the record.
        std::unique_ptr<Package> p(new RPMPackage(name, versionText));
        p->setType('u');
        p->setArch(elementText(firstChildElement(entry, "arch"), true));
        // Kept for the bookkeeping after addPackage; the file list refers to the package by this
        // value as its pkgid.
        const std::string checksum = elementText(firstChildElement(entry, "checksum"), false);

        const ElementRef size = firstChildElement(entry, "size");
        const ElementRef time = firstChildElement(entry, "time");
        try {
            p->setFileSize(toCount(attribute(size, "package"), INT64_MAX));
        } catch (error& e) {
            e.setCodes(1, 1, 1, 2) << msgf("err_repodata_badnumber", downloaded, tinybind::positionText(element));
            throw;
        }
        try {
            // The maximum keeps the cast from losing bits: 4294967296 is refused as a bad number
            // instead of turning into 0.
            p->setBuildTime(static_cast<std::uint32_t>(toCount(attribute(time, "build"), UINT32_MAX)));
            p->setFileTime(toCount(attribute(time, "file"), INT64_MAX));
        } catch (error& e) {
            // Points at the time element, whereas the size error above gives the position of the
            // package element.
            e.setCodes(1, 1, 1, 2) << msgf("err_repodata_badnumber", downloaded,
                                           tinybind::positionText(time.element));
            throw;
        }

        p->setFileName(relativeHref(firstChildElement(entry, "location"), false));

        const ElementRef format = firstChildElement(entry, "format");
        for (const auto& kind : kDependencyLists) {
            TiXmlElement* entries = format.element->FirstChildElement(kind.element);
            // A missing list simply means that the package has no dependencies of this kind.
            if (!entries) continue;
            for (TiXmlElement* dependency = entries->FirstChildElement("rpm:entry"); dependency;
                 dependency = dependency->NextSiblingElement("rpm:entry"))
                ((*p).*kind.add)(dependencyText(ElementRef(dependency), repositoryUrl));
        }

        // The record is offered while p still owns it: on a refusal the continue below destroys
        // it, and on success ownership is given up right after.
        if (!repository->addPackage(p.get(), this)) {
            // The file list names this package too; it must know to pass over it.
            refusedChecksums_.insert(checksum);
            continue;
        }
        Package* added = p.release();
        Log::Record(3, true) << "DEBUG: SourceRepodata (" << static_cast<const void*>(this) << "): add "
                             << added->fullName();
        packagesByChecksum[checksum] = added;
    }
}

void SourceRepodata::doGetFull() {
    const std::string downloaded = fetcher.getFile(filelistsHref, std::string());
    ListFile list(downloaded, "filelists.xml", 1, "err_ungzip_repodata_filelist");
    tinybind::Document document(list.path());
    list.release();
    const ElementRef root(document.rootElement("filelists"));

    for (TiXmlElement* element = root.element->FirstChildElement("package"); element;
         element = element->NextSiblingElement("package")) {
        const ElementRef entry(element);
        const std::string pkgid = attribute(entry, "pkgid");
        const std::string name = attribute(entry, "name");

        const auto found = packagesByChecksum.find(pkgid);
        if (found == packagesByChecksum.end()) {
            if (refusedChecksums_.count(pkgid)) continue;
            // The checksum is unknown to the brief read, accepted or refused, so the lists come
            // from different states of the repository. Going on would leave packages with
            // incomplete file information.
            throw error(1, 1, 1, 2) << msgf("err_repodata_sync", primaryHref, filelistsHref);
        }
        Package* p = found->second;
        // Guards against the map pointing at a package that by now has another origin, whose
        // provides must not be extended from this list.
        if (p->source() != this) {
            throw error(3, 1, 1, 2) << "pkgid " << pkgid << " comes not from this source!"
                                    << " (this " << static_cast<const void*>(this) << " pkgfromsource "
                                    << static_cast<const void*>(p->source());
        }
        // A second check on the pairing: the checksum matched, but the two lists call the package
        // by different names.
        if (intern_string(name) != p->name())
            throw error(1, 1, 1, 2) << msgf("err_repodata_sync2", primaryHref, filelistsHref);

        for (TiXmlElement* file = element->FirstChildElement("file"); file; file = file->NextSiblingElement("file")) {
            const ElementRef fileRef(file);
            const std::string path = elementText(fileRef, false);
            const std::string type = attribute(fileRef, "type");
            // The type is mapped to a mode: "dir" gives 0x4000, "ghost" gives 0xA000, and any
            // other or empty type gives 0.
            const int mode = type == "dir" ? 0x4000 : type == "ghost" ? 0xA000 : 0;
            // Each listed path becomes a provide of its package, added to those that the brief
            // read took from the primary list.
            p->addProvide(DependencyPtr(new DependencyFile(path, mode, std::string(), p)));
        }
    }
}
