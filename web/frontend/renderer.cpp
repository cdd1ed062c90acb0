/*
 * Writes page templates to a request, filling in their tags, and builds HTML fragments for those
 * pages. send_html_chunk scans the text once: plain runs are copied, {name} gives a message,
 * {@name} a variable, {#name} and {^name} open a section shown when the variable is true or not
 * true, {/name} closes it, and {!...!} is a comment. Values are written unescaped, so whoever
 * fills the variables must supply finished HTML, as render_messages does for error_message.
 */
#include "web/frontend/renderer.h"

#include "common/Log.h"
#include "common/html_escape.h"
#include "common/strutil.h"
#include "messages/fillers.h"

#include <boost/regex.hpp>

#include <cstring>

namespace web {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

struct Section {
    std::string name;
    bool on;
};

}  // namespace

// The comparison is exact: "No", "FALSE" and "00" count as true.
bool is_true_value(const std::string& value) {
    return !(value.empty() || value == "0" || value == "false" || value == "no");
}

std::size_t send_html_chunk(http_kit::Request& request, const char* text, std::size_t length, PageVars& vars,
                            Messages::messages_rep* catalog) {
    // The unnamed base section is never popped, so stack.back() is always valid. The stack is
    // local, hence a section must open and close within one call.
    std::vector<Section> stack{{"", true}};
    std::size_t written = 0;
    auto put = [&](const char* data, std::size_t n) {
        if (!stack.back().on) return;
        written += request.write(data, n);
    };
    std::size_t i = 0;
    // Ends early once the request has no space left, and the rest of the text is dropped.
    while (i < length && request.space() > 0) {
        char c = text[i];
        if (c != '{') {
            std::size_t run = i;
            while (run < length && text[run] != '{') ++run;
            put(text + i, run - i);
            i = run;
            continue;
        }
        std::size_t p = i + 1;
        char kind = 0;
        if (p < length && std::strchr("@#^/!", text[p]) != nullptr) kind = text[p++];
        if (kind == '!') {
            const char* start = text + p;
            std::size_t rest = length - p;
            std::size_t close = std::string::npos;
            for (std::size_t k = 0; k + 1 < rest; ++k)
                if (start[k] == '!' && start[k + 1] == '}') {
                    close = k;
                    break;
                }
            // A comment without its end swallows the rest of the text.
            i = close == std::string::npos ? length : p + close + 2;
            continue;
        }
        // The scan gives up at 129 characters, enough to see that the limit of 128 is exceeded
        // without running through a long stretch of text.
        std::size_t nameStart = p;
        while (p < length && text[p] != '}' && !is_blank(text[p]) && p - nameStart < 129) ++p;
        std::size_t nameLength = p - nameStart;
        bool closed = p < length && text[p] == '}' && nameLength >= 1 && nameLength <= 128;
        if (!closed) {
            if (nameLength > 0)
                Log::Record(3, true) << "Warning: send_html_chunk() skipped what looks like a tag, but does not "
                                        "conform to constraints: '"
                                     << std::string(text + nameStart, nameLength) << "'";
            // Only the brace is written and scanning resumes right after it, so braces in a script
            // or style can pass through: "{a b}" logs "a" and is copied whole.
            put("{", 1);
            i += 1;
            continue;
        }
        std::string name(text + nameStart, nameLength);
        i = p + 1;
        if (kind == 0) {
            const std::string& value = catalog ? catalog->getMessage(name.c_str()) : Messages::get(name);
            put(value.data(), std::strlen(value.c_str()));
            continue;
        }
        auto found = vars.find(name);
        if (found == vars.end()) {
            Log::Record(3, true) << "Notice: send_html_chunk() encountered unresolved tag reference: '" << kind << name
                                 << "'";
            // Storing an empty value means the notice is logged once per vars, not at each use.
            // Empty counts as false, so # hides its section and ^ shows it.
            found = vars.emplace(name, std::string()).first;
        }
        const std::string& value = found->second;
        switch (kind) {
        case '@':
            put(value.data(), std::strlen(value.c_str()));
            break;
        case '#':
            // Including the parent's state keeps everything inside a hidden section hidden. Its
            // tags are still parsed, so that nested closing tags find their match.
            stack.push_back({name, stack.back().on && is_true_value(value)});
            break;
        case '^':
            stack.push_back({name, stack.back().on && !is_true_value(value)});
            break;
        case '/':
            if (stack.size() > 1 && stack.back().name == name) {
                stack.pop_back();
            } else {
                // The stack stays as it is: after {#a}{/b}, section a remains open until {/a}.
                Log::Record(3, true) << "Warning: send_html_chunk() encountered invalid bracket sequence: expecting '"
                                     << stack.back().name << "', got '" << name << "'";
            }
            break;
        }
    }
    if (stack.size() > 1)
        Log::Record(3, true) << "Warning: send_html_chunk() has conditions stack in invalid state upon completion";
    return written;
}

std::size_t send_html_chunk(http_kit::Request& request, const std::string& text, PageVars& vars,
                            Messages::messages_rep* catalog) {
    return send_html_chunk(request, text.data(), text.size(), vars, catalog);
}

void set_common_vars(PageVars& vars) { vars["qm_version"] = MORDIVAL_VERSION; }

std::string text_to_html(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 16);
    // Unsigned, so that UTF-8 bytes of 128 and up do not turn negative and pass the test for
    // control characters below 32.
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (c < 32) {
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%02X;", c);
                out += reference;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    for (const char* pattern : {"&#x0A;&#x0D;", "&#x0A;", "&#x0D;"}) {
        std::size_t at = out.find(pattern);
        if (at != std::string::npos) out.replace(at, std::strlen(pattern), "<br/>\n");
    }
    return out;
}

std::string linkify_urls(const std::string& text) {
    static const boost::regex address("(https?://[\\w0-9:#@%/$~_?\\+\\-=\\.&\\\\]*)");
    // format_all enables the (?1...) conditional; $& stands for the whole matched address.
    return boost::regex_replace(text, address, "(?1<a href=\"$&\" target=\"_blank\">$&</a>)",
                                boost::match_default | boost::format_all);
}

void render_messages(PageVars& vars, const std::vector<std::string>& warnings, const std::string& errorText) {
    // Creates the variable even with nothing to report, so that a template's {@error_message}
    // resolves without a notice. An error text suppresses the warnings.
    std::string& out = vars["error_message"];
    if (!errorText.empty()) {
        out += "\t<div class=\"msg-error\">" + text_to_html(errorText) + "\t</div>\n";
        return;
    }
    for (const std::string& warning : warnings) {
        if (warning.empty()) continue;
        // Escaping must come before linkify_urls, or the anchor tags it adds would show as text.
        out += "\t<div class=\"msg-warning\">" + linkify_urls(nl2br(html_escape_text(warning))) + "\t</div>\n";
    }
}

// "de_DE.UTF-8" gives "de_DE"; without a dot, find returns npos and the name stays whole.
std::string locale_base(const std::string& name) { return name.substr(0, name.find('.')); }

bool is_interface_language(const std::string& name) {
    std::string base = locale_base(name);
    for (const auto& language : language_list())
        if (language.first == base) return true;
    return false;
}

std::string make_language_selector(bool submitOnChange, const std::string& current) {
    auto languages = language_list();
    if (languages.empty()) return std::string();
    std::string out = "<select name=\"login_locale\"";
    if (submitOnChange) out += " onChange=\"submit()\"";
    out += ">\n";
    // If no language matches, no option is marked and the browser falls back to the first.
    std::string selected = locale_base(current);
    for (const auto& language : languages) {
        out += "        <option value=\"" + html_escape_attribute(language.first) + "\"";
        if (language.first == selected) out += " selected";
        out += ">" + html_escape_text(language.second) + "</option>\n";
    }
    out += "    </select>";
    return out;
}

}  // namespace web
