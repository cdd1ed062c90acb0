#ifndef MORDIVAL_CATALOG_PRODUCT_H
#define MORDIVAL_CATALOG_PRODUCT_H

// A product of the update source's catalog: its id and display name from the
// vendor index, the key packages by which its installation is recognised, and
// the links the interfaces show. All releases read from one product file share
// one Product.

#include <memory>
#include <string>
#include <vector>

class Repository;

class Product {
public:
    // Asks the system for the installed version of one package.
    class GetSystemPackage {
    public:
        virtual ~GetSystemPackage();
        // The installed version of the package, "" when it is not installed.
        virtual std::string operator()(const std::string& packageName) const = 0;
    };

    // Asks the installed-system package source of the repository directly
    // (the package tool's own answer, not the repository's package list).
    class GetPkgVerDirectlyFromSystem : public GetSystemPackage {
    public:
        explicit GetPkgVerDirectlyFromSystem(Repository* repository) : repository_(repository) {}
        std::string operator()(const std::string& packageName) const override;

    private:
        Repository* repository_;
    };

    typedef std::vector<std::vector<std::string>> keypackages_t;

    std::string id;
    std::string name;
    bool hiddenToInstall = false;  // offered only as an update of an installed product
    keypackages_t keypackages;     // groups of package names; the first group is not empty
    std::vector<std::string> upgradeCodes;
    std::vector<std::string> productCodes;
    std::string activeIcon;
    std::string disabledIcon;
    std::string productSite;
    std::string upgradeArticle;                  // link of the upgrade notice
    std::vector<std::string> incompatibleWith;   // product ids

    // The version of the first key package (groups in order, names in order)
    // that the functor finds installed; "" when none is.
    std::string detectInstalledVersion(const GetSystemPackage& getPackage) const;
};

typedef std::shared_ptr<Product> ProductPtr;

#endif
