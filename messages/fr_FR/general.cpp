#include "messages/fillers.h"

void fillCatalogGeneral_fr_FR(Messages::messages_rep&) {
}
