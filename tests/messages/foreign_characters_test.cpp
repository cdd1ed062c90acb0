// Two languages may share most of their characters and differ in the forms of
// the rest (Simplified and Traditional Chinese): a text of one must not slip
// into the forms of the other. A language lists the characters its texts never
// hold in tests/messages/data/<locale>/foreign_characters.txt, one character a
// line ("#" starts a comment); a language without the file is not checked.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "messages/fillers.h"

namespace {

std::map<std::string, std::string> runFiller(CatalogFiller fill) {
    Messages::messages_rep rep("en_US");
    rep.catalog.clear();
    fill(rep);
    return rep.catalog;
}

// The length of the UTF-8 sequence that a lead byte starts; 0 for no lead byte.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xe0) == 0xc0) return 2;
    if ((lead & 0xf0) == 0xe0) return 3;
    if ((lead & 0xf8) == 0xf0) return 4;
    return 0;
}

// The listed characters of one language; a line that holds other than one
// character is reported.
std::vector<std::string> foreignCharacters(const std::string& code) {
    const std::string path =
        std::string(MORDIVAL_SOURCE_DIR) + "/tests/messages/data/" + code + "/foreign_characters.txt";
    std::ifstream in(path);
    std::vector<std::string> found;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string entry = line.substr(0, line.find('#'));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        entry.erase(0, entry.find_first_not_of(" \t"));
        if (entry.empty()) continue;
        if (sequenceLength(static_cast<unsigned char>(entry[0])) != entry.size()) {
            ADD_FAILURE() << path << ":" << n << ": not one character: " << line;
            continue;
        }
        found.push_back(entry);
    }
    return found;
}

}  // namespace

TEST(ForeignCharacters, TextsHoldNoneOfTheListedCharacters) {
    std::size_t checked = 0;
    for (const auto& language : language_list()) {
        if (language.first == "en_US") continue;
        const std::vector<std::string> foreign = foreignCharacters(language.first);
        if (foreign.empty()) continue;
        const LocaleFillers* fillers = findLocaleFillers(language.first + ".UTF-8");
        ASSERT_NE(fillers, nullptr) << language.first;
        for (CatalogFiller fill : {fillers->general, fillers->web, fillers->errors}) {
            for (const auto& row : runFiller(fill)) {
                for (const std::string& c : foreign)
                    EXPECT_EQ(row.second.find(c), std::string::npos)
                        << language.first << " " << row.first << " holds " << c << ": " << row.second;
            }
        }
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no language lists foreign characters";
}

// The check itself: a listed character is found inside a text, wherever it stands.
TEST(ForeignCharacters, ListsOfTheChineseLanguagesAreRead) {
    const std::vector<std::string> simplifiedForms = foreignCharacters("zh_TW");
    const std::vector<std::string> traditionalForms = foreignCharacters("zh_CN");
    ASSERT_FALSE(simplifiedForms.empty());
    ASSERT_FALSE(traditionalForms.empty());
    // The installer's name in each script: each holds a character the other lists.
    const std::string simplifiedName = "Quarn 安装程序", traditionalName = "Quarn 安裝程式";
    auto holdsAny = [](const std::string& text, const std::vector<std::string>& list) {
        for (const std::string& c : list)
            if (text.find(c) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(holdsAny(simplifiedName, simplifiedForms));
    EXPECT_FALSE(holdsAny(traditionalName, simplifiedForms));
    EXPECT_TRUE(holdsAny(traditionalName, traditionalForms));
    EXPECT_FALSE(holdsAny(simplifiedName, traditionalForms));
}
