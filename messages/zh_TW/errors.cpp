#include "messages/fillers.h"

void fillCatalogErrors_zh_TW(Messages::messages_rep&) {
}
