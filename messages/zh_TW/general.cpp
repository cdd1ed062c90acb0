#include "messages/fillers.h"

void fillCatalogGeneral_zh_TW(Messages::messages_rep&) {
}
