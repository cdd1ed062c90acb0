/*
 * Adds no French error texts, so earlier assignments in the catalog stay.
 */
#include "messages/fillers.h"

void fillCatalogErrors_fr_FR(Messages::messages_rep&) {
}
