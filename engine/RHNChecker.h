#ifndef MORDIVAL_ENGINE_RHNCHECKER_H
#define MORDIVAL_ENGINE_RHNCHECKER_H

// Whether up2date is registered with its network on this Red Hat system (the
// system id file exists); only then can up2date serve the run.

class RHNChecker {
public:
    RHNChecker();
    bool configured;  // up2date is configured and ready to use
};

#endif
