/*
 * Adds no Spanish web texts, so earlier assignments in the catalog stay.
 */
#include "messages/fillers.h"

void fillCatalogWeb_es_ES(Messages::messages_rep&) {
}
