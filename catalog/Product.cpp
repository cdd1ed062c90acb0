/*
 * Recognises an installed product by putting its key packages to an exchangeable lookup one by
 * one. The first non-empty version wins, and versions of later key packages are not compared.
 */
#include "catalog/Product.h"

#include "packages/Source.h"

Product::GetSystemPackage::~GetSystemPackage() = default;

std::string Product::GetPkgVerDirectlyFromSystem::operator()(const std::string& packageName) const {
    return get_installed_version(repository_, packageName);
}

std::string Product::detectInstalledVersion(const GetSystemPackage& getPackage) const {
    for (const std::vector<std::string>& group : keypackages)
        for (const std::string& name : group) {
            const std::string version = getPackage(name);
            if (!version.empty()) return version;
        }
    return std::string();
}
