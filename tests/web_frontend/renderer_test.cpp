// The page renderer and the helpers that prepare page variables.

#include "web/frontend/renderer.h"

#include <gtest/gtest.h>

namespace {

std::string render(const std::string& text, web::PageVars& vars) {
    http_kit::Request request;
    web::send_html_chunk(request, text, vars);
    return request.output();
}

struct TemplateCase {
    const char* text;
    web::PageVars vars;
    const char* expected;
};

TEST(TemplateRenderer, TagsSectionsAndComments) {
    const TemplateCase cases[] = {
        {"a{@x}b", {{"x", "<i>"}}, "a<i>b"},
        {"a{@missing}b", {}, "ab"},
        {"{#x}A{/x}", {{"x", "yes"}}, "A"},
        {"{#x}A{/x}", {{"x", "False"}}, "A"},
        {"{#x}A{/x}", {{"x", "1"}}, "A"},
        {"{#x}A{/x}", {{"x", ""}}, ""},
        {"{#x}A{/x}", {{"x", "0"}}, ""},
        {"{#x}A{/x}", {{"x", "false"}}, ""},
        {"{#x}A{/x}", {{"x", "no"}}, ""},
        {"{#x}A{/x}", {}, ""},
        {"{^x}A{/x}", {{"x", "no"}}, "A"},
        {"{^x}A{/x}", {{"x", "yes"}}, ""},
        {"{#a}{#b}X{/b}{/a}", {{"a", "1"}, {"b", "1"}}, "X"},
        {"{#a}{#b}X{/b}{/a}Y", {{"a", "0"}, {"b", "1"}}, "Y"},
        {"{#a}X{/b}Y", {{"a", "1"}}, "XY"},
        {"{#a}X{/b}Y", {{"a", "0"}}, ""},
        {"body { color: red }", {}, "body { color: red }"},
        {"{}{#}{@ x}", {}, "{}{#}{@ x}"},
        {"{a b}", {}, "{a b}"},
        {"x{!one}two!}y", {}, "xy"},
        {"x{!} y", {}, "x"},
        {"{#a}{@v}{/a}z", {{"a", "0"}, {"v", "V"}}, "z"},
        {"{@v}{@v}", {{"v", "V"}}, "VV"},
    };
    for (const auto& c : cases) {
        web::PageVars vars = c.vars;
        EXPECT_EQ(render(c.text, vars), c.expected) << c.text;
    }
}

TEST(TemplateRenderer, MissingVariableIsAddedEmpty) {
    web::PageVars vars;
    render("{@x}", vars);
    ASSERT_EQ(vars.count("x"), 1u);
    EXPECT_EQ(vars["x"], "");
}

TEST(TemplateRenderer, CatalogTextsAndNameLength) {
    web::PageVars vars;
    EXPECT_EQ(render("{web_caption}", vars), "Quarn Installer");
    std::string name128(128, 'k');
    std::string name129(129, 'k');
    EXPECT_EQ(render("{" + name128 + "}", vars), name128 + "_(non_localized)");
    EXPECT_EQ(render("{" + name129 + "}", vars), "{" + name129 + "}");
}

TEST(TemplateRenderer, StopsAtTheEndOfTheOutputArea) {
    http_kit::Request request;
    std::string big(http_kit::outputCapacity - 3, 'x');
    request.write(big);
    web::PageVars vars{{"v", "123456"}};
    EXPECT_EQ(web::send_html_chunk(request, std::string("{@v}"), vars), 3u);
    EXPECT_EQ(request.output().size(), http_kit::outputCapacity);
}

TEST(TextToHtml, EscapesEverythingAndBreaksTheFirstLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"a<b>&\"'", "a&lt;b&gt;&amp;&quot;&apos;"},
        // A character reference typed by a visitor is shown, never obeyed.
        {"&#x3c;script&#x3e;", "&amp;#x3c;script&amp;#x3e;"},
        {"&amp;", "&amp;amp;"},
        {"one\ntwo\nthree", "one<br/>\ntwo&#x0A;three"},
        {"one\r\ntwo", "one<br/>\n<br/>\ntwo"},
        {"tab\there", "tab&#x09;here"},
    };
    for (const auto& c : cases) EXPECT_EQ(web::text_to_html(c.first), c.second) << c.first;
}

TEST(LinkifyUrls, LinksHttpAndHttpsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"see http://a.example/x?y=1 now", "see <a href=\"http://a.example/x?y=1\" target=\"_blank\">http://a.example/x?y=1</a> now"},
        {"https://b.example;", "<a href=\"https://b.example\" target=\"_blank\">https://b.example</a>;"},
        {"javascript:alert(1) ftp://c.example", "javascript:alert(1) ftp://c.example"},
        {"http://", "<a href=\"http://\" target=\"_blank\">http://</a>"},
    };
    for (const auto& c : cases) EXPECT_EQ(web::linkify_urls(c.first), c.second) << c.first;
}

TEST(RenderMessages, ErrorHidesWarningsAndEverythingIsText) {
    web::PageVars vars;
    web::render_messages(vars, {"w1", "w2", "w3"}, "bad <b>thing</b>");
    EXPECT_EQ(vars["error_message"], "\t<div class=\"msg-error\">bad &lt;b&gt;thing&lt;/b&gt;\t</div>\n");

    web::PageVars warnings{{"error_message", "before"}};
    web::render_messages(warnings, {"", "  <script>alert(1)</script>", "two\nlines http://x.example/"}, "");
    EXPECT_EQ(warnings["error_message"],
              "before"
              "\t<div class=\"msg-warning\">  &lt;script&gt;alert(1)&lt;/script&gt;\t</div>\n"
              "\t<div class=\"msg-warning\">two<br />\nlines "
              "<a href=\"http://x.example/\" target=\"_blank\">http://x.example/</a>\t</div>\n");
}

// A cancel question stands inside a single-quoted script string of a link's
// attribute; the Polish questions are one line, without the "\n" that the
// other languages give the dialog, and leave the string whole.
TEST(TemplateRenderer, PolishCancelQuestionsStayInsideTheScriptString) {
    Messages::messages_rep polish("pl_PL.UTF-8");
    const std::string link = "<a href=\"cancel\" onclick=\"return confirm('{web_install_cancel_confirm}')\">";
    http_kit::Request request;
    web::PageVars vars;
    web::send_html_chunk(request, link, vars, &polish);
    EXPECT_EQ(request.output(),
              "<a href=\"cancel\" onclick=\"return confirm('Instalacja produktu nie została zakończona. Anulować "
              "pomimo to?')\">");
    for (const char* key : {"web_ac_cancel_confirm", "web_install_cancel_confirm", "web_iup_cancel_confirm",
                            "web_uc_cancel_confirm"}) {
        const std::string text = polish.getMessage(key);
        EXPECT_EQ(text.find_first_of("'\"\\\n"), std::string::npos) << key;
        EXPECT_NE(text, Messages::messages_rep("en_US").getMessage(key)) << key;
    }
}

// Korean error texts write their angle brackets as plain characters; the
// error box shows them as text.
TEST(RenderMessages, KoreanErrorTextIsEscaped) {
    Messages::messages_rep korean("ko_KR.UTF-8");
    const std::string text = korean.getMessage("err_lock_get");
    ASSERT_EQ(text, "시스템 오류로 인해 <파일 이름> 파일을 잠글 수 없습니다.");
    web::PageVars vars;
    web::render_messages(vars, {}, text);
    EXPECT_EQ(vars["error_message"],
              "\t<div class=\"msg-error\">시스템 오류로 인해 &lt;파일 이름&gt; 파일을 잠글 수 없습니다.\t</div>\n");
}

TEST(LanguageSelector, MarksTheCurrentLanguage) {
    std::string select = web::make_language_selector(true, "de_DE.UTF-8");
    EXPECT_EQ(select.rfind("<select name=\"login_locale\" onChange=\"submit()\">\n", 0), 0u);
    EXPECT_NE(select.find("<option value=\"de_DE\" selected>"), std::string::npos);
    EXPECT_NE(select.find("<option value=\"en_US\">English</option>\n"), std::string::npos);
    EXPECT_EQ(select.substr(select.size() - 13), "    </select>");
    EXPECT_EQ(web::make_language_selector(false, "en_US").find("onChange"), std::string::npos);
}

}  // namespace
