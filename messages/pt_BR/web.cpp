/*
 * Gives this language and message set a filler that leaves the catalog it receives exactly as it
 * was.
 */
#include "messages/fillers.h"

void fillCatalogWeb_pt_BR(Messages::messages_rep&) {
}
