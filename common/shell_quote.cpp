#include "common/shell_quote.h"

std::string shell_quote(const std::string& word) {
    std::string quoted;
    quoted.reserve(word.size() + 2);
    quoted += '\'';
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";  // close the quote, an escaped quote, reopen
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}
