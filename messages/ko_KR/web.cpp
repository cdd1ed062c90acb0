/*
 * Provides the web part of the Korean message set, which adds no texts to the catalog.
 */
#include "messages/fillers.h"

// Leaves the rep as it was, but has to exist because the ko_KR row of the language table takes its
// address. The parameter is unnamed since nothing reads it.
void fillCatalogWeb_ko_KR(Messages::messages_rep&) {
}
