#include "messages/fillers.h"

void fillCatalogGeneral_ko_KR(Messages::messages_rep&) {
}
