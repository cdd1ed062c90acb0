// What every translated language owes the code that shows its texts, checked
// against the English sets: every key assigned once and in order, every text
// translated but the rows a language keeps on purpose, the console's menu
// letters and defaults, the options of the help text, the blanks and line
// breaks at the joints, and the rows that must read exactly so.
//
// What is particular to one language lives in tests/messages/data/<locale>/
// (see the README there), read at run time. A set that a language does not fill
// yet (its filler assigns nothing, so English shows) is skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/Messages.h"
#include "messages/fillers.h"
#include "tests/messages/catalog_sets.h"

namespace {

using catalog_sets::Catalog;
using catalog_sets::MessageSet;
using catalog_sets::messageSets;
using catalog_sets::runFiller;

std::string dataDir(const std::string& code) {
    return std::string(MORDIVAL_SOURCE_DIR) + "/tests/messages/data/" + code;
}

// The lines of a data file without comments ("#" first) and empty lines; a
// missing file has none.
std::vector<std::string> dataLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> result;
    for (std::string w; in >> w;) result.push_back(w);
    return result;
}

void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// "\n" a line break, "\\" a backslash, "\uXXXX" a character by its code.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        if (c == 'n') {
            out += '\n';
        } else if (c == '\\') {
            out += '\\';
        } else if (c == 'u' && i + 4 < s.size()) {
            appendUtf8(out, std::stoul(s.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else {
            throw std::runtime_error("bad escape in quoted row: " + s);
        }
    }
    return out;
}

// One language: its sets as its fillers assign them, and its data files.
struct Language {
    std::string code;
    std::map<std::string, Catalog> sets;           // set name -> rows (empty: not translated yet)
    std::set<std::pair<std::string, std::string>> equalToEnglish;  // (set, key)
    std::set<std::string> exceptions;              // "check set key", "check set *"
    std::map<std::pair<std::string, std::string>, long> breakCounts;  // (set, key) -> line breaks it holds
    bool hasNoBreakSpaceList = false;
    std::set<std::pair<std::string, std::string>> noBreakSpace;  // (set, key)
    struct Quoted {
        std::string set, key, text;
        int line;
    };
    std::vector<Quoted> quoted;

    bool excepted(const std::string& check, const std::string& set, const std::string& key) const {
        return exceptions.count(check + " " + set + " " + key) || exceptions.count(check + " " + set + " *");
    }
};

const std::map<std::string, Catalog>& englishSets() {
    static const std::map<std::string, Catalog> sets = [] {
        std::map<std::string, Catalog> s;
        for (const MessageSet& set : messageSets) s[set.name] = runFiller(set.english);
        return s;
    }();
    return sets;
}

std::vector<Language> languages() {
    std::vector<Language> result;
    for (const auto& entry : language_list()) {
        if (entry.first == "en_US") continue;
        Language l;
        l.code = entry.first;
        const LocaleFillers* fillers = findLocaleFillers(l.code + ".UTF-8");
        if (!fillers) {
            ADD_FAILURE() << "no fillers for " << l.code;
            continue;
        }
        for (const MessageSet& set : messageSets) l.sets[set.name] = runFiller(fillers->*(set.translated));

        const std::string dir = dataDir(l.code);
        for (const std::string& line : dataLines(dir + "/equal_to_english.txt")) {
            const std::vector<std::string> w = words(line);
            if (w.size() != 2 || !englishSets().count(w[0]))
                ADD_FAILURE() << dir << "/equal_to_english.txt: bad line: " << line;
            else
                l.equalToEnglish.insert({w[0], w[1]});
        }
        for (const std::string& line : dataLines(dir + "/exceptions.txt")) {
            const std::vector<std::string> w = words(line);
            static const std::set<std::string> checks = {"start", "end", "breaks", "letters", "options"};
            // "breaks SET KEY N": the row holds exactly N line breaks.
            const bool counted = w.size() == 4 && w[0] == "breaks" && w[2] != "*" &&
                                 w[3].find_first_not_of("0123456789") == std::string::npos;
            if ((w.size() != 3 && !counted) || !checks.count(w[0]) || !englishSets().count(w[1])) {
                ADD_FAILURE() << dir << "/exceptions.txt: bad line: " << line;
                continue;
            }
            l.exceptions.insert(w[0] + " " + w[1] + " " + w[2]);
            if (counted) l.breakCounts[{w[1], w[2]}] = std::stol(w[3]);
        }
        {
            std::ifstream probe(dir + "/no_break_space.txt");
            l.hasNoBreakSpaceList = probe.good();
        }
        for (const std::string& line : dataLines(dir + "/no_break_space.txt")) {
            const std::vector<std::string> w = words(line);
            if (w.size() != 2 || !englishSets().count(w[0]))
                ADD_FAILURE() << dir << "/no_break_space.txt: bad line: " << line;
            else
                l.noBreakSpace.insert({w[0], w[1]});
        }
        std::ifstream in(dir + "/quoted_rows.tsv");
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line.empty() || line[0] == '#') continue;
            const std::size_t t1 = line.find('\t');
            const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
            if (t2 == std::string::npos || !englishSets().count(line.substr(0, t1))) {
                ADD_FAILURE() << dir << "/quoted_rows.tsv:" << n << ": bad line";
                continue;
            }
            l.quoted.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), unescape(line.substr(t2 + 1)), n});
        }
        result.push_back(std::move(l));
    }
    return result;
}

const std::vector<Language>& allLanguages() {
    static const std::vector<Language> all = languages();
    return all;
}

// Calls check(language, set name, its rows, the English rows) for every set a
// language fills; reports the sets still empty by skipping at the end.
template <typename Check>
void forEachTranslatedSet(Check check) {
    std::string untranslated;
    std::size_t checked = 0;
    for (const Language& l : allLanguages()) {
        for (const MessageSet& set : messageSets) {
            const Catalog& rows = l.sets.at(set.name);
            if (rows.empty()) {
                untranslated += " " + l.code + "/" + set.name;
                continue;
            }
            SCOPED_TRACE(l.code + " " + set.name);
            check(l, std::string(set.name), rows, englishSets().at(set.name));
            ++checked;
        }
    }
    if (checked == 0) GTEST_SKIP() << "not translated yet:" << untranslated;
    if (!untranslated.empty()) std::cout << "not translated yet:" << untranslated << "\n";
}

// Keys compare by their capitals: "_" after letters and digits.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string leadingSpace(const std::string& s) { return s.substr(0, s.find_first_not_of(" \n")); }

std::string trailingSpace(const std::string& s) {
    const std::size_t last = s.find_last_not_of(" \n");
    return last == std::string::npos ? s : s.substr(last + 1);
}

std::string visible(std::string s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : c == ' ' ? std::string("_") : std::string(1, c);
    return "\"" + out + "\"";
}

std::vector<std::string> matches(const std::string& text, const std::regex& re, int group = 1) {
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) found.push_back((*it)[group]);
    return found;
}

}  // namespace

// ---------------------------------------------------------------------------
// Completeness.

// Each key of the set once, in ascending order of the keys' capitals, as the
// language's source lists them (the catalog map would hide a key written twice).
TEST(TranslatedCatalogs, EveryKeyOnceInOrder) {
    static const std::regex row(R"re(\{\s*"([A-Za-z0-9_]+)"\s*,)re");
    forEachTranslatedSet([](const Language& l, const std::string& set, const Catalog& rows, const Catalog& english) {
        for (const auto& entry : english) EXPECT_EQ(rows.count(entry.first), 1u) << "missing key " << entry.first;
        for (const auto& entry : rows) EXPECT_EQ(english.count(entry.first), 1u) << "key outside the set " << entry.first;

        const std::string path = std::string(MORDIVAL_SOURCE_DIR) + "/messages/" + l.code + "/" + set + ".cpp";
        const std::vector<std::string> keys = matches(readFile(path), row);
        std::map<std::string, int> seen;
        for (const std::string& k : keys) ++seen[k];
        for (const auto& s : seen) EXPECT_EQ(s.second, 1) << path << ": key assigned " << s.second << " times: " << s.first;
        EXPECT_EQ(keys.size(), english.size()) << path;
        for (std::size_t i = 1; i < keys.size(); ++i)
            EXPECT_LT(upper(keys[i - 1]), upper(keys[i])) << path << ": out of order: " << keys[i];
    });
}

// Every row is translated, but for the rows the language keeps equal to
// English on purpose (names, empty rows, "."), and those listed really are.
TEST(TranslatedCatalogs, RowsDifferFromEnglishButTheListedOnes) {
    forEachTranslatedSet([](const Language& l, const std::string& set, const Catalog& rows, const Catalog& english) {
        for (const auto& entry : rows) {
            auto source = english.find(entry.first);
            if (source == english.end()) continue;
            if (l.equalToEnglish.count({set, entry.first})) {
                EXPECT_EQ(entry.second, source->second) << "listed as equal to English: " << entry.first;
            } else {
                EXPECT_NE(entry.second, source->second) << "still English: " << entry.first;
            }
        }
        for (const auto& listed : l.equalToEnglish) {
            if (listed.first == set) {
                EXPECT_EQ(english.count(listed.second), 1u) << "listed key unknown: " << listed.second;
            }
        }
    });
}

// ---------------------------------------------------------------------------
// The console's menus: the pages read fixed Latin letters, digits and the words
// Yes and No, whatever the language.

TEST(TranslatedCatalogs, MenuLettersAndDefaultsAsInEnglish) {
    // "N) ...", "(A) ...": a capital directly followed by ")" at the start of an entry;
    // entries are separated by blanks, ";", "," or the ideographic comma.
    static const std::regex letter(R"((?:^|[\s(;,]|、)([A-Z])\))");
    static const std::regex number(R"(\((\d)\))");
    static const std::regex deflt(R"((\[(?:[A-Z]|%s)\]))");
    forEachTranslatedSet([](const Language& l, const std::string& set, const Catalog& rows, const Catalog& english) {
        if (set != "general") return;
        for (const auto& entry : rows) {
            auto source = english.find(entry.first);
            if (source == english.end() || l.excepted("letters", set, entry.first)) continue;
            EXPECT_EQ(matches(entry.second, letter), matches(source->second, letter)) << entry.first;
            EXPECT_EQ(matches(entry.second, number), matches(source->second, number)) << entry.first;
            EXPECT_EQ(matches(entry.second, deflt), matches(source->second, deflt)) << entry.first;
        }
        // Letters and answer words that running text names.
        const struct {
            const char* key;
            std::vector<const char*> words;
        } named[] = {
            {"hello_page_body2", {"N", "Q"}},
            {"yesno_bottom", {"Y", "N"}},
            {"strong_yesno_bottom", {"Yes", "No"}},
        };
        for (const auto& n : named) {
            auto it = rows.find(n.key);
            if (it == rows.end()) continue;
            for (const char* w : n.words) {
                const std::regex word(std::string(R"((^|[^A-Za-z]))") + w + R"(($|[^A-Za-z)]))");
                EXPECT_TRUE(std::regex_search(it->second, word)) << n.key << " does not name " << w;
            }
        }
    });
}

// ---------------------------------------------------------------------------
// Help text: the same options in the same order, each beginning a line of its
// own (indented by at most four blanks, where descriptions stand further in).

TEST(TranslatedCatalogs, UsageTextsListTheEnglishOptions) {
    static const std::regex optionLine(R"((?:^|\n) {0,4}(--[a-z][a-z0-9-]*[a-z0-9]))");
    forEachTranslatedSet([](const Language& l, const std::string& set, const Catalog& rows, const Catalog& english) {
        if (set != "general") return;
        for (const char* key : {"usage10", "usage20", "usage30", "usage40"}) {
            auto it = rows.find(key);
            if (it == rows.end() || l.excepted("options", set, key)) continue;
            const std::vector<std::string> wanted = matches(english.at(key), optionLine);
            ASSERT_FALSE(wanted.empty()) << key;
            EXPECT_EQ(matches(it->second, optionLine), wanted) << key;
        }
    });
}

// ---------------------------------------------------------------------------
// Blanks and line breaks: at the ends they make the joints with the text the
// caller puts beside a row; inside, the lines a caller may count on.

TEST(TranslatedCatalogs, EdgesAndLineBreaksAsInEnglish) {
    forEachTranslatedSet([](const Language& l, const std::string& set, const Catalog& rows, const Catalog& english) {
        for (const auto& entry : rows) {
            auto source = english.find(entry.first);
            if (source == english.end() || source->second.empty()) continue;
            const std::string& text = entry.second;
            const std::string& en = source->second;
            if (!l.excepted("start", set, entry.first)) {
                EXPECT_EQ(visible(leadingSpace(text)), visible(leadingSpace(en))) << "start of " << entry.first;
            }
            if (!l.excepted("end", set, entry.first)) {
                EXPECT_EQ(visible(trailingSpace(text)), visible(trailingSpace(en))) << "end of " << entry.first;
            }
            const long breaks = std::count(text.begin(), text.end(), '\n');
            if (!l.excepted("breaks", set, entry.first)) {
                EXPECT_EQ(breaks, std::count(en.begin(), en.end(), '\n')) << "line breaks of " << entry.first;
            }
            auto counted = l.breakCounts.find({set, entry.first});
            if (counted != l.breakCounts.end()) {
                EXPECT_EQ(breaks, counted->second) << "line breaks of " << entry.first << " (exceptions.txt)";
            }
        }
        // An exception that no longer differs is stale.
        for (const std::string& e : l.exceptions) {
            const std::vector<std::string> w = words(e);
            if (w[1] != set || w[2] == "*" || !rows.count(w[2]) || !english.count(w[2])) continue;
            const std::string& text = rows.at(w[2]);
            const std::string& en = english.at(w[2]);
            if (w[0] == "start") {
                EXPECT_NE(leadingSpace(text), leadingSpace(en)) << "stale exception: " << e;
            } else if (w[0] == "end") {
                EXPECT_NE(trailingSpace(text), trailingSpace(en)) << "stale exception: " << e;
            } else if (w[0] == "breaks") {
                EXPECT_NE(std::count(text.begin(), text.end(), '\n'), std::count(en.begin(), en.end(), '\n'))
                    << "stale exception: " << e;
            }
        }
    });
}

// ---------------------------------------------------------------------------
// The rows that must read exactly so, byte for byte.

TEST(TranslatedCatalogs, QuotedRowsByteForByte) {
    std::string untranslated;
    std::size_t checked = 0;
    for (const Language& l : allLanguages()) {
        for (const Language::Quoted& q : l.quoted) {
            SCOPED_TRACE(l.code + " quoted_rows.tsv:" + std::to_string(q.line));
            const Catalog& rows = l.sets.at(q.set);
            if (rows.empty()) {
                untranslated += " " + l.code + "/" + q.set;
                continue;
            }
            // "key#N": line N of the text alone.
            const std::size_t hash = q.key.find('#');
            const std::string key = q.key.substr(0, hash);
            ASSERT_EQ(englishSets().at(q.set).count(key), 1u) << "not a key of " << q.set << ": " << key;
            ASSERT_EQ(rows.count(key), 1u) << key;
            if (hash == std::string::npos) {
                EXPECT_EQ(rows.at(key), q.text) << key;
            } else {
                const std::size_t n = std::stoul(q.key.substr(hash + 1));
                std::vector<std::string> lines;
                std::istringstream in(rows.at(key));
                for (std::string line; std::getline(in, line);) lines.push_back(line);
                ASSERT_GE(n, 1u);
                ASSERT_LE(n, lines.size()) << q.key;
                EXPECT_EQ(lines[n - 1], q.text) << q.key;
            }
            ++checked;
        }
    }
    if (!untranslated.empty() && checked == 0) GTEST_SKIP() << "not translated yet:" << untranslated;
}

// A set that gets rows brings its data along: the checks above lean on the
// files, and a language without them would pass too easily.
TEST(TranslatedCatalogs, TranslatedLanguagesHaveTheirData) {
    forEachTranslatedSet([](const Language& l, const std::string& set, const Catalog&, const Catalog&) {
        const bool any = std::any_of(l.quoted.begin(), l.quoted.end(),
                                     [&set](const Language::Quoted& q) { return q.set == set; });
        EXPECT_TRUE(any) << dataDir(l.code) << "/quoted_rows.tsv has no row of the " << set << " set";
    });
}

// A language whose typography puts a no-break space (U+00A0) before some marks
// lists the rows that hold one; every other row holds none.
TEST(TranslatedCatalogs, NoBreakSpacesOnlyInTheListedRows) {
    forEachTranslatedSet([](const Language& l, const std::string& set, const Catalog& rows, const Catalog&) {
        if (!l.hasNoBreakSpaceList) return;
        for (const auto& entry : rows) {
            const bool holds = entry.second.find("\xc2\xa0") != std::string::npos;
            EXPECT_EQ(holds, l.noBreakSpace.count({set, entry.first}) == 1)
                << entry.first << (holds ? " holds a no-break space" : " lacks its no-break space");
        }
    });
}
