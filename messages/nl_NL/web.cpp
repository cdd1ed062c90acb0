/*
 * Adds no Dutch web texts, since the filler leaves its catalog untouched.
 */
#include "messages/fillers.h"

void fillCatalogWeb_nl_NL(Messages::messages_rep&) {
}
