#include "messages/fillers.h"

void fillCatalogGeneral_de_DE(Messages::messages_rep&) {
}
