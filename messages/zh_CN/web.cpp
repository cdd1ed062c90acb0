/*
 * Leaves the catalog it is handed unchanged, because the filler's body is empty.
 */
#include "messages/fillers.h"

void fillCatalogWeb_zh_CN(Messages::messages_rep&) {
}
