/*
 * Adds no Polish error texts, since the filler leaves its catalog untouched.
 */
#include "messages/fillers.h"

void fillCatalogErrors_pl_PL(Messages::messages_rep&) {
}
