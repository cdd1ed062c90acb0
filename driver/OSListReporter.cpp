/*
 * Prints one line per build of each selected release, after refusing XML mode before anything is
 * written, and restores the stream's format flags at the end.
 */
#include "driver/OSListReporter.h"

#include <iomanip>
#include <ostream>
#include <string>

#include "catalog/BuildManager.h"
#include "common/Messages.h"
#include "common/error.h"
#include "common/fileops.h"

OSListReporter::OSListReporter(BuildManager* catalog) : Reporter(0, std::string(), ""), catalog_(catalog) {}

std::ostream& OSListReporter::put(std::ostream& out) const {
    if (xmlOutput) throw error(2, 1, 1, 2) << Messages::get("err_src_xmlblist");
    const std::ios_base::fmtflags flags = out.flags();
    out << std::right;
    for (const ReleasePtr& release : catalog_->releases) {
        if (!release->selected) continue;
        // setw pads only the next item written, so vendor, version and colon are joined first.
        for (const BuildPtr& build : release->builds)
            out << std::setw(15) << (build->os_vendor + build->os_version + ": ") << basename_of(build->config)
                << '\n';
    }
    out.flags(flags);
    out.flush();
    return out;
}
