/*
 * Defines two process-wide globals: a flag, initially false, and an empty string.
 */
#include "driver/XmlOutput.h"

bool xmlOutput = false;
std::string xmlStatusTaskPrefix;
