/*
 * Supplies a Japanese web catalog filler that adds no messages.
 */
#include "messages/fillers.h"

void fillCatalogWeb_ja_JP(Messages::messages_rep&) {
}
