/*
 * Checks the XML layer over TinyXML: loading documents from files or text, refusing bad ones with
 * a code, message and position, and reading elements through ElementRef. Most tests write a small
 * document into the fixture's temporary directory, load it, and walk from its root element.
 * Elements belong to their document, so each test keeps the document alive while it uses
 * references into it. Failures surface in two ways: most calls throw tinybind::err or a type
 * derived from it, while child and childByAttribute empty the reference and store the reason in
 * it.
 */
#include "common/tinybind.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test a directory of its own, so fixed names such as doc.xml cannot clash between
// tests or parallel runs.
class TinybindTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/mordival-tinybind-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // With an error_code, remove_all reports trouble there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Creates or overwrites a file in the test's directory and returns its path. The temporary
    // stream is closed before the return, so the caller can parse the complete file at once.
    std::string write(const std::string& name, const std::string& content) {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << content;
        return path;
    }

    // A parsed document; the test fails when it does not load.
    std::unique_ptr<tinybind::Document> load(const std::string& content) {
        // The constructor does the parsing and throws on failure, so a returned pointer holds a
        // loaded document. Each call rewrites the same doc.xml.
        return std::make_unique<tinybind::Document>(write("doc.xml", content));
    }

    // Path without a trailing slash, empty until SetUp has run.
    std::string dir;
};

// Runs `fn` and hands back the error it threw, so a test can compare code and text without its own
// try block. The return is by value as the base type: a parse_err loses its row and column here,
// and tests that need those catch it themselves. Any other exception passes through.
template <class Fn>
tinybind::err caught(Fn fn) {
    try {
        fn();
    } catch (const tinybind::err& e) {
        return e;
    }
    ADD_FAILURE() << "no tinybind::err thrown";
    // A code that no test expects, so the caller's comparisons fail too instead of matching by
    // chance.
    return tinybind::err(-999, "");
}

// Both problems share the code -1; only the text tells a missing file from a directory.
TEST_F(TinybindTest, MissingFileAndDirectory) {
    const std::string missing = dir + "/none.xml";
    tinybind::err e = caught([&] { tinybind::Document d(missing); });
    EXPECT_EQ(e.code, -1);
    EXPECT_EQ(e.text, "File " + missing + " not exists");

    e = caught([&] { tinybind::Document d(dir); });
    EXPECT_EQ(e.code, -1);
    EXPECT_EQ(e.text, dir + " is directory, xml file expected.");
}

TEST_F(TinybindTest, ParseErrorCarriesIdTextAndPositionFromOne) {
    struct {
        const char* what;
        const char* content;
        int code;
        const char* text;
        int row;
        int column;
    } const cases[] = {
        // "</c>" starts in column 7 of line 3.
        {"mismatched end tag", "<r>\n<a/>\n   <b></c>\n</r>\n", TiXmlBase::TIXML_ERROR_READING_END_TAG,
         "Error reading end tag.", 3, 7},
        // The attribute "y" has no value; TinyXML stops at the '/' in column 13.
        {"attribute without value", "<r>\n  <a x='1' y/>\n</r>\n", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES,
         "Error reading Attributes.", 2, 13},
        {"element left open", "<r>\n  <a>\n</r>\n", TiXmlBase::TIXML_ERROR_READING_END_TAG,
         "Error reading end tag.", 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("bad.xml", c.content);
        try {
            tinybind::Document d(path);
            ADD_FAILURE() << "parsed";
        } catch (const tinybind::parse_err& e) {
            EXPECT_EQ(e.code, c.code);
            EXPECT_EQ(e.text, c.text);
            EXPECT_EQ(e.row, c.row);
            EXPECT_EQ(e.column, c.column);
        }
    }
}

TEST_F(TinybindTest, EmptyFileIsAParseError) {
    const std::string path = write("empty.xml", "");
    try {
        tinybind::Document d(path);
        ADD_FAILURE() << "parsed";
    } catch (const tinybind::parse_err& e) {
        EXPECT_EQ(e.code, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
        // Only the presence of a message is required here, not its wording.
        EXPECT_FALSE(e.text.empty());
    }
    // A parse error is also an err for callers that do not care which.
    EXPECT_EQ(caught([&] { tinybind::Document d(path); }).code, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
}

// The declaration before the root is passed over. The overload with a name also checks it, and
// throws code 1 on a mismatch instead of returning the element.
TEST_F(TinybindTest, RootElement) {
    auto doc = load("<?xml version=\"1.0\"?>\n<catalog version=\"3\"><item/></catalog>\n");
    EXPECT_EQ(doc->rootElement()->ValueStr(), "catalog");
    EXPECT_EQ(doc->rootElement("catalog")->ValueStr(), "catalog");
    const tinybind::err e = caught([&] { doc->rootElement("patches"); });
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.text, "Root element name not match");
}

// A declaration and a comment are enough for the document to load, so the failure comes only when
// the root is asked for. It uses the same code as an empty file, with its own text.
TEST_F(TinybindTest, DocumentWithoutElementHasNoRoot) {
    auto doc = load("<?xml version=\"1.0\"?>\n<!-- nothing here -->\n");
    const tinybind::err e = caught([&] { doc->rootElement(); });
    EXPECT_EQ(e.code, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    EXPECT_EQ(e.text, "no root element");
}

// A file's CR LF and lone CR read as LF, in the text and in the positions.
TEST_F(TinybindTest, FileLineEndsReadAsLineFeeds) {
    // The samples sit in CDATA because TinyXML condenses white space in ordinary text by default,
    // which would hide the line ends. A CR LF pair gives one line feed and a lone CR another: CR,
    // CR LF, a, CR reads as two line feeds, a, and one more.
    const struct {
        const char* what;
        std::string content;
        std::string text;
    } cases[] = {
        {"CR LF", "<r><![CDATA[a\r\nb]]></r>\r\n", "a\nb"},
        {"lone CR", "<r><![CDATA[a\rb]]></r>", "a\nb"},
        {"CR CR LF, CR at the end", "<r><![CDATA[\r\r\na\r]]></r>\r", "\n\na\n"},
        {"no CR", "<r><![CDATA[a\nb]]></r>", "a\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = load(c.content);
        EXPECT_EQ(tinybind::textOf(tinybind::ElementRef(doc->rootElement()), false), c.text);
    }

    // Positions have to follow the same rule. In the first text CR LF ends row 1 and the lone CR
    // ends row 2; <a> then fills columns 1 to 3 of row 3, so </b> is reported at 3:4. The second
    // fault is found by the check ahead of the parser and counts alike.
    const struct {
        const char* what;
        std::string content;
        int row;
        int column;
    } faults[] = {
        {"parse error", "<r>\r\n\r<a></b>\r\n</r>", 3, 4},
        {"refused text", "<r>\r\n\r\n  \x80</r>", 3, 3},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        try {
            tinybind::Document d(write("bad.xml", f.content));
            ADD_FAILURE() << "parsed";
        } catch (const tinybind::parse_err& e) {
            EXPECT_EQ(e.row, f.row);
            EXPECT_EQ(e.column, f.column);
        }
    }
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// `count` attributes of distinct names, each eight bytes long while the
// names have three digits (" a000=''").
std::string attributes(int count) {
    std::string text;
    char name[16];
    // The number is padded to at least three digits, so names stay distinct and the eight-byte
    // length holds up to a999. Beyond that they grow, and the buffer still has room for the
    // million used below.
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, " a%03d=''", i);
        text += name;
    }
    return text;
}

// Texts TinyXML must never see, refused with the place of the fault; the
// same checks hold for a file (Document) and a text (parseText).
TEST_F(TinybindTest, HostileTextsAreRefusedBeforeTheParser) {
    // The positions follow from the lengths. With 256 <a> tags of 3 bytes, the 257th starts at
    // column 769; with pieces of 13 bytes it starts at 256 * 13 + 1 = 3329. After <r and 256
    // attributes of 8 bytes, 2050 columns are used, a blank follows, and the 257th name starts at
    // 2052. A byte order mark counts as one column, so the broken character after <r> is at 5. The
    // NUL row gives its length, since a literal would end there.
    struct {
        const char* what;
        std::string text;
        int code;
        const char* error;
        int row;
        int column;
    } const cases[] = {
        {"declared UTF-8 ending in a lead byte", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n\xE3",
         TiXmlBase::TIXML_ERROR, "Not a UTF-8 text: the text ends inside a character", 3, 1},
        {"ending inside a four-byte character", "\xEF\xBB\xBF<r>\xF0\x9F\x98", TiXmlBase::TIXML_ERROR,
         "Not a UTF-8 text: the text ends inside a character", 1, 5},
        {"stray continuation byte", "<r>\n  a\x80</r>", TiXmlBase::TIXML_ERROR,
         "Not a UTF-8 text: invalid UTF-8 byte sequence", 2, 4},
        {"overlong form of '<'", "<r>\xC0\xBC</r>", TiXmlBase::TIXML_ERROR,
         "Not a UTF-8 text: invalid UTF-8 byte sequence", 1, 4},
        {"a NUL byte inside", std::string("<r>\n\0</r>", 9), TiXmlBase::TIXML_ERROR_EMBEDDED_NULL,
         "The text holds a NUL byte", 2, 1},
        {"257 levels", repeated("<a>", 257), TiXmlBase::TIXML_ERROR, "Elements are nested deeper than 256 levels",
         1, 769},
        {"257 levels over several lines", "<r>\n" + repeated("<a x='>'>\n", 256), TiXmlBase::TIXML_ERROR,
         "Elements are nested deeper than 256 levels", 257, 1},
        // A numeric character reference runs to the next ';' in TinyXML and
        // swallows an end tag on the way: the element stays open.
        {"end tags swallowed by references", repeated("<a>&#x</a>x1;", 257), TiXmlBase::TIXML_ERROR,
         "Elements are nested deeper than 256 levels", 1, 3329},
        // The parser checks each attribute against all earlier ones of its
        // element: a million of them would take it hours.
        {"257 attributes", "<r" + attributes(257) + "/>", TiXmlBase::TIXML_ERROR,
         "An element has more than 256 attributes", 1, 2052},
        {"a million attributes", "<r>\n <e" + attributes(1000000) + "/></r>", TiXmlBase::TIXML_ERROR,
         "An element has more than 256 attributes", 2, 2053},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Shared by both passes of a row, though only the parseText pass fills it; the file pass
        // builds its own Document.
        TiXmlDocument document;
        // Both entry points must report the same code, text and position for the same bytes.
        for (const bool fromFile : {false, true}) {
            try {
                if (fromFile)
                    tinybind::Document d(write("hostile.xml", c.text));
                else
                    tinybind::parseText(document, c.text);
                ADD_FAILURE() << "parsed";
            } catch (const tinybind::parse_err& e) {
                EXPECT_EQ(e.code, c.code);
                EXPECT_EQ(e.text, c.error);
                EXPECT_EQ(e.row, c.row);
                EXPECT_EQ(e.column, c.column);
            }
        }
    }
}

// The other side of the limits: exactly 256 levels and exactly 256 attributes pass. Depth has to
// fall again at each end tag, or 2000 siblings would exceed it, and the attribute count has to
// restart with each element. The 300 repeats hold far more than 256 tag-like pieces in comments,
// CDATA, attribute values and declarations, none of which may count as an open element.
TEST_F(TinybindTest, NestingUpToTheLimitAndMarkupInsideOtherNodesParse) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"256 levels", repeated("<a>", 256) + repeated("</a>", 256)},
        {"siblings do not add up", "<r>" + repeated("<a><b/></a>", 2000) + "</r>"},
        {"markup in comments, CDATA, attributes, declarations",
         "<?xml version='1.0' encoding=\"UTF-8\"?><r>" +
             repeated("<!-- <a><a> --><![CDATA[<a><a>]]><e v='<a>' w=\"<b>\"/><?pi <a> ?><!DOCTYPE <a>>", 300) +
             "</r>"},
        {"multi-byte text", "<r>\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80</r>"},
        {"256 attributes, each element its own", "<r" + attributes(256) + ">" + repeated("<a" + attributes(256) + "/>", 8) +
                                                     "</r>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlDocument document;
        EXPECT_NO_THROW(tinybind::parseText(document, c.text));
        // Not throwing is not enough: the tree must have been built as well.
        EXPECT_NE(document.RootElement(), nullptr);
    }
}

// A document over the size bound is refused before it is read or parsed;
// what is not a regular file is held to the bound as it is read.
TEST_F(TinybindTest, DocumentsLargerThanTheBoundAreRefused) {
    // The limit is taken from the constant, so the test follows a change of its value.
    const std::string why = "The document is larger than " + std::to_string(tinybind::kMaxDocumentBytes) + " bytes";
    const std::string sparse = dir + "/large.xml";
    { std::ofstream(sparse) << "<r/>"; }
    // Extending the file sets its size without writing the data, so the case stays cheap on file
    // systems with sparse files. One byte over the limit is the smallest size to be refused.
    fs::resize_file(sparse, tinybind::kMaxDocumentBytes + 1);
    // /dev/zero never ends and reports no useful size, so a check of the file size alone would not
    // stop the read.
    for (const std::string& path : {sparse, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const tinybind::err e = caught([&] { tinybind::Document d(path); });
        EXPECT_EQ(e.code, TiXmlBase::TIXML_ERROR);
        EXPECT_EQ(e.text, why);
    }
    TiXmlDocument document;
    // A text passed directly is held to the same limit with the same message.
    const tinybind::err e = caught([&] { tinybind::parseText(document, std::string(tinybind::kMaxDocumentBytes + 1, ' ')); });
    EXPECT_EQ(e.text, why);
}

// Of several children with the same name the first in document order is returned, here Linux and
// not FreeBSD. A missing child throws notfound with code 1, and an empty reference is an error
// with code 0, so a caller can tell the two apart.
TEST_F(TinybindTest, FirstChild) {
    auto doc = load("<build><os name=\"Linux\"/><os name=\"FreeBSD\"/></build>");
    const tinybind::ElementRef root(doc->rootElement());
    const tinybind::ElementRef os = tinybind::firstChild(root, "os");
    ASSERT_TRUE(os);
    EXPECT_EQ(tinybind::attribute(os, "name"), "Linux");
    EXPECT_EQ(os.errorText, "");

    try {
        tinybind::firstChild(root, "release");
        ADD_FAILURE() << "found";
    } catch (const tinybind::notfound& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.text, "There is no child element 'release' in tag 'build'");
    }
    EXPECT_EQ(caught([] { tinybind::firstChild(tinybind::ElementRef(), "x"); }).code, 0);
}

TEST_F(TinybindTest, ChildNavigationKeepsTheFirstFailure) {
    auto doc = load(
        "<catalog>\n"
        "  <product id=\"a\"><release id=\"1\"/></product>\n"
        "  <product id=\"b\"><release id=\"2\"/><release id=\"3\"><build/></release></product>\n"
        "</catalog>\n");
    TiXmlElement* root = doc->rootElement();

    // The steps change this reference in place: from catalog to product b, then to release 3, then
    // to build. Product a is passed over because its id differs.
    tinybind::ElementRef ref(root);
    tinybind::childByAttribute(ref, "product", "id", "b");
    tinybind::childByAttribute(ref, "release", "id", "3");
    tinybind::child(ref, "build");
    ASSERT_TRUE(ref);
    EXPECT_EQ(tinybind::elementName(ref), "build");
    EXPECT_EQ(ref.errorText, "");

    // Without an attribute name the message ends after the element name; with one it also quotes
    // the attribute and the value looked for. The row with name="" shows that a product lacking
    // the attribute does not match an empty value, although attribute() returns an empty string
    // for both.
    struct {
        const char* what;
        const char* name;
        const char* attrName;
        const char* attrValue;
        const char* error;
    } const failures[] = {
        {"no such child", "addon", "", "", "not found child element addon in element catalog"},
        {"no child with that attribute", "product", "id", "c",
         "not found child element product in element catalog with attribute id=\"c\""},
        {"attribute values compare exactly", "product", "id", "B",
         "not found child element product in element catalog with attribute id=\"B\""},
        {"missing attribute never matches", "product", "name", "",
         "not found child element product in element catalog with attribute name=\"\""},
        {"empty child name", "", "", "", "not specified child element name"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // A new reference for each row, because a failed step leaves it empty and the next row
        // would only see the old error.
        tinybind::ElementRef r(root);
        EXPECT_FALSE(tinybind::childByAttribute(r, f.name, f.attrName, f.attrValue));
        EXPECT_EQ(r.errorText, f.error);
        // Later steps through the lost reference change nothing.
        tinybind::child(tinybind::child(r, "release"), "build");
        // The reference stays empty and keeps the first reason, so a caller can chain steps and
        // check once at the end.
        EXPECT_EQ(r.element, nullptr);
        EXPECT_EQ(r.errorText, f.error);
    }
}

// An absent attribute and an empty one both read as an empty string, so attribute() alone cannot
// tell them apart.
TEST_F(TinybindTest, AttributeAndName) {
    auto doc = load("<param name=\"port\" value=\"\"/>");
    const tinybind::ElementRef ref(doc->rootElement());
    EXPECT_EQ(tinybind::attribute(ref, "name"), "port");
    EXPECT_EQ(tinybind::attribute(ref, "value"), "");
    EXPECT_EQ(tinybind::attribute(ref, "missing"), "");
    EXPECT_EQ(tinybind::elementName(ref), "param");

    const tinybind::ElementRef none;
    // The unary plus turns each lambda into a plain function pointer; without it the four would
    // have different types and could not share one list. readBoolAttribute needs no qualifier here
    // because its argument's type lives in tinybind.
    for (auto fn : {+[](const tinybind::ElementRef& r) { tinybind::attribute(r, "name"); },
                    +[](const tinybind::ElementRef& r) { tinybind::elementName(r); },
                    +[](const tinybind::ElementRef& r) { tinybind::textOf(r, true); },
                    +[](const tinybind::ElementRef& r) { readBoolAttribute(r, "x"); }}) {
        const tinybind::err e = caught([&] { fn(none); });
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.text, "no element pointer");
    }
}

// Only direct children count, and at most one of them may be text, with CDATA counted as text.
// allowMissing excuses having none, as with an element that holds just <c>x</c>, but never having
// two: a<c/>b is refused even with it set.
TEST_F(TinybindTest, TextOf) {
    // Each element starts on line 2, column 3.
    struct {
        const char* what;
        const char* element;
        bool allowMissing;
        const char* text;   // expected text, or
        const char* error;  // expected error
    } const cases[] = {
        {"plain text", "<e>hello</e>", false, "hello", nullptr},
        {"text beside a child element", "<e>hello<c/></e>", false, "hello", nullptr},
        {"text beside a comment", "<e><!-- c -->hello</e>", false, "hello", nullptr},
        {"CDATA is text", "<e><![CDATA[a<b]]></e>", false, "a<b", nullptr},
        {"two texts around a comment", "<e>a<!-- c -->b</e>", false, nullptr,
         "There is not only text node in element 'e' (row:2 col:3)"},
        {"two texts around an element", "<e>a<c/>b</e>", true, nullptr,
         "There is not only text node in element 'e' (row:2 col:3)"},
        {"empty element allowed", "<e/>", true, "", nullptr},
        {"only a child, allowed", "<e><c>x</c></e>", true, "", nullptr},
        {"empty element refused", "<e></e>", false, nullptr, "Text node not found in element 'e' (row:2 col:3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = load(std::string("<r>\n  ") + c.element + "\n</r>\n");
        const tinybind::ElementRef e = tinybind::firstChild(tinybind::ElementRef(doc->rootElement()), "e");
        // A row with no expected text is an error row, so an expected empty string must be written
        // as "" and not as null.
        if (c.text) {
            EXPECT_EQ(tinybind::textOf(e, c.allowMissing), c.text);
        } else {
            const tinybind::err err = caught([&] { tinybind::textOf(e, c.allowMissing); });
            EXPECT_EQ(err.code, 1);
            EXPECT_EQ(err.text, c.error);
        }
    }
}

// The four words are matched exactly: other case, a leading blank, an empty value or 1 is an
// error, never a silent false.
TEST_F(TinybindTest, ReadBoolAttribute) {
    struct {
        const char* attribute;
        int expected;  // 1 true, 0 false, -1 error
    } const cases[] = {
        {"v=\"true\"", 1}, {"v=\"yes\"", 1}, {"v=\"false\"", 0}, {"v=\"no\"", 0},
        {"v=\"True\"", -1}, {"v=\"1\"", -1}, {"v=\"\"", -1}, {"v=\" true\"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        // One blank after the line feed puts opt at row 2, column 2, the place the message must
        // name.
        auto doc = load(std::string("<r>\n <opt ") + c.attribute + "/></r>");
        const tinybind::ElementRef opt = tinybind::firstChild(tinybind::ElementRef(doc->rootElement()), "opt");
        if (c.expected >= 0) {
            EXPECT_EQ(readBoolAttribute(opt, "v"), c.expected == 1);
        } else {
            const tinybind::err e = caught([&] { readBoolAttribute(opt, "v"); });
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.text,
                      "There is incorrect boolean attribute 'v' in element opt (row:2 col:2). Must be 'true' or "
                      "'false'.");
        }
    }

    // A missing attribute has its own message and does not default to false. Two line feeds and
    // four blanks put opt at row 3, column 5.
    auto doc = load("<r>\n\n    <opt/></r>");
    const tinybind::ElementRef opt = tinybind::firstChild(tinybind::ElementRef(doc->rootElement()), "opt");
    const tinybind::err e = caught([&] { tinybind::readBoolAttribute(opt, "v"); });
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.text, "There is no attribute 'v' in element opt (row:3 col:5)");
}

}  // namespace
