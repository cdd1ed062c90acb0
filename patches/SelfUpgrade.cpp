#include "patches/SelfUpgrade.h"

std::string SelfUpgrade::requiredVersion;
std::string SelfUpgrade::binaryDirectory;
std::string SelfUpgrade::binaryName;
std::string SelfUpgrade::binaryMd5;

void SelfUpgrade::run() {}
