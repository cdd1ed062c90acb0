#include "messages/fillers.h"

void fillCatalogGeneral_es_ES(Messages::messages_rep&) {
}
