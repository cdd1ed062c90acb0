/*
 * Defines the web catalog filler, which adds nothing to its argument.
 */
#include "messages/fillers.h"

void fillCatalogWeb(Messages::messages_rep&) {
}
