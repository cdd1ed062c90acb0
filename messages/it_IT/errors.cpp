/*
 * Leaves the Italian error message set untouched, as its body is empty.
 */
#include "messages/fillers.h"

void fillCatalogErrors_it_IT(Messages::messages_rep&) {
}
