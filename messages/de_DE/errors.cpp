/*
 * Leaves the catalog as it is: German adds no error texts here.
 */
#include "messages/fillers.h"

void fillCatalogErrors_de_DE(Messages::messages_rep&) {
}
