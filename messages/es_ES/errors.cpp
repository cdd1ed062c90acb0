/*
 * Defines the es_ES errors filler, which leaves its argument unchanged.
 */
#include "messages/fillers.h"

void fillCatalogErrors_es_ES(Messages::messages_rep&) {
}
