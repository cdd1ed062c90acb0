#ifndef MORDIVAL_WEB_FRONTEND_RENDERER_H
#define MORDIVAL_WEB_FRONTEND_RENDERER_H

// The template renderer of the web front end's pages and the helpers with
// which pages prepare their variables.
//
// Template language: {key} a catalog text, {@name} a variable, {#name} … {/name}
// a section shown when the variable is true, {^name} … {/name} one shown when it
// is false, {! … !} a comment. Variables and catalog texts are written as they
// are: a page escapes a value for its place when it sets the variable.

#include "common/Messages.h"
#include "web/frontend/http_kit.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace web {

// The variables of one page answer; reading a name not set makes it empty.
using PageVars = std::map<std::string, std::string>;

// Renders the template at the end of the output area and returns the number
// of bytes written. Catalog texts come from `catalog`, or from the process's
// catalog when it is null.
std::size_t send_html_chunk(http_kit::Request& request, const char* text, std::size_t length, PageVars& vars,
                            Messages::messages_rep* catalog = nullptr);
std::size_t send_html_chunk(http_kit::Request& request, const std::string& text, PageVars& vars,
                            Messages::messages_rep* catalog = nullptr);

// False for "", "0", "false" and "no"; true for anything else.
bool is_true_value(const std::string& value);

// "qm_version": the installer's version, which tags the style sheet and
// script addresses so that a newer installer's assets are not taken from a
// browser's cache.
void set_common_vars(PageVars& vars);

// Plain text for display in an element: every markup character escaped
// (an entity already in the text shows as written), the first line break
// made a <br/>.
std::string text_to_html(const std::string& text);

// The http and https addresses in an already escaped text made into links.
std::string linkify_urls(const std::string& text);

// Appends the error box, or else a box per warning, to "error_message".
// Both are plain text: escaped, line breaks kept, addresses linked.
void render_messages(PageVars& vars, const std::vector<std::string>& warnings, const std::string& errorText);

// The interface language select ("login_locale"); the language of `current`
// (a locale name, compared up to its ".") is selected.
std::string make_language_selector(bool submitOnChange, const std::string& current);

// The locale name up to its first ".".
std::string locale_base(const std::string& name);

// Whether the name is one of the interface languages (up to its ".").
bool is_interface_language(const std::string& name);

}  // namespace web

#endif
