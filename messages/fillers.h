#ifndef MORDIVAL_MESSAGES_FILLERS_H
#define MORDIVAL_MESSAGES_FILLERS_H

// The catalog fillers: one per message set (general, web, errors) and language.
// Each assigns its fixed list of texts into the catalog under construction; a later
// assignment of a key replaces an earlier one.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/Messages.h"

struct MessageText {
    const char* key;
    const char* text;
};

// Assigns the rows in order (insert or replace).
void assignMessages(Messages::messages_rep& rep, const MessageText* rows, std::size_t count);

template <std::size_t N>
void assignMessages(Messages::messages_rep& rep, const MessageText (&rows)[N]) {
    assignMessages(rep, rows, N);
}

typedef void (*CatalogFiller)(Messages::messages_rep&);

#define MORDIVAL_DECLARE_FILLERS(suffix)                         \
    void fillCatalogGeneral##suffix(Messages::messages_rep& rep); \
    void fillCatalogWeb##suffix(Messages::messages_rep& rep);     \
    void fillCatalogErrors##suffix(Messages::messages_rep& rep);

MORDIVAL_DECLARE_FILLERS()
MORDIVAL_DECLARE_FILLERS(_de_DE)
MORDIVAL_DECLARE_FILLERS(_es_ES)
MORDIVAL_DECLARE_FILLERS(_fr_FR)
MORDIVAL_DECLARE_FILLERS(_it_IT)
MORDIVAL_DECLARE_FILLERS(_ja_JP)
MORDIVAL_DECLARE_FILLERS(_nl_NL)
MORDIVAL_DECLARE_FILLERS(_ru_RU)
MORDIVAL_DECLARE_FILLERS(_zh_CN)
MORDIVAL_DECLARE_FILLERS(_zh_TW)
MORDIVAL_DECLARE_FILLERS(_pl_PL)
MORDIVAL_DECLARE_FILLERS(_pt_BR)
MORDIVAL_DECLARE_FILLERS(_ko_KR)

#undef MORDIVAL_DECLARE_FILLERS

// A locale name that selects a language, with the fillers run after English.
struct LocaleFillers {
    const char* localeName;  // e.g. "de_DE.UTF-8"
    CatalogFiller general;
    CatalogFiller web;
    CatalogFiller errors;
};

// The twelve translated languages, in the order of the language list.
const LocaleFillers* findLocaleFillers(const std::string& localeName);

// The interface languages offered by the web wizard: (locale code, display name).
std::vector<std::pair<std::string, std::string>> language_list();

#endif
