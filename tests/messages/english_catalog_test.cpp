// The English catalog is the source text of every language: these tests pin the
// English sets down and hold every locale's sets to the properties the callers
// rely on (same keys, same directives, texts that survive Boost.Format and the
// single-quoted script strings of the web pages).

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "messages/fillers.h"
#include "tests/messages/catalog_sets.h"

namespace {

using catalog_sets::Catalog;
using catalog_sets::MessageSet;
using catalog_sets::messageSets;
using catalog_sets::runFiller;

// Every locale of the language list with its filler of one set; English first.
struct LocaleSet {
    // Either "en_US" or a language code with ".UTF-8" appended, the same spelling that the named
    // rows below must use to match.
    std::string locale;
    Catalog texts;
};

// Runs one set's filler for the languages in the order of language_list(). The callers take
// front() as the English reference, so "en_US" has to stay the first entry of that list.
std::vector<LocaleSet> localeSets(const MessageSet& set) {
    std::vector<LocaleSet> result;
    for (const auto& language : language_list()) {
        if (language.first == "en_US") {
            result.push_back({"en_US", runFiller(set.english)});
            continue;
        }
        // The list holds bare codes while findLocaleFillers() is asked for the name with its
        // encoding, so "pl_PL" is looked up as "pl_PL.UTF-8".
        const std::string locale = language.first + ".UTF-8";
        const LocaleFillers* fillers = findLocaleFillers(locale);
        // A language without fillers is recorded as a failure and then left out, so the remaining
        // languages are still checked. The result is one entry shorter, which the locale count in
        // KeysAreThoseOfTheEnglishSet also notices.
        EXPECT_NE(fillers, nullptr) << locale;
        // The member pointer in the set picks the matching filler out of this language's fillers,
        // so one loop serves the general, web and errors sets alike.
        if (fillers) result.push_back({locale, runFiller(fillers->*(set.translated))});
    }
    return result;
}

// The Boost.Format directives of a text in order ("%%" is no directive). A
// percent sign that starts no directive comes out as "%" so that it shows up
// as a difference.
std::vector<std::string> directives(const std::string& text) {
    // The order of the alternatives matters, because the first one that matches at a position
    // wins. "%%" must come first so that an escaped percent is consumed as a pair, and the bare
    // "%" last so that it catches only what nothing else took. "50%, %s" gives "%" and "%s". A
    // blank counts as a flag, so "50% off" gives "% o".
    static const std::regex directive(R"(%%|%\d+%|%\|[^|]*\||%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z]|%)");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), directive), end; it != end; ++it)
        if (it->str() != "%%") found.push_back(it->str());
    return found;
}

// The page script's named values ("#{selected}"); their order may follow the language.
std::multiset<std::string> templateNames(const std::string& text) {
    // A multiset ignores the order of the names but still counts repeats, so a translation that
    // uses "#{total}" twice where English has it once differs.
    static const std::regex name(R"(#\{\w+\})");
    std::multiset<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) found.insert(it->str());
    return found;
}

// Splits at line feeds and keeps empty pieces, so the number of lines is the number of line feeds
// plus one: "a\n" gives "a" and "", and an empty text gives one empty line. The expected counts
// below rely on this.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type nl = text.find('\n', start);
        // The last piece has no line feed after it, so it takes the rest of the text. When the
        // text ends with a line feed, start equals its size, and substr then returns an empty
        // string instead of throwing.
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) return lines;
        start = nl + 1;
    }
}

// Locale names that must all lead to the English catalog, including the two names of the default
// POSIX locale.
const char* const englishLocales[] = {"en_US", "en_US.UTF-8", "C", "POSIX"};

// Rows that a language's own rules set apart from one of the checks below,
// each named by locale and key; a named row that no longer differs fails, so
// the lists stay true.
struct NamedRow {
    const char* locale;
    const char* key;
};
// The std::string operands make these comparisons by content; two const char pointers would be
// compared by address.
bool named(const NamedRow* begin, const NamedRow* end, const std::string& locale, const std::string& key) {
    return std::any_of(begin, end, [&](const NamedRow& r) { return locale == r.locale && key == r.key; });
}

// The Polish group menu sets the words of its last entry off with a tab; the
// console prints it as it stands.
const NamedRow tabbedRows[] = {{"pl_PL.UTF-8", "components_page_bottom_head_group"}};

// The Polish cancel questions are one line: the dialog gets no "\n" to break at.
const NamedRow oneLineConfirmations[] = {
    {"pl_PL.UTF-8", "web_ac_cancel_confirm"},
    {"pl_PL.UTF-8", "web_install_cancel_confirm"},
    {"pl_PL.UTF-8", "web_iup_cancel_confirm"},
    {"pl_PL.UTF-8", "web_uc_cancel_confirm"},
};

}  // namespace

// ---------------------------------------------------------------------------
// The English sets themselves.

TEST(EnglishCatalogSets, EachSetHasItsKeysAndOnlyItsKeys) {
    // The fillers run one at a time into emptied catalogs, because in the merged catalog a key
    // assigned by two sets could no longer be traced to either.
    const Catalog general = runFiller(fillCatalogGeneral);
    const Catalog web = runFiller(fillCatalogWeb);
    const Catalog errors = runFiller(fillCatalogErrors);
    // Adding or removing an English key means updating the number here and in the merged total at
    // the end of this test.
    EXPECT_EQ(general.size(), 273u);
    EXPECT_EQ(web.size(), 142u);
    EXPECT_EQ(errors.size(), 317u);

    // rfind with position 0 can match only at the start, so a result of 0 means "begins with this
    // prefix".
    for (const auto& entry : web) EXPECT_EQ(entry.first.rfind("web_", 0), 0u) << entry.first;
    for (const auto& entry : errors)
        EXPECT_TRUE(entry.first.rfind("err_", 0) == 0 || entry.first.rfind("param_", 0) == 0) << entry.first;
    for (const auto& entry : general) EXPECT_NE(entry.first.rfind("web_", 0), 0u) << entry.first;

    // The one key that two sets share; everything else belongs to one set.
    std::vector<std::string> shared;
    for (const auto& entry : general)
        if (errors.count(entry.first)) shared.push_back(entry.first);
    // Comparing the whole list fails both when a second key becomes shared and when this one stops
    // being shared.
    EXPECT_EQ(shared, std::vector<std::string>{"err_rc_param"});

    Messages::messages_rep english("en_US");
    // The merged catalog holds the shared key once, hence the minus one: 273 + 142 + 317 - 1 =
    // 731.
    EXPECT_EQ(english.catalog.size(), 273u + 142u + 317u - 1u);
}

// The general and errors sets give this key different texts, so the text found in the merged
// catalog shows which set had the last word. Changing the order in which the sets are merged would
// show up here.
TEST(EnglishCatalogSets, ErrorsSetTextOfSharedKeyWins) {
    EXPECT_EQ(runFiller(fillCatalogGeneral).at("err_rc_param"),
              "Warning! There is an unknown parameter in Quarn Installer's rc configuration file:\n");
    for (const char* name : englishLocales) {
        Messages::messages_rep english(name);
        EXPECT_EQ(english.catalog.at("err_rc_param"), "Unknown parameter in rc file: ") << name;
    }
}

// Counts texts, not directives: a text with three directives adds one, and script names such as
// "#{total}" count too. The two web texts are web_releases_no_avail with its "%s" and
// web_components_group_hint_selected with its two names.
TEST(EnglishCatalogSets, KeysWithDirectivesPerSet) {
    // A text that lost or gained a directive changes these counts.
    const std::pair<CatalogFiller, std::size_t> expected[] = {
        {fillCatalogGeneral, 31}, {fillCatalogWeb, 2}, {fillCatalogErrors, 148}};
    for (const auto& set : expected) {
        std::size_t withValues = 0;
        for (const auto& entry : runFiller(set.first))
            if (!directives(entry.second).empty() || !templateNames(entry.second).empty()) ++withValues;
        EXPECT_EQ(withValues, set.second);
    }
}

// Exact texts where the notation is easy to get wrong: escapes, blanks at the
// ends, line breaks and multi-line texts.
TEST(EnglishCatalogTexts, SpotChecks) {
    // The texts are compared byte for byte, including blanks at either end. In
    // web_iup_cancel_confirm the "\\n" is a backslash and the letter n, left for the page script
    // to interpret, while "\n" elsewhere in the table is a real line feed.
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"Mordival", "Quarn Installer"},
        {"err_not_root", "Quarn Installer should be executed with root privileges."},
        {"err_empty_version", "Version is not specified. Error in Version, line 91."},
        {"err_examine_stopped", "\n Resolve all found issues and run Quarn Installer again."},
        {"err_stopped_by_user", "The installation was stopped by a user's request. "},
        {"err_deps_install_build", "The dependency for \"%s\" required\n by the \"%s\" package could not be resolved."},
        {"err_lock_get", "Failed to lock the file &lt;file name&gt; due to system error."},
        {"err_no_space2",
         "File could not be downloaded, probably due to insufficient amount of free disk space.\n"},
        {"err_installation_stopped_apt_error", "The apg-get failed with the following message:"},
        {"web_iup_cancel_confirm", "Product installation was not finished.\\nCancel anyway?"},
        {"web_works_better", " works better with "},
        {"web_required_preferences", " - required fields"},
        {"web_mirror_url", "URL to the directory with .inf3 file "},
        {"web_local_path", "Absolute path to the .inf3 file "},
        {"web_releases_no_avail",
         "There are no products for your operating system<br>( %s ) available<br> from the selected "
         "source.<br><br>You can try <a href=\"preferences.html\">using another source</a>.<br>"},
        {"web_components_group_hint_selected", "(#{selected} of #{total} selected)"},
        {"download_file", "File downloading "},
        {"check_system_packages", "Checking for installed packages... "},
        {"install_remove", "Removing the package "},
        {"webinterface_exit_by_timeout", " Quarn Installer was closed because of a long period of inactivity."},
        {"goto_webinterface_url", "\nWeb interface is now started.\n  Please visit %s in your browser.\n\n"},
        {"error_rep_none", ""},
        {"error_supp_contacts_phone", "- Call \n    %s\n\n"},
        {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
        {"pkg_select_depend", "    \"%s\" from \"%s\""},
        {"proxy_no_proxy", " Do not use proxy."},
        {"strong_yesno_bottom", "Type either Yes or No: \n"},
        {"options_page_body6", "\n\n%s) Component: %s\n\n"},
        {"hello_page_bottom", "N) Next page;  Q) Cancel installing\nSelect an action [N]: "},
        {"ignored_hostname_chk",
         "Warning: Host name check failed.\n%s\n"
         "Your host name must resolve to the correct IP address of your server, except for\n"
         "the cases when you use network address translation (NAT).\n"
         "The installer will continue the installation skipping the host name check,\n"
         "however, there are chances that the product will not be installed properly.\n"},
        {"ports_page_bottom3", "M) Set master site;\nU) Ports updating settings;\n\nSelect an action [N]: "},
    };
    Messages::messages_rep english("en_US");
    for (const auto& c : cases) {
        // The key is checked first because at() throws on a missing key, and the failure would
        // then not name it.
        ASSERT_EQ(english.catalog.count(c.key), 1u) << c.key;
        EXPECT_EQ(english.catalog.at(c.key), c.text) << c.key;
    }
}

TEST(EnglishCatalogTexts, LongTextsKeepTheirLines) {
    Messages::messages_rep english("en_US");
    const std::vector<std::string> downgrade = splitLines(english.catalog.at("err_downgrade"));
    // The line count is asserted, not just expected, since the lines below are read by index and a
    // shorter text would be read past its end.
    ASSERT_EQ(downgrade.size(), 16u);
    EXPECT_EQ(downgrade[0], "You have a newer version of the %s package installed on your system.");
    // This separator line holds one blank; it is not empty.
    EXPECT_EQ(downgrade[2], " ");
    EXPECT_EQ(downgrade[4], "site. To install the product packages successfully, you need to point ");
    EXPECT_EQ(downgrade[9], "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"");
    EXPECT_EQ(downgrade[15], "exit from the text editor. Then run Quarn Installer again.");

    // Ends with a line break: the last of its eleven lines is empty.
    const std::vector<std::string> ssl = splitLines(english.catalog.at("err_ssl_strong_recomended"));
    // Eleven pieces mean ten line feeds, the tenth of them closing the text.
    ASSERT_EQ(ssl.size(), 11u);
    EXPECT_EQ(ssl[0], "Warning: We recommend that you connect to the Web-based installation");
    EXPECT_EQ(ssl[9], "connection, issue the command installer_file_name --web-interface --without-ssl.");
    EXPECT_EQ(ssl[10], "");

    const std::vector<std::string> hello = splitLines(english.catalog.at("hello_page_body3"));
    ASSERT_EQ(hello.size(), 14u);
    EXPECT_EQ(hello[0], "------ IMPORTANT ------");
    EXPECT_EQ(hello[13], "License Agreement.");
}

// The keys are stored separately, so an edit to one text has to be repeated in its partner.
// packages_page_body1 stands in two pairs, which ties three keys to the same text.
TEST(EnglishCatalogTexts, KeysSharingOneText) {
    const std::pair<const char*, const char*> pairs[] = {
        {"web_iup_cancel_confirm", "web_install_cancel_confirm"},
        {"web_caption", "web_intro2"},
        {"err_update_binindex", "err_update_ports_binindex"},
        {"packages_page_body1", "packages_page_body3"},
        {"packages_page_body1", "packages_page_body5"},
        {"err_deps_nochance", "err_bad_deps"},
    };
    Messages::messages_rep english("en_US");
    for (const auto& p : pairs) EXPECT_EQ(english.catalog.at(p.first), english.catalog.at(p.second)) << p.first;
}

// ---------------------------------------------------------------------------
// Help text: printed as stored, one text after another.

TEST(EnglishHelpText, ShortPartByteForByte) {
    Messages::messages_rep english("en_US");
    // Three lines of text and one empty line. Split at its four line feeds this gives five pieces,
    // the count that the next test expects for usage20.
    EXPECT_EQ(english.catalog.at("usage20"),
              "    --install-system-only\n"
              "                         Install only system packages required for product\n"
              "                         installation. Do not install product packages.\n"
              "\n");
}

// The long parts are pinned by their line count, first line and last filled line instead of in
// full. The counts include the two empty pieces that the closing line feeds produce, so 121 means
// 119 lines up to the last filled one.
TEST(EnglishHelpText, LongPartsLinesAndEnds) {
    const struct {
        const char* key;
        std::size_t lines;
        const char* first;
        const char* lastFilled;
    } cases[] = {
        {"usage10", 121, "Usage: zorvandel_installer [OPTIONS]",
         "                         you can revert to it at any time."},
        {"usage20", 5, "    --install-system-only", "                         installation. Do not install product packages."},
        {"usage30", 145, "    --no-space-check     Install packages even if you are low on disk space.",
         "    --help               Show this help page"},
        {"usage40", 11, " FreeBSD specific options:", "                         FreeBSD ports"},
    };
    Messages::messages_rep english("en_US");
    for (const auto& c : cases) {
        const std::string& text = english.catalog.at(c.key);
        const std::vector<std::string> lines = splitLines(text);
        EXPECT_EQ(lines.size(), c.lines) << c.key;
        // With fewer than three lines, size() - 3 below would wrap around to a huge unsigned
        // index, so the test has to stop here.
        ASSERT_GE(lines.size(), 3u) << c.key;
        EXPECT_EQ(lines.front(), c.first) << c.key;
        // Exactly two line breaks at the end: an empty line separates the parts.
        EXPECT_EQ(lines[lines.size() - 3], c.lastFilled) << c.key;
        EXPECT_EQ(lines[lines.size() - 2], "") << c.key;
        EXPECT_EQ(lines.back(), "") << c.key;
        // Help text is not passed through Boost.Format, so it carries no values to fill in; even a
        // lone percent sign counts as a directive here.
        EXPECT_TRUE(directives(text).empty()) << c.key;
    }

    // Lines whose notation holds escapes: a backslash that continues a shell
    // line, and the vertical bar of the alternatives.
    const std::vector<std::string> usage10 = splitLines(english.catalog.at("usage10"));
    // Indexes start at zero, so this is the 104th line. The blank after the backslash belongs to
    // the stored text and is compared too.
    EXPECT_EQ(usage10[103], "   [ --select-product-id <PROD_ID> ] \\ ");
    EXPECT_EQ(usage10[104], "   --select-release-(id|latest|current) \\ ");
    EXPECT_EQ(usage10[71], "                         By default, only the latest version from the \"stable\"");
}

// Joins the parts as the help output does and checks the seams. usage40, the FreeBSD part, is left
// out.
TEST(EnglishHelpText, HelpOutputIsTheFirstThreeParts) {
    Messages::messages_rep english("en_US");
    const std::string help =
        english.catalog.at("usage10") + english.catalog.at("usage20") + english.catalog.at("usage30");
    EXPECT_EQ(help.rfind("Usage: zorvandel_installer [OPTIONS]\n\n", 0), 0u);
    const std::string end = "    --help               Show this help page\n\n";
    // Without this, a help text shorter than the expected end would make the subtraction below
    // wrap around, and substr would throw.
    ASSERT_GE(help.size(), end.size());
    EXPECT_EQ(help.substr(help.size() - end.size()), end);
    // Each part ends with two line feeds, so a part that began with one of its own would put three
    // in a row and leave a double gap.
    EXPECT_EQ(help.find("\n\n\n"), std::string::npos);
    EXPECT_EQ(help.find("--use-existing-ports"), std::string::npos);
    EXPECT_EQ(help.find("--cvsup-host"), std::string::npos);
    // The line feed at the start of the pattern demands that the option begins its own line, and
    // the one at the end that nothing follows its description.
    EXPECT_NE(help.find("\n    --separate-log       Use new log file for each start of Quarn Installer\n"),
              std::string::npos);
}

// ---------------------------------------------------------------------------
// Every locale of the language list, held to the English sets.

TEST(CatalogLocales, KeysAreThoseOfTheEnglishSet) {
    // The check runs in one direction: a translated set may lack an English key but may not add
    // one. The English entry is compared with itself and passes trivially.
    for (const MessageSet& set : messageSets) {
        const std::vector<LocaleSet> locales = localeSets(set);
        // English and twelve translations. The assertion also protects front() below from an empty
        // list; a language added to the list needs this number raised.
        ASSERT_EQ(locales.size(), 13u);
        const Catalog& english = locales.front().texts;
        for (const LocaleSet& locale : locales)
            for (const auto& entry : locale.texts)
                EXPECT_EQ(english.count(entry.first), 1u)
                    << locale.locale << " " << set.name << " assigns a key outside its set: " << entry.first;
    }
}

// Directives are compared in order, since values are fed to them by position: a translation that
// swaps "%s" and "%.2f" would receive the wrong values. Script names are filled by name, so only
// their number and spelling must agree.
TEST(CatalogLocales, DirectivesMatchTheEnglishText) {
    for (const MessageSet& set : messageSets) {
        const std::vector<LocaleSet> locales = localeSets(set);
        const Catalog& english = locales.front().texts;
        for (const LocaleSet& locale : locales) {
            for (const auto& entry : locale.texts) {
                auto source = english.find(entry.first);
                if (source == english.end()) continue;  // reported by the test above
                EXPECT_EQ(directives(entry.second), directives(source->second))
                    << locale.locale << " " << entry.first << ": " << entry.second;
                EXPECT_EQ(templateNames(entry.second), templateNames(source->second))
                    << locale.locale << " " << entry.first;
            }
        }
    }
}

// Feeds each text the values that its English source calls for. Boost.Format throws on a malformed
// directive and on too many or too few values, so a text that gets through can take the same
// arguments as the English one.
TEST(CatalogLocales, EveryTextFormatsWithTheEnglishValues) {
    for (const MessageSet& set : messageSets) {
        const std::vector<LocaleSet> locales = localeSets(set);
        const Catalog& english = locales.front().texts;
        for (const LocaleSet& locale : locales) {
            for (const auto& entry : locale.texts) {
                auto source = english.find(entry.first);
                if (source == english.end()) continue;
                try {
                    // The constructor parses the text, so a broken directive throws already here,
                    // before any value is fed.
                    boost::format f(entry.second);
                    for (const std::string& d : directives(source->second)) {
                        // The last character tells the kind of value: "%.2f" gets a number, while
                        // "%s" and positional forms such as "%1%" get a word. "%s: %.2f Mb."
                        // becomes "value: 12.50 Mb.".
                        if (d.back() == 'f')
                            f % 12.5;
                        else
                            f % "value";
                    }
                    // str() throws when a directive is still waiting for its value, which catches
                    // a translation with more directives than the English text.
                    const std::string filled = f.str();
                    // The values hold no percent sign, so one in the result comes from the text
                    // itself. This also rejects "%%", which Boost.Format prints as a single "%".
                    EXPECT_EQ(filled.find('%'), std::string::npos) << locale.locale << " " << entry.first;
                } catch (const boost::io::format_error& e) {
                    // Caught per text, so one bad translation is reported with its wording and the
                    // loop goes on to the rest.
                    ADD_FAILURE() << locale.locale << " " << entry.first << ": " << e.what() << ": " << entry.second;
                }
            }
        }
    }
}

// The texts that the web pages put inside single-quoted script strings: an
// apostrophe ends the string and breaks the page's script; a line break is a
// syntax error there. The cancel questions also stand in a double-quoted
// attribute, and their only backslash is the "\n" that the dialog turns into a
// line break.
TEST(CatalogLocales, ScriptStringTextsStayInsideTheirQuotes) {
    const char* const scriptStrings[] = {
        "web_components_group_hint_selected",      "web_components_to_be_installed",
        "web_components_to_be_removed",            "web_components_dropdown_to_install",
        "web_components_dropdown_delete",          "web_components_dropdown_leave_installed",
        "web_components_dropdown_do_not_install",  "web_components_uninstall_not_supported",
        "web_show_only_installed",
    };
    const char* const confirmations[] = {
        "web_iup_cancel_confirm", "web_ac_cancel_confirm", "web_uc_cancel_confirm", "web_install_cancel_confirm"};

    // Index 1 is the web set, so reordering messageSets would point this test at other texts,
    // whose lookups would find no such key and be skipped.
    for (const LocaleSet& locale : localeSets(messageSets[1])) {
        for (const char* key : scriptStrings) {
            auto it = locale.texts.find(key);
            if (it == locale.texts.end()) continue;
            // These texts may hold no backslash at all, so not even an escaped apostrophe is
            // accepted.
            EXPECT_EQ(it->second.find_first_of("'\n\\"), std::string::npos) << locale.locale << " " << key;
        }
        for (const char* key : confirmations) {
            auto it = locale.texts.find(key);
            if (it == locale.texts.end()) continue;
            // Both quote characters are refused because the text sits in a script string inside an
            // attribute. The "\n" here is a real line feed; the two-character form is dealt with
            // below.
            EXPECT_EQ(it->second.find_first_of("'\"\n"), std::string::npos) << locale.locale << " " << key;
            // The raw pattern matches a backslash followed by the letter n. Once those pairs are
            // removed, a backslash that remains belongs to some other escape and fails the next
            // check.
            const std::string withoutBreaks = std::regex_replace(it->second, std::regex(R"(\\n)"), "");
            EXPECT_EQ(withoutBreaks.find('\\'), std::string::npos) << locale.locale << " " << key;
            // A listed row must have no break and an unlisted one must have at least one, so a
            // translation that gains or loses its break fails until the list is changed with it.
            if (named(std::begin(oneLineConfirmations), std::end(oneLineConfirmations), locale.locale, key)) {
                EXPECT_EQ(it->second.find('\\'), std::string::npos) << locale.locale << " " << key;
            } else {
                EXPECT_NE(it->second.find("\\n"), std::string::npos) << locale.locale << " " << key;
            }
        }
    }
}

// Page texts are copied into the HTML unescaped: a translation keeps the
// English markup (line breaks may move) and adds none.
TEST(CatalogLocales, PageTextsKeepTheEnglishMarkup) {
    // Matches a whole tag with its attributes, so a translated or altered link target counts as a
    // different tag.
    static const std::regex tag(R"(<[^>]*>)");
    static const std::regex lineBreak(R"(<br\s*/?>)");
    // Lists the tags in order with line breaks taken out first. For web_releases_no_avail that
    // leaves the opening link tag with its href and the closing one, however many breaks the text
    // has.
    auto tags = [](const std::string& text) {
        std::vector<std::string> found;
        const std::string rest = std::regex_replace(text, lineBreak, "");
        for (std::sregex_iterator it(rest.begin(), rest.end(), tag), end; it != end; ++it) found.push_back(it->str());
        return found;
    };
    // Looks for markup characters outside complete tags. An unclosed "<" is reported, and so is
    // "&", which means character entities are refused as well. The English texts pass through the
    // same check.
    auto strayMarkup = [](const std::string& text) {
        const std::string rest = std::regex_replace(text, tag, "");
        return rest.find_first_of("<>&") != std::string::npos;
    };

    // Only these texts of the general set are held to the page rules; its other texts are passed
    // over.
    const char* const generalPageTexts[] = {"examine_presetup", "examine_skip_yesno",
                                            "confirm_reinstallation_of_old_patch",
                                            "warning_old_patch_is_not_reinstalled"};
    // Pointers into messageSets let the loop body tell by address which set it is in: the whole
    // web set is checked, the general set only by the list above.
    for (const MessageSet* set : {&messageSets[0], &messageSets[1]}) {
        const std::vector<LocaleSet> locales = localeSets(*set);
        const Catalog& english = locales.front().texts;
        for (const LocaleSet& locale : locales) {
            for (const auto& entry : locale.texts) {
                const bool pageText =
                    set == &messageSets[1] ||
                    std::find(std::begin(generalPageTexts), std::end(generalPageTexts), entry.first) !=
                        std::end(generalPageTexts);
                if (!pageText || !english.count(entry.first)) continue;
                EXPECT_EQ(tags(entry.second), tags(english.at(entry.first))) << locale.locale << " " << entry.first;
                EXPECT_FALSE(strayMarkup(entry.second)) << locale.locale << " " << entry.first;
            }
        }
    }
}

// Texts go to terminals, logs, mail and browsers: valid UTF-8 and no control
// character but the line feed (no tab, carriage return, C1 control or
// line/paragraph separator).
TEST(CatalogLocales, TextsAreCleanUtf8) {
    // Decodes the text by hand and returns the first problem with its byte offset, or an empty
    // string when there is none. The loop has no step of its own: i moves by one for ASCII and by
    // the sequence length otherwise.
    auto problem = [](const std::string& s, bool tabAllowed) -> std::string {
        for (std::size_t i = 0; i < s.size();) {
            // Plain char may be signed; bytes from 0x80 up would then be negative and pass the
            // ASCII test below.
            const unsigned char c = s[i];
            if (c < 0x80) {
                if ((c < 0x20 && c != '\n' && !(c == '\t' && tabAllowed)) || c == 0x7f)
                    return "control character at " + std::to_string(i);
                ++i;
                continue;
            }
            std::size_t n;
            unsigned long cp;
            // The high bits of the lead byte give the length and the low bits start the code
            // point: 0xE3 is 1110 0011, so n is 3 and cp starts as 3. A continuation byte in this
            // place, such as 0xA9, fits no pattern and is refused.
            if ((c & 0xe0) == 0xc0) n = 2, cp = c & 0x1f;
            else if ((c & 0xf0) == 0xe0) n = 3, cp = c & 0x0f;
            else if ((c & 0xf8) == 0xf0) n = 4, cp = c & 0x07;
            else return "bad lead byte at " + std::to_string(i);
            // Must come before the loop below, which reads up to s[i + n - 1].
            if (i + n > s.size()) return "truncated sequence at " + std::to_string(i);
            for (std::size_t k = 1; k < n; ++k) {
                const unsigned char cc = s[i + k];
                if ((cc & 0xc0) != 0x80) return "bad continuation at " + std::to_string(i);
                // Each continuation byte adds six bits. For C3 A9, cp starts as 3, and (3 << 6) |
                // 0x29 gives 0xE9, the letter é.
                cp = (cp << 6) | (cc & 0x3f);
            }
            // The smallest code point that needs each length, indexed by n; the first two entries
            // are unused. C0 AF decodes to 0x2F, below 0x80, and is refused as an overlong form.
            // The condition below also refuses surrogates and values above 0x10FFFF.
            const unsigned long minimum[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < minimum[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
                return "invalid code point at " + std::to_string(i);
            // These control characters are correctly encoded, so only the decoded value shows
            // them: C2 85 becomes 0x85.
            if ((cp >= 0x80 && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029)
                return "control character at " + std::to_string(i);
            i += n;
        }
        return "";
    };
    for (const MessageSet& set : messageSets)
        for (const LocaleSet& locale : localeSets(set))
            for (const auto& entry : locale.texts) {
                // The exception covers one key in one locale; a tab in another text is still a
                // control character.
                const bool tabbed = named(std::begin(tabbedRows), std::end(tabbedRows), locale.locale, entry.first);
                EXPECT_EQ(problem(entry.second, tabbed), "") << locale.locale << " " << entry.first;
                if (tabbed) {
                    // The named row must really contain a tab, otherwise it has to be taken off
                    // the list.
                    EXPECT_NE(entry.second.find('\t'), std::string::npos) << locale.locale << " " << entry.first;
                }
            }
}

// The shared key ends with the errors set's text of the chosen language (or
// the English one when that language's errors set lacks it).
TEST(CatalogLocales, SharedKeyTakesTheErrorsText) {
    // Index 2 is the errors set, so a language's own text is looked up there and not in its
    // general set.
    const std::vector<LocaleSet> errors = localeSets(messageSets[2]);
    const std::string englishText = errors.front().texts.at("err_rc_param");
    for (const LocaleSet& locale : errors) {
        // The English names are covered by ErrorsSetTextOfSharedKeyWins.
        if (locale.locale == "en_US") continue;
        Messages::messages_rep rep(locale.locale);
        auto own = locale.texts.find("err_rc_param");
        // When a language translates the key only in its general set, that translation must not
        // show: the English errors text is expected instead.
        EXPECT_EQ(rep.catalog.at("err_rc_param"), own != locale.texts.end() ? own->second : englishText)
            << locale.locale;
    }
}
