/*
 * Provides the Brazilian Portuguese errors filler, which leaves the passed catalog unchanged.
 */
#include "messages/fillers.h"

void fillCatalogErrors_pt_BR(Messages::messages_rep&) {
}
