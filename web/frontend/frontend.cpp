/*
 * Sets up the process for the web front end, registers the pages and runs the server loop; it also
 * holds the handlers for the root address, the product icons and the progress feed. run_web_server
 * prepares signals, the secret, XML parsing and messages before it creates the server, then
 * registers the pages and polls until told to stop. Pages registered through add_page share one
 * error barrier, so a handler may throw and the request is still logged and ended. The icon and
 * progress handlers go through process_backend_request and must then check whether it has already
 * written an answer.
 */
#include "web/frontend/frontend.h"

#include "common/Log.h"
#include "common/Messages.h"
#include "common/base64.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "web/frontend/access.h"
#include "web/frontend/assets.h"
#include "web/frontend/exchange.h"
#include "web/frontend/heap_state.h"
#include "web/frontend/pages.h"
#include "web/frontend/responses.h"

#include <tinyxml.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace web {

// Reaps finished children and discards their exit status, so a child collected here can no longer
// be waited for elsewhere. errno is restored because the handler may interrupt code that is about
// to read it, and the last waitpid may change it.
void on_sigchld(int signal) {
    if (signal != SIGCHLD) return;
    int saved = errno;
    // Several children that end close together may raise a single signal, hence the loop. WNOHANG
    // keeps it from blocking while other children still run.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved;
}

// The handler and its address are captured by value, since the lambda is used after this call has
// returned. An exception of a type not caught below would pass through to the server.
void add_page(http_kit::Server& server, const std::string& uri, std::function<void(http_kit::Request&)> handler) {
    server.handle(uri, [uri, handler](http_kit::Request& request) {
        std::string failure;
        try {
            handler(request);
            return;
        } catch (const error& e) {
            failure = e.text();
        } catch (const tinybind::err& e) {
            failure = e.text;
        } catch (const std::exception& e) {
            failure = e.what();
        }
        Log::Record(0, true) << "ERROR: the page " << uri << " failed: " << failure;
        // Only a page that wrote nothing yet can still be answered.
        if (request.output().empty()) send_error_page(request, failure);
        // Set for a partly written page too, so that its request ends rather than waiting for more
        // output.
        request.flags |= http_kit::endOfOutput;
    });
}

void page_root(http_kit::Request& request) {
    if (!check_access(request)) return;
    redirect_to_current_page(request);
}

namespace {

void send_default_icon(http_kit::Request& request, bool enabled) {
    // Both paths must stay among the embedded files, as the result is used directly.
    const EmbeddedFile* icon = find_embedded(enabled ? "/images/icon_default_product.png"
                                                     : "/images/icon_default_product_disabled.png");
    send_embedded(request, icon->type, icon->data, icon->size);
}

}  // namespace

void page_product_icon(http_kit::Request& request, bool enabled) {
    // The icon makes the back end download: only for a logged-in browser.
    if (!check_access(request)) return;
    std::string product;
    if (!request.hasQuery || !request.query().get("prod_id", product, 1024) || product.empty()) {
        send_default_icon(request, enabled);
        return;
    }
    // Stays empty when the exchange throws, the status is anything but "ok" or there is no
    // element; the default icon is then sent, so these failures never reach the error page.
    std::string bytes;
    try {
        TiXmlDocument document;
        std::string status;
        std::vector<std::string> warnings;
        TiXmlElement* element = process_backend_request(
            request, document,
            request_text("get_product_icon", {{"prod_id", product}, {"enabled", enabled ? "true" : "false"}}), status,
            warnings);
        if (!request.output().empty()) return;  // the exchange answered the browser itself
        if (element && status == "ok") bytes = base64_decode(element_text(element));
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
    if (bytes.empty())
        send_default_icon(request, enabled);
    else
        send_png(request, bytes.data(), bytes.size());
}

// Returns the text with its surrounding quotes. Besides what JSON requires, the characters that
// open markup or entities in HTML are written as escapes.
std::string json_string(const std::string& text) {
    std::string out = "\"";
    // The unsigned type matters: as negative values, bytes from 0x80 up would pass the test for
    // control characters below. As it is they are copied unchanged, which keeps UTF-8 text whole.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<': out += "\\u003c"; break;
        case '>': out += "\\u003e"; break;
        case '&': out += "\\u0026"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Tells whether the text can be put into JSON as it stands: quoted, with no bare quote or control
// character inside and only known escapes. The length test comes first because a lone quote is
// both front and back.
bool is_json_string(const std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == '"') return false;
        if (c != '\\') continue;
        if (i + 2 >= text.size()) return false;  // the escape would take the closing quote
        char e = text[++i];
        if (e == 'u') {
            if (i + 4 > text.size() - 2) return false;
            for (int k = 1; k <= 4; ++k)
                if (!std::isxdigit(static_cast<unsigned char>(text[i + k]))) return false;
            // Skips the four digits; the loop's own step then moves past the last one.
            i += 4;
        } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
            return false;
        }
    }
    return true;
}

namespace {

// Gives one JSON object, or an empty string when the product has no id, no child elements, or no
// status in its last progress element. The caller leaves empty results out.
std::string product_progress(const TiXmlElement* product) {
    const char* id = product->Attribute("id");
    if (!id || !product->FirstChildElement()) return std::string();
    const char* status = nullptr;
    const char* percentage = nullptr;
    // The last progress element wins. Both values are overwritten each time, so a percentage from
    // an earlier element is never paired with a later status.
    for (const TiXmlElement* p = product->FirstChildElement("progress"); p; p = p->NextSiblingElement("progress")) {
        status = p->Attribute("status");
        percentage = p->Attribute("percentage");
    }
    if (!status) return std::string();
    std::string out = "{ \"prodId\": " + json_string(id) + ", \"status\": " + json_string(status);
    if (percentage) out += ", \"percentage\": " + json_string(percentage);
    return out + "}";
}

std::string console_output(const TiXmlElement* console) {
    for (const TiXmlNode* node = console->FirstChild(); node; node = node->NextSibling()) {
        if (!node->ToText()) continue;
        // The back end sends the text quoted and escaped already; anything
        // else is quoted here, so that the feed stays JSON.
        const std::string& text = node->ValueStr();
        // Quoting an already quoted text again would double its escapes, and the browser would
        // show a backslash and an n where a line break belongs.
        return "{ \"output\": " + (is_json_string(text) ? text : json_string(text)) + "}";
    }
    return std::string();
}

}  // namespace

// Answers with an array of arrays, one inner array for each products or console element, in the
// order of the answer. One product followed by console text gives two arrays of one object each.
// An exchange that throws one of the errors caught below gives "[]" with status 200, not an error
// page.
void page_progress_json(http_kit::Request& request) {
    if (!check_access(request)) return;
    TiXmlDocument document;
    std::string status;
    std::vector<std::string> warnings;
    TiXmlElement* first = nullptr;
    try {
        first = process_backend_request(request, document, request_text("get_progress_delta"), status, warnings);
    } catch (const error&) {
        first = nullptr;
    } catch (const tinybind::err&) {
        first = nullptr;
    }
    // A redirect has answered the browser: nothing may follow it.
    if (!request.output().empty()) return;
    std::vector<std::string> arrays;
    for (const TiXmlElement* e = first; e; e = e->NextSiblingElement()) {
        std::vector<std::string> objects;
        if (e->ValueStr() == "products") {
            for (const TiXmlElement* p = e->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
                std::string object = product_progress(p);
                if (!object.empty()) objects.push_back(object);
            }
        } else if (e->ValueStr() == "console") {
            std::string object = console_output(e);
            if (!object.empty()) objects.push_back(object);
        } else {
            // Other elements, such as warnings, add no array; a products element without usable
            // progress still adds an empty one.
            continue;
        }
        std::string array = "[";
        // The separator goes before every object but the first, as JSON allows no trailing comma.
        for (std::size_t i = 0; i < objects.size(); ++i) array += (i ? ", " : "") + objects[i];
        arrays.push_back(array + "]");
    }
    request.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nPragma: No-cache\r\n"
                  "Cache-Control: post-check=0, pre-check=0, no-store, no-cache, must-revalidate, post-check=0, "
                  "pre-check=0\r\n\r\n");
    std::string body = "[";
    for (std::size_t i = 0; i < arrays.size(); ++i) body += (i ? ", " : "") + arrays[i];
    request.write(body + "]");
    request.flags |= http_kit::endOfOutput;
}

void register_web_pages(http_kit::Server& server) {
    add_page(server, "/", page_root);
    register_wizard_pages(server);
    add_page(server, "/percentage.html", page_progress_json);
    add_page(server, "/get_enabled_product_icon", [](http_kit::Request& r) { page_product_icon(r, true); });
    add_page(server, "/get_disabled_product_icon", [](http_kit::Request& r) { page_product_icon(r, false); });
    register_web_assets(server);
}

// Runs until *stop becomes nonzero, or without end when stop is null. The flag is read between
// polls, so a stop takes effect once the current poll returns.
int run_web_server(int port, const std::string& certificate, volatile char* stop) {
    heap_state::fix();
    // Writing to a connection the other side has closed then fails with EPIPE instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = on_sigchld;
    // SA_RESTART lets restartable system calls resume after a child's end, and SA_NOCLDSTOP leaves
    // out signals for children that are merely stopped.
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    sigaction(SIGCHLD, &action, nullptr);
    load_web_secret();
    // Logs and console output keep their line breaks.
    TiXmlBase::SetCondenseWhiteSpace(false);
    // The message catalog is made current before the server's threads start:
    // made on first use, it reads the environment's locale (and may set
    // LC_ALL), which the first requests of two threads would do at once.
    Messages::localeName();
    std::unique_ptr<http_kit::Server> server;
    try {
        server.reset(new http_kit::Server(port, certificate));
    } catch (const http_kit::StartFailure& e) {
        std::fprintf(stderr, "mordival: %s\n", e.what());
        std::fflush(stderr);
        // Standard error may lead nowhere (a service-mode instance's does):
        // the log says why the front end ended too.
        Log::Record(1, true) << "Error: the web front end did not start: " << e.what();
        // _exit skips static destructors and exit handlers and does not flush stdio, which is why
        // standard error is flushed by hand above.
        _exit(1);
    }
    // Pages, gate and body bound are all in place before the first poll.
    register_web_pages(*server);
    server->set_gate(answer_before_login);
    server->set_body_bound(body_bound);
    while (!stop || !*stop) server->poll(1000);
    server.reset();
    return 0;
}

}  // namespace web
