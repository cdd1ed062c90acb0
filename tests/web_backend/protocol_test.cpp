// The back end's documents: the reply core (statuses, errors, warnings,
// pages), the request readers, the progress and data replies, and what the
// log may show of a request.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <tinyxml.h>

#include "common/error.h"
#include "common/tinybind.h"
#include "web/backend/BackendProtocol.h"

namespace {

// Exercises BackendProtocol without a socket: requests are written as XML text, handed to a
// reader, and the typed result is compared; replies are built by the sending calls and compared as
// printed text. newReply comes before these calls and starts a fresh reply document, while
// warnings not yet delivered live on in the protocol object across it. Since many replies are
// compared as whole strings, attribute order, escaping and blanks are part of what is fixed here.
// The last tests need no protocol object, as they call the free functions for script literals and
// for masking the log.
std::string printed(const TiXmlDocument& document) {
    std::ostringstream out;
    out << document;
    return out.str();
}

// The request's root element, kept with its document.
struct Request {
    // The body lands after a command element inside the request, so a reader has to find its
    // element by name and not by position. An empty body gives a request with nothing but the
    // command, which the missing-element cases use.
    explicit Request(const std::string& body) {
        tinybind::parseText(document, "<request><command value=\"x\" />" + body + "</request>");
    }
    // The reference points into this object's document, so the Request must outlive it. That is
    // why the tests give each Request a name instead of passing a temporary.
    tinybind::ElementRef root() { return tinybind::ElementRef(document.RootElement()); }
    TiXmlDocument document;
};

// The expected root element follows this directly: TinyXML's stream output adds no indentation or
// line breaks.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

TEST(BackendProtocolCore, RepliesStatusesAndWarnings) {
    // One protocol object serves the whole test on purpose: the warning kept further down has to
    // survive several newReply calls on it.
    BackendProtocol protocol;
    protocol.newReply();
    EXPECT_EQ(printed(protocol.reply()), kHead + "<mordival status=\"ok\" />");

    // Warnings come after every other child and turn the status to warning.
    protocol.newReply();
    // LinkEndChild hands the new element to the document, which deletes it, so the test must not.
    protocol.replyRoot().element->LinkEndChild(new TiXmlElement("products"));
    // The text goes in raw and is escaped when printed: <one> comes out as &lt;one&gt;. Escaping
    // it beforehand would escape it twice.
    protocol.addWarning("first <one>");
    protocol.sendWarning("second");
    EXPECT_EQ(printed(protocol.reply()), kHead +
                                             "<mordival status=\"warning\"><products /><warning>first &lt;one&gt;"
                                             "</warning><warning>second</warning></mordival>");

    // An error reply, a page answer and a log keep them for a later reply.
    protocol.newReply();
    protocol.addWarning("kept");
    protocol.replyRoot().element->LinkEndChild(new TiXmlElement("partial"));
    // sendError marks the reply but does not empty it: the partial child linked before stays, and
    // only the warning is held back.
    protocol.sendError("it broke", "internal");
    EXPECT_EQ(printed(protocol.reply()), kHead +
                                             "<mordival status=\"error\" error_message=\"it broke\" "
                                             "error_class=\"internal\"><partial /></mordival>");
    protocol.newReply();
    protocol.sendCurrentPage("releases");
    EXPECT_EQ(printed(protocol.reply()), kHead + "<mordival status=\"ok\"><page id=\"releases\" /></mordival>");
    protocol.newReply();
    protocol.sendBadPage("examine");
    EXPECT_EQ(printed(protocol.reply()), kHead + "<mordival status=\"bad_page\"><page id=\"examine\" /></mordival>");
    protocol.newReply();
    protocol.sendLog("text");
    EXPECT_EQ(printed(protocol.reply()), kHead + "<mordival status=\"ok\"><log>text</log></mordival>");
    // Nothing is sent after this call, so the reply would be a plain ok. The warning added four
    // replies earlier is delivered here and turns the status to warning.
    protocol.newReply();
    EXPECT_EQ(printed(protocol.reply()), kHead + "<mordival status=\"warning\"><warning>kept</warning></mordival>");
}

TEST(BackendProtocolCore, SmallRequestArguments) {
    BackendProtocol protocol;
    protocol.newReply();
    Request locale("<locale name=\"de_DE.UTF-8\" />");
    EXPECT_EQ(protocol.parseSetLocale(locale.root()), "de_DE.UTF-8");
    // A locale element without a name reads as an empty string, while a request without the
    // element is an error, as the next case shows.
    Request noName("<locale />");
    EXPECT_EQ(protocol.parseSetLocale(noName.root()), "");
    Request none("");
    // Caught by hand because both the text and the class are compared. FAIL() returns from the
    // test and throws nothing, so the handler below cannot swallow it.
    try {
        protocol.parseSetLocale(none.root());
        FAIL();
    } catch (const error& e) {
        EXPECT_EQ(e.text(), "Invalid 'set_locale' request: not found child element locale in element request\n");
        EXPECT_STREQ(e.className(), "internal");
    }

    // One document is parsed into three times. The later cases hold only if each parse replaces
    // the earlier root, because RootElement() returns the first element.
    TiXmlDocument document;
    tinybind::parseText(document, "<request><command value=\"get_log\" size=\"1000000\" /></request>");
    EXPECT_EQ(protocol.parseCommandSize(tinybind::ElementRef(document.RootElement())), 1000000);
    // The whole attribute must be a number: a reader that stopped at the first non-digit would
    // return 12 here.
    tinybind::parseText(document, "<request><command value=\"get_log\" size=\"12a\" /></request>");
    EXPECT_THROW(protocol.parseCommandSize(tinybind::ElementRef(document.RootElement())), error);
    // A missing size is an error as well; there is no default size.
    tinybind::parseText(document, "<request><command value=\"get_log\" /></request>");
    EXPECT_THROW(protocol.parseCommandSize(tinybind::ElementRef(document.RootElement())), error);
}

TEST(BackendProtocolReaders, ProductAndComponentSelections) {
    BackendProtocol protocol;
    protocol.newReply();
    // The element called other is skipped, so two selections result. The second product leaves out
    // the type and customize, and describe() then prints just its id and release.
    Request products(
        "<products><product id=\"a\" release_id=\"A1\" installation_type=\"Full\" customize=\"yes\" />"
        "<other /><product id=\"b\" release_id=\"B1\" /></products>");
    const std::vector<ProductSelection> chosen = protocol.parseProductSelection(products.root());
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(describe(chosen[0]), "a-A1(Full, customize=1)");
    EXPECT_EQ(describe(chosen[1]), "b-B1");
    // A customize value that is no boolean is refused, not read as false.
    Request badCustomize("<products><product id=\"a\" customize=\"maybe\" /></products>");
    EXPECT_THROW(protocol.parseProductSelection(badCustomize.root()), tinybind::err);
    Request missing("");
    EXPECT_THROW(protocol.parseProductSelection(missing.root()), tinybind::notfound);

    // A state other than install or remove puts the component in neither list and raises no error:
    // c3 with upgrade is dropped. Product q still gets an entry, with both lists empty.
    Request components(
        "<products><product id=\"p\"><components><component id=\"c1\" state=\"install\" />"
        "<component id=\"c2\" state=\"remove\" /><component id=\"c3\" state=\"upgrade\" /></components></product>"
        "<product id=\"q\"><components /></product></products>");
    const std::vector<ProductComponentSelection> selection = protocol.parseComponentSelection(components.root());
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0].install, std::vector<std::string>{"c1"});
    EXPECT_EQ(selection[0].remove, std::vector<std::string>{"c2"});
    EXPECT_TRUE(selection[1].install.empty() && selection[1].remove.empty());
    // An empty components element means nothing chosen, but a missing one is an error.
    Request noComponents("<products><product id=\"p\" /></products>");
    EXPECT_THROW(protocol.parseComponentSelection(noComponents.root()), tinybind::notfound);

    // When a setting id occurs twice in a product, the later value wins: 1 is replaced by 2.
    Request settings(
        "<products><product id=\"p\"><settings><setting id=\"s\" value=\"1\" /><setting id=\"s\" value=\"2\" />"
        "</settings></product></products>");
    EXPECT_EQ(protocol.parseProductSettings(settings.root())["p"]["s"], "2");
    Request noSettings("<products><product id=\"p\" /></products>");
    EXPECT_THROW(protocol.parseProductSettings(noSettings.root()), error);

    // Starts as true so that a write by the reader would show. With no answer in the request the
    // reader returns false and leaves the variable alone.
    bool confirm = true;
    Request noAnswer("");
    EXPECT_FALSE(protocol.parseReinstallOldPatchAnswer(noAnswer.root(), confirm));
    EXPECT_TRUE(confirm);
    // The return value says whether an answer was present, the variable what it was. On with a
    // capital letter counts as present but reads as no, so confirm goes from true to false.
    Request capital("<reinstall_old_patch confirm=\"On\" />");
    EXPECT_TRUE(protocol.parseReinstallOldPatchAnswer(capital.root(), confirm));
    EXPECT_FALSE(confirm);
    Request yes("<reinstall_old_patch confirm=\"yes\" />");
    EXPECT_TRUE(protocol.parseReinstallOldPatchAnswer(yes.root(), confirm));
    EXPECT_TRUE(confirm);
}

TEST(BackendProtocolReaders, PreferencesKeepSecretsAndLockedSources) {
    // The body goes inside the preferences element, and locked is passed to the reader. Source,
    // host, user and password are the values expected afterwards, compared in accepted rows. An
    // empty replyHas means the reply text is not searched.
    struct Case {
        const char* what;
        std::string body;
        bool locked;
        bool accepted;
        std::string source, host, user, password;
        std::string replyHas;
    } cases[] = {
        {"mirror and proxy with login",
         "<source type=\"mirror\"><mirror src=\"http://m/\" /><target path=\"/t\" /></source>"
         "<proxy use=\"true\" host=\"h\" port=\"3128\"><auth use=\"true\" user=\"u\" password=\"new\" /></proxy>",
         false, true, "http://m/", "h", "u", "new", ""},
        {"the mask keeps the stored password",
         "<proxy use=\"true\" host=\"h\" port=\"1\"><auth use=\"true\" user=\"u\" password=\"********\" /></proxy>",
         false, true, "/src", "h", "u", "stored", ""},
        {"the proxy switched off", "<proxy use=\"false\" />", false, true, "/src", "", "", "", ""},
        {"the login switched off", "<proxy use=\"true\" host=\"h\" port=\"1\"><auth use=\"false\" /></proxy>", false,
         true, "/src", "h", "", "", ""},
        {"a locked source", "<source type=\"mirror\"><mirror src=\"http://m/\" /><target path=\"/t\" /></source>",
         true, false, "/src", "old", "user", "stored", "cannot be changed here"},
        {"a locked source kept", "<source type=\"local\"><source path=\"/src\" /><target path=\"/t\" /></source>", true,
         true, "/src", "old", "user", "stored", ""},
        {"a mirror without its element", "<source type=\"mirror\"><target path=\"/t\" /></source>", false, false,
         "/src", "old", "user", "stored", "XML error: There is no child element &apos;mirror&apos; in tag &apos;source&apos;"},
        {"a bad type and no target", "<source type=\"x\" />", false, false, "/src", "old", "user", "stored",
         "<error>Invalid source type: x</error><error>XML error: There is no child element &apos;target&apos;"},
        {"an echo never shows a typed password",
         "<source type=\"\" ><target path=\"/t\" /></source><proxy use=\"true\" host=\"h\" port=\"1\">"
         "<auth use=\"true\" user=\"u\" password=\"typed\" /></proxy>",
         false, false, "/src", "old", "user", "stored", "password=\"********\""},
    };
    for (const Case& c : cases) {
        BackendProtocol protocol;
        protocol.newReply();
        // Each row starts from these stored values, so what a request leaves out is seen to stay:
        // without a source element it remains /src. Switching the proxy off clears host, user and
        // password, while a password of eight asterisks keeps the stored one. The lock compares
        // values, so sending back the same source is accepted.
        WebPreferences preferences;
        preferences.source = "/src";
        preferences.targetDir = "/t";
        preferences.proxy.host = "old";
        preferences.proxy.user = "user";
        preferences.proxy.password = "stored";
        Request request("<preferences>" + c.body + "</preferences>");
        const tinybind::ElementRef element = tinybind::firstChild(request.root(), "preferences");
        // Must run before the reply is printed: on refusal the reader itself writes the bad_values
        // status and the errors into it.
        EXPECT_EQ(protocol.parsePreferences(preferences, element, c.locked), c.accepted) << c.what;
        const std::string reply = printed(protocol.reply());
        if (c.accepted) {
            EXPECT_EQ(preferences.source, c.source) << c.what;
            EXPECT_EQ(preferences.proxy.host, c.host) << c.what;
            EXPECT_EQ(preferences.proxy.user, c.user) << c.what;
            EXPECT_EQ(preferences.proxy.password, c.password) << c.what;
        } else {
            EXPECT_NE(reply.find("status=\"bad_values\""), std::string::npos) << c.what;
        }
        if (!c.replyHas.empty()) {
            EXPECT_NE(reply.find(c.replyHas), std::string::npos) << c.what << ": " << reply;
        }
        // Checked in each row, though just the last one sends this word. Its password must come
        // back as asterisks in the echoed preferences.
        EXPECT_EQ(reply.find("typed"), std::string::npos) << c.what;
    }

    // The reply of get_preferences never carries the password.
    BackendProtocol protocol;
    protocol.newReply();
    Downloader::Proxy proxy;
    proxy.host = "h";
    proxy.port = 8080;
    proxy.user = "u";
    proxy.password = "p4ss";
    protocol.sendPreferences("/srv/source/", true, "/t", proxy);
    EXPECT_EQ(printed(protocol.reply()),
              kHead + "<mordival status=\"ok\"><preferences><source type=\"local\" locked=\"true\"><source "
                      "path=\"/srv/source/\" /><target path=\"/t\" /></source><proxy use=\"true\" host=\"h\" "
                      "port=\"8080\"><auth use=\"true\" user=\"u\" password=\"********\" /></proxy></preferences>"
                      "</mordival>");
}

TEST(BackendProtocolData, Base64LikeCoreutils) {
    // The lengths sit around the line limit: 57 bytes make 19 groups of three, which is 76
    // characters, exactly one line. 56 bytes fill the line with padding, 58 spill into a second,
    // 114 fill two, and 1000 give 17 full lines and a part.
    for (const std::size_t length : {1u, 56u, 57u, 58u, 114u, 1000u}) {
        std::string bytes;
        // 37 is odd, so the sequence runs through all 256 byte values before repeating. The
        // 1000-byte case therefore includes zero bytes and bytes above 127.
        for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xff);
        BackendProtocol protocol;
        protocol.newReply();
        protocol.sendData(bytes);
        const TiXmlElement* data = protocol.reply().RootElement()->FirstChildElement("data");
        ASSERT_NE(data, nullptr);
        EXPECT_STREQ(data->Attribute("encoding"), "base64");
        std::string ours = data->GetText() ? data->GetText() : "";
        // coreutils breaks lines with LF only and always ends with one.
        std::string plain;
        for (const char c : ours)
            if (c != '\r') plain += c;
        const std::string path = "/tmp/base64-test-input";
        // Opened in binary and truncated each time, so the command reads exactly this round's
        // bytes.
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        FILE* pipe = ::popen(("base64 -w 76 " + path).c_str(), "r");
        std::string theirs;
        char piece[4096];
        std::size_t n;
        while ((n = std::fread(piece, 1, sizeof piece, pipe)) > 0) theirs.append(piece, n);
        ::pclose(pipe);
        // The reply has no line break after a partly filled last line, but the command prints one.
        // A single byte 11 gives Cw== here and Cw== with a line feed there.
        if (!plain.empty() && plain.back() != '\n') plain += '\n';
        EXPECT_EQ(plain, theirs) << length << " bytes";
        // A full line keeps its line break even when it is the last: 76 characters, then CR and
        // LF.
        if (length == 57) {
            EXPECT_EQ(ours.substr(ours.size() - 2), "\r\n");
        }
        // 58 bytes give 76 characters, two for the line break and four for the byte left over, 82
        // in all. That byte fills two characters, so the padding starts at index 80. The size is
        // asserted first because substr throws when it starts past the end.
        if (length == 58) {
            ASSERT_EQ(ours.size(), 82u);
            EXPECT_EQ(ours.substr(76, 2), "\r\n");
            EXPECT_EQ(ours.substr(80), "==");
        }
    }
    BackendProtocol protocol;
    protocol.newReply();
    // Empty data is refused with an error instead of being sent as an empty element.
    EXPECT_THROW(protocol.sendData(std::string()), error);
}

TEST(BackendProtocolText, ScriptLiteralsAndMaskedRequests) {
    // The console delta is plain text in a JSON string: a JSON reader gives
    // back what the installer printed, quotes and markup characters as typed
    // (carriage returns and other control bytes are dropped).
    struct Case {
        // The input, the exact literal expected, and what a JSON reader gets back. The last
        // differs from the input just where bytes are dropped, as \r and \x01 are in the fourth
        // row. There the slash is written as \/, which JSON reads as a plain slash, and the two
        // bytes of the UTF-8 letter pass unchanged.
        std::string printed, literal, read;
    } cases[] = {
        {"", "\"\"", ""},
        {"run 'apt autoremove', can't \"stop\"\n", "\"run 'apt autoremove', can't \\\"stop\\\"\\n\"",
         "run 'apt autoremove', can't \"stop\"\n"},
        {"a < b && c > d <br>\n", "\"a < b && c > d <br>\\n\"", "a < b && c > d <br>\n"},
        {"a\tb/c\\d\r\n\x01\xC3\xA9", "\"a\\tb\\/c\\\\d\\n\xC3\xA9\"", "a\tb/c\\d\n\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const std::string literal = quote_for_script(c.printed);
        EXPECT_EQ(literal, c.literal);
        // The literal is inserted without further quotes, since quote_for_script already supplies
        // the surrounding ones.
        std::istringstream json("{\"output\": " + literal + "}");
        boost::property_tree::ptree tree;
        ASSERT_NO_THROW(boost::property_tree::read_json(json, tree)) << literal;
        EXPECT_EQ(tree.get<std::string>("output"), c.read) << literal;
    }
    // Masking depends on the element: the command's value stays readable in the log, while a
    // setting's value is hidden and its id kept.
    EXPECT_EQ(maskRequestForLog("<request><command value=\"set_component_params\" /><products><product id=\"p\">"
                                "<settings><setting id=\"pw\" value=\"hunter2\" /></settings></product></products>"
                                "</request>"),
              "<request><command value=\"set_component_params\" /><products><product id=\"p\">"
              "<settings><setting id=\"pw\" value=\"***\" /></settings></product></products></request>");
    EXPECT_EQ(maskRequestForLog("<command value=\"get_releases_list\" session_id=\"abc\" />"),
              "<command value=\"get_releases_list\" session_id=\"***\" />");
    // The user name is hidden along with the password, and a value in single quotes comes out in
    // double quotes.
    EXPECT_EQ(maskRequestForLog("<auth use=\"true\" user=\"u\" password='p' />"),
              "<auth use=\"true\" user=\"***\" password=\"***\" />");
}

// The log's copy hides every secret the back end would read from the request,
// however the attribute is written, and shows nothing of a text it cannot
// read.
TEST(BackendProtocolLog, MasksEveryWayAnAttributeIsWritten) {
    // Tags are written anew and not patched: one blank before each attribute, double quotes, and a
    // blank before the closing slash. Comments and the declaration are copied as they stand, so a
    // > inside them must not be taken for the end of a tag. The element name has to match exactly,
    // as commands is not command. Text that cannot be read is replaced by its length: the unclosed
    // quote case is 20 bytes long.
    const struct {
        const char* what;
        std::string request, logged;
    } cases[] = {
        {"no blank before the attribute", "<setting id=\"pw\"value=\"hunter2\" />",
         "<setting id=\"pw\" value=\"***\" />"},
        {"blanks around the equals sign", "<auth password = \"p\" user\t=\n'u' />",
         "<auth password=\"***\" user=\"***\" />"},
        {"a carriage return before it", "<auth\rpassword=\"p\" />", "<auth password=\"***\" />"},
        {"a value without quotes", "<auth password=p user=u/>", "<auth password=\"***\" user=\"***\" />"},
        {"the command's name stays, its session goes", "<command\nvalue=\"get_releases_list\"session_id='s' />",
         "<command value=\"get_releases_list\" session_id=\"***\" />"},
        {"another element's value goes", "<commands value=\"v\" />", "<commands value=\"***\" />"},
        {"after a comment", "<!-- value=\"c\" > --><s value=\"p\"/>", "<!-- value=\"c\" > --><s value=\"***\" />"},
        {"after a quoted > in the declaration", "<?xml version=\"1>\" ?><s value=\"p\"/>",
         "<?xml version=\"1>\" ?><s value=\"***\" />"},
        {"a quote never closed", "<auth password=\"p />", "(not well-formed XML, 20 bytes)"},
        {"no XML at all", "password=p", "(not well-formed XML, 10 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskRequestForLog(c.request), c.logged) << c.what;
}

}  // namespace
