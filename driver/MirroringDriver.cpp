#include "catalog/BuildManager.h"
#include "common/Messages.h"
#include "common/error.h"
#include "driver/Drivers.h"
#include "driver/Options.h"
#include "driver/ReportError.h"
#include "sources/FileFetcher.h"
#include "sources/Mirror.h"
#include "sources/SourceUrl.h"

namespace driver {

void work_mirroring() {
    const Options& options = Options::instance();
    const std::string source = options.source.str();
    setReportSourceUrl(source);
    // A mirror is made of a remote source; a local directory is one already.
    if (isLocalPath(source)) throw error(2, 1, 1, 2) << Messages::get("err_mirr_src");

    FileFetcher fetcher(source, options.targetDirectory);
    // The catalog files land in the target directory like every other file.
    BuildManager catalog(fetcher, sourceBaseName(source));
    Mirror mirror(fetcher, options.mirrorTargets);
    catalog.accept(mirror);
    mirror.mirrorBuilds();
}

}  // namespace driver
