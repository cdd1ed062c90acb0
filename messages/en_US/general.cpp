#include "messages/fillers.h"

void fillCatalogGeneral(Messages::messages_rep&) {
}
