#ifndef MORDIVAL_COMPONENTS_INSTTYPES_H
#define MORDIVAL_COMPONENTS_INSTTYPES_H

// Installation types: named preselections of the components of a product
// that is installed for the first time ("Full", "Custom", and those a build
// description declares), kept per product for the run.

#include <string>
#include <vector>

class Build;

struct InstType {
    enum : int {
        DECLARED = 0,  // declared by the build description
        FULL = 1,      // the standard type "Full"
        CUSTOM = 2,    // the standard type "Custom"
    };
    std::string name;
    std::string description;
    int kind = DECLARED;
    std::vector<std::string> components;  // in declared order; empty for FULL and CUSTOM
};

struct ProductInstTypes {
    std::string productId;
    std::string productName;
    std::vector<InstType> types;  // in the order of registration

    // The first type whose name equals `name` ignoring ASCII case. An empty
    // name or no match throws `error` (3,1,1,3).
    const InstType& findInstallType(const std::string& name) const;
};

class InstTypes {
public:
    // Appends the type to the entry of the build's product (its release must
    // be set), creating the entry first.
    void addInstType(const Build& build, const InstType& type);
    // The product's entry; an unknown id throws `error` (3,1,1,3).
    const ProductInstTypes& findInstallTypes(const std::string& productId) const;

    std::vector<ProductInstTypes> instTypes;  // in the order products were first registered
};

#endif
