// The preferences page: the download source, the directory for downloaded
// files, the proxy and the interface language.

#include "common/Log.h"
#include "common/Messages.h"
#include "common/strutil.h"
#include "web/frontend/access.h"
#include "web/frontend/frontend.h"
#include "web/frontend/page_support.h"
#include "web/frontend/pages.h"

namespace web {

namespace {

// One input of the form: the text shown in it and the message shown with it.
struct Field {
    std::string value;
    std::string error;  // the back end's verdict, empty when valid
};

// The preferences as one answer describes them. form_preferences fills one with the stored state
// before it changes anything, page_preferences fills one to render. The defaults stand for
// whatever the answer leaves out.
struct PreferencesForm {
    bool allValid = true;
    int sourceType = 0;  // 0 official server, 1 mirror, 2 local directory
    bool locked = false;
    Field mirror, sourcePath, target, proxy, auth;
    bool useProxy = false, proxyAuth = false;
    std::string proxyHost, proxyPort, proxyUser, proxyPassword;
};

// Without an error child nothing changes, so allValid can go from true to false but never back,
// and one bad field is enough to spoil the form.
void read_verdict(const TiXmlElement* e, Field& field, PreferencesForm& form) {
    const TiXmlElement* error = e ? e->FirstChildElement("error") : nullptr;
    if (!error) return;
    field.error = element_text(error);
    // An error element without text still means invalid. The blank keeps the field's error from
    // being empty, which is what the page tests.
    if (field.error.empty()) field.error = " ";
    form.allValid = false;
}

// Attributes that are missing from the mirror, path and target elements leave the earlier value in
// place. An unknown source type does the same, so a fresh form stays at 0.
void parse_preferences(const TiXmlElement* preferences, PreferencesForm& form) {
    for (const TiXmlElement* e = preferences->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "source" && e->Attribute("type")) {
            std::string type = attribute_text(e, "type");
            if (type == "quarn") form.sourceType = 0;
            if (type == "mirror") form.sourceType = 1;
            if (type == "local") form.sourceType = 2;
            form.locked = to_bool(attribute_text(e, "locked"));
            // The inner "source" is the local directory with its path; the outer one, matched
            // above, carries the type and the lock.
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                if (c->ValueStr() == "mirror") {
                    if (c->Attribute("src")) form.mirror.value = attribute_text(c, "src");
                    read_verdict(c, form.mirror, form);
                } else if (c->ValueStr() == "source") {
                    if (c->Attribute("path")) form.sourcePath.value = attribute_text(c, "path");
                    read_verdict(c, form.sourcePath, form);
                } else if (c->ValueStr() == "target") {
                    if (c->Attribute("path")) form.target.value = attribute_text(c, "path");
                    read_verdict(c, form.target, form);
                }
            }
        } else if (e->ValueStr() == "proxy") {
            form.useProxy = attribute_text(e, "use") == "true";
            form.proxyHost = attribute_text(e, "host");
            form.proxyPort = attribute_text(e, "port");
            if (const TiXmlElement* a = e->FirstChildElement("auth")) {
                form.proxyAuth = attribute_text(a, "use") == "true";
                form.proxyUser = attribute_text(a, "user");
                form.proxyPassword = attribute_text(a, "password");
                read_verdict(a, form.auth, form);
            }
            // FirstChildElement looks at direct children only, so an error inside "auth" is not
            // taken for one of the proxy itself: each has its own verdict.
            read_verdict(e, form.proxy, form);
        }
    }
}

// The stored proxy password never goes back to the browser: only the back
// end's mask for it (asterisks) is shown.
std::string shown_password(const std::string& value) {
    // True when no character other than an asterisk is found: "***" and "" are returned as they
    // are, "a**" becomes "".
    return value.find_first_not_of('*') == std::string::npos ? value : std::string();
}

// Reads the stored preferences, lays the posted values over them and sends the result as
// set_preferences. Each length check comes before that request, so a value that is too long throws
// and the preferences are not sent.
void form_preferences(http_kit::Request& request, std::string& answer) {
    PreferencesForm current;
    // What the back end holds now: a locked source is sent back unchanged,
    // whatever the form posted.
    {
        TiXmlDocument document;
        std::string status;
        std::vector<std::string> warnings;
        // A request of its own, made as a GET and without a form handler: this exchange just
        // reads, and what it writes to its request's output doesn't mix with the browser's answer.
        http_kit::Request probe;
        probe.method = "GET";
        TiXmlElement* first = process_backend_request(probe, document, request_text("get_preferences"), status, warnings);
        for (TiXmlElement* e = first; e; e = e->NextSiblingElement())
            if (e->ValueStr() == "preferences") parse_preferences(e, current);
    }
    std::string posted;
    // Starts from the stored values, so a field the form didn't post keeps its setting.
    int sourceType = current.sourceType;
    std::string mirror = current.mirror.value, sourcePath = current.sourcePath.value;
    if (!current.locked) {
        if (request.form().get("srctype", posted, 1024))
            sourceType = posted == "mirror" ? 1 : posted == "local" ? 2 : 0;
        // This call just finds out whether the field was posted; the value is read again with the
        // length check. A field posted empty therefore clears the mirror, while an absent one
        // keeps it. The length is checked before trimming, so outer blanks count towards the 1023
        // characters.
        if (request.form().get("mirror_url", posted, static_cast<std::size_t>(-1)))
            mirror = trim_copy(form_field_whole(request, "mirror_url", 1024));
        if (request.form().get("source_path", posted, static_cast<std::size_t>(-1)))
            sourcePath = trim_copy(form_field_whole(request, "source_path", 1024));
    } else if (request.form().get("srctype", posted, 1024) ||
               request.form().get("mirror_url", posted, 1024)) {
        Log::Record(1, true) << "Warning: the source settings are locked; the posted source is not taken";
    }
    std::string locale = form_field(request, "login_locale", 1024);
    // No language chosen: the language stays as it is.
    if (!locale.empty() && locale_base(locale) != locale_base(Messages::localeName())) request_set_locale(locale);

    TiXmlDocument document;
    TiXmlElement* root = new_request(document, "set_preferences");
    auto* preferences = new TiXmlElement("preferences");
    root->LinkEndChild(preferences);
    auto* source = new TiXmlElement("source");
    // The reverse of the mapping in parse_preferences: 0, 1 and 2 must mean the same in both, or
    // saving would change the source type.
    source->SetAttribute("type", sourceType == 0 ? "quarn" : sourceType == 1 ? "mirror" : "local");
    auto* m = new TiXmlElement("mirror");
    m->SetAttribute("src", mirror);
    source->LinkEndChild(m);
    auto* s = new TiXmlElement("source");
    s->SetAttribute("path", sourcePath);
    source->LinkEndChild(s);
    auto* t = new TiXmlElement("target");
    // The lock covers the source type, the mirror and the source path. The target and the proxy
    // are taken from the form in any case, and an absent field is sent as an empty value.
    t->SetAttribute("path", trim_copy(form_field_whole(request, "target_path", 1024)));
    source->LinkEndChild(t);
    preferences->LinkEndChild(source);
    auto* proxy = new TiXmlElement("proxy");
    proxy->SetAttribute("use", form_field(request, "use_proxy", 1024) == "true" ? "true" : "false");
    proxy->SetAttribute("host", trim_copy(form_field_whole(request, "proxy_host", 1024)));
    proxy->SetAttribute("port", form_field_whole(request, "proxy_port", 1024));
    auto* auth = new TiXmlElement("auth");
    auth->SetAttribute("use", form_field(request, "proxy_auth", 1024) == "true" ? "true" : "false");
    // User and password go out untrimmed, since blanks can belong to them.
    auth->SetAttribute("user", form_field_whole(request, "proxy_user", 1024));
    auth->SetAttribute("password", form_field_whole(request, "proxy_pwd", 1024));
    proxy->LinkEndChild(auth);
    preferences->LinkEndChild(proxy);
    answer = backend_request(print_request(document));
}

// Shows the form from the exchange's answer. After an error there is no preferences element: the
// fields show the defaults, the submit button is disabled, and the error's text appears through
// render_messages.
void page_preferences(http_kit::Request& request) {
    if (!check_access(request)) return;
    Exchange x;
    x.run(request, request_text("get_preferences"), form_preferences);
    if (x.answered(request)) return;
    PageVars vars;
    set_common_vars(vars);
    PreferencesForm form;
    TiXmlElement* preferences = x.find("preferences");
    if (preferences) parse_preferences(preferences, form);
    const char* types[] = {"source_type_official_selected", "source_type_mirror_selected", "source_type_local_selected"};
    // The order of types follows the numbers of sourceType, so at most one entry is selected: 2
    // gives "", "", "selected".
    for (int i = 0; i < 3; ++i) vars[types[i]] = form.sourceType == i ? "selected" : "";
    vars["submit_disabled"] = preferences ? "" : "disabled";
    vars["show_validation_warning"] = form.allValid ? "no" : "yes";
    vars["language_selector"] = make_language_selector(false, Messages::localeName());
    vars["source_controls_disabled"] = form.locked ? "disabled" : "";
    // Sets the three variables of one input together. An error of a single blank still marks the
    // label and writes the message box, with no visible text.
    auto field = [&](const char* name, const char* status, const char* message, const Field& f) {
        vars[name] = A(f.value);
        vars[status] = f.error.empty() ? "label" : "label form-error";
        vars[message] = f.error.empty() ? "" : "<div class=\"form-error-description\">" + H(f.error) + "</div>\n";
    };
    field("mirror_url", "mirror_url_status", "mirror_url_errmsg", form.mirror);
    field("source_path", "source_path_status", "source_path_errmsg", form.sourcePath);
    field("target_path", "target_path_status", "target_path_errmsg", form.target);
    vars["use_proxy"] = form.useProxy ? "checked" : "";
    vars["proxy_host"] = A(form.proxyHost);
    vars["proxy_port"] = A(form.proxyPort);
    // The proxy's verdict belongs to host and port together, so it doesn't fit the one-value
    // helper above; the same holds for user and password below.
    vars["proxy_status"] = form.proxy.error.empty() ? "label" : "label form-error";
    vars["proxy_errmsg"] = form.proxy.error.empty() ? "" : "<div class=\"form-error-description\">" + H(form.proxy.error) + "</div>\n";
    vars["proxy_auth"] = form.proxyAuth ? "checked" : "";
    vars["proxy_user"] = A(form.proxyUser);
    vars["proxy_pwd"] = A(shown_password(form.proxyPassword));
    vars["proxy_auth_status"] = form.auth.error.empty() ? "label" : "label form-error";
    vars["proxy_auth_errmsg"] = form.auth.error.empty() ? "" : "<div class=\"form-error-description\">" + H(form.auth.error) + "</div>\n";
    vars["csrf_token"] = A(get_csrf_token());
    render_messages(vars, x.warnings, x.errorText);
    send_page(request, "preferences", vars);
}

}  // namespace

// The handler is local to this file, so this function is how the page gets onto a server.
void register_preferences_page(http_kit::Server& server) { add_page(server, "/preferences.html", page_preferences); }

}  // namespace web
