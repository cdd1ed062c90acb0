#ifndef MORDIVAL_COMMON_BASE64_H
#define MORDIVAL_COMMON_BASE64_H

// Base64 (standard alphabet, "=" padding) for the binary data the web wizard
// passes between its back end and its front end, e.g. product icons.

#include <string>

// The base64 text of the bytes, with CR LF after every 76 output characters
// (after each nineteenth group of four): an input whose length is a multiple
// of 57 bytes ends with a line break, and so does one whose last, padded group
// is a nineteenth; a group is never split from its padding.
std::string base64_encode(const std::string& data);

// The bytes of a base64 text. Lenient: a character outside the alphabet (line
// breaks, blanks, anything else) is skipped, "=" or the end of the text stops
// the decoding, and a final partial group gives what its bits hold (two
// characters one byte, three two bytes, one nothing).
std::string base64_decode(const std::string& text);

#endif
