/*
 * Ties each supported language to the functions that fill its message catalog, and answers which
 * languages exist and which fillers belong to a locale name. A single static table feeds both
 * answers: language_list copies out its codes and display names, while findLocaleFillers searches
 * a second table derived from it on first use. English sits in the first row and is left out of
 * the derived table, so a lookup for it finds nothing. The fillers reached this way can store
 * their rows through assignMessages, which overwrites texts already held under the same keys.
 */
#include "messages/fillers.h"

namespace {

// One supported language. Rows are initialised by position, so the field order must match both the
// English row and the braces in MORDIVAL_LANGUAGE. The three fillers share one type, which means
// the compiler would not notice if two of them were swapped.
struct Language {
    // Bare code such as "ko_KR", without an encoding; the ".UTF-8" ending is added only when the
    // locale table is built.
    const char* code;
    const char* displayName;
    CatalogFiller general;
    CatalogFiller web;
    CatalogFiller errors;
};

// Builds a row from the bare code: #code turns it into a string and ## pastes it onto the filler
// names. MORDIVAL_LANGUAGE(ko_KR, "Korean") becomes {"ko_KR", "Korean", fillCatalogGeneral_ko_KR,
// fillCatalogWeb_ko_KR, fillCatalogErrors_ko_KR}. A new language therefore needs all three
// functions declared and defined, even if some have empty bodies, or the build fails. English is
// written out by hand because its fillers carry no suffix.
#define MORDIVAL_LANGUAGE(code, name) \
    {#code, name, fillCatalogGeneral_##code, fillCatalogWeb_##code, fillCatalogErrors_##code}

// One table drives both the language list and the choice of fillers.
const Language languages[] = {
    {"en_US", "English", fillCatalogGeneral, fillCatalogWeb, fillCatalogErrors},
    MORDIVAL_LANGUAGE(de_DE, "German"),
    MORDIVAL_LANGUAGE(es_ES, "Spanish"),
    MORDIVAL_LANGUAGE(fr_FR, "French"),
    MORDIVAL_LANGUAGE(it_IT, "Italian"),
    MORDIVAL_LANGUAGE(ja_JP, "Japanese"),
    MORDIVAL_LANGUAGE(nl_NL, "Dutch"),
    MORDIVAL_LANGUAGE(ru_RU, "Russian"),
    MORDIVAL_LANGUAGE(zh_CN, "Chinese"),
    MORDIVAL_LANGUAGE(zh_TW, "Chinese TW"),
    MORDIVAL_LANGUAGE(pl_PL, "Polish"),
    MORDIVAL_LANGUAGE(pt_BR, "Brazilian Portuguese"),
    MORDIVAL_LANGUAGE(ko_KR, "Korean"),
};

#undef MORDIVAL_LANGUAGE

// Follows the table by itself, so a new row needs no count changed. With the 13 rows above it is
// 13, including English.
const std::size_t languageCount = sizeof(languages) / sizeof(languages[0]);

// Locale names that select a translated language: the code with ".UTF-8".
// Built once from the table above.
struct TranslatedLocales {
    // One slot fewer than the language table because English has no entry: 13 languages give 12
    // slots. The table must keep at least one translated row, since the array size would otherwise
    // be zero.
    LocaleFillers entries[sizeof(languages) / sizeof(languages[0]) - 1];
    // Owns the built names for as long as the table lives, so that the pointers taken with c_str()
    // do not outlive their strings. Slot i here belongs to slot i of entries.
    std::string names[sizeof(languages) / sizeof(languages[0]) - 1];
    // Both arrays are already default-constructed when the body runs, so it only has to assign
    // into them.
    TranslatedLocales() {
        // Starts at 1 to skip English, which must therefore stay the first row. Every write goes
        // to i - 1: German at index 1 lands in slot 0, and Korean at index 12 lands in slot 11,
        // the last one.
        for (std::size_t i = 1; i < languageCount; ++i) {
            // The name is stored before c_str() is called on it, because assigning to the string
            // afterwards could invalidate that pointer. For Korean the result is "ko_KR.UTF-8".
            names[i - 1] = std::string(languages[i].code) + ".UTF-8";
            entries[i - 1] = LocaleFillers{names[i - 1].c_str(), languages[i].general, languages[i].web,
                                           languages[i].errors};
        }
    }
};

// Returns a reference to the single table, not a copy, so addresses of its entries can be handed
// out to callers.
const TranslatedLocales& translatedLocales() {
    // Constructed on the first call and kept until the program exits. The language guarantees that
    // the initialisation runs once even if several threads arrive here together.
    static const TranslatedLocales table;
    return table;
}

}  // namespace

// Stores count rows in the rep's catalog, in array order. An existing key gets its text replaced,
// other keys stay untouched, and a count of 0 changes nothing. The caller must pass a count no
// larger than the array, as there is no end marker to stop at.
void assignMessages(Messages::messages_rep& rep, const MessageText* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) rep.catalog[rows[i].key] = rows[i].text;
}

// Finds the fillers for a full locale name, or returns nullptr if no translated language matches.
// The comparison is exact and case-sensitive: "ko_KR.UTF-8" is found, while "ko_KR", "ko_KR.utf8"
// and "en_US.UTF-8" are not. Callers must check for nullptr. The result points into the static
// table, so it stays valid after the call and must not be deleted.
const LocaleFillers* findLocaleFillers(const std::string& localeName) {
    const TranslatedLocales& t = translatedLocales();
    // Iterates by reference because the address of the match is returned; a by-value loop variable
    // would be gone once the function ends.
    for (const LocaleFillers& e : t.entries)
        if (localeName == e.localeName) return &e;
    // Also the outcome for English, whose row is not copied into the locale table.
    return nullptr;
}

// Returns pairs of code and display name in table order, English first, such as {"ko_KR",
// "Korean"}. The codes have no ".UTF-8" ending, so they need it added before they can match in
// findLocaleFillers. Each call builds a new vector that the caller may change freely.
std::vector<std::pair<std::string, std::string>> language_list() {
    std::vector<std::pair<std::string, std::string>> list;
    // The final size is known, so one allocation is enough for all the pairs.
    list.reserve(languageCount);
    for (const Language& l : languages) list.emplace_back(l.code, l.displayName);
    return list;
}
