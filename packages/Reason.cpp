/*
 * Turns each kind of reason into text through one virtual print, which operator<< calls, and
 * brackets a traced scope with an entry record and a matching exit record.
 */
#include "packages/Reason.h"

#include <exception>
#include <ostream>

#include "common/Log.h"
#include "packages/Package.h"
#include "packages/resolver_log.h"

Reason::~Reason() = default;

ReasonUnresolved::ReasonUnresolved(const DependencyPtr& d) : dependency(d) {}
ReasonUnresolved::~ReasonUnresolved() = default;

std::ostream& ReasonUnresolved::print(std::ostream& out) const {
    out << "dependency '";
    dependency->print(out);
    return out << "' is unresolved";
}

ReasonClash::ReasonClash(Package* a, Package* b) : first(a), second(b) {}
ReasonClash::~ReasonClash() = default;

std::ostream& ReasonClash::print(std::ostream& out) const {
    // Both packages are read only now, not when the reason is made, so they must be non-null and
    // still alive at every print.
    first->fullName(out);
    out << " is conflicting with newly installed ";
    return second->fullName(out);
}

ReasonReport::ReasonReport() = default;
ReasonReport::~ReasonReport() = default;

std::ostream& ReasonReport::print(std::ostream& out) const {
    // Lines "a" and "b" give "a;b;"; an empty list prints nothing.
    for (const std::string& line : lines) out << line << ';';
    return out;
}

std::ostream& operator<<(std::ostream& out, const Reason& reason) { return reason.print(out); }

bool TraceScope::enabled() { return resolver_log_enabled(3); }

TraceScope::TraceScope(const std::string& name) : name_(name), uncaught_(std::uncaught_exceptions()) {
    RLOG(3) << "DEBUG: function entry [" << name_ << "]";
}

TraceScope::~TraceScope() {
    // Tracing must never turn an unwinding into a termination.
    try {
        // Compared with the count taken at entry, not with zero: a scope opened by a destructor
        // during unwinding starts at 1, still sees 1 on a normal exit and logs a return.
        if (std::uncaught_exceptions() > uncaught_) {
            RLOG(3) << "DEBUG: function exception [" << name_ << "]";
        } else {
            RLOG(3) << "DEBUG: function return [" << name_ << "]";
        }
    } catch (...) {
    }
}
