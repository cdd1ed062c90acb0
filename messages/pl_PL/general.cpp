#include "messages/fillers.h"

void fillCatalogGeneral_pl_PL(Messages::messages_rep&) {
}
