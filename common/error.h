#ifndef MORDIVAL_COMMON_ERROR_H
#define MORDIVAL_COMMON_ERROR_H

// The program's own exception. It travels up the stack collecting context:
// a handler that knows more calls setCodes() with its codes, inserts its own
// message and rethrows the same object.

#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <utility>

class error {
public:
    std::deque<std::string> messages;  // oldest at the front, newest at the back
    int cls;       // 1 repository, 2 user, 3 internal, 4 system, 5 dependencies, 6 packages
    int repeat;    // 1 no retry advice, 2 try again later
    int sysState;  // 1 stable, 2 services may not work, 3 software may be inoperable
    int support;   // 1 not needed, 2 may be needed, 3 needed
    std::set<int> marks;

    explicit error(int cls = 0, int repeat = 0, int sysState = 0, int support = 0);
    error(const error&) = default;
    error& operator=(const error&) = default;
    virtual ~error();

    error& setCodes(int cls, int repeat, int sysState, int support);
    error& setCodesFront(int cls, int repeat, int sysState, int support);

    std::string text() const;
    const char* className() const;
    std::string report() const;  // defined with the error report

    void append(const std::string& s) { messages.back() += s; }
};

namespace error_detail {
template <class T>
void insert(error& e, const T& value) {
    std::ostringstream os;
    os << value;
    e.append(os.str());
}
inline void insert(error& e, const char* s) {
    if (s) e.append(s);
}
inline void insert(error& e, char* s) {
    if (s) e.append(s);
}
inline void insert(error& e, const std::string& s) { e.append(s); }
inline void insert(error& e, bool b) { e.append(b ? "1" : "0"); }
}  // namespace error_detail

template <class T>
error& operator<<(error& e, const T& value) {
    error_detail::insert(e, value);
    return e;
}
inline error& operator<<(error& e, const char* s) {
    error_detail::insert(e, s);
    return e;
}

// Lets `throw error(4, 1, 1, 2) << text;` work on a temporary.
template <class T>
error& operator<<(error&& e, const T& value) {
    return static_cast<error&>(e) << value;
}
inline error& operator<<(error&& e, const char* s) {
    return static_cast<error&>(e) << s;
}

// The revision number that internal-error messages carry.
#ifndef MORDIVAL_REVISION
#define MORDIVAL_REVISION 0
#endif
int mordival_revision();

// An internal consistency failure: codes 3, 1, 1, 3 and the standard text naming
// the source file and the line of the check.
error internalError(const char* sourceName, int line);

#endif
