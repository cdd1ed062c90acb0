#include "messages/fillers.h"

void fillCatalogGeneral_it_IT(Messages::messages_rep&) {
}
