#ifndef MORDIVAL_ENGINE_TIMEREPORT_H
#define MORDIVAL_ENGINE_TIMEREPORT_H

// Time statistics of installations: after each installation, upgrade, removal
// or patch application one "action" record is appended to
// /var/log/quarn/install/qm_action_time.xml, saying what was done to which
// releases and components, when, for how long and whether it succeeded.
//
//     TimeReport installation;                 // the clock starts here
//     ... install ...
//     installation.report(&catalog, &components, succeeded);
//
// A patch application is reported without a component tree. Reporting never
// throws: a failure to record is logged and the installation's own result
// stands.

#include <ctime>
#include <string>
#include <vector>

class BuildManager;
class ComponentManager;

class TimeReport {
public:
    struct ComponentRecord {
        std::string name;    // product id "/" component name
        std::string change;  // "I", "U" or "R"
        std::string from;    // installed version, "U" only
        std::string to;      // new version, "U" only
    };
    struct ReleaseRecord {
        std::string id;
        std::string action;  // Release::actionName
        int updateMode;
    };

    // The directory and file the records go to.
    static const char* const directory;
    static const char* const fileName;

    TimeReport();

    // Collects the releases of the catalog (required) and the changes of the
    // tree (null for a patch application) and appends the record. Never throws.
    void report(BuildManager* catalog, ComponentManager* components, bool success);
    // Appends the record as collected; throws on a record that cannot be
    // written (the release records do not fit the components).
    void save();

    std::time_t startTime;
    int duration = 0;
    std::string status;
    std::vector<ComponentRecord> componentRecords;
    std::vector<ReleaseRecord> releaseRecords;
};

#endif
