// More readers of what a browser, the back end or a server's answer brings,
// each fed input of size n and 8n in the shape that costs it most; prints
// both times and their ratio (about 8 for a reader linear in its input, 64
// for a quadratic one).
//
//     web_input_bench [scale [part]]
//
// scale multiplies every n (default 1); with `part`, only the readers whose
// name holds it are timed.
//
// Run on demand; prints one line per reader.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/regex.hpp>

#include "bench/input_growth.h"
#include "catalog/Build.h"
#include "catalog/Product.h"
#include "catalog/Release.h"
#include "common/Opsys.h"
#include "common/SecretMask.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "components/ComponentManager.h"
#include "components/ComponentsChangeset.h"
#include "components/ParamManager.h"
#include "components/QmComponent.h"
#include "components/QmGroup.h"
#include "packages/Repository.h"
#include "web/backend/BackendProtocol.h"
#include "web/frontend/pages.h"
#include "web/frontend/renderer.h"
#include "web/frontend/request.h"
#include "web/frontend/request_reader.h"
#include "web/frontend/sessions.h"

namespace {

using input_growth::Reader;
using input_growth::repeated;

// A page's form as the settings and component pages read it: one list
// field names the products, one per product names its fields, and each
// named field is looked up. The body holds `n` names in the product's list
// (at most 511 fit the page's buffer) and 16n other fields.
std::string paddedForm(std::size_t n) {
    return "product_list=" + repeated("p+", 63) + "&p_parameters=" + repeated("x+", n) + "&" + repeated("=&", 16 * n);
}

void readPageForm(const std::string& body) {
    http_kit::Request request;
    request.body = body;
    std::string products, names, value;
    request.form().get("product_list", products, static_cast<std::size_t>(-1));
    request.form().get("p_parameters", names, static_cast<std::size_t>(-1));
    const std::size_t productCount = (products.size() + 1) / 2;
    const std::size_t nameCount = (names.size() + 1) / 2;
    for (std::size_t p = 0; p < productCount; ++p)
        for (std::size_t s = 0; s < nameCount; ++s) request.form().get("p_x", value, 2046);
}

// The settings and component forms with every list naming one thing n times:
// n products, each with n settings (or components) of one name. The lists
// take at most 511 and 1,022 names, so n stays at 63 or below at scale 1.
std::string repeatedNames(const char* list, const std::string& value, std::size_t n) {
    return "product_list=" + repeated("P+", n) + "&P_" + list + "=" + repeated("S+", n) + "&P_S=" + value;
}

template <std::string (*make)(const http_kit::Request&)>
void formRequest(const std::string& body) {
    http_kit::Request request;
    request.method = "POST";
    request.body = body;
    make(request);
}

// A request whose header arrives a byte a read, as a slow client sends it.
void readByteByByte(const std::string& bytes) {
    http_kit::Limits limits;
    limits.headerBytes = 1 << 20;
    http_kit::RequestReader reader(limits);
    std::string pending;
    for (char c : bytes) {
        pending += c;
        if (reader.feed(pending) != http_kit::parse_incomplete) return;
    }
}

// Bounds far above the server's, so that the largest input is read whole.
void readWhole(const std::string& bytes) {
    http_kit::Limits limits;
    limits.headerBytes = 1 << 26;
    limits.bodyBytes = 1 << 26;
    http_kit::Request request;
    http_kit::parse_request_bytes(bytes.data(), bytes.size(), limits, request);
}

void parseXml(const std::string& text) {
    TiXmlDocument document;
    try {
        tinybind::parseText(document, text);
    } catch (const tinybind::err&) {
    }
}

// The component tree of one build as a build description gives it: `shape`
// "wide" is n groups side by side, each holding one component; "deep" is n
// groups each inside the one before, each holding one component; "pulled"
// is n components side by side, every one of them pulled in by the
// dependencies of what was asked for.
std::string componentTree(const std::string& shape, std::size_t n) { return shape + " " + std::to_string(n); }

// A build of a product not installed, as the catalog makes it.
BuildPtr productBuild() {
    static std::vector<std::shared_ptr<Release>> kept;  // a build only points back to its release
    auto product = std::make_shared<Product>();
    product->id = "p";
    product->name = "p";
    product->keypackages = {{"p-release"}};
    auto release = std::make_shared<Release>(product, "p-1", "p 1", "1.0", "0.1");
    kept.push_back(release);
    const Opsys os = Opsys::instance();
    auto build = std::make_shared<Build>(release, os.name(), os.vendor(), os.version(), os.arch(), "", "", "p/b.inf3",
                                         false);
    release->addBuild(build);
    Repository repository;
    release->calculateState(repository);
    return build;
}

void sendComponentTree(const std::string& description) {
    const std::string shape = description.substr(0, description.find(' '));
    const std::size_t n = std::stoul(description.substr(description.find(' ') + 1));
    const BuildPtr build = productBuild();
    ComponentManager manager;
    ComponentsChangeset changeset;
    std::shared_ptr<QmSubGroup> outer;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name = "g" + std::to_string(i);
        auto component =
            std::make_shared<QmComponent>(build, "c" + std::to_string(i), "c", "", std::vector<BuildInfKeyPackages>());
        component->installMode = QmComponent::INSTALL;
        if (shape == "pulled") {
            changeset.setChange(component.get(), ComponentsChangeset::REQ_INSTALL);
            manager.addNode(component);
            continue;
        }
        auto group = std::make_shared<QmSubGroup>(name, name, build);
        group->members.push_back(component);
        if (shape == "deep" && outer)
            outer->members.push_back(group);
        else
            manager.addNode(group);
        outer = group;
    }
    BackendProtocol protocol;
    protocol.newReply();
    if (shape == "pulled")
        protocol.sendComponentsDependenciesInfo(&manager, changeset);
    else
        protocol.sendComponents(&manager, {});
}

// The settings of the components being installed, as the settings page
// asks for them: "components" is n components of one setting each;
// "groups" one component whose n settings stand in groups side by side;
// "dependents" one component of n check boxes, each with a setting that
// depends on it.
std::string settingsOf(const std::string& shape, std::size_t n) {
    std::string xml;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string id = "s" + std::to_string(i);
        const std::string setting = "<setting id='" + id + "' type='string'><name>x</name></setting>";
        if (shape == "components")
            xml += "<settings>" + setting + "</settings>";
        else if (shape == "groups")
            xml += "<group><description>g</description>" + setting + "</group>";
        else
            xml += "<setting id='b" + std::to_string(i) + "' type='boolean'><name>b</name>" + setting + "</setting>";
    }
    return shape + " " + (shape == "components" ? xml : "<settings>" + xml + "</settings>");
}

void sendSettings(const std::string& description) {
    const std::string shape = description.substr(0, description.find(' '));
    TiXmlDocument document;
    document.Parse(description.c_str() + shape.size() + 1);
    const BuildPtr build = productBuild();
    std::vector<std::shared_ptr<QmComponent>> components;
    ParamManager manager("/tmp");
    for (TiXmlElement* settings = document.FirstChildElement("settings"); settings;
         settings = settings->NextSiblingElement("settings")) {
        components.push_back(std::make_shared<QmComponent>(build, "c" + std::to_string(components.size()), "c", "",
                                                           std::vector<BuildInfKeyPackages>()));
        components.back()->installMode = QmComponent::INSTALL;
        components.back()->selection = QmComponent::SELECTED;
        manager.loadSettings(checked_pointer<QmComponent>(components.back().get()), settings);
    }
    BackendProtocol protocol;
    protocol.newReply();
    protocol.sendComponentParams(&manager);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t scale = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1;
    const std::string part = argc > 2 ? argv[2] : "";
    input_growth::keepBuffersOnTheHeap();

    const std::vector<Reader> readers = {
        {"URL masking, addresses without user", 2000, [](std::size_t n) { return repeated("see http://h/p ", n); },
         [](const std::string& text) { maskUrlUserInfo(text); }},
        {"page form, list lookups (n names, 16n fields)", 60, paddedForm, readPageForm},
        {"settings form, one name n times in each list", 60,
         [](std::size_t n) { return repeatedNames("parameters", std::string(2045, 'v'), n); },
         formRequest<web::component_params_request>},
        {"component form, one name n times in each list", 60,
         [](std::size_t n) { return repeatedNames("components", "install", n); },
         formRequest<web::component_selection_request>},
        {"request header, a byte a read", 2000,
         [](std::size_t n) { return "GET / HTTP/1.1\r\nHost: a\r\n" + repeated("X-A: b\r\n", n) + "\r\n"; },
         readByteByByte},
        {"request header, many fields", 20000,
         [](std::size_t n) { return "GET / HTTP/1.1\r\nHost: a\r\n" + repeated("X-A: b\r\n", n) + "\r\n"; },
         readWhole},
        {"chunked body, 1-byte chunks", 20000,
         [](std::size_t n) {
             return "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n" + repeated("1\r\na\r\n", n) +
                    "0\r\n\r\n";
         },
         readWhole},
        {"cookie header, many cookies", 20000, [](std::size_t n) { return repeated("a=b; ", n) + "c=d"; },
         [](const std::string& text) {
             std::map<std::string, std::string> cookies;
             web::parse_cookie_header(text, cookies);
         }},
        {"linkify, many addresses", 20000, [](std::size_t n) { return repeated("http://h/x http:/", n); },
         [](const std::string& text) { web::linkify_urls(text); }},
        {"linkify, one long address", 200000, [](std::size_t n) { return "http://" + std::string(n, 'a'); },
         [](const std::string& text) { web::linkify_urls(text); }},
        {"text to HTML, line breaks", 200000, [](std::size_t n) { return repeated("a\n\r", n); },
         [](const std::string& text) { web::text_to_html(text); }},
        // The progress page's pattern for the console's line ends.
        {"progress console, <br> line ends", 200000, [](std::size_t n) { return repeated("a<br /", n); },
         [](const std::string& text) {
             static const boost::regex lineBreak("<br ?/?>\n?");
             boost::regex_replace(text, lineBreak, "\n");
         }},
        {"back end, components in groups side by side", 500,
         [](std::size_t n) { return componentTree("wide", n); }, sendComponentTree},
        // A build description nests at most 256 elements deep.
        {"back end, components in nested groups", 30, [](std::size_t n) { return componentTree("deep", n); },
         sendComponentTree},
        {"back end, components pulled in by dependencies", 500,
         [](std::size_t n) { return componentTree("pulled", n); }, sendComponentTree},
        {"back end, settings of many components", 500, [](std::size_t n) { return settingsOf("components", n); },
         sendSettings},
        {"back end, settings in groups side by side", 500, [](std::size_t n) { return settingsOf("groups", n); },
         sendSettings},
        {"back end, settings depending on check boxes", 500,
         [](std::size_t n) { return settingsOf("dependents", n); }, sendSettings},
        {"XML, numeric references", 200000, [](std::size_t n) { return "<r>" + repeated("&#x41;", n) + "</r>"; },
         parseXml},
        {"XML, unended references", 200000, [](std::size_t n) { return "<r a='" + repeated("&#1", n) + ";'/>"; },
         parseXml},
        {"XML, comments", 100000, [](std::size_t n) { return "<r>" + repeated("<!-- c -->", n) + "</r>"; }, parseXml},
        {"XML, nested 256 deep, repeated", 200,
         [](std::size_t n) { return "<r>" + repeated(repeated("<e>", 255) + repeated("</e>", 255), n) + "</r>"; },
         parseXml},
    };
    input_growth::run(readers, scale, part);
    return 0;
}
