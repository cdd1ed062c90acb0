#include "web/frontend/request.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "common/hex_digit.h"

namespace http_kit {

// ---------------------------------------------------------------- variables

namespace {

void appendDecoded(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
}

// Calls `visit(name, value)` with the raw text of each "name=value" piece of
// a URL-encoded text, in order, until it returns true. Every byte is looked
// at once: a piece ends at the next "&", its name at its first "=".
template <class Visit>
void eachPiece(std::string_view text, Visit visit) {
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (;;) {
        std::size_t eq = std::string_view::npos;
        std::size_t i = start;
        for (; i < n && text[i] != '&'; ++i)
            if (eq == std::string_view::npos && text[i] == '=') eq = i;
        if (eq != std::string_view::npos && visit(text.substr(start, eq - start), text.substr(eq + 1, i - eq - 1)))
            return;
        if (i >= n) return;
        start = i + 1;
    }
}

// A decoded value given to a field of `bufferSize` bytes, one of them for the
// end of the text: what does not fit is cut.
void fitTo(std::string& value, std::size_t bufferSize) {
    if (bufferSize == 0)
        value.clear();
    else if (value.size() > bufferSize - 1)
        value.resize(bufferSize - 1);
}

}  // namespace

std::string url_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    appendDecoded(text, out);
    return out;
}

bool get_var(const std::string& text, const std::string& name, std::string& value, std::size_t bufferSize) {
    value.clear();
    bool found = false;
    std::string decodedName;
    eachPiece(text, [&](std::string_view rawName, std::string_view rawValue) {
        decodedName.clear();
        appendDecoded(rawName, decodedName);
        if (decodedName != name) return false;
        appendDecoded(rawValue, value);
        found = true;
        return true;
    });
    if (found) fitTo(value, bufferSize);
    return found;
}

FormFields::FormFields(std::string_view text) {
    decoded_.reserve(text.size());
    eachPiece(text, [&](std::string_view rawName, std::string_view rawValue) {
        Field field;
        field.name = decoded_.size();
        appendDecoded(rawName, decoded_);
        field.nameLength = decoded_.size() - field.name;
        field.value = decoded_.size();
        appendDecoded(rawValue, decoded_);
        field.valueLength = decoded_.size() - field.value;
        fields_.push_back(field);
        return false;
    });
    // A merge sort: each name takes part in a number of comparisons that
    // grows with the logarithm of the count, whatever the names are.
    byName_.resize(fields_.size());
    for (std::size_t i = 0; i < byName_.size(); ++i) byName_[i] = i;
    std::stable_sort(byName_.begin(), byName_.end(),
                     [this](std::size_t a, std::size_t b) { return nameOf(a) < nameOf(b); });
}

bool FormFields::get(std::string_view name, std::string& value, std::size_t bufferSize) const {
    value.clear();
    auto first = std::lower_bound(byName_.begin(), byName_.end(), name,
                                  [this](std::size_t field, std::string_view wanted) { return nameOf(field) < wanted; });
    if (first == byName_.end() || nameOf(*first) != name) return false;
    const Field& field = fields_[*first];
    value.assign(std::string_view(decoded_).substr(field.value, field.valueLength));
    fitTo(value, bufferSize);
    return true;
}

// ---------------------------------------------------------------- Request

const FormFields& Request::query() const {
    if (!query_) query_.emplace(queryString);
    return *query_;
}

const FormFields& Request::form() const {
    if (!form_) form_.emplace(body);
    return *form_;
}

const std::string* Request::header(const std::string& name) const {
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return &h.second;
    return nullptr;
}

std::size_t Request::write(const char* data, std::size_t length) {
    std::size_t n = std::min(length, space());
    output_.append(data, n);
    return n;
}

std::size_t Request::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::size_t written = 0;
    if (needed > 0) {
        std::string text(static_cast<std::size_t>(needed) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<std::size_t>(needed));
        written = write(text);
    }
    va_end(args);
    return written;
}

}  // namespace http_kit
