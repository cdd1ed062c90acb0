#include "patches/MUPatch.h"

#include <sstream>

#include "common/ChildProcess.h"

MUEntity::~MUEntity() = default;

// ------------------------------------------------------------------ MUEntityCmd

MUEntityCmd::MUEntityCmd(const std::string& cmd_) : cmd(cmd_) {}

void MUEntityCmd::prepare() { state = Prepared; }

void MUEntityCmd::apply() {
    Log::Record(2, true) << "Executing     " << cmd;
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    ChildProcess child = ChildProcess::start(cmd, input, output, errors);
    child.pump(false);
    child.close();
    // The patch author's commands speak through standard error only; their
    // exit status is not a reliable signal.
    state = errors.str().empty() ? Applied : Failed;
    Log::Record(3, true) << output.str() << errors.str();
}

// ---------------------------------------------------------------------- MUPatch

MUPatch::MUPatch(const std::string& productId_, const std::string& productVersion_, const std::string& patchVersion_,
                 const std::string& timestamp_, bool security_, bool forced_, const std::string& type_)
    : productId(productId_),
      productVersion(productVersion_),
      patchVersion(patchVersion_),
      timestamp(timestamp_),
      security(security_),
      forced(forced_),
      type(type_) {}

void MUPatch::addEntity(const MUEntityPtr& item) { items.push_back(item); }

std::string MUPatch::displayText() const {
    std::ostringstream text;
    text << productId << "-" << productVersion << "~patch";
    patchVersion.print(text);
    return text.str();
}

error& operator<<(error& e, const MUPatch& patch) { return e << patch.displayText(); }
error& operator<<(error&& e, const MUPatch& patch) { return static_cast<error&>(e) << patch.displayText(); }
Log::Record& operator<<(Log::Record& record, const MUPatch& patch) { return record << patch.displayText(); }
Log::Record& operator<<(Log::Record&& record, const MUPatch& patch) {
    return static_cast<Log::Record&>(record) << patch.displayText();
}
