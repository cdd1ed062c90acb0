/*
 * Provides the error part of the Dutch message set, which adds no texts to the catalog.
 */
#include "messages/fillers.h"

// Leaves the rep as it was, but has to exist because the nl_NL row of the language table takes its
// address.
void fillCatalogErrors_nl_NL(Messages::messages_rep&) {
}
