#ifndef MORDIVAL_RUN_PRODUCTSPROGRESS_H
#define MORDIVAL_RUN_PRODUCTSPROGRESS_H

// How far the packages of each release being installed have come, as a
// state and a percentage per release (what the web wizard shows per
// product while an installation runs).
//
// One object lives with each installer; everybody else reaches it through
// instance() and does nothing when there is none:
//
//     if (ProductsProgress* pp = ProductsProgress::instance()) pp->set_progress(1, name);
//
// Every package weighs 3 points; a package at stage s gives its release s
// points (1 downloaded, 3 installed); a failed one gives nothing and marks
// the release failed. The installation may run in another thread than the
// one that asks for the figures: one process-wide mutex guards every object.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Release;

class ProductsProgress {
public:
    enum : std::int32_t {
        stage_registered = 0,
        stage_downloaded = 1,
        stage_installed = 3,
        stage_failed = -10000,
    };
    // States of a release in get_progress.
    enum : std::int32_t {
        state_waiting = 0,
        state_started = 1,
        state_in_progress = 2,
        state_failed = -10000,
    };

    struct Item {
        std::shared_ptr<Release> release;
        std::int32_t state = state_waiting;
        std::int32_t percent = 0;
    };

    ProductsProgress();
    // Never throws: an object the registry does not know is logged.
    ~ProductsProgress();
    ProductsProgress(const ProductsProgress&) = delete;
    ProductsProgress& operator=(const ProductsProgress&) = delete;

    // The live object, or null; more than one live object is an internal error.
    static ProductsProgress* instance();

    // Registers the package under the release (not empty), at stage 0; a
    // known name moves to the release and starts again. A template only so
    // that the release's name, which the log shows, is read where the caller
    // knows the release's type (this header sits below the catalog).
    template <class R>
    void add_product_package(const std::shared_ptr<R>& release, const std::string& name) {
        registerPackage(release, release ? release->name : std::string(), name);
    }
    // Stores the stage of a registered package; unknown names are ignored.
    void set_progress(std::int32_t stage, const std::string& name);
    // The package tool has been started.
    void set_started();
    // Updates the items of the releases that have packages, in place, and
    // appends items for releases not in `out` yet.
    void get_progress(std::vector<Item>& out);

private:
    void registerPackage(const std::shared_ptr<Release>& release, const std::string& releaseName, const std::string& name);

    struct Entry {
        std::shared_ptr<Release> release;
        std::int32_t stage;
    };
    bool started = false;
    std::map<std::string, Entry> packages;
};

#endif
