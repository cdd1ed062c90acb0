// The requests the product, component and settings forms make for the back
// end: the text TinyXML would print, each posted name once, and never more
// than the back end takes.

#include "tests/common/capture_support.h"
#include "web/backend/WebUiFrame.h"
#include "web/frontend/page_support.h"
#include "web/frontend/pages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::errorText;

// Opening shared by the expected texts below. They are compared byte for byte, so the XML
// declaration and the root sit on one line with no break between them, and the only newline is the
// one after the closing request tag.
const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request>";

// Only the method and the body are set, so the form functions can be called directly, with no
// server or socket, and must find their fields in the URL-encoded body.
http_kit::Request posted(const std::string& body) {
    http_kit::Request request;
    request.method = "POST";
    request.body = body;
    return request;
}

// Builds the same request twice for each value, as a TinyXML tree and through RequestWriter, and
// compares the two texts. TinyXML is the reference, so no escaped form is written out by hand
// here.
TEST(RequestWriter, WritesWhatTinyXmlPrints) {
    // The values cover the choice of quote character, the escaped characters, control characters
    // and UTF-8 bytes. The two starting with &#x41 differ only in the closing semicolon: they
    // already look like a character reference, so it matters whether their ampersand is escaped
    // again.
    const char* values[] = {"",       "plain",   "say \"hi\"", "it's",  "a & b <c> d", "both \" and '",
                            "&#x41;", "&#x41",   "tab\there",  "line\nbreak", "caf\xc3\xa9"};
    for (const char* value : values) {
        TiXmlDocument document;
        TiXmlElement* root = web::new_request(document, "set_component_params");
        // LinkEndChild hands each node to its parent, so the document on the stack frees the whole
        // tree and nothing is deleted here.
        auto* products = new TiXmlElement("products");
        root->LinkEndChild(products);
        auto* product = new TiXmlElement("product");
        product->SetAttribute("id", value);
        products->LinkEndChild(product);
        auto* settings = new TiXmlElement("settings");
        product->LinkEndChild(settings);
        auto* setting = new TiXmlElement("setting");
        setting->SetAttribute("id", "s");
        setting->SetAttribute("value", value);
        settings->LinkEndChild(setting);
        // A product with neither attributes nor children, to compare how an empty element is
        // printed after a filled sibling.
        products->LinkEndChild(new TiXmlElement("product"));

        web::RequestWriter out("set_component_params");
        out.open("products");
        out.open("product");
        out.attribute("id", value);
        out.open("settings");
        out.open("setting");
        out.attribute("id", "s");
        out.attribute("value", value);
        // These three calls close setting, settings and the first product. Products stays open, so
        // the next product becomes its second child.
        out.close();
        out.close();
        out.close();
        // This product and products are left open on purpose: finish() has to close whatever is
        // still open, as well as the request itself.
        out.open("product");
        EXPECT_EQ(out.finish(), web::print_request(document)) << value;
    }
}

TEST(FormRequests, EachNameOnceWhereItFirstStands) {
    // Each row pairs a form function with a body and its exact output. In the first, the list
    // P+Q+P+P gives products P and Q; T is listed in P_booleans but has no P_T field, so its value
    // is "false". In the second, quotes keep a name with a space whole, so %22P+Q%22 is the one
    // product "P Q". In the fourth, component D has no P_D field and is left out. In the last, r
    // has no itypes_r and so gets no installation_type.
    const struct {
        std::string (*make)(const http_kit::Request&);
        const char* body;
        std::string expected;
    } cases[] = {
        {web::component_params_request,
         "product_list=P+Q+P+P&P_parameters=S+T+S&P_booleans=T&P_S=v&Q_parameters=S+S&Q_S=w",
         head + "<command value=\"set_component_params\" /><products><product id=\"P\"><settings>"
                "<setting id=\"S\" value=\"v\" /><setting id=\"T\" value=\"false\" /></settings></product>"
                "<product id=\"Q\"><settings><setting id=\"S\" value=\"w\" /></settings></product></products>"
                "</request>\n"},
        {web::component_params_request, "product_list=%22P+Q%22+%22P+Q%22&P+Q_parameters=%27a+b%27+%27a+b%27",
         head + "<command value=\"set_component_params\" /><products><product id=\"P Q\"><settings>"
                "<setting id=\"a b\" value=\"\" /></settings></product></products></request>\n"},
        {web::component_params_request, "product_list=",
         head + "<command value=\"set_component_params\" /><products /></request>\n"},
        {web::component_selection_request,
         "force_old_patch_mark=1&force_old_patch=true&product_list=P+P&P_components=C+D+C+E&P_C=install&P_E=remove",
         head + "<command value=\"component_selection\" /><reinstall_old_patch confirm=\"true\" /><products>"
                "<product id=\"P\"><components><component id=\"C\" state=\"install\" />"
                "<component id=\"E\" state=\"remove\" /></components></product></products></request>\n"},
        {web::product_selection_request,
         "customer_feedback_required=1&selected_products=q+r+q&rel_q=r12&itypes_q=full&rel_r=r1&preview_r=true",
         head + "<command value=\"product_selection\" /><products customer_feedback_enabled=\"false\">"
                "<product id=\"q\" release_id=\"r12\" installation_type=\"full\" customize=\"false\" />"
                "<product id=\"r\" release_id=\"r1\" customize=\"true\" /></products></request>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.make(posted(c.body)), c.expected) << c.body;
}

TEST(FormRequests, NothingLargerThanTheBackEndTakesIsMade) {
    // The bound to the byte: a request of exactly the back end's cap is made,
    // one byte more is refused.
    auto request = [](std::size_t length) {
        // The letter p needs no escaping, so each extra character of the id makes the text exactly
        // one byte longer.
        web::RequestWriter out("set_component_params");
        out.open("products");
        out.open("product");
        out.attribute("id", std::string(length, 'p'));
        out.open("settings");
        return out.finish();
    };
    // The size with an empty id is the fixed cost of the markup; the cap minus this is the longest
    // id that still fits.
    const std::size_t frame = request(0).size();
    EXPECT_EQ(request(webui_frame::kMaxRequestBytes - frame).size(), webui_frame::kMaxRequestBytes);
    EXPECT_NE(errorText([&] { request(webui_frame::kMaxRequestBytes - frame + 1); }).find("larger than the back end takes"),
              std::string::npos);

    // Forms whose distinct names would make more than the cap within the
    // lists' own bounds (1,023 and 2,045 characters, two-character names):
    // the settings of 300 products of 681 settings each (6 MB), and 80
    // products of 681 components with their states (5 MB).
    auto name = [](int i) {
        // Two base-36 digits: 0 gives "aa", 37 gives "bb", 680 gives "s6". Names are distinct, and
        // the index stays inside the 36 letters, only for i below 1,296.
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        return std::string{letters[i / 36], letters[i % 36]};
    };
    std::string products, settings;
    // Three characters a name make 681 * 3 = 2,043, within the 2,045 allowed; the 300 products
    // below take 900 of their 1,023. The names must differ, since repeated ones would be merged
    // and the request would shrink.
    for (int i = 0; i < 681; ++i) settings += name(i) + "+";
    for (int p = 0; p < 300; ++p) products += name(p) + "+";
    std::string params = "product_list=" + products;
    for (int p = 0; p < 300; ++p) params += "&" + name(p) + "_parameters=" + settings;
    // The first 80 names, each with its separator.
    std::string selection = "product_list=" + products.substr(0, 80 * 3);
    for (int p = 0; p < 80; ++p) {
        selection += "&" + name(p) + "_components=" + settings;
        // A component without a state is dropped from the request, so each one needs its own
        // field; the long state brings its element to 93 bytes, and 80 * 681 of them to about 5
        // MB.
        for (int i = 0; i < 681; ++i) selection += "&" + name(p) + "_" + name(i) + "=" + std::string(63, 'i');
    }
    const struct {
        std::string (*make)(const http_kit::Request&);
        // A reference, so the large bodies are not copied into the table; both strings outlive it.
        const std::string& body;
    } cases[] = {{web::component_params_request, params}, {web::component_selection_request, selection}};
    for (const auto& c : cases) {
        const std::string text = errorText([&] { c.make(posted(c.body)); });
        EXPECT_NE(text.find("larger than the back end takes"), std::string::npos) << c.body.substr(0, 40) << ": " << text;
    }

    // Whatever made it, a text over the cap is not sent: the refusal comes
    // before any connection (there is no back end here to connect to).
    const std::string text = errorText([] { web::backend_request(std::string(webui_frame::kMaxRequestBytes + 1, ' ')); });
    EXPECT_NE(text.find("larger than the back end takes"), std::string::npos) << text;
}

}  // namespace
