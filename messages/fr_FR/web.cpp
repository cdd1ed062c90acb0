/*
 * Fills the French web message set with nothing; its body is empty.
 */
#include "messages/fillers.h"

void fillCatalogWeb_fr_FR(Messages::messages_rep&) {
}
