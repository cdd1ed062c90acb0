#ifndef MORDIVAL_COMPONENTS_COMPONENTRECORDS_H
#define MORDIVAL_COMPONENTS_COMPONENTRECORDS_H

// Two small records that a build description gives each component and that
// the component tree keeps: the key package sets by which an installation is
// recognised, and the examination scripts. The build description reader
// knows them as its own keypackages_t and examine_t.

#include <string>
#include <vector>

// One key package set. A name may carry a directory part ending in "/";
// lookups among installed packages use only the part after the last "/".
struct BuildInfKeyPackages {
    std::vector<std::string> keypackage;    // must be installed
    std::vector<std::string> nokeypackage;  // must not be installed
    std::vector<std::string> keyprovide;    // capabilities an installed package must provide
};

// One examination script.
struct BuildInfExamine {
    std::string scope;
    std::string name;
    std::string script;
    std::string launcher;
    std::string options;
    std::string md5;           // of the script; "" when the description gives none
    std::string launcher_md5;  // of the launcher; "" when the description gives none
    std::string script_dir;  // the description's directory with a closing "/", set by the loader
};

#endif
