// The summary and log pages, the examination page, and the clear and cancel
// commands.

#include "common/Messages.h"
#include "common/error.h"
#include "common/Opsys.h"
#include "common/tinybind.h"
#include "packages/Version.h"
#include "web/frontend/access.h"
#include "web/frontend/page_support.h"
#include "web/frontend/frontend.h"
#include "web/frontend/pages.h"
#include "web/frontend/responses.h"


#include <cstdlib>
#include <memory>
#include <sstream>

namespace web {

namespace {

// Bits, so that the rows of the summary can be joined into one flags value: an operation is linked
// as soon as one product offers it. For example, 5 means install and add.
enum Operations { op_install = 1, op_update = 2, op_add = 4, op_remove = 8 };

// When building or comparing the Version objects throws error, the plain strings are compared
// instead, character by character: there "10" sorts below "9".
bool greater_version(const std::string& a, const std::string& b) {
    try {
        return version_greater(Version(a), Version(b));
    } catch (const error&) {
        return a > b;
    }
}

// Falls back as greater_version does; in that case just identical strings count as equal.
bool equal_version(const std::string& a, const std::string& b) {
    try {
        return version_equal(Version(a), Version(b));
    } catch (const error&) {
        return a == b;
    }
}

// The highest release found so far for one kind of offer. The known flag tells "none found" from a
// release whose version text is empty.
struct Offer {
    bool known = false;
    std::string version;
    std::string details;
};

std::string http_link(const std::string& address, const std::string& text, bool leadingBlank) {
    // Only web addresses become links; anything else is shown as text.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return std::string();
    return std::string(leadingBlank ? " " : "") + "<a href=\"" + A(address) + "\" target=\"_blank\" rel=\"noopener\">" +
           H(text) + "</a>";
}

// Works in two passes: first it scans the releases for the best upgrade, the best update and the
// operations, then it writes the row. Both out and flags are added to, never reset, because the
// caller shares them among all products.
void render_product_row(const TiXmlElement* product, std::string& out, int& flags) {
    std::string name = attribute_text(product, "name");
    if (!product->Attribute("name")) return;
    std::string id = attribute_text(product, "id");
    // The presence of the attribute decides, not its text: an empty current_version still counts
    // as installed.
    bool installed = product->Attribute("current_version") != nullptr;
    std::string current = attribute_text(product, "current_version");
    std::string site;
    Offer upgrade, update;
    bool installedUpdate = false;
    for (const TiXmlElement* child = product->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "product_site") {
            site = attribute_text(child, "src");
            continue;
        }
        if (child->ValueStr() != "releases") continue;
        for (const TiXmlElement* r = child->FirstChildElement("release"); r; r = r->NextSiblingElement("release")) {
            // One release without an id, action or version leaves the product without a row. Bits
            // that its earlier releases set stay in flags.
            if (!r->Attribute("id") || !r->Attribute("action") || !r->Attribute("version")) return;
            std::string action = attribute_text(r, "action");
            std::string version = attribute_text(r, "version");
            bool installedRelease = false;
            if (action == "upgrade") {
                flags |= op_install;
                // Keeps the highest version whatever the order: of 2, 3 and 1 the 3 stays. Among
                // equal versions the first one stays, with its details link.
                if (!upgrade.known || greater_version(version, upgrade.version))
                    upgrade = {true, version, attribute_text(r, "details_url")};
            } else if (action == "update") {
                flags |= op_update;
                // An update for the very version installed is no newer version to offer. It sets
                // installedUpdate, which has a note of its own below, and lets the component
                // checks run for this release.
                if (installed && equal_version(version, current)) {
                    installedUpdate = true;
                    installedRelease = true;
                } else if (!update.known || greater_version(version, update.version)) {
                    update = {true, version, attribute_text(r, "details_url")};
                }
            } else if (action == "up2date") {
                installedRelease = installed && equal_version(version, current);
            }
            // Adding and removing components makes sense just for the release that is on the
            // machine, so other releases don't touch these two bits.
            if (installedRelease) {
                // atoi gives 0 for text that doesn't start with a number, so such a count offers
                // nothing to add.
                if (std::atoi(attribute_text(r, "num_of_not_installed_components").c_str()) > 0) flags |= op_add;
                if (attribute_text(r, "uninstall_support") == "true") flags |= op_remove;
            }
        }
    }
    out += "<tr>\n          <th>";
    // A product that isn't installed can be installed even when none of its releases is marked as
    // an upgrade.
    if (!installed) flags |= op_install;
    out += installed ? "<div class=\"product\"" : "<div class=\"product disabled\"";
    // The id is encoded for the URL first and for the attribute second, because the browser undoes
    // them in the opposite order.
    out += std::string(" style=\"background-image: url('") +
           (installed ? "/get_enabled_product_icon?prod_id=" : "/get_disabled_product_icon?prod_id=") + A(U(id)) +
           "');\">" + H(name);
    if (installed)
        out += " <span>v. " + H(current);
    else
        out += " <span class=\"status\">" + H(Messages::get("web_product_not_installed"));
    out += "</span></div></th>\n          <td>";
    // One heading serves both offers, so it is written once and the offers follow it; a line break
    // goes between them only when both exist.
    bool note = upgrade.known || update.known;
    if (note) out += "<span class=\"note\">" + H(Messages::get("web_product_upgrade_avail")) + "</span>";
    auto offer = [&](const Offer& o) {
        out += " <span>v. " + H(o.version);
        if (!o.details.empty()) out += http_link(o.details, Messages::get("web_prodversion_details"), true);
        out += "</span>";
    };
    if (upgrade.known) offer(upgrade);
    if (update.known) {
        if (upgrade.known) out += "<br />";
        offer(update);
    }
    // Independent of the offers above: a product can have a newer version and also an update for
    // the installed one. The break keeps the two notes on separate lines.
    if (installedUpdate) {
        if (note) out += "<br />";
        out += "<span class=\"note\">" + H(Messages::get("web_product_update_avail")) + "</span>";
    }
    if (!installed && !site.empty()) out += http_link(site, Messages::get("web_product_details"), false);
    out += "</td>\n        </tr>";
}

// The installer's own notices below carry markup of ours in their catalog
// texts (line breaks, a link to the preferences): they go in as markup.
std::string selfupgrade_refresh() {
    // The first text goes in as markup, while the link's text and the closing text are escaped: a
    // tag in either of those would be shown literally.
    return "<p style=\"text-align: center;\">" + Messages::get("web_selfupgrade_autorefresh1") + "<a href=\"/\">" +
           H(Messages::get("web_selfupgrade_autorefresh2")) + "</a>" +
           H(Messages::get("web_selfupgrade_autorefresh3")) + "</p>\n";
}

// Asks for the releases and lets the status pick the content: a self-upgrade notice, a connection
// notice, or the product table with a fallback when it is empty. In the first two cases, and after
// an error, flags stays 0, so the three operations are shown as disabled. The error's text reaches
// the page through render_messages.
void page_summary(http_kit::Request& request) {
    if (!check_access(request)) return;
    WebSession* session = current_session();
    // Without a session the request still goes out, with an empty session_id.
    std::string sessionId = session ? SessionTable::id_of(*session) : std::string();
    Exchange x;
    x.run(request, request_text("get_releases_list", {{"session_id", sessionId}}));
    if (x.answered(request)) return;
    PageVars vars;
    // Notices that are already markup are collected here, apart from the warnings and the error
    // text, which render_messages takes.
    std::vector<std::string> own;
    bool selfUpgrade = x.status == "prepare_self_upgrade" || x.status == "start_self_upgrade";
    if (selfUpgrade) {
        own.push_back("<h2 style=\"margin-top: 10%; margin-bottom: 10%; text-align: center;\">" +
                      H(Messages::get(x.status == "prepare_self_upgrade" ? "web_selfupgrade_prepare"
                                                                         : "web_selfupgrade_ready")) +
                      "</h2>" + selfupgrade_refresh());
        // The browser loads the page again after 5 seconds, so it follows the self-upgrade from
        // "prepare" to "ready" without a click.
        vars["meta_refresh"] = "<meta http-equiv=\"refresh\" content=\"5\">";
    }
    set_common_vars(vars);
    int flags = 0;
    std::string table;
    if (x.status == "no_connect") {
        own.push_back("<div class=\"msg-warning\">" + H(Messages::get("web_warn_server")) + "<br /><a href=\"#\">" +
                      H(Messages::get("web_try_reconnect")) + "</a> " + H(Messages::get("web_warn_server_or")) +
                      " <a href=\"preferences.html\">" + H(Messages::get("web_check_settings")) + "</a>" +
                      H(Messages::get("web_warn_server_end")) + "</div>\n");
    } else if (!x.failed && !selfUpgrade) {
        if (TiXmlElement* products = x.find("products"))
            for (const TiXmlElement* p = products->FirstChildElement("product"); p;
                 p = p->NextSiblingElement("product"))
                render_product_row(p, table, flags);
        // The test is on the rendered rows, not on the products element: it is also empty when
        // render_product_row wrote no row for any product.
        if (!table.empty()) {
            vars["web_products_summary"] = H(Messages::get("web_products_summary"));
        } else {
            std::ostringstream os;
            Opsys::instance().describe(os);
            // Our markup; the system's description is text.
            std::string text = Messages::get("web_releases_no_avail");
            // Just the first "%s" is replaced, and the description is escaped before it enters the
            // markup. A catalog text without "%s" is used as it stands.
            std::size_t at = text.find("%s");
            if (at != std::string::npos) text.replace(at, 2, H(os.str()));
            own.push_back(text);
        }
    }
    if (flags & op_install) {
        vars["iu_product_link"] = "<a href=\"iup.html\">";
        vars["iu_operation_link_end"] = "</a>";
    } else {
        vars["iu_operation_status"] = " disabled";
    }
    // Either bit opens the component page, and removal alone changes the wording: flags 4 gives
    // the link with the "add" texts, flags 8 or 12 the link with the "add and remove" texts.
    if (flags & (op_add | op_remove)) {
        vars["a_component_link"] = "<a href=\"add_components.html\">";
        vars["ac_operation_link_end"] = "</a>";
    } else {
        vars["ac_operation_status"] = " disabled";
    }
    bool remove = flags & op_remove;
    vars["web_add_remove_components"] = H(Messages::get(remove ? "web_add_remove_components" : "web_add_components"));
    vars["web_add_remove_components_rem"] =
        H(Messages::get(remove ? "web_add_remove_components_rem" : "web_add_components_rem"));
    if (flags & op_update) {
        vars["u_component_link"] = "<a href=\"update_components.html\">";
        vars["uc_operation_link_end"] = "</a>";
    } else {
        vars["uc_operation_status"] = " disabled";
    }
    vars["products_summary"] = table;
    vars["csrf_token"] = A(get_csrf_token());
    render_messages(vars, x.warnings, x.errorText);
    // The page's own notices are our markup; they follow the escaped boxes.
    for (const std::string& notice : own) vars["error_message"] += "\t<div class=\"msg-warning\">" + notice + "\t</div>\n";
    send_page(request, "summary", vars);
}

// Sends the log as a download instead of a page. An error is sent as plain text, so no template is
// involved in either case.
void page_log(http_kit::Request& request) {
    if (!check_access(request)) return;
    Exchange x;
    x.run(request, request_text("get_log", {{"size", "1000000"}}));
    if (x.failed) {
        send_text(request, x.errorText.data(), x.errorText.size());
        return;
    }
    if (x.answered(request)) return;
    if (TiXmlElement* log = x.find("log")) {
        // Nodes that aren't text, such as comments, are skipped. The first text node is taken as
        // the log and the loop ends there, so the header block is written at most once.
        for (const TiXmlNode* node = log->FirstChild(); node; node = node->NextSibling()) {
            if (!node->ToText()) continue;
            request.write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                          "Content-Disposition: attachment; filename=zorvandel-installation-log.txt\r\n"
                          "X-Content-Type-Options: nosniff\r\n\r\n");
            send_bytes(request, node->ValueStr().data(), node->ValueStr().size());
            break;
        }
    }
    request.flags |= http_kit::endOfOutput;
}

// The form handler that page_examine hands to its exchange. Any value but "true", an absent field
// included, is sent as "false", so warnings are ignored only on an explicit yes.
void form_examine(http_kit::Request& request, std::string& answer) {
    bool ignore = form_field(request, "strong_yes", 1024) == "true";
    TiXmlDocument document;
    TiXmlElement* root = new_request(document, "set_pre_examine");
    auto* examine = new TiXmlElement("examine");
    examine->SetAttribute("ignore", ignore ? "true" : "false");
    root->LinkEndChild(examine);
    answer = backend_request(print_request(document));
}

void page_examine(http_kit::Request& request) {
    if (!check_access(request)) return;
    Exchange x;
    x.run(request, request_text("get_pre_examine"), form_examine);
    if (x.answered(request)) return;
    PageVars vars;
    render_messages(vars, x.warnings, x.errorText);
    set_common_vars(vars);
    std::string answer = "          <div class=\"msg-warning\">\n";
    // Looks in the first top-level element, whatever its name. After an error first is null, and
    // the box below is rendered empty.
    TiXmlElement* warnings = x.first ? x.first->FirstChildElement("warnings") : nullptr;
    if (warnings) {
        for (const TiXmlElement* w = warnings->FirstChildElement("warning"); w; w = w->NextSiblingElement("warning")) {
            answer += "            <div class=\"warning-name\">" + H(attribute_text(w, "name")) + "</div>\n";
            // The text is turned into HTML before the links are added: in the opposite order the
            // link tags themselves would be escaped.
            std::string details = linkify_urls(text_to_html(element_text(w->FirstChildElement("error"))));
            if (!details.empty()) answer += "            <div>" + details + "</div>\n";
        }
    }
    answer += "          </div>\n";
    vars["examine_answer"] = answer;
    // With this status the page asks for the checkbox: the label is marked as an error and the
    // message appears. With any other status must_checked_errmsg isn't set here.
    bool warning = x.status == "warning";
    vars["status"] = warning ? "label form-error" : "label";
    if (warning)
        vars["must_checked_errmsg"] =
            "<div class=\"error-description\">" + H(Messages::get("web_select_checkbox_to_continue")) + "</div>\n";
    vars["csrf_token"] = A(get_csrf_token());
    send_page(request, "examine", vars);
}

// "/clear.html" and "/cancel.html" change what the back end does: they are
// taken only as a POST of the logged-in browser with its form token (the
// access check checks the token). A GET changes nothing and goes to the
// wizard's current page.
void relay_command(http_kit::Request& request, const char* command) {
    if (!check_access(request)) return;
    if (request.method != "POST") {
        redirect_to_current_page(request);
        return;
    }
    Exchange x;
    x.run(request, request_text(command));
    if (x.answered(request)) return;
    // Reached after an error too: the browser gets the refresh page whether or not the back end
    // took the command.
    request.write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n");
    send_refresh_page(request);
}

}  // namespace

// The two lambdas fix the command name, so both paths share relay_command and its POST rule. The
// last call adds the pages that are registered elsewhere.
void register_wizard_pages(http_kit::Server& server) {
    add_page(server, "/summary.html", page_summary);
    add_page(server, "/log.html", page_log);
    add_page(server, "/examine.html", page_examine);
    add_page(server, "/clear.html", [](http_kit::Request& r) { relay_command(r, "clear"); });
    add_page(server, "/cancel.html", [](http_kit::Request& r) { relay_command(r, "cancel"); });
    register_selection_pages(server);
}

}  // namespace web
