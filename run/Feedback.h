#ifndef MORDIVAL_RUN_FEEDBACK_H
#define MORDIVAL_RUN_FEEDBACK_H

// Whether error reports may go to the maker. Three parties must agree: the
// product (its build description allows feedback), the administrator (a
// consent marker under /var/zorvandel) and, while the administrator has not
// decided, the kind of run (unattended runs count silence as yes).
//
// The files are also read by the error-report sender, so their names and
// formats are fixed: two empty markers, "feedback-enabled" and
// "feedback-disabled" (only their existence counts; disabled wins when both
// exist), and two texts without a line break, "feedback-product" and
// "feedback-group-id". Every decision reads the disk afresh.

#include <string>

constexpr const char* feedbackDirectory = "/var/zorvandel";
constexpr const char* feedbackEnabledFile = "/var/zorvandel/feedback-enabled";
constexpr const char* feedbackDisabledFile = "/var/zorvandel/feedback-disabled";
constexpr const char* feedbackProductFile = "/var/zorvandel/feedback-product";
constexpr const char* feedbackGroupIdFile = "/var/zorvandel/feedback-group-id";

// What the administrator said.
enum FeedbackConsent { FeedbackEnabled = 0, FeedbackDisabled = 1, FeedbackUndecided = 2 };

// Set when the build loader commits, from the build description.
void setFeedbackAllowedByBuild(bool allowed);
// From now on an undecided consent counts as yes; there is no way back.
void setFeedbackDefaultWhenUndecided();

int feedbackConsentState();
bool feedbackConsentUndecided();
bool shouldSendFeedback();

// Records the administrator's answer: one marker exists afterwards, the other
// not. Throws `error` when the directory or a marker cannot be made or removed.
void setFeedbackConsent(bool yes);

// Replace the product id and the group id the sender reports under. Throw
// `error` when the file cannot be written; the old content then stays.
void writeFeedbackProduct(const std::string& productId);
void writeFeedbackGroupId(const std::string& groupId);

// The recorded product id without surrounding white space; "quarn" when
// nothing is recorded.
std::string readFeedbackProduct();

#endif
