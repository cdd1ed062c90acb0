#include "messages/fillers.h"

void fillCatalogErrors(Messages::messages_rep&) {
}
