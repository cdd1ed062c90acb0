#include "messages/fillers.h"

void fillCatalogErrors_ko_KR(Messages::messages_rep&) {
}
