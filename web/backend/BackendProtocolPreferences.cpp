// The preferences page: the package source, the download directory and the
// proxy.

#include "web/backend/BackendProtocol.h"

#include <sstream>

#include "common/strutil.h"
#include "driver/Options.h"
#include "sources/SourceUrl.h"

namespace {

// Collects a verdict and, when destroyed, appends it to the element as its
// last child "error".
class ErrorElementStream {
public:
    explicit ErrorElementStream(TiXmlElement* element) : element_(element) {}
    // Used as a temporary, the object dies at the end of its statement, and that is when the
    // "error" child appears. The element must still exist then.
    ~ErrorElementStream() {
        TiXmlElement* verdict = new TiXmlElement("error");
        appendText(verdict, text_.str());
        element_->LinkEndChild(verdict);
    }
    // A copy would append a second "error" when it is destroyed.
    ErrorElementStream(const ErrorElementStream&) = delete;
    ErrorElementStream& operator=(const ErrorElementStream&) = delete;
    template <class T>
    ErrorElementStream& operator<<(const T& value) {
        text_ << value;
        return *this;
    }

private:
    TiXmlElement* element_;
    std::ostringstream text_;
};

}  // namespace

// Writes the form that parsePreferences reads back, so element and attribute names must agree in
// both. The source is compared with the default first, then tested for a local path, and anything
// else counts as a mirror. A path "/pkg" that is not the default gives type "local" with a child
// "source" and its "path"; a remote address gives type "mirror" with a child "mirror" and its
// "src".
void BackendProtocol::sendPreferences(const std::string& source, bool locked, const std::string& targetDir,
                                      const Downloader::Proxy& proxy) {
    TiXmlElement* preferences = new TiXmlElement("preferences");
    TiXmlElement* sourceElement = new TiXmlElement("source");
    if (source == Options::defaultSourceUrl) {
        sourceElement->SetAttribute("type", "quarn");
    } else if (isLocalPath(source)) {
        sourceElement->SetAttribute("type", "local");
    } else {
        sourceElement->SetAttribute("type", "mirror");
    }
    if (locked) sourceElement->SetAttribute("locked", "true");
    // The default source is told by its type alone, and its address is not sent.
    if (source != Options::defaultSourceUrl) {
        const bool local = isLocalPath(source);
        TiXmlElement* where = new TiXmlElement(local ? "source" : "mirror");
        where->SetAttribute(local ? "path" : "src", source);
        sourceElement->LinkEndChild(where);
    }
    // The download directory sits inside "source", and parsePreferences looks for it there.
    TiXmlElement* target = new TiXmlElement("target");
    target->SetAttribute("path", targetDir);
    sourceElement->LinkEndChild(target);
    preferences->LinkEndChild(sourceElement);

    TiXmlElement* proxyElement = new TiXmlElement("proxy");
    // An empty host means that no proxy is used. In that case no login is sent either, even if a
    // user name is stored.
    if (!proxy.host.empty()) {
        proxyElement->SetAttribute("use", "true");
        proxyElement->SetAttribute("host", proxy.host);
        proxyElement->SetAttribute("port", proxy.port);
        if (!proxy.user.empty()) {
            TiXmlElement* auth = new TiXmlElement("auth");
            auth->SetAttribute("use", "true");
            auth->SetAttribute("user", proxy.user);
            // The password stays here; the page shows that one is stored.
            auth->SetAttribute("password", proxy.password.empty() ? "" : kPasswordMask);
            proxyElement->LinkEndChild(auth);
        }
    } else {
        proxyElement->SetAttribute("use", "false");
    }
    preferences->LinkEndChild(proxyElement);
    replyRoot().element->LinkEndChild(preferences);
}

// Reads the sections one after the other and writes straight into preferences. A section that is
// absent leaves its fields as they were. When false is returned, the reply holds the form with its
// verdicts, but the fields read without an error have already been changed.
bool BackendProtocol::parsePreferences(WebPreferences& preferences, const tinybind::ElementRef& element,
                                       bool sourceLocked) {
    int errors = 0;
    // Runs one reader on one section and turns an XML error into a verdict on that section, so
    // that the remaining sections are still read and all their errors show up together.
    const auto section = [&](const char* name, auto read) {
        tinybind::ElementRef part = element;
        tinybind::child(part, name);
        if (!part) return;
        try {
            read(part);
        } catch (const tinybind::err& e) {
            // The verdict is added to the received element itself; the copy made at the end
            // carries it into the reply.
            ErrorElementStream(part.element) << "XML error: " << e.text;
            ++errors;
        }
    };

    section("source", [&](const tinybind::ElementRef& source) {
        const std::string type = tinybind::attribute(source, "type");
        // Starts with the present source. An empty or unknown type clears known, and the stored
        // source then stays.
        std::string chosen = preferences.source;
        bool known = true;
        if (type == "quarn") {
            chosen = Options::defaultSourceUrl;
        } else if (type == "mirror") {
            chosen = tinybind::attribute(tinybind::firstChild(source, "mirror"), "src");
        } else if (type == "local") {
            chosen = tinybind::attribute(tinybind::firstChild(source, "source"), "path");
        } else if (type.empty()) {
            ErrorElementStream(source.element) << "Attribute 'type' is empty";
            ++errors;
            known = false;
        } else {
            ErrorElementStream(source.element) << "Invalid source type: " << type;
            ++errors;
            known = false;
        }
        if (known) {
            // A form that returns the locked source unchanged is accepted; just a different one
            // counts as an error. With "/a" locked, "/a" passes and "/b" is refused.
            if (sourceLocked && chosen != preferences.source) {
                ErrorElementStream(source.element)
                    << "The package source was set when the installer was started and cannot be changed here";
                ++errors;
            } else {
                preferences.source = chosen;
            }
        }
        // Read whatever became of the type, so a refused source does not keep a new directory from
        // being taken over.
        preferences.targetDir = tinybind::attribute(tinybind::firstChild(source, "target"), "path");
    });

    // Any value of "use" other than "true" or "false" leaves host and port alone and still goes on
    // to the login.
    section("proxy", [&](const tinybind::ElementRef& proxy) {
        const std::string use = tinybind::attribute(proxy, "use");
        if (use == "true") {
            preferences.proxy.host = tinybind::attribute(proxy, "host");
            preferences.proxy.port = to_int(tinybind::attribute(proxy, "port"));
        } else if (use == "false") {
            // Switching the proxy off takes its login with it.
            preferences.proxy.host.clear();
            preferences.proxy.user.clear();
            preferences.proxy.password.clear();
            // Without this return an "auth" element still in the form could bring back the login
            // just cleared.
            return;
        }
        tinybind::ElementRef auth = proxy;
        tinybind::child(auth, "auth");
        // No "auth" element means no statement about the login, so the stored user and password
        // stay.
        if (!auth) return;
        const std::string authUse = tinybind::attribute(auth, "use");
        if (authUse == "true") {
            preferences.proxy.user = tinybind::attribute(auth, "user");
            // The mask we sent stands for the stored password.
            const std::string password = tinybind::attribute(auth, "password");
            // A password field that comes back untouched holds the mask and changes nothing. Any
            // other text replaces the stored password, and an empty field empties it.
            if (password != kPasswordMask) preferences.proxy.password = password;
        } else if (authUse == "false") {
            preferences.proxy.user.clear();
            preferences.proxy.password.clear();
        }
    });

    // The fields differ in what happens when their input is not chosen: the tarball is emptied
    // unless "use" is "custom", while cvsupFrom keeps its old value unless its own "use" is
    // "true".
    section("ports", [&](const tinybind::ElementRef& ports) {
        preferences.portsUse = tinybind::attribute(ports, "use");
        preferences.portsTarball = preferences.portsUse == "custom"
                                       ? tinybind::attribute(tinybind::firstChild(ports, "tarball"), "src")
                                       : std::string();
        const tinybind::ElementRef cvsup = tinybind::firstChild(ports, "cvsup");
        if (tinybind::attribute(cvsup, "use") == "true") preferences.cvsupFrom = tinybind::attribute(cvsup, "from");
        preferences.masterSiteOverride = tinybind::textOf(tinybind::firstChild(ports, "master_site_override"), true);
        preferences.portsTarget = tinybind::attribute(tinybind::firstChild(ports, "target"), "path");
    });

    if (errors == 0) return true;
    setStatus("bad_values");
    // Clone copies the element with all its children, so it has to come after the sections have
    // added their verdicts. Masking the password then alters the copy and not the received form.
    TiXmlNode* echo = element.element->Clone();
    // The echo shows the verdicts; a password typed into the form stays here.
    if (TiXmlElement* proxy = echo->FirstChildElement("proxy"))
        for (TiXmlElement* auth = proxy->FirstChildElement("auth"); auth; auth = auth->NextSiblingElement("auth"))
            if (auth->Attribute("password") && *auth->Attribute("password"))
                auth->SetAttribute("password", kPasswordMask);
    replyRoot().element->LinkEndChild(echo);
    return false;
}
