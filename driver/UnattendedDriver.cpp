// The unattended driver (run mode 1): the command line's actions, answered
// without a dialog. Every report goes to standard output through a Reporter,
// so that --enable-xml-output turns it into the XML status document.

#include <iostream>

#include "common/error.h"
#include "driver/Drivers.h"
#include "driver/ExitHelpers.h"
#include "driver/Feedback.h"
#include "driver/Options.h"
#include "driver/PendingModes.h"
#include "driver/Reporter.h"
#include "driver/XmlOutput.h"
#include "engine/StatusServer.h"

namespace driver {

void work_unattended() {
    const Options& options = Options::instance();

    // Whoever watches this run (the panel, a provisioning system) asks the
    // status server, so it comes up first on every unattended run.
    startStatusServer(options.statusCookie);

    // The administrator's feedback settings are whole runs of their own.
    switch (options.action) {
    case Options::EnableFeedback: setFeedbackConsent(true); break;
    case Options::DisableFeedback: setFeedbackConsent(false); break;
    case Options::SetFeedbackProduct: writeFeedbackProduct(options.feedbackProduct); break;
    case Options::SetFeedbackGroupId: writeFeedbackGroupId(options.feedbackGroupId); break;
    default:
        refuseUnbuiltMode(options);
        // Every action is either answered above or refused.
        throw internalError("UnattendedDriver.cpp", __LINE__);
    }
    // A program that reads the XML form waits for a document in every case.
    if (xmlOutput) Reporter(0, std::string(), "").put(std::cout);
    exitWithSuccess();
}

}  // namespace driver
