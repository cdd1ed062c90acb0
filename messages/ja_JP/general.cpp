#include "messages/fillers.h"

void fillCatalogGeneral_ja_JP(Messages::messages_rep&) {
}
