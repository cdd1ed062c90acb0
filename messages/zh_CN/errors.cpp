#include "messages/fillers.h"

void fillCatalogErrors_zh_CN(Messages::messages_rep&) {
}
