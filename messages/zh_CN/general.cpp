#include "messages/fillers.h"

void fillCatalogGeneral_zh_CN(Messages::messages_rep&) {
}
