#include "run/Feedback.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include "common/Log.h"
#include "common/fileops.h"
#include "common/strutil.h"

namespace {

std::atomic<bool> allowedByBuild{false};
std::atomic<bool> defaultWhenUndecided{false};

// The markers carry nothing but their existence; they are private to root.
constexpr mode_t markerMode = 0600;
// The two texts are read by the sender, which need not run as root.
constexpr mode_t textFileMode = 0644;

void writeFeedbackText(const char* path, const std::string& text) {
    fileops::create_directory(dirname_of(path));
    fileops::write_file_atomic(path, text, textFileMode);
}

}  // namespace

void setFeedbackAllowedByBuild(bool allowed) { allowedByBuild.store(allowed); }

void setFeedbackDefaultWhenUndecided() { defaultWhenUndecided.store(true); }

int feedbackConsentState() {
    if (fileops::exists(feedbackDisabledFile)) return FeedbackDisabled;
    if (fileops::exists(feedbackEnabledFile)) return FeedbackEnabled;
    return FeedbackUndecided;
}

bool feedbackConsentUndecided() { return feedbackConsentState() == FeedbackUndecided; }

bool shouldSendFeedback() {
    if (!allowedByBuild.load()) return false;
    switch (feedbackConsentState()) {
    case FeedbackEnabled: return true;
    case FeedbackUndecided: return defaultWhenUndecided.load();
    default: return false;
    }
}

void setFeedbackConsent(bool yes) {
    Log::Record(3, true) << "setFeedbackConsent(" << yes << ")";
    fileops::create_directory(feedbackDirectory);
    // A "no" writes its marker before the old one goes: an interrupted change
    // must never read as consent.
    if (yes) {
        fileops::remove(feedbackDisabledFile);
        fileops::write_file_atomic(feedbackEnabledFile, std::string(), markerMode);
    } else {
        fileops::write_file_atomic(feedbackDisabledFile, std::string(), markerMode);
        fileops::remove(feedbackEnabledFile);
    }
}

void writeFeedbackProduct(const std::string& productId) { writeFeedbackText(feedbackProductFile, productId); }

void writeFeedbackGroupId(const std::string& groupId) { writeFeedbackText(feedbackGroupIdFile, groupId); }

std::string readFeedbackProduct() {
    std::ifstream in(feedbackProductFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = trim_copy(text);
    return text.empty() ? std::string("quarn") : text;
}
