#ifndef MORDIVAL_PACKAGES_PACKAGE_H
#define MORDIVAL_PACKAGES_PACKAGE_H

// One installable or installed unit as the installer sees it: name, version,
// architecture, the package file, what it requires, provides, conflicts with
// and obsoletes, free-form properties and, for extensions, action sequences.
//
//   RPMPackage        an RPM file or RPM database entry
//   DebPackage        a Debian package; its version is a DebVersion
//   ExtCatalogPackage an item of the extension catalog, described by properties
//
// Packages, once made, live until the process ends: the repository, the
// resolver's lists and the reasons hold them by plain pointer and never delete
// them. A package owns its version and shares its dependency objects.
//
// Where the members are defined: packages/Package.cpp holds everything
// declared here except Package::createFromCache and Package::dumpToCache,
// which live with the package cache record reader and writer (a .cpp file of
// their own in packages/, built together with the repository).

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "packages/Dependency.h"
#include "packages/Version.h"

class ActionsSequence;
class error;
class Source;
class TiXmlElement;

class Package {
public:
    // The kind letter: 'n' not classified (what every constructor gives; never
    // written to a cache record), 's' installed, 'b' product build, 'u' update
    // or operating-system repository, 't' thirdparty list, 'e' extension
    // catalog item, 'd' dummy made by the system, 'z' removed (to be purged),
    // 'r' ranked by the resolver (given to no package).
    typedef char type_t;

    // A filter over packages. The base accepts every package.
    class Predicate {
    public:
        virtual ~Predicate();
        virtual bool accept(const Package* p) const;
    };

    // The name is interned, the version parsed as a plain Version (an empty
    // text throws "err_empty_version"); kind 'n', empty arch, all else empty.
    Package(const std::string& name, const std::string& versionText);
    // The same with a version object that the package takes over (not null).
    Package(const std::string& name, Version* version);
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    virtual ~Package();

    // ".rpm" gives an RPMPackage, ".deb" a DebPackage (endings compared
    // exactly); any other name throws `error` "Unable to create package object
    // from file ...". The file name is stored; the file is not opened.
    static Package* createFromFile(const std::string& name, const std::string& versionText,
                                   const std::string& fileName);
    // From a "package" element (attributes name, file, version, release, arch
    // and, with a file, md5, buildtime and size). Kind 'e' makes an
    // ExtCatalogPackage that keeps a copy of the element and reads its
    // requires; other kinds go through createFromFile. A missing attribute
    // throws class 1 "err_bad_pkgtag".
    static Package* createFromXml(const TiXmlElement* element, type_t kind);
    // One package cache record from the stream (defined with the cache records).
    static Package* createFromCache(FILE* in, int& lineCounter);
    // Writes one package cache record (defined with the cache records).
    void dumpToCache(FILE* out, const char* fileNameOverride) const;

    // The version; a package without one throws the checked-pointer error.
    virtual const Version& version() const;
    bool hasVersion() const { return version_ != nullptr; }
    // Replaces the version (taken over; null leaves the package without one).
    void setVersion(Version* version);

    // Whether `wanted` matches one of the provides, in order. The package's
    // own provide (selfProvide) is not tried; Dependency::isSatisfiedBy does.
    virtual bool isProviding(const Dependency* wanted) const;
    // Fills the package from its file. The base class (and ExtCatalogPackage)
    // refuse with "err_basepkg_noread".
    virtual void readInfo();
    // A new dependency with this package as master: a DependencyFile for a
    // text beginning with "/", else a DependencyLogical.
    virtual DependencyPtr makeDependency(const std::string& text);

    // Name (interned; equal names are equal pointers).
    const char* name() const { return name_; }

    type_t type() const { return type_; }
    void setType(type_t kind) { type_ = kind; }

    // Architecture (interned, never null; "" until set).
    const char* arch() const { return arch_; }
    // An empty text becomes "noarch".
    void setArch(const std::string& arch);
    // Exactly the text given, "" included.
    void setArchExact(const std::string& arch);

    std::uint32_t getBuildTime() const { return buildTime_; }
    void setBuildTime(std::uint32_t seconds) { buildTime_ = seconds; }

    // File time: modification time of the package file, or installation time
    // of an installed package. File size in bytes. 0 when not given.
    std::int64_t fileTime() const { return fileTime_; }
    void setFileTime(std::int64_t seconds) { fileTime_ = seconds; }
    std::int64_t fileSize() const { return fileSize_; }
    void setFileSize(std::int64_t bytes) { fileSize_ = bytes; }

    // The MD5 of the package file: 32 or 64 hexadecimal digits, of which the
    // first 32 count; null or empty clears it (sixteen zero bytes). Anything
    // else throws `error` class 3.
    void setMd5(const char* hexText);
    const unsigned char* md5() const { return md5_; }
    // 32 lower-case hexadecimal digits (all zeros when none).
    std::string md5Text() const;

    const std::string& fileName() const { return fileName_; }
    void setFileName(const std::string& fileName) { fileName_ = fileName; }
    // The file name, first set to name + "-" + version().format() when empty
    // (name + "-(no version)" without a version).
    const std::string& nameVersion();

    // The description element (not owned); reading a missing one throws the
    // checked-pointer error.
    TiXmlElement* xmlElement() const;
    void setXmlElement(TiXmlElement* element);

    std::map<std::string, std::string>& properties();
    const std::map<std::string, std::string>& properties() const;
    void setProperty(const std::string& name, const std::string& value);
    // "" when absent.
    std::string getProperty(const std::string& name) const;

    // Action sequences of extension packages (not owned).
    std::list<ActionsSequence*>& actions();
    const std::list<ActionsSequence*>& actions() const;
    void addActions(ActionsSequence* sequence);

    // The i-th entry from 0, an empty pointer past the end.
    DependencyPtr getRequire(unsigned i) const;
    DependencyPtr getProvide(unsigned i) const;
    DependencyPtr getConflict(unsigned i) const;
    DependencyPtr getObsolete(unsigned i) const;
    // The lists themselves, in the order added.
    const std::vector<DependencyPtr>& requiresList() const { return requires_; }
    const std::vector<DependencyPtr>& providesList() const { return provides_; }
    const std::vector<DependencyPtr>& conflictsList() const;
    const std::vector<DependencyPtr>& obsoletesList() const;

    // Ignores an empty text and any text beginning with "rpmlib(".
    void addRequire(const std::string& text);
    // Ignore an empty text.
    void addProvide(const std::string& text);
    void addConflict(const std::string& text);
    void addObsolete(const std::string& text);
    // Appends a ready dependency (not null).
    void addProvide(const DependencyPtr& provide);
    // Erases the i-th require; nothing when past the end.
    void removeRequire(unsigned i);
    // Erases every require whose index `drop` marks, in one pass; the others
    // keep their order.
    void removeRequires(const std::vector<bool>& drop);
    void clearDependencies();
    // Empties the four lists, then shares the other package's entries.
    void copyDependenciesFrom(const Package& other);
    // Gives each list exactly the room it fills: for readers, once a
    // package's record is complete (a large index holds hundreds of thousands
    // of entries, and lists grown one entry at a time keep up to half again).
    void trimDependencies();

    // The source that supplied the package (not owned); set by the repository.
    Source* source() const { return source_; }
    void setSource(Source* source) { source_ = source; }

    // name, "-" + version().toString() when there is a version, "." + arch
    // when the arch is not empty. A package without a name puts the stream
    // into its bad state.
    std::ostream& fullName(std::ostream& out) const;
    std::string fullName() const;

    // The dependency "name = version", made on first use and then kept.
    DependencyPtr selfProvide() const;

    // Whether some require of this package has among its resolvers a provide
    // of `other`.
    bool requiresPackage(const Package* other) const;

    // The expression with every "[property]" replaced by the property's
    // value; references to undefined properties stay and are logged.
    // Throws `error` class 1 when the values put in come to more than
    // evaluatedGrowth(expression.size()) bytes.
    std::string evaluateString(std::string expression) const;
    // How many bytes of property values a text of `length` bytes may take
    // in: its own length, and at least 64 KiB. A catalog's property values
    // and the texts that refer to them both come from outside; without a
    // bound, n references to a value of n bytes would make n * n.
    static std::size_t evaluatedGrowth(std::size_t length);
    // The error for a text of `length` bytes that would take in more.
    error evaluatedTooLong(std::size_t length) const;

    // Reads requires, provides, conflicts and obsoletes from the XML element;
    // with a file name or an "actions" child adds the package's own provide.
    void parseRequires();

    // File time, digest and size from the package file.
    void fileMd5();
    // The MD5 of the package file equals the recorded digest; false when the
    // file cannot be read.
    bool checkMd5() const;

protected:
    // For readers that learn the name from the package file.
    void setName(const std::string& name);

private:
    // What most packages of a large index lack: the extension catalog's
    // element, properties and actions, conflicts and obsoletes. Made when
    // first written.
    struct Extras;
    Extras& extras();

    const char* name_;
    std::unique_ptr<Version> version_;
    const char* arch_;
    type_t type_;
    std::uint32_t buildTime_;
    unsigned char md5_[16];
    std::string fileName_;
    std::int64_t fileTime_;
    std::int64_t fileSize_;
    std::vector<DependencyPtr> requires_;
    std::vector<DependencyPtr> provides_;
    Source* source_;
    mutable DependencyPtr selfProvide_;
    std::unique_ptr<Extras> extras_;
};

// Writes Package::fullName.
std::ostream& operator<<(std::ostream& out, const Package& p);

class RPMPackage : public Package {
public:
    RPMPackage(const std::string& name, const std::string& versionText);
    ~RPMPackage() override;
    // Reads nothing (the package model does not link the rpm library); logs so.
    void readInfo() override;
};

class DebPackage : public Package {
public:
    DebPackage(const std::string& name, const std::string& versionText);
    ~DebPackage() override;
    // Name, version and arch from "dpkg -I <file> control", then file time,
    // digest and size from the file itself.
    void readInfo() override;
};

class ExtCatalogPackage : public Package {
public:
    ExtCatalogPackage(const std::string& name, const std::string& versionText);
    ~ExtCatalogPackage() override;

    // The properties "EXT_CODE", "EXT_DISPLAY_NAME", "EXT_DOWNLOAD_URL".
    std::string getCode() const;
    void setCode(const std::string& value);
    std::string getDisplayName() const;
    void setDisplayName(const std::string& value);
    std::string getDownloadUrl() const;
    void setDownloadUrl(const std::string& value);
};

// Whether the package satisfies the unversioned dependency "kernel".
bool provides_kernel(const Package& p);

#endif
