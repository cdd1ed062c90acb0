#ifndef MORDIVAL_TESTS_MESSAGES_CATALOG_SETS_H
#define MORDIVAL_TESTS_MESSAGES_CATALOG_SETS_H

// The three message sets as the catalog tests walk them: each set's English
// filler and the member of a language's fillers that fills the same set, and
// what one filler alone writes into an empty catalog.

#include <map>
#include <string>

#include "common/Messages.h"
#include "messages/fillers.h"

namespace catalog_sets {

using Catalog = std::map<std::string, std::string>;

inline Catalog runFiller(CatalogFiller fill) {
    Messages::messages_rep rep("en_US");
    rep.catalog.clear();
    fill(rep);
    return rep.catalog;
}

struct MessageSet {
    const char* name;  // also the name of a language's source file in messages/<code>/
    CatalogFiller english;
    CatalogFiller LocaleFillers::*translated;
};

inline const MessageSet messageSets[] = {
    {"general", fillCatalogGeneral, &LocaleFillers::general},
    {"web", fillCatalogWeb, &LocaleFillers::web},
    {"errors", fillCatalogErrors, &LocaleFillers::errors},
};

}  // namespace catalog_sets

#endif
