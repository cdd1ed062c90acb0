#ifndef MORDIVAL_MESSAGES_FORMAT_H
#define MORDIVAL_MESSAGES_FORMAT_H

// Filling the printf-style directives ("%s", "%.2f") of catalog texts.
//
// Every caller goes through here so that a text whose directives do not match
// the values given (a translation that lost a "%s", a caller that passes one
// value too many) never throws out of the code that merely wanted to show a
// message: the result holds what could be filled, and the mismatch is logged
// at level 2 for whoever has to mend the text.

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "common/Messages.h"

// One value for a directive. Numbers keep their type so that "%.2f" rounds a
// number instead of treating its decimal text as a string.
class MessageArg {
public:
    enum Kind { Text, Signed, Unsigned, Real };

    MessageArg(const std::string& text) : kind_(Text), text_(text) {}
    MessageArg(const char* text) : kind_(Text), text_(text ? text : "") {}
    MessageArg(char c) : kind_(Text), text_(1, c) {}

    template <class T, typename std::enable_if<std::is_integral<T>::value && std::is_signed<T>::value &&
                                                   !std::is_same<T, char>::value,
                                               int>::type = 0>
    MessageArg(T value) : kind_(Signed), signed_(value) {}

    template <class T, typename std::enable_if<std::is_integral<T>::value && std::is_unsigned<T>::value &&
                                                   !std::is_same<T, char>::value,
                                               int>::type = 0>
    MessageArg(T value) : kind_(Unsigned), unsigned_(value) {}

    template <class T, typename std::enable_if<std::is_floating_point<T>::value, int>::type = 0>
    MessageArg(T value) : kind_(Real), real_(value) {}

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    long long signedValue() const { return signed_; }
    unsigned long long unsignedValue() const { return unsigned_; }
    long double realValue() const { return real_; }

private:
    Kind kind_;
    std::string text_;
    long long signed_ = 0;
    unsigned long long unsigned_ = 0;
    long double real_ = 0;
};

// Fills the directives of fmt with args in order. Never throws for a mismatch:
// missing values leave their directives empty, surplus values are dropped, and
// a text that is not a valid format comes back unchanged; each case writes a
// level-2 warning that names key when one is given.
std::string formatMessage(const std::string& fmt, const std::vector<MessageArg>& args, const char* key = nullptr);

namespace message_format_detail {

template <class T>
MessageArg toArg(const T& value) {
    if constexpr (std::is_arithmetic<T>::value || std::is_convertible<const T&, std::string>::value) {
        return MessageArg(value);
    } else {
        // Types with their own stream insertion (versions, packages, paths).
        std::ostringstream os;
        os << value;
        return MessageArg(os.str());
    }
}

}  // namespace message_format_detail

// The catalog text of key, filled with args.
template <class... A>
std::string msgf(const char* key, const A&... args) {
    return formatMessage(Messages::get(key), std::vector<MessageArg>{message_format_detail::toArg(args)...}, key);
}

#endif
