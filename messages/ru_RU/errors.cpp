/*
 * Gives the errors set in this language a filler that adds and replaces nothing in the catalog.
 */
#include "messages/fillers.h"

void fillCatalogErrors_ru_RU(Messages::messages_rep&) {
}
