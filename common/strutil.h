#ifndef MORDIVAL_COMMON_STRUTIL_H
#define MORDIVAL_COMMON_STRUTIL_H

// Small text helpers shared by every subsystem: the readers of list, truth and
// number values of options and settings, trimming, the escapers for logs,
// messages and web pages, and thin wrappers over sleeping, the environment, the
// clock and console output. Character classes are the ASCII ones whatever the
// process locale: texts here are bytes, nothing decodes UTF-8.

#include <ctime>
#include <string>
#include <unordered_set>
#include <vector>

// A comma-separated list: blanks around items are skipped, an item in double
// quotes may hold blanks and commas (\" stands for a quote inside it). Two
// unquoted words without a comma between them are refused with "err_csv_no_quote".
std::vector<std::string> splitCsvLine(const std::string& line);

// A white-space-separated list with shell-like quotes: '...' takes everything
// literally, "..." takes the character after a backslash literally. Text directly
// behind a closing quote is refused with "err_spsepval".
std::vector<std::string> split_quoted(const std::string& line);

// The tiers of a release for display, "stable" for none.
std::string join_comma(const std::unordered_set<std::string>& tiers);

// Strips white space at both ends of a C string in place; a null pointer is allowed.
void trim(char* text);
// A copy without leading and trailing " \f\n\r\t\v".
std::string trim_copy(const std::string& text);
// Removes one trailing newline in place.
void chomp(char* text);
void to_lower(std::string& text);
// The part of a host name before the first '.'.
std::string strip_domain(const std::string& host);
bool ends_with(const std::string& text, const std::string& suffix);

// The text in double quotes as C writes it: \\ and \" escaped, every byte
// outside 0x20..0x7E as \xNN. For quoting values in messages and logs.
std::string hex_escape(const std::string& text);
std::string hex_escape(const char* text);
// A double-quoted JavaScript string literal for the web wizard's pages, with the
// HTML-significant characters written as entities.
std::string xml_escape(const std::string& text);
// Each newline preceded by "<br />", carriage returns dropped.
std::string nl2br(const std::string& text);

// The 32 hexadecimal digits of the MD5 digest of a file's contents; "" when the
// file cannot be read.
std::string md5_of_file(const std::string& path);

// "true", "1", "yes", "on" are true; anything else false (unknown words are logged).
bool to_bool(const std::string& text);
bool to_bool(const char* text);
// A base-10 integer: an optional sign and digits making up the whole text, within
// the range of int. The empty text is 0. Anything else is "err_non_digit".
int to_int(const std::string& text);

void sleep_ms(int milliseconds);
void sleep_seconds(int seconds);

void set_env(const char* name, const std::string& value);
// The value, or "" when the variable is not set.
std::string get_env(const char* name);
void unset_env(const char* name);

// Wall-clock time in whole seconds; -1 marks a time the clock could not give.
class Stopwatch {
public:
    std::time_t startTime = -1;
    std::time_t endTime = -1;

    void start();
    // Seconds since start(), or -1 when a time is unknown.
    double elapsed();
};

void putchar_flush(char c);

#endif
