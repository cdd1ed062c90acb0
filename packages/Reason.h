#ifndef MORDIVAL_PACKAGES_REASON_H
#define MORDIVAL_PACKAGES_REASON_H

// Why the resolver excluded a package, and the scope tracer that marks the
// entry and exit of the resolver's main operations in the debug log.
//
// A reason is held through a shared pointer (`ReasonPtr`); the resolver's
// black list maps each excluded package to one, and one reason object may be
// shared by several packages. Everything here is defined in packages/Reason.cpp.

#include <iosfwd>
#include <list>
#include <memory>
#include <string>

#include "packages/Dependency.h"

class Package;

class Reason {
public:
    virtual ~Reason();
    // The human-readable explanation.
    virtual std::ostream& print(std::ostream& out) const = 0;
};

typedef std::shared_ptr<Reason> ReasonPtr;

// A requirement of the package that nothing usable provides.
class ReasonUnresolved : public Reason {
public:
    // The dependency is never empty.
    explicit ReasonUnresolved(const DependencyPtr& dependency);
    ~ReasonUnresolved() override;
    // "dependency '<d>' is unresolved"
    std::ostream& print(std::ostream& out) const override;

    DependencyPtr dependency;
};

// Two packages that cannot both be installed; neither is owned.
class ReasonClash : public Reason {
public:
    ReasonClash(Package* first, Package* second);
    ~ReasonClash() override;
    // "<first> is conflicting with newly installed <second>"
    std::ostream& print(std::ostream& out) const override;

    Package* first;
    Package* second;
};

// Ready-made lines of explanation.
class ReasonReport : public Reason {
public:
    ReasonReport();
    ~ReasonReport() override;
    // Each line followed by ";".
    std::ostream& print(std::ostream& out) const override;

    std::list<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const Reason& reason);

// Writes "DEBUG: function entry [<name>]" at level 3 when made and, when
// destroyed, "DEBUG: function exception [<name>]" if an exception is leaving
// the scope, else "DEBUG: function return [<name>]".
class TraceScope {
public:
    explicit TraceScope(const std::string& name);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

    // Whether anybody reads level-3 records; callers skip building costly
    // trace names when nobody does.
    static bool enabled();

private:
    std::string name_;
    int uncaught_;
};

#endif
