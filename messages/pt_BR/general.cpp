#include "messages/fillers.h"

void fillCatalogGeneral_pt_BR(Messages::messages_rep&) {
}
