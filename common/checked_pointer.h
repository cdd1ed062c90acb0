#ifndef MORDIVAL_COMMON_CHECKED_POINTER_H
#define MORDIVAL_COMMON_CHECKED_POINTER_H

// Holders of objects that are created elsewhere or later. Access through an
// empty holder throws an `error` (3, 1, 0, 3) reading
// "Try of use NULL pointer: ../common/checked_pointer.h:<line>" instead of
// crashing, so a run that goes wrong ends with a report.
//
//     checked_pointer<T>            does not own its object; copied freely.
//     checked_autoclean_pointer<T>  owns its object and deletes it; never copied.
//
// Testing for emptiness (`isNull()`, `if (p)`, `!p`) never throws.

#include <type_traits>

namespace checked_pointer_detail {

// The line numbers the messages carry. Support knows them from reports, so they
// stay as they are whatever happens to this file.
enum : int {
    memberAccessLine = 20,     // checked_pointer::operator->
    pointeeLine = 47,          // operator*: the pointee handed on
    autocleanAccessLine = 107  // checked_autoclean_pointer::operator->
};

// Out of line so that a successful access costs one comparison.
[[noreturn]] void throwNullPointer(int line);

// The pointer itself when it is set; the error that names the line when not.
template <class T>
T* checked(T* p, int line) {
    if (p == nullptr) throwNullPointer(line);
    return p;
}

}  // namespace checked_pointer_detail

template <class T>
class checked_autoclean_pointer;

template <class T>
class checked_pointer {
public:
    checked_pointer() noexcept : p_(nullptr) {}
    // Implicit and unchecked: functions take a checked_pointer where callers
    // have a plain pointer, possibly null.
    checked_pointer(T* p) noexcept : p_(p) {}
    // A derived object's holder passes as its base's holder.
    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    checked_pointer(const checked_pointer<U>& other) noexcept : p_(other.unchecked()) {}
    // Lends the object of an owning holder; unchecked like the plain pointer.
    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    checked_pointer(const checked_autoclean_pointer<U>& owner) noexcept : p_(owner.unchecked()) {}

    T* operator->() const { return checked_pointer_detail::checked(p_, checked_pointer_detail::memberAccessLine); }
    // For handing the object itself on (as an argument, to a visitor, or to a
    // cast to a derived class: `dynamic_cast<D*>(&*p)`).
    T& operator*() const { return *checked_pointer_detail::checked(p_, checked_pointer_detail::pointeeLine); }

    bool isNull() const noexcept { return p_ == nullptr; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // The held pointer, null included, for code that tests it itself.
    T* unchecked() const noexcept { return p_; }

private:
    T* p_;
};

template <class T>
class checked_autoclean_pointer {
public:
    checked_autoclean_pointer() noexcept : p_(nullptr) {}
    explicit checked_autoclean_pointer(T* p) noexcept : p_(p) {}
    ~checked_autoclean_pointer() { delete p_; }

    checked_autoclean_pointer(const checked_autoclean_pointer&) = delete;
    checked_autoclean_pointer& operator=(const checked_autoclean_pointer&) = delete;

    // Deletes the object held before, unless it is the one assigned again.
    checked_autoclean_pointer& operator=(T* p) {
        if (p != p_) {
            T* old = p_;
            p_ = p;
            delete old;
        }
        return *this;
    }

    T* operator->() const { return checked_pointer_detail::checked(p_, checked_pointer_detail::autocleanAccessLine); }
    T& operator*() const { return *checked_pointer_detail::checked(p_, checked_pointer_detail::pointeeLine); }

    bool isNull() const noexcept { return p_ == nullptr; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    T* unchecked() const noexcept { return p_; }

private:
    T* p_;
};

#endif
