#ifndef MORDIVAL_PACKAGES_DEPENDENCY_H
#define MORDIVAL_PACKAGES_DEPENDENCY_H

// One entry of a package's requires, provides, conflicts or obsoletes list.
//
//   DependencyLogical  a capability name with an optional version relation:
//                      "libfoo(bar) >= 1.2", "kernel", "name = 1:2.0-3".
//   DependencyFile     a file path (with mode and content digest) that a
//                      package provides by shipping the file.
//
// Packages hold their dependencies through `DependencyPtr` (shared); the
// repository's indexes share them too. The resolvers recorded in a dependency
// (the provides that satisfy it) are weak references, so a dependency never
// keeps another one alive. Names, directories and base names are interned
// (common/intern_string.h): equality and hashing work on the pointers.
//
// DependencyFile objects come from a pool of their own (class operator new):
// make them with `DependencyPtr(new DependencyFile(...))`, never with
// std::make_shared, which would bypass the pool.
//
// Everything declared here is defined in packages/Dependency.cpp.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "common/md5rep.h"
#include "packages/Version.h"

class Package;
class Dependency;

typedef std::shared_ptr<Dependency> DependencyPtr;

class Dependency {
public:
    // A null master gets the shared dummy package
    // "dummy_masterpackage_for_dependency" (version 1.2.3, kind 'd').
    explicit Dependency(Package* master);
    Dependency(const Dependency&) = delete;
    Dependency& operator=(const Dependency&) = delete;
    virtual ~Dependency();

    virtual std::string name() const = 0;
    // Whether this dependency and `other` overlap: a provide satisfies a
    // require, a conflict or obsolete hits a provide. A null other never matches.
    virtual bool matches(const DependencyPtr& other) const;
    virtual bool matches(const Dependency* other) const = 0;
    // Hash and key equality of the repository's provides index: dependencies
    // with the same name (or the same file path) share a key.
    virtual std::uint32_t hash() const = 0;
    virtual bool sameName(const DependencyPtr& other) const;
    virtual bool sameName(const Dependency* other) const = 0;
    // Whether both entries say the same thing.
    virtual bool equals(const DependencyPtr& other) const = 0;
    virtual DependencyPtr clone() const = 0;
    virtual void print(std::ostream& out) const = 0;

    Package* master() const { return master_; }

    // The provides found to satisfy this dependency, in the order found.
    void addResolver(const DependencyPtr& provide);
    // Forgets every recorded resolver (before the requires are resolved anew).
    void clearResolvers();
    // The i-th resolver, or an empty pointer past the end or when that
    // provide no longer exists. Callers loop from 0 until the empty pointer.
    DependencyPtr getResolver(unsigned i) const;

    // matches() holds for one of p's provides or, failing those, for p's own
    // provide "name = version" (Package::selfProvide).
    bool isSatisfiedBy(const Package& p) const;

    // The shared master of dependencies made without a package.
    static Package* dummyMaster();

protected:
    // The resolvers: null while there are none, else one block with their
    // count and room (most requires have one or two resolvers, provides,
    // conflicts and obsoletes none).
    struct Resolvers;
    Resolvers* resolvers_;
    Package* master_;
};

std::ostream& operator<<(std::ostream& out, const Dependency& d);

// Hash and key equality for hash containers of DependencyPtr (the provides
// index): Dependency::hash and Dependency::sameName.
struct DependencyHash {
    std::size_t operator()(const DependencyPtr& d) const { return d->hash(); }
};
struct DependencySameName {
    bool operator()(const DependencyPtr& a, const DependencyPtr& b) const { return a->sameName(b.get()); }
};

class DependencyLogical : public Dependency {
public:
    enum relation_t : std::int32_t { NONE = 0, EQ = 1, LT = 2, LE = 3, GE = 4, GT = 5 };

    // Parses "name", "name OP version" (OP one of = < <= >= > << >>, and the
    // Debian form "name (OP version)"). An empty text logs and throws the
    // internal error of DependencyLogical, line 30; an operator followed by
    // an empty version throws "err_empty_version".
    DependencyLogical(const std::string& text, Package* master);
    ~DependencyLogical() override;

    // The same, made together with its shared count in one slot of a pool
    // of equal slots (packages of a large index hold hundreds of thousands
    // of these; a slot costs no allocator overhead and is reused once the
    // last pointer to it is gone).
    static DependencyPtr make(const std::string& text, Package* master);

    std::string name() const override;
    using Dependency::matches;
    bool matches(const Dependency* other) const override;
    std::uint32_t hash() const override;
    using Dependency::sameName;
    bool sameName(const Dependency* other) const override;
    bool equals(const DependencyPtr& other) const override;
    DependencyPtr clone() const override;
    // "name", or "name OP version" with OP one of " = ", " < ", " <= ",
    // " >= ", " > ". The cache records store this form and read it back.
    void print(std::ostream& out) const override;

    const char* internedName() const { return name_; }
    relation_t relation() const { return relation_; }
    // A plain Version (dependency versions always compare by the segment
    // rule, also for Debian packages); null for an unversioned dependency.
    // Versions parsed from texts are shared: equal texts give one object that
    // lives as long as the process, since a large index repeats the same few
    // thousand versions many times. A clone has a copy of its own.
    const Version* version() const { return version_; }

private:
    DependencyLogical(Package* master, const char* name, relation_t relation, const Version* version);
    void parse(const std::string& text);

    const Version* version_;
    const char* name_;
    relation_t relation_;
    bool ownsVersion_;  // a copy's own version rather than a shared one
};

class DependencyFile : public Dependency {
public:
    typedef ::md5rep_t md5rep_t;

    // The path is split after its last "/". The digest text is, for files
    // without content (directories, links, devices, sockets, FIFOs: by the
    // mode), kept as link text; for regular files (and mode 0) 32 or 64
    // hexadecimal digits, the first 32 of which are the MD5 (else `error`
    // class 3). An empty digest text means neither.
    DependencyFile(const std::string& path, int mode, const std::string& digestText, Package* master);
    ~DependencyFile() override;

    // Pooled storage: blocks of 16384 objects, handed out one after another,
    // never reused or released. Only requests of exactly this class's size
    // are served.
    static void* operator new(std::size_t size);
    static void operator delete(void* object);

    std::string name() const override;
    using Dependency::matches;
    bool matches(const Dependency* other) const override;
    std::uint32_t hash() const override;
    using Dependency::sameName;
    bool sameName(const Dependency* other) const override;
    bool equals(const DependencyPtr& other) const override;
    // A pooled copy with the same master and path, mode 12345, no digest and
    // no link text.
    DependencyPtr clone() const override;
    void print(std::ostream& out) const override;

    // (mode & 0xF000) == 0x4000.
    bool isDirectory() const;
    // The digest as 32 lower-case hexadecimal digits, else the link text
    // (empty for a plain file without digest).
    std::string md5Text() const;

    const char* directory() const { return directory_; }
    const char* baseName() const { return baseName_; }
    int mode() const { return mode_; }
    const md5rep_t* digest() const { return digest_; }  // null when none
    const char* linkText() const { return linkText_; }  // never null; "" when none

private:
    DependencyFile(Package* master, const char* directory, const char* baseName);

    const char* directory_;
    const char* baseName_;
    std::int32_t mode_;
    md5rep_t* digest_;
    const char* linkText_;
};

// Names that begin with "rpmlib(": capabilities of the rpm tool itself, which
// no package provides.
bool isRpmlibCapability(const char* name);
bool isRpmlibCapability(const std::string& name);

#endif
