/*
 * Defines the shared report settings; output starts as plain text.
 */
#include "run/XmlOutput.h"

bool xmlOutput = false;
std::string xmlStatusTaskPrefix;
