/*
 * Leaves the catalog passed to it unchanged, adding no messages.
 */
#include "messages/fillers.h"

void fillCatalogWeb_zh_TW(Messages::messages_rep&) {
}
