// The download step of the installers: the repository fetches the packages
// of an installation list from their sources, with progress.

#include "common/Messages.h"
#include "common/termination.h"
#include "packages/Repository.h"
#include "packages/Source.h"
#include "run/ProductsProgress.h"
#include "run/Progress.h"

void Repository::downloadPackages(const cpkgs_t& list) {
    unsigned count = 0;
    for (const Package* p : list)
        if (p->source() && p->source()->downloadable()) ++count;
    Progress::stage(3, count);
    for (Package* p : list) {
        check_canceled();
        ProductsProgress* pp = ProductsProgress::instance();
        if (!p->source() || !p->source()->downloadable()) continue;
        Progress::step("download", Messages::get("download_file") + p->name());
        p->source()->downloadPackage(p);
        if (pp) pp->set_progress(ProductsProgress::stage_downloaded, p->name());
    }
}
