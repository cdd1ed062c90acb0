#ifndef MORDIVAL_COMMON_HTML_ESCAPE_H
#define MORDIVAL_COMMON_HTML_ESCAPE_H

// Escapers for text that enters a web page: catalog texts, settings values,
// back-end replies. Each one is meant for one place in the page; text put in
// a place with the escaper of another is not safe.

#include <string>

// Element content: & < > and both quotes written as entities. An entity
// already in the text ("&#x3c;") is escaped again and shows as written.
std::string html_escape_text(const std::string& text);

// A quoted attribute value (double or single quotes): what html_escape_text
// writes, and also tabs and line breaks as character references, so that the
// browser does not fold them.
std::string html_escape_attribute(const std::string& text);

// A URL's query or path component: every byte except the unreserved
// A-Z a-z 0-9 - . _ ~ as %XX (upper-case digits), a blank too.
std::string url_encode(const std::string& text);

// The inside of a JavaScript string literal (single- or double-quoted) in a
// <script> element: quotes, backslash, line breaks, < > & and every other
// control character as \uXXXX or \xXX, so that the text can neither end the
// literal nor the element. Bytes of 0x80 and above pass through (UTF-8).
std::string script_literal_escape(const std::string& text);

#endif
