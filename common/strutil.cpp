/*
 * Reads lists, truth values and numbers out of text, trims and escapes strings, and wraps a few
 * system calls. The functions share no state of their own; the environment wrappers act on the
 * process-wide environment, and a Stopwatch keeps its two times in itself. Both list readers move
 * a single index forward over the line and throw an error on input they refuse, as to_int does,
 * whereas to_bool logs an unknown word and carries on with false. The isSpace and isPrint helpers
 * keep the results independent of the locale.
 */
#include "common/strutil.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <time.h>

#include "common/Log.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/md5rep.h"
#include "messages/format.h"

namespace {

// The C locale's classes, fixed: the process may run under a UTF-8 locale, where
// the library's answers for bytes above 0x7F differ.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isPrint(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u <= 0x7e;
}

}  // namespace

// Empty places between commas yield no item, so "a,,b" gives a and b, while a quoted "" does yield
// an empty one. A quoted item without a closing quote runs to the end of the line.
std::vector<std::string> splitCsvLine(const std::string& line) {
    std::vector<std::string> items;
    const std::string::size_type n = line.size();
    std::string::size_type i = 0;
    while (i < n) {
        char c = line[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == ',') {
            // A comma where an item should begin: there is no item to take.
            ++i;
        } else if (c == '"') {
            std::string item;
            ++i;
            while (i < n) {
                // Only a backslash directly before a double quote is an escape; any other
                // backslash stays in the item, so a\b is kept as it is.
                if (line[i] == '\\' && i + 1 < n && line[i + 1] == '"') {
                    item += '"';
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    break;
                } else {
                    item += line[i++];
                }
            }
            // Pushed even when empty. Whatever stands between the closing quote and the next comma
            // is then skipped, so "a" x,b gives a and b.
            items.push_back(item);
            while (i < n && line[i] != ',') ++i;
            if (i < n) ++i;
        } else {
            std::string::size_type start = i;
            while (i < n && !isSpace(line[i]) && line[i] != ',') ++i;
            items.push_back(line.substr(start, i - start));
            while (i < n && isSpace(line[i])) ++i;
            if (i == n) break;
            // Blanks after an unquoted item may lead only to a comma or the end: "a ,b" passes, "a
            // b" stops here at b and is refused.
            if (line[i] != ',') {
                error e;
                e << Messages::get("err_csv_no_quote");
                throw e;
            }
            ++i;
        }
    }
    return items;
}

// A quote character counts only at the start of an item: a"b is one plain word of three
// characters. An unclosed quote takes the rest of the line, and '' gives an empty item.
std::vector<std::string> split_quoted(const std::string& line) {
    std::vector<std::string> items;
    const std::string::size_type n = line.size();
    std::string::size_type i = 0;
    for (;;) {
        while (i < n && isSpace(line[i])) ++i;
        if (i == n) return items;
        std::string item;
        char quote = line[i];
        if (quote == '"' || quote == '\'') {
            ++i;
            while (i < n && line[i] != quote) {
                // A backslash that ends the line has nothing to escape and is dropped.
                if (quote == '"' && line[i] == '\\') {
                    ++i;
                    if (i == n) break;
                }
                item += line[i++];
            }
            if (i < n) {
                ++i;
                if (i < n && !isSpace(line[i])) throw error(0, 1, 1, 2) << msgf("err_spsepval", line);
            }
        } else {
            while (i < n && !isSpace(line[i])) item += line[i++];
        }
        items.push_back(item);
    }
}

// The order follows the set's iteration and is unspecified, so the result suits display but not
// comparison.
std::string join_comma(const std::unordered_set<std::string>& tiers) {
    if (tiers.empty()) return "stable";
    std::string out;
    bool first = true;
    for (const std::string& tier : tiers) {
        if (!first) out += ',';
        first = false;
        out += tier;
    }
    return out;
}

void trim(char* text) {
    if (!text) return;
    std::size_t lead = 0;
    while (text[lead] && isSpace(text[lead])) ++lead;
    // The length is taken after the leading blanks, and one more byte is moved to bring the
    // terminating NUL along. The ranges overlap, which memmove allows and memcpy does not.
    std::size_t length = std::strlen(text + lead);
    std::memmove(text, text + lead, length + 1);
    while (length >= 2 && isSpace(text[length - 1])) text[--length] = '\0';
}

std::string trim_copy(const std::string& text) {
    static const char blanks[] = " \f\n\r\t\v";
    std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    std::string::size_type last = text.find_last_not_of(blanks);
    // For "  ab " first is 2 and last is 3, so two characters are copied. The early return matters
    // because npos as a start would make substr throw.
    return text.substr(first, last - first + 1);
}

void chomp(char* text) {
    if (!text) return;
    std::size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') text[length - 1] = '\0';
}

void to_lower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// Without a dot, find gives npos and substr returns the whole name.
std::string strip_domain(const std::string& host) { return host.substr(0, host.find('.')); }

bool ends_with(const std::string& text, const std::string& suffix) {
    // The size test must come first: the unsigned subtraction would wrap around for a suffix
    // longer than the text.
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string hex_escape(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (isPrint(c)) {
            out += c;
        } else {
            // Where char is signed, a byte above 0x7F is negative and would index outside digits.
            // As unsigned, 0xE9 splits into 14 and 9 and is written \xe9.
            unsigned char u = static_cast<unsigned char>(c);
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 0x0f];
        }
    }
    out += '"';
    return out;
}

std::string hex_escape(const char* text) { return hex_escape(std::string(text ? text : "")); }

// Each input character is replaced once, so the & of a written entity is not escaped again: </b>
// becomes &lt;\/b&gt;. A newline becomes a br tag plus an escaped newline, and control characters
// without a case, carriage return among them, are dropped.
std::string xml_escape(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "<br>\\n"; break;
            case '\f': out += "\\f"; break;
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '/': out += "\\/"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    out += '"';
    return out;
}

std::string nl2br(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "<br />\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string md5_of_file(const std::string& path) {
    char text[md5_text_length];
    return md5_file(path.c_str(), text) ? std::string(text) : std::string();
}

// Matching is exact and case-sensitive, so "True" is logged and gives false. The empty text is
// listed among the false words to keep it out of the log.
bool to_bool(const std::string& text) {
    static const char* const yes[] = {"true", "1", "yes", "on"};
    static const char* const no[] = {"", "false", "0", "no", "off"};
    for (const char* word : yes)
        if (text == word) return true;
    for (const char* word : no)
        if (text == word) return false;
    Log::Record(2, true) << "Converting to boolean: '" << text << "' has been converted to 'false'";
    return false;
}

bool to_bool(const char* text) { return text ? to_bool(std::string(text)) : false; }

int to_int(const std::string& text) {
    if (text.empty()) return 0;
    std::string::size_type digits = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // The shape is checked before the conversion because strtol itself would accept leading blanks
    // and stop quietly at trailing text. A lone "-" fails here, since no digit follows the sign.
    bool wellFormed = digits < text.size() && text.find_first_not_of("0123456789", digits) == std::string::npos;
    long value = 0;
    if (wellFormed) {
        // strtol reports overflow through errno but does not clear it on success, so an old value
        // would look like a failure. The int range is tested separately because long may be wider.
        errno = 0;
        value = std::strtol(text.c_str(), nullptr, 10);
        wellFormed = errno == 0 && value >= INT_MIN && value <= INT_MAX;
    }
    if (!wellFormed) {
        error e;
        e << Messages::get("err_non_digit");
        throw e;
    }
    return static_cast<int>(value);
}

namespace {
// Splits the time into whole seconds and nanoseconds: 1500000 microseconds become 1 s and
// 500000000 ns. Zero or less returns at once, and a signal handler that runs meanwhile ends the
// sleep early, as the remainder is not slept.
void sleepFor(long long microseconds) {
    if (microseconds <= 0) return;
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(microseconds / 1000000);
    ts.tv_nsec = static_cast<long>(microseconds % 1000000) * 1000;
    ::nanosleep(&ts, nullptr);
}
}  // namespace

// Widened before multiplying, so that a large count does not overflow int.
void sleep_ms(int milliseconds) { sleepFor(static_cast<long long>(milliseconds) * 1000); }

void sleep_seconds(int seconds) { sleepFor(static_cast<long long>(seconds) * 1000000); }

// The final 1 makes setenv replace an existing value.
void set_env(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

std::string get_env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void unset_env(const char* name) { ::unsetenv(name); }

void Stopwatch::start() {
    startTime = std::time(nullptr);
    endTime = startTime;
}

// Can be called repeatedly; each call measures from the same start and moves endTime to now.
double Stopwatch::elapsed() {
    endTime = std::time(nullptr);
    if (startTime == -1 || endTime == -1) return -1.0;
    return static_cast<double>(endTime - startTime);
}

void putchar_flush(char c) {
    // Flushed right away so that a character without a newline shows up on a line-buffered
    // console.
    std::putchar(static_cast<unsigned char>(c));
    std::fflush(stdout);
}
