/*
 * Gives the web set in this language a filler that returns at once without touching the catalog.
 */
#include "messages/fillers.h"

void fillCatalogWeb_ru_RU(Messages::messages_rep&) {
}
