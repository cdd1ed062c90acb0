/*
 * Leaves the given messages_rep as it is: the filler for this set has an empty body and adds no
 * texts.
 */
#include "messages/fillers.h"

// The parameter has no name because the body doesn't use it; the signature still has to take a
// messages_rep reference, as the filler of the English errors set does.
void fillCatalogWeb_de_DE(Messages::messages_rep&) {
}
