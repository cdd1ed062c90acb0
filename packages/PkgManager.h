#ifndef MORDIVAL_PACKAGES_PKGMANAGER_H
#define MORDIVAL_PACKAGES_PKGMANAGER_H

// The dependency resolver. For now only the exception that a resolution may
// let escape; the resolver itself comes with the package model.

class PkgManager {
public:
    // Raised inside a resolution that cannot be satisfied; the resolution
    // normally turns it into an explained `error`, so one that escapes is a
    // fault that the program body reports as such.
    class unhappy {};
};

#endif
