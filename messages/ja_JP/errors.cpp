#include "messages/fillers.h"

void fillCatalogErrors_ja_JP(Messages::messages_rep&) {
}
