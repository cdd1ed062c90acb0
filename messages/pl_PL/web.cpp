/*
 * Provides the Polish web catalog filler, which leaves the passed catalog unchanged.
 */
#include "messages/fillers.h"

void fillCatalogWeb_pl_PL(Messages::messages_rep&) {
}
