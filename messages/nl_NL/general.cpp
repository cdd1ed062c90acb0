#include "messages/fillers.h"

void fillCatalogGeneral_nl_NL(Messages::messages_rep&) {
}
