#ifndef MORDIVAL_COMMON_UTF8_CHECK_H
#define MORDIVAL_COMMON_UTF8_CHECK_H

// Checks that a text from outside is well-formed UTF-8 before a parser sees
// it. The XML parser trusts the lead byte of a character and steps over the
// bytes it announces, so a text that ends inside a character makes it read
// past the end of its buffer.

#include <cstddef>
#include <string>

// The offset of the first byte that does not start a complete, valid UTF-8
// character (a stray continuation byte, a truncated or overlong sequence, a
// surrogate, a code point above U+10FFFF); std::string::npos when there is
// none.
std::size_t utf8_fault(const std::string& text);

// Why the text is refused at that offset: "the text ends inside a character"
// for a truncated tail, else "invalid UTF-8 byte sequence".
std::string utf8_fault_reason(const std::string& text, std::size_t offset);

#endif
