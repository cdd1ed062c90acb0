/*
 * Leaves the message store it is given unchanged, since the function has an empty body.
 */
#include "messages/fillers.h"

void fillCatalogWeb_it_IT(Messages::messages_rep&) {
}
