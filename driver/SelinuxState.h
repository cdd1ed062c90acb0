#ifndef MORDIVAL_DRIVER_SELINUXSTATE_H
#define MORDIVAL_DRIVER_SELINUXSTATE_H

namespace driver {

// Runs the SELinux mode tool after a failure, so that an enforcing policy
// behind a failed step shows up in the audit trail. Its output is not logged
// and its failures (a missing or failing tool) are ignored; only an abnormal
// end of the tool is noted by the command runner. Never throws.
void logSelinuxState();

}  // namespace driver

#endif
