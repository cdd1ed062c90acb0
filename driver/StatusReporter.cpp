#include "driver/StatusReporter.h"

#include <memory>
#include <ostream>

#include <tinyxml.h>

#include "engine/StatusServer.h"
#include "run/Progress.h"
#include "run/StatusRecord.h"

namespace {

// One consistent reading of the area; the area is given back before anything
// is printed, so a slow reader of our output never holds up the installer.
std::unique_ptr<StatusRecord> readStatusArea() {
    std::unique_ptr<StatusRecord> copy(new StatusRecord());
    StatusArea area;
    area.attach();
    *copy = area.record();
    area.detach();
    return copy;
}

}  // namespace

std::ostream& StatusReporter::put(std::ostream& out) const {
    std::unique_ptr<StatusRecord> r = readStatusArea();
    if (r->finished) stopStatusServer();

    if (xmlOutput) {
        TiXmlElement progress = progressElement(*r);
        writeXmlStatus(out, &progress);
        return out;
    }

    writeText(out);
    out << '\n';
    if (r->finished) {
        if (r->failed)
            out << "Mordival failed: " << fieldText(r->error, sizeof r->error) << '\n';
        else
            out << "Mordival finished. \n";
        out << '\n';
    }
    if (r->stage != 0) {
        out << "Overall progress: " << r->stage << '/' << r->stage_n << ": - "
            << fieldText(r->stage_title, sizeof r->stage_title) << '\n';
        out << "Current step: " << r->step << '/' << r->step_n << ": - "
            << fieldText(r->step_title, sizeof r->step_title) << '\n';
    }
    out.flush();
    return out;
}
