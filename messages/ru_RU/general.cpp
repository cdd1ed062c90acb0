/*
 * Gives the general set in this language a filler with an empty body, so the catalog keeps its
 * earlier contents.
 */
#include "messages/fillers.h"

void fillCatalogGeneral_ru_RU(Messages::messages_rep&) {
}
