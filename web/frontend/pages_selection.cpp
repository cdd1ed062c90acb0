// The product and release page, the component pages, the settings page and
// the installation progress page.

#include "common/Messages.h"
#include "common/error.h"
#include "common/strutil.h"
#include "common/tinybind.h"
#include "packages/Version.h"
#include "web/frontend/access.h"
#include "web/frontend/frontend.h"
#include "web/frontend/page_support.h"
#include "web/frontend/pages.h"
#include "web/frontend/responses.h"

#include <boost/regex.hpp>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace web {

namespace {

// A message as the inside of a script string literal in an attribute. The
// catalogs write the line break of a dialog's question as the two
// characters \n (and a quote as \' or \"), as a script literal would: they
// are read back first, and the text is then escaped for its place.
std::string script_message(const char* key) {
    const std::string& text = Messages::get(key);
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by n, a quote or another backslash is read as a pair, and ++i
        // then skips its second character. The two characters \n become one line feed, while a
        // pair such as \t stays as written. A lone backslash at the end of the text is kept,
        // because the test for a following character fails first.
        if (text[i] == '\\' && i + 1 < text.size() && std::strchr("n'\"\\", text[i + 1])) {
            plain += text[i + 1] == 'n' ? '\n' : text[i + 1];
            ++i;
        } else {
            plain += text[i];
        }
    }
    return A(J(plain));
}

// Answers whether version a is greater than version b. An error thrown while either text is read,
// or while they are compared, counts as no. An unreadable release is therefore not offered as an
// upgrade by parse_release_options and does not displace the current choice in release_options.
bool version_above(const std::string& a, const std::string& b) {
    try {
        return version_greater(Version(a), Version(b));
    } catch (const error&) {
        return false;
    }
}

// ------------------------------------------------------------ product page

struct ReleaseOption {
    // The id and version come from attributes that parse_release_options requires. The name and
    // tag may be empty: release_options then shows the version in place of the name and leaves out
    // the parentheses for the tag.
    std::string id, version, name, tag;
    bool selected = false;
    // Filled only for a product that is not installed yet, since an upgrade row offers no choice
    // of installation type.
    std::vector<std::pair<std::string, std::string>> types;  // name, description
};

// Gathers the releases a product row can offer, in document order and across all "releases"
// elements of the product. For an installed product only versions above the current one are kept:
// with 9.0 installed, 8.6 is dropped and 9.5 stays. The list may come back empty, which
// render_iup_row takes as nothing to offer.
std::vector<ReleaseOption> parse_release_options(const TiXmlElement* product, bool installed,
                                                 const std::string& current) {
    std::vector<ReleaseOption> list;
    for (const TiXmlElement* rs = product->FirstChildElement("releases"); rs; rs = rs->NextSiblingElement("releases"))
        for (const TiXmlElement* r = rs->FirstChildElement("release"); r; r = r->NextSiblingElement("release")) {
            // A release needs both attributes: the id is what the form posts back, and the version
            // is what the comparisons and the fallback label work on.
            if (!r->Attribute("id") || !r->Attribute("version")) continue;
            ReleaseOption o;
            o.id = attribute_text(r, "id");
            o.version = attribute_text(r, "version");
            if (installed && !version_above(o.version, current)) continue;
            o.name = attribute_text(r, "name");
            o.tag = attribute_text(r, "display_tag");
            o.selected = attribute_is_true(r, "selected");
            if (!installed)
                if (const TiXmlElement* types = r->FirstChildElement("installation_types"))
                    for (const TiXmlElement* t = types->FirstChildElement("type"); t; t = t->NextSiblingElement("type"))
                        if (t->Attribute("name") && t->Attribute("description"))
                            o.types.emplace_back(attribute_text(t, "name"), attribute_text(t, "description"));
            list.push_back(o);
        }
    return list;
}

// Writes the option elements with exactly one preselected when the list is not empty. The first
// release marked as selected wins; without a mark the highest version is taken.
std::string release_options(const std::vector<ReleaseOption>& list) {
    // The size of the list stands for "none chosen yet", as it can't be a valid index. The loop
    // below stops as soon as the value changes, so later releases that are also marked are
    // ignored.
    std::size_t chosen = list.size();
    for (std::size_t i = 0; i < list.size() && chosen == list.size(); ++i)
        if (list[i].selected) chosen = i;
    if (chosen == list.size()) {
        chosen = 0;
        // Starts from the first entry and moves on only when a later version is above the one
        // held. With 1.0, 1.2 and 1.1 and no mark, the choice goes from index 0 to 1 and stays
        // there.
        for (std::size_t i = 1; i < list.size(); ++i)
            if (version_above(list[i].version, list[chosen].version)) chosen = i;
    }
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        out += "                    <option value=\"" + A(list[i].id) + "\"";
        if (i == chosen) out += " selected=\"\"";
        out += " >" + H(list[i].name.empty() ? list[i].version : list[i].name);
        if (!list[i].tag.empty()) out += " (" + H(list[i].tag) + ")";
        out += "</option>\n";
    }
    return out;
}

// Adds one product to the selection table through the page variables: its row, its id for the
// script and, for a new product, its installation types. A product with no id, no name or no
// release to offer adds nothing, and page_iup relies on products_list staying empty in that case.
void render_iup_row(const TiXmlElement* product, PageVars& vars) {
    if (!product->Attribute("id") || !product->Attribute("name")) return;
    std::string id = attribute_text(product, "id");
    // The presence of the attribute, not its value, decides between an upgrade row and a first
    // installation row.
    bool installed = product->Attribute("current_version") != nullptr;
    std::string current = attribute_text(product, "current_version");
    std::vector<ReleaseOption> list = parse_release_options(product, installed, current);
    if (list.empty()) return;
    std::string a = A(id);
    // The click handler takes the id from data-product through the dataset, so the id never has to
    // be written into the script text of the onclick attribute.
    std::string row = "        <tr id=\"row_" + a + "\" >\n          <td class=\"select\"><input class=\"chbox\" type=\"checkbox\"";
    if (attribute_is_true(product, "selected")) row += " checked=\"\"";
    row += " value=\"" + a + "\" id=\"checker_" + a + "\" data-product=\"" + a + "\" onclick=\"prodSelect(this.dataset.product)\" /></td>\n";
    row += std::string("          <td class=\"product\" style=\"background-image: url('") +
           (installed ? "/get_enabled_product_icon?prod_id=" : "/get_disabled_product_icon?prod_id=") + A(U(id)) +
           "');\">\n            <h3>" + H(attribute_text(product, "name")) +
           "</h3>\n            <table cellspacing=\"0\">\n              <tr>";
    // An upgrade row has the release list only. It posts no itypes_ or preview_ field for the
    // product, so product_selection_request leaves out the installation type and writes customize
    // as false.
    if (installed) {
        row += "                <th>" + H(Messages::get("web_installed_version")) + "</th>\n                <td colspan=\"2\">" +
               H(current) + "</td>\n              </tr>\n              <tr>\n                <th>" +
               H(Messages::get("web_upgrade_to")) + "</th>\n                <td><select disabled=\"\" name=\"rel_" + a +
               "\" id=\"rels_" + a + "\">\n" + release_options(list) + "                </select></td>\n                <td></td>\n";
    } else {
        // The controls are written disabled, and a browser does not post disabled controls. While
        // they stay so, no rel_ field arrives for the product and product_selection_request skips
        // it. The names rel_, itypes_ and preview_ followed by the product id must match the ones
        // read there.
        row += "                <th>" + H(Messages::get("web_install_version")) +
               "</th>\n                <td colspan=\"2\">\n                  <select disabled=\"\" name=\"rel_" + a +
               "\" id=\"rels_" + a + "\" data-product=\"" + a +
               "\" onchange=\"setInstallationTypes(this.dataset.product)\">\n" + release_options(list) +
               "                  </select>\n                </td>\n              </tr>\n              <tr>\n                <th>" +
               H(Messages::get("web_installation_type")) + "</th>\n                <td><select disabled=\"\" name=\"itypes_" +
               a + "\" id=\"itypes_" + a + "\" data-product=\"" + a +
               "\" onchange=\"setITypeDesc(this.dataset.product)\"></select></td>                <td class=\"preview\"><label>\n"
               "                  <input class=\"chbox\" type=\"checkbox\" disabled=\"\" name=\"preview_" + a +
               "\" value=\"true\" id=\"preview_" + a + "\" />\n                " + H(Messages::get("web_preview_components")) +
               "\n                </label></td>\n              </tr>\n              <tr class=\"type-description\">\n"
               "                <th>&nbsp;</th>\n                <td colspan=\"2\" id=\"" + a +
               "_itypes_desc\">Install the most used components</td>\n";
        // The installation types of each release, as data for the page's
        // script: by product and release, so that two products offering a
        // release of the same id keep their own types.
        std::string types = "\t'" + J(id) + "': {";
        // For product p1 with release 2 and one type, the text becomes 'p1': { '2': [['typical',
        // 'Typical']], }, with the trailing commas that a script object literal allows. A release
        // without types still gets its key, with an empty array.
        for (const auto& o : list) {
            types += " '" + J(o.id) + "': [";
            for (std::size_t i = 0; i < o.types.size(); ++i)
                types += std::string(i ? ", " : "") + "['" + J(o.types[i].first) + "', '" + J(o.types[i].second) + "']";
            types += "],";
        }
        vars["installation_types"] += types + " },\n";
    }
    row += "              </tr>\n            </table>\n          </td>\n        </tr>\n";
    vars["products_list"] += row;
    // Each id is quoted and followed by a comma, so rows can be appended one after another without
    // knowing which is the last.
    vars["product_ids"] += "'" + J(id) + "', ";
}

// Passed by page_iup to Exchange::run, which thus needs to know nothing of this form's fields: the
// request is built from the posted form, and the back end's answer goes out through the second
// parameter.
void form_product_selection(http_kit::Request& request, std::string& answer) {
    answer = backend_request(product_selection_request(request));
}

void render_bestwith_notice(const TiXmlElement* info, PageVars& vars) {
    std::string out = "              <div class=\"msg-warning\">\n                <p>\n" +
                      H(Messages::get("web_bestwith_intro")) + "</p>\n              <ul>\n";
    for (const TiXmlElement* p = info->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
        // An entry is listed only if the product and its "bestwith" child carry every attribute
        // used in the sentence; a partial one is skipped as a whole. The child supplies two
        // versions of the same partner: "version" is the one that works better, "instead_of" the
        // one it is compared with.
        const TiXmlElement* b = p->FirstChildElement("bestwith");
        if (!p->Attribute("description") || !p->Attribute("version") || !b || !b->Attribute("description") ||
            !b->Attribute("version") || !b->Attribute("instead_of"))
            continue;
        out += "                  <li>" + H(attribute_text(p, "description")) + " v." + H(attribute_text(p, "version")) +
               H(Messages::get("web_works_better")) + H(attribute_text(b, "description")) + " v." +
               H(attribute_text(b, "version")) + ".<br />" + H(Messages::get("web_instead_of")) +
               H(attribute_text(b, "description")) + " v." + H(attribute_text(b, "instead_of")) + "</li>\n";
    }
    out += "                </ul>\n                " + H(Messages::get("web_bestwith_outtro")) + "\n              </div>\n";
    vars["bestwith_notice"] += out;
}

void page_iup(http_kit::Request& request) {
    // Access is checked before anything is asked of the back end, and the page ends here when the
    // check fails.
    if (!check_access(request)) return;
    Exchange x;
    x.run(request, request_text("get_releases_list"), form_product_selection);
    // When the exchange reports the request as answered, the handler must stop, or a second
    // response would be sent for the same request.
    if (x.answered(request)) return;
    PageVars vars;
    set_common_vars(vars);
    if (x.status == "warning")
        if (TiXmlElement* info = x.find("bestwith_info")) render_bestwith_notice(info, vars);
    // Set for any product element, even one that render_iup_row gives no row. This tells the two
    // empty cases apart below: products were listed but none has a release to offer, or no product
    // was listed at all.
    bool seen = false;
    bool feedback = false;
    if (TiXmlElement* products = x.find("products")) {
        feedback = attribute_text(products, "customer_feedback_required") == "true";
        for (const TiXmlElement* p = products->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            seen = true;
            render_iup_row(p, vars);
        }
    }
    // This test has to follow the loop, which fills products_list. The warning in the other branch
    // is added before render_messages runs, as it would not be shown otherwise.
    if (!vars["products_list"].empty())
        vars["select_products_caption"] = H(Messages::get("web_select_products"));
    else
        x.warnings.push_back(Messages::get(seen ? "web_products_allready_installed" : "releases_reporter_list_empty"));
    vars["csrf_token"] = A(get_csrf_token());
    render_messages(vars, x.warnings, x.errorText);
    // The hidden field records that the question was on the page. An unticked box posts nothing,
    // so product_selection_request could not otherwise tell a "no" from a page that never asked.
    if (seen && feedback)
        vars["customer_feedback_block"] =
            "<label for=\"customer_feedback_enabled\">\n  <div class=\"customer_feedback_block\">\n"
            "    <input type=\"hidden\" name=\"customer_feedback_required\" value=\"1\" />\n"
            "    <input type=\"checkbox\" id=\"customer_feedback_enabled\" name=\"customer_feedback_enabled\" value=\"1\" checked /> " +
            H(Messages::get("web_customer_feedback")) + "\n  </div>\n</label><br/>\n";
    vars["confirm_cancel"] = script_message("web_iup_cancel_confirm");
    send_page(request, "iup", vars);
}

// ------------------------------------------------------------ component pages

std::string js_flag(const TiXmlElement* e, const char* name) { return attribute_is_true(e, name) ? "true" : "false"; }
// The quotes are part of the result, so callers place it straight into an object literal. The
// flags from js_flag are bare true or false and must stay unquoted, as the text 'false' would
// count as true in a script.
std::string js_text(const TiXmlElement* e, const char* name) { return "'" + J(attribute_text(e, name)) + "'"; }

// The component tree as the page's script reads it. Each item is written
// onto the end of one text: a tree nested deep would otherwise copy what is
// inside each level again at every level above it.
bool is_js_item(const TiXmlElement* e) {
    // These three kinds must stay the same as the branches of append_item_js. A kind accepted here
    // but not written there would leave a comma with no item after it.
    const std::string& kind = e->ValueStr();
    return kind == "group" || kind == "alternative_components" || kind == "component";
}

// Declared ahead because the two functions call each other: a list writes its items, and an item
// that is a container writes the list inside it.
void append_items_js(const TiXmlElement* parent, std::string& out);

// Writes one item without a separator, which is the caller's task. Groups and alternatives open a
// nested array and recurse, while a component is a leaf. Containers take their id from the "name"
// attribute and components from "id"; the visible name comes from "description" in all three.
void append_item_js(const TiXmlElement* e, std::string& out) {
    const std::string& kind = e->ValueStr();
    if (kind == "group") {
        out += "  { type: 'group', id: " + js_text(e, "name") + ", name: " + js_text(e, "description") +
               ", components: [\n";
        append_items_js(e, out);
        out += "  ]\n  }";
    } else if (kind == "alternative_components") {
        // Unlike a plain group, a set of alternatives carries a selected flag of its own in
        // addition to the flags of its components.
        out += "   { type: 'radiogroup', id: " + js_text(e, "name") + ", name: " + js_text(e, "description") +
               ", selected: " + js_flag(e, "selected") + ", components: [\n";
        append_items_js(e, out);
        out += "  ]\n   }";
    } else if (kind == "component") {
        out += "    { type: 'component', id: " + js_text(e, "id") + ", name: " + js_text(e, "description") +
               ", action: " + js_text(e, "action") + ", installed: " + js_flag(e, "installed") +
               ", required: " + js_flag(e, "required") + ", uninstallSupport: " + js_flag(e, "uninstall_support") +
               ", markedForInstall: " + js_flag(e, "markedForInstall") +
               ", markedForRemove: " + js_flag(e, "markedForRemove") + "}";
    }
}

// Puts a comma before each item except the first. Elements of other kinds are passed over before
// the comma is decided, so a group, an unknown element and a component give two items and one
// comma.
void append_items_js(const TiXmlElement* parent, std::string& out) {
    // A flag is needed here because the text usually holds the enclosing levels already, so its
    // being empty can't serve as the sign of a first item.
    bool first = true;
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (!is_js_item(e)) continue;
        if (!first) out += ",\n";
        first = false;
        append_item_js(e, out);
    }
}

// Returns one member of the products object: the quoted id, a colon and the object with name,
// uninstall flag and component tree. Several "components" elements are merged into one array. The
// caller adds the commas between products.
std::string product_to_js(const TiXmlElement* p) {
    std::string items;
    for (const TiXmlElement* c = p->FirstChildElement("components"); c; c = c->NextSiblingElement("components")) {
        std::string more;
        append_items_js(c, more);
        // The items of each element are collected apart first, so that an element without usable
        // items adds no separator.
        if (more.empty()) continue;
        if (!items.empty()) items += ",\n";
        items += more;
    }
    return js_text(p, "id") + ": {\n name: " + js_text(p, "name") + ",\n uninstall: " + js_flag(p, "uninstall_support") +
           ",\n components: [\n" + items + " ]\n}\n";
}

void form_component_selection(http_kit::Request& request, std::string& answer) {
    answer = backend_request(component_selection_request(request));
}

// Serves three pages. Mode 0 selects components for an installation, 1 updates them and 2 adds or
// removes them. The mode indexes a table of three rows below without a check, so callers must pass
// 0, 1 or 2.
void page_components(http_kit::Request& request, int mode) {
    if (!check_access(request)) return;
    Exchange x;
    // Modes 1 and 2 ask the back end for the same list; they differ only in the texts and script
    // flags set further down.
    x.run(request, request_text(mode == 0 ? "get_components_list" : "get_components_for_update"),
          form_component_selection);
    if (x.answered(request)) return;
    PageVars vars;
    set_common_vars(vars);
    if (x.status == "warning")
        if (TiXmlElement* deps = x.find("dependencies_info")) {
            // Index 0 holds additions, 1 removals and 2 conflicts. The names array below must keep
            // this order: a component of type "install" gets k = 0 and so ends up in
            // dependencies_also_add_list.
            std::vector<std::string> lists[3];
            for (const TiXmlElement* c = deps->FirstChildElement("component"); c; c = c->NextSiblingElement("component")) {
                std::string description = attribute_text(c, "description");
                std::string type = attribute_text(c, "type");
                if (description.empty()) continue;
                // A type that is none of the three gives -1 and the component is left out, which
                // also keeps the index inside the array.
                int k = type == "install" ? 0 : type == "remove" ? 1 : type == "conflict" ? 2 : -1;
                if (k >= 0) lists[k].push_back(H(description));
            }
            const char* names[3] = {"dependencies_also_add_list", "dependencies_also_remove_list",
                                    "dependencies_conflict_list"};
            for (int k = 0; k < 3; ++k)
                if (!lists[k].empty()) {
                    std::string joined;
                    // An empty result marks the first entry, so two descriptions come out as "one,
                    // two". This works because empty descriptions were skipped when the lists were
                    // filled.
                    for (const auto& d : lists[k]) joined += (joined.empty() ? "" : ", ") + d;
                    vars[names[k]] = joined;
                    // Set as soon as one of the lists has an entry, so the warning is not asked
                    // for when the element names no usable component.
                    vars["show_dependencies_warning"] = "yes";
                }
        }
    static const struct {
        const char *intro, *header, *cancel, *confirm, *caption;
    } modes[3] = {
        {"web_short_or_intro", "install_upgrade_product", "web_cancel_installation", "web_iup_cancel_confirm",
         "web_components_intro"},
        {"web_update_components_intro", "update_components", "web_cancel_updating", "web_uc_cancel_confirm",
         "web_components_update"},
        {"web_add_components_intro", "add_remove_components", "web_cancel_modifying", "web_ac_cancel_confirm",
         "web_components_add"},
    };
    // The rows stand in the order of the modes: installation, update, then add and remove.
    const auto& m = modes[mode];
    vars["select_components_intro"] = H(Messages::get(m.intro));
    vars["back_button_visibility"] = mode == 0 ? "inline" : "none";
    vars["header_class"] = m.header;
    vars["web_cancel_something"] = H(Messages::get(m.cancel));
    vars["cancel_confirm"] = script_message(m.confirm);
    // The legend is hidden for updates only, and its part on updates is asked for in mode 0 only.
    vars["show_legend"] = mode == 1 ? "no" : "yes";
    if (mode == 0) vars["show_legend_updates"] = "yes";
    vars["var_updateComponentsMode"] = mode == 1 ? "true" : "false";
    // Together the two flags give the script a different pair in each mode: 0 gives false and
    // true, 1 gives true and true, 2 gives false and false.
    vars["var_updateComponentsByDefault"] = mode == 2 ? "false" : "true";
    std::string config;
    // Walks all top-level elements of the answer instead of using find, so that the products of
    // several "products" elements end up in one object.
    for (const TiXmlElement* e = x.first; e; e = e->NextSiblingElement()) {
        if (e->ValueStr() != "products") continue;
        for (const TiXmlElement* p = e->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            if (!config.empty()) config += ",\n";
            config += product_to_js(p);
        }
    }
    // The braces are written even with no products, so the script always gets a valid object
    // literal.
    vars["var_products_config"] = "{\n" + config + "}";
    // After a failure the page is still shown with its messages, but without the caption and with
    // submitting disabled.
    if (!x.failed)
        vars["web_components_caption"] = H(Messages::get(m.caption));
    else
        vars["allow_submit"] = "disabled";
    TiXmlElement* patch = x.find("reinstall_old_patch");
    // The element is optional, so it is tested before its attribute is read; without it no
    // confirmation is asked for.
    vars["show_unsafe_patch_confirm"] = patch && to_bool(attribute_text(patch, "needs_confirm")) ? "yes" : "no";
    static const char* scriptTexts[] = {
        "web_components_to_be_installed", "web_components_to_be_removed", "web_components_group_hint_selected",
        "web_show_only_installed", "web_components_dropdown_leave_installed", "web_components_dropdown_delete",
        "web_components_dropdown_do_not_install", "web_components_dropdown_to_install",
        "web_components_uninstall_not_supported"};
    // The variable name is the message key with js_ in front, for example
    // js_web_show_only_installed, so a new key needs no other entry here.
    for (const char* key : scriptTexts) vars[std::string("js_") + key] = J(Messages::get(key));
    vars["csrf_token"] = A(get_csrf_token());
    render_messages(vars, x.warnings, x.errorText);
    send_page(request, "components", vars);
}

// ------------------------------------------------------------ settings page

struct SettingsForm {
    // A reference to the page's variables, which must outlive the form. One form serves a whole
    // product, across its own settings and those of its components.
    PageVars& vars;
    std::string product;  // the product id
    std::string a;        // the product id for attributes
    // Setting ids, each followed by a space, gathered while the fields are rendered. They are
    // written out as a hidden field afterwards and tell component_params_request which fields to
    // read.
    std::string parameters;
    // The ids of the check boxes among the parameters, in the same form.
    std::string booleans;
};

// Declared ahead because render_setting calls back into it for settings that depend on a check box
// or a choice.
void render_settings(const TiXmlElement* settings, SettingsForm& form);

// Writes one script line for each setting directly in the element or inside its groups. For
// product p and setting port the line is setDisabled('p_port', dstatus);. It does not go into the
// settings that depend on a listed setting, so those are not switched by this handler.
void collect_disable_lines(const TiXmlElement* settings, std::string& out, const std::string& product) {
    for (const TiXmlElement* e = settings->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "setting" && e->Attribute("id"))
            out += "\tsetDisabled('" + J(product + "_" + attribute_text(e, "id")) + "', dstatus);\n";
        else if (e->ValueStr() == "group")
            collect_disable_lines(e, out, product);
    }
}

// Appends the field for one setting and notes its id for the way back. A setting without a type or
// an id is skipped, since its field could be neither drawn nor named.
void render_setting(const TiXmlElement* s, SettingsForm& form) {
    if (!s->Attribute("type") || !s->Attribute("id")) return;
    std::string id = attribute_text(s, "id");
    std::string type = attribute_text(s, "type");
    // The field name is product id, underscore, setting id. component_params_request puts the same
    // name together to find the posted value, so both places must change together.
    std::string field = form.product + "_" + id;
    std::string fa = A(field);
    std::string value = attribute_text(s, "value");
    const TiXmlElement* nameElement = s->FirstChildElement("name");
    std::string label = nameElement ? element_text(nameElement) : id;
    // An empty name element is treated like a missing one, so that the field is never left without
    // a label.
    if (label.empty()) label = id;
    const TiXmlElement* errorElement = s->FirstChildElement("error");
    bool hasError = errorElement != nullptr;
    // Placed after the field by the visible input types. It is an empty text when the back end
    // reported no error, so it can be appended without a test.
    std::string errorTrailer =
        hasError ? "        <div class=\"form-error-description\">" + H(element_text(errorElement)) + "</div>\n" : "";
    std::string opening = "        <div class=\"label" + std::string(hasError ? " form-error" : "") +
                          "\">\n          <span class=\"field-name\">" + H(label);
    // Refers to the text inside the page variables, which the nested calls extend as well. The
    // order of the appends is therefore the order on the page.
    std::string& out = form.vars["components_settings"];
    // Static text has no input and posts nothing, so listing it would make
    // component_params_request send an empty value for it.
    if (type != "static-text") form.parameters += id + " ";
    // All these types share one plain text input; no check of the value is made here. A wrong
    // value comes back as an "error" child from the back end.
    static const char* textTypes[] = {"integer", "string", "float", "email", "domain-name", "host-name", "path", "url"};
    bool text = false;
    for (const char* t : textTypes) text = text || type == t;
    if (type == "static-text") {
        out += "        <div class=\"label\">\n          <span class=\"field-name\">" + H(label) +
               "</span>\n          <span class=\"field-value\"><span class=\"param\">" + H(value) +
               "</span></span>\n        </div>\n";
    } else if (type == "__type_hidden__tei9Rae9__" || type == "hidden") {
        // A hidden setting shows no label but is listed in the parameters, so its value travels
        // back with the form.
        out += "        <input type=\"hidden\" name=\"" + fa + "\" value=\"" + A(value) + "\" />\n";
    } else if (text) {
        out += opening + "</span>\n          <span class=\"field-value\"><input class=\"input-text\" type=\"text\" name=\"" +
               fa + "\" id=\"" + fa + "\" value=\"" + A(value) + "\" /></span>\n        </div>\n" + errorTrailer;
    } else if (type == "password") {
        // The stored password never goes back to the browser: only the back
        // end's mask for it (asterisks), which keeps it when posted back.
        out += opening +
               "</span>\n          <span class=\"field-value\"><input class=\"input-text\" type=\"password\" "
               "autocomplete=\"new-password\" name=\"" +
               fa + "\" id=\"" + fa + "\" value=\"" + A(value.find_first_not_of('*') == std::string::npos ? value : "") +
               "\" /></span>\n        </div>\n" + errorTrailer;
    } else if (type == "boolean") {
        // An unticked box is not posted at all. This list lets component_params_request take the
        // missing value of a check box as false instead of as an empty text.
        form.booleans += id + " ";
        std::string input = opening + "</span>\n          <span class=\"field-value\"><input class=\"chbox\" type=\"checkbox\" name=\"" +
                            fa + "\" id=\"" + fa + "\" value=\"true\"";
        if (value == "true") input += " checked=\"\"";
        const TiXmlElement* dependents = s->FirstChildElement("settings");
        // Only a box with dependent settings gets a handler. Unticking it makes dstatus true,
        // which is passed to setDisabled for each dependent; ticking it passes false.
        if (dependents) {
            std::string lines;
            collect_disable_lines(dependents, lines, form.product);
            form.vars["checking_code"] += "handlers['" + J(field) + "'] = function(ctl) {\n\tvar dstatus = !ctl.checked;\n" +
                                          lines + "};\n";
            // The same recheck call that a click makes is collected for the initial state too, so
            // that one handler serves both.
            form.vars["initial_recheck_code"] += "\trecheck('" + J(field) + "');\n";
            input += " onclick=\"recheck(this.id)\"";
        }
        // The row must be written before the dependents are rendered, so that the check box stands
        // above the fields it controls.
        out += input + " /></span>\n        </div>\n" + errorTrailer;
        if (dependents) render_settings(dependents, form);
    } else if (type == "enum") {
        std::string select = opening + "</span>\n          <span class=\"field-value\">\n            <select name=\"" + fa +
                             "\" id=\"" + fa + "\" onchange=\"recheck(this.id)\">\n";
        // Choices with settings of their own are kept until the select element is closed, because
        // their blocks can't stand inside it.
        std::vector<std::pair<std::string, const TiXmlElement*>> withDependents;
        for (const TiXmlElement* c = s->FirstChildElement("choice"); c; c = c->NextSiblingElement("choice")) {
            // A choice without an id has no value to post, so it is left out together with its
            // settings.
            if (!c->Attribute("id")) continue;
            std::string choice = attribute_text(c, "id");
            select += "              <option value=\"" + A(choice) + "\"" + (value == choice ? " selected=\"true\"" : "") +
                      ">" + H(element_text(c->FirstChildElement("name"))) + "</option>\n";
            if (const TiXmlElement* deps = c->FirstChildElement("settings")) withDependents.emplace_back(choice, deps);
        }
        out += select + "            </select>\n          </span>\n        </div>\n" + errorTrailer;
        std::string blocks;
        // The names listed for the script are the ids of the div elements written below, both made
        // of field name, underscore and choice id. For field p_db with the choices one and two
        // they are p_db_one and p_db_two.
        for (const auto& d : withDependents) blocks += "'" + J(field + "_" + d.first) + "', ";
        // Written even when no choice has settings, with an empty list, since every select calls
        // recheck on a change.
        form.vars["checking_code"] += "handlers['" + J(field) + "'] = function(ctl) {\n\tshowChoice(ctl, [" + blocks + "]);\n};\n";
        form.vars["initial_recheck_code"] += "\trecheck('" + J(field) + "');\n";
        // The blocks of all choices are rendered, not just that of the current one, and each
        // starts hidden. Their settings therefore all enter the parameter list, whichever choice
        // is made.
        for (const auto& d : withDependents) {
            form.vars["components_settings"] += "        <div style=\"display: none\" id=\"" + A(field + "_" + d.first) + "\">\n";
            render_settings(d.second, form);
            form.vars["components_settings"] += "        </div>\n";
        }
    }
}

// Groups are flattened: their settings appear in document order with no heading of their own.
// Elements of other names are ignored.
void render_settings(const TiXmlElement* settings, SettingsForm& form) {
    for (const TiXmlElement* e = settings->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "setting")
            render_setting(e, form);
        else if (e->ValueStr() == "group")
            render_settings(e, form);
    }
}

// Renders one product: a heading, its own settings, a fieldset for each component that has
// settings, and last the hidden lists that component_params_request needs to read the values back.
void render_product_params(const TiXmlElement* product, PageVars& vars) {
    if (!product->Attribute("id") || !product->Attribute("name")) return;
    // The same form is used for the product and all its components, so their setting ids share one
    // list and one name space. Two components with a setting of the same id would produce the same
    // field name.
    SettingsForm form{vars, attribute_text(product, "id"), A(attribute_text(product, "id")), "", ""};
    vars["components_settings"] += "      <h3>" + H(attribute_text(product, "name")) + "</h3>\n";
    // Ids separated by spaces; component_params_request starts from this list.
    vars["product_list"] += form.product + " ";
    if (const TiXmlElement* settings = product->FirstChildElement("settings")) {
        vars["components_settings"] += "      <fieldset class=\"no-legend\">\n";
        render_settings(settings, form);
        vars["components_settings"] += "      </fieldset>\n";
    }
    if (const TiXmlElement* components = product->FirstChildElement("components"))
        for (const TiXmlElement* c = components->FirstChildElement("component"); c;
             c = c->NextSiblingElement("component")) {
            if (!c->Attribute("id")) continue;
            const TiXmlElement* settings = c->FirstChildElement("settings");
            // Components without settings are passed over, so no empty fieldset appears.
            if (!settings) continue;
            std::string legend = attribute_text(c, "description");
            if (legend.empty()) legend = attribute_text(c, "id");
            vars["components_settings"] += "      <fieldset>\n        <legend>" + H(legend) + "</legend>\n";
            render_settings(settings, form);
            vars["components_settings"] += "      </fieldset>\n";
        }
    // Has to come after all rendering, as that is what fills the lists. A product p with a text
    // setting port and a check box ssl posts p_parameters as "port ssl " and p_booleans as "ssl ".
    vars["parameter_lists"] += "        <input type=\"hidden\" name=\"" + form.a + "_parameters\" value=\"" +
                               A(form.parameters) + "\" />\n        <input type=\"hidden\" name=\"" + form.a +
                               "_booleans\" value=\"" + A(form.booleans) + "\" />\n";
}

void form_component_params(http_kit::Request& request, std::string& answer) {
    answer = backend_request(component_params_request(request));
}

void page_component_params(http_kit::Request& request) {
    if (!check_access(request)) return;
    Exchange x;
    x.run(request, request_text("get_components_settings"), form_component_params);
    if (x.answered(request)) return;
    PageVars vars;
    set_common_vars(vars);
    if (TiXmlElement* products = x.find("products"))
        for (const TiXmlElement* p = products->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            // A product without a name replaces the whole page with an error page. This is
            // possible because nothing has been sent yet; the variables gathered so far are
            // dropped. A product without an id is only skipped, in render_product_params.
            if (!p->Attribute("name")) {
                send_error_page(request, Messages::get("web_err_pl_responce_no_prodname"));
                return;
            }
            render_product_params(p, vars);
        }
    // On failure the fields and messages are still shown, but without caption and note, and
    // submitting is disabled.
    if (!x.failed) {
        vars["web_params_caption"] = H(Messages::get("web_components_params"));
        vars["web_params_note"] = H(Messages::get("web_params_note"));
    } else {
        vars["allow_submit"] = "disabled";
    }
    vars["product_list"] = A(vars["product_list"]);
    vars["confirm_cancel"] = script_message("web_install_cancel_confirm");
    vars["csrf_token"] = A(get_csrf_token());
    render_messages(vars, x.warnings, x.errorText);
    send_page(request, "params", vars);
}

// ------------------------------------------------------------ progress page

void page_install_progress(http_kit::Request& request) {
    if (!check_access(request)) return;
    Exchange x;
    // No form function is passed here, unlike on the other pages: this page only asks for the
    // state.
    x.run(request, request_text("get_progress"));
    if (x.answered(request)) return;
    PageVars vars;
    set_common_vars(vars);
    if (x.first) vars["progress_caption"] = H(Messages::get("web_progress_caption"));
    // Console and products elements may come in any order and more than once. Each adds to what is
    // there already.
    for (const TiXmlElement* e = x.first; e; e = e->NextSiblingElement()) {
        if (e->ValueStr() == "console") {
            // The back end marks the line ends of the log with <br>: they
            // become line ends again, and the text is shown as text.
            static const boost::regex lineBreak("<br ?/?>\n?");
            // The pattern takes <br>, <br/> and <br /> together with a line end right after it, so
            // "a<br>" followed by a line end and "b" gives one line break, not two.
            vars["console_content"] += H(boost::regex_replace(element_text(e), lineBreak, "\n"));
            continue;
        }
        if (e->ValueStr() != "products") continue;
        for (const TiXmlElement* p = e->FirstChildElement("product"); p; p = p->NextSiblingElement("product")) {
            if (!p->Attribute("id") || !p->Attribute("name") || !p->Attribute("action") || !p->Attribute("version"))
                continue;
            std::string status;
            // The last progress element that has a status decides. After "started" and then
            // "in_progress" the status is "in_progress", and a later element without the attribute
            // does not clear it.
            for (const TiXmlElement* g = p->FirstChildElement("progress"); g; g = g->NextSiblingElement("progress"))
                if (g->Attribute("status")) status = attribute_text(g, "status");
            // A product without any status gets no row.
            if (status.empty()) continue;
            std::string id = attribute_text(p, "id");
            std::string a = A(id);
            // Gives an empty text for the product's current state and a hiding style for any
            // other. All five indicators are written for each product, at most one of them
            // visible; a status that matches none leaves all hidden. Their ids let the page's
            // script switch between them later.
            auto hide = [&](const char* state) {
                return status == state ? std::string() : std::string(" style=\"display: none\"");
            };
            std::string row = "      <tr>\n        <th><div class=\"product\"  style=\"background-image: url('/get_enabled_product_icon?prod_id=" +
                              A(U(id)) + "');\">" + H(attribute_text(p, "name")) + " " + H(attribute_text(p, "version")) +
                              "</div></th>\n                <td>";
            row += "<span class=\"note-wait\" id=\"" + a + "_waiting\"" + hide("waiting") + " >" +
                   H(Messages::get("web_progress_waiting")) + "</span>";
            row += "<span class=\"note-ok\" id=\"" + a + "_ok\"" + hide("completed") + " >&nbsp;</span>\n";
            row += "<span class=\"note-error\" id=\"" + a + "_error\"" + hide("failed") + " >&nbsp;</span>\n";
            row += "<span class=\"note-wait\" id=\"" + a + "_inprogress\"" + hide("started") + " >" +
                   H(Messages::get("web_inprogress")) + "</span>\n";
            // The gauge starts at 0% filled and 100% to go whatever the progress: only the status
            // is taken from the answer here, and the ids of the parts are there for later changes.
            row += "          <table width=\"100%\" cellspacing=\"0\" class=\"gauge\" id=\"" + a + "_progress\"" +
                   hide("in_progress") + "><tbody><tr>\n";
            row += "             <td><img src=\"images/gauge/begin-empty.gif\" id=\"" + a +
                   "_start_image_empty\" /><img src=\"images/gauge/begin-filled.gif\" id=\"" + a +
                   "_start_image_filled\" style=\"display: none\" /></td>\n";
            row += "             <td width=\"0%\" class=\"bar-filled\" id=\"" + a +
                   "_filled_part\"><img alt=\"0% completed\" src=\"images/gauge/empty.gif\" id=\"" + a +
                   "_empty_half1\" /><img alt=\"0% completed\" src=\"images/gauge/fill.gif\" style=\"display:none\" id=\"" + a +
                   "_filled_half1\" /></td>\n";
            row += "             <td width=\"100%\" class=\"bar-empty\" id=\"" + a +
                   "_empty_part\"><img alt=\"100% to go\" src=\"images/gauge/empty.gif\" id=\"" + a +
                   "_empty_half2\" /><img alt=\"100% to go\" src=\"images/gauge/fill.gif\" style=\"display:none\" id=\"" + a +
                   "_filled_half2\" /></td>\n";
            row += "             <td><img src=\"images/gauge/end-empty.gif\" id=\"" + a +
                   "_end_image_empty\" /><img src=\"images/gauge/end-filled.gif\" style=\"display:none\"  id=\"" + a +
                   "_end_image_filled\" /></td>\n";
            row += "          </tr></tbody></table>\n</td>\n      </tr>\n";
            vars["products_status"] += row;
            // One product that is waiting or in progress is enough, and no later product takes the
            // setting back.
            if (status == "waiting" || status == "in_progress") vars["successor_visibility"] = "style=\"display:none\"";
        }
    }
    render_messages(vars, x.warnings, x.errorText);
    vars["js_server_stopped"] = J("Server stop responding.\nTry reload page to restore connection.");
    send_page(request, "install_progress", vars);
}

}  // namespace

// The requests of the forms. A list names each product, component or setting
// once: the page writes no name twice, and a repeated one would only make the
// request longer, the back end's answer the same.

std::string product_selection_request(const http_kit::Request& request) {
    // Reads the fields that render_iup_row and page_iup write. Attributes have to be set right
    // after their element is opened and before a child is, which is why the feedback answer
    // precedes the loop.
    RequestWriter out("product_selection");
    out.open("products");
    // Without the hidden marker the question was not asked and the attribute is left out. With it,
    // a missing tick is sent as "false".
    if (form_field(request, "customer_feedback_required", 1024) == "1")
        out.attribute("customer_feedback_enabled",
                      form_field(request, "customer_feedback_enabled", 1024) == "1" ? "true" : "false");
    for (const std::string& id : distinct_names(form_field_whole(request, "selected_products", 1024))) {
        std::string release = form_field_whole(request, "rel_" + id, 64);
        // A selected product without a release is skipped before its element is opened, so nothing
        // incomplete is left in the request.
        if (release.empty()) continue;
        std::string type = form_field_whole(request, "itypes_" + id, 64);
        out.open("product");
        out.attribute("id", id);
        out.attribute("release_id", release);
        // Upgrades post no type, so the attribute is omitted instead of being sent empty.
        if (!type.empty()) out.attribute("installation_type", type);
        out.attribute("customize", form_field(request, "preview_" + id, 16) == "true" ? "true" : "false");
        out.close();
    }
    return out.finish();
}

std::string component_selection_request(const http_kit::Request& request) {
    RequestWriter out("component_selection");
    // The mark shows that the question about the patch was on the form, so an unticked or missing
    // answer is sent as an explicit "false". The element is closed before the products are opened
    // and stays beside them, not around them.
    if (!form_field(request, "force_old_patch_mark", 1024).empty()) {
        out.open("reinstall_old_patch");
        out.attribute("confirm", form_field(request, "force_old_patch", 1024) == "true" ? "true" : "false");
        out.close();
    }
    out.open("products");
    for (const std::string& p : distinct_names(form_field_whole(request, "product_list", 1024))) {
        out.open("product");
        out.attribute("id", p);
        out.open("components");
        // The components of a product come from a field named after it, and the state of each from
        // product id, underscore, component id. For product p and component web that is
        // p_components and then p_web.
        for (const std::string& c : distinct_names(form_field_whole(request, p + "_components", 2046))) {
            std::string state = form_field_whole(request, p + "_" + c, 64);
            // A component without a posted state is left out. The product itself is still written,
            // even if no component remains.
            if (state.empty()) continue;
            out.open("component");
            out.attribute("id", c);
            out.attribute("state", state);
            out.close();
        }
        // Closes the components element, then the product; the order of these pairs gives the
        // nesting of the request.
        out.close();
        out.close();
    }
    return out.finish();
}

// Turns the settings form back into a request, led by the hidden lists that render_product_params
// wrote rather than by whatever fields were posted.
std::string component_params_request(const http_kit::Request& request) {
    RequestWriter out("set_component_params");
    out.open("products");
    for (const std::string& p : distinct_names(form_field_whole(request, "product_list", 1024))) {
        out.open("product");
        out.attribute("id", p);
        out.open("settings");
        const std::vector<std::string> booleanList = split_quoted(form_field_whole(request, p + "_booleans", 2046));
        // A set, because it is looked up once for each parameter whose value is empty.
        const std::set<std::string> booleans(booleanList.begin(), booleanList.end());
        for (const std::string& s : distinct_names(form_field_whole(request, p + "_parameters", 2046))) {
            // With the parameters "port ssl", the booleans "ssl" and only p_port=8080 posted, port
            // is sent as 8080 and ssl as false. An empty value of any other setting is sent as it
            // is, so a text field can be cleared.
            std::string value = form_field_whole(request, p + "_" + s, 2046);
            // A check box that is not ticked is not posted: it means false.
            if (value.empty() && booleans.count(s) != 0) value = "false";
            out.open("setting");
            out.attribute("id", s);
            out.attribute("value", value);
            out.close();
        }
        out.close();
        out.close();
    }
    return out.finish();
}

void register_selection_pages(http_kit::Server& server) {
    add_page(server, "/iup.html", page_iup);
    // The three component pages share one function. Each small wrapper fixes the mode, as a page
    // handler takes nothing but the request.
    add_page(server, "/select_components.html", [](http_kit::Request& r) { page_components(r, 0); });
    add_page(server, "/update_components.html", [](http_kit::Request& r) { page_components(r, 1); });
    add_page(server, "/add_components.html", [](http_kit::Request& r) { page_components(r, 2); });
    add_page(server, "/cp.html", page_component_params);
    add_page(server, "/install_progress.html", page_install_progress);
    register_preferences_page(server);
}

}  // namespace web
