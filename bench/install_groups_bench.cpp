// Timings of the installer base's group loop: the resolved list cut into
// install groups (`Installer::prepareInstallStep`, one call per group), with a
// group step that only records the group, so that only the loop is measured.
//
//     install_groups_bench [SIZE]    universes of 10^2, 10^3 and 10^4 packages (or SIZE)
//
// Universes: packages in layers; each package requires two packages of the
// next layer, every fifth one also a package of its own layer further on
// (so that groups must be grown across the list), the last layer requires an
// installed base package. Every package provides itself, as RPM headers say.
// The list is handed to the loop in layer order: every package comes before
// the packages it needs, so each group is grown from its first member.
//
// Every measurement runs in a child process so that its peak memory is its own.
// The log is written as in a real run to /tmp/install_groups_bench.log unless
// INSTALL_GROUPS_BENCH_LOG names another file.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "components/ComponentManager.h"
#include "engine/Installer.h"
#include "packages/Package.h"
#include "packages/Repository.h"

namespace {

Package* add(Repository& repo, const std::string& name, const std::string& version, char kind) {
    Package* p = new Package(name, version);
    p->setType(kind);
    p->setArchExact("x86_64");
    p->addProvide(name + " = " + version);
    repo.addPackage(p, nullptr);
    return p;
}

// The whole-list installation is the base's loop; the group step records.
class LoopOnly : public Installer {
public:
    LoopOnly(Repository* repository, ComponentManager* components) : Installer(repository, components, nullptr) {}
    cpkgs_t& resolve() override { return packages_; }
    void run(cpkgs_t list) {
        packages_ = list;
        Installer::installPackages(list, false);
    }
    std::size_t groups = 0;
    std::size_t largest = 0;

protected:
    void installPackages(cpkgs_t& group) override {
        ++groups;
        largest = std::max(largest, group.size());
    }
    void downloadPackages() override {}
};

void measure(int total) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        Repository repo;
        ComponentManager components;
        add(repo, "base", "1.0", 's');
        const int width = std::max(4, total / 20);
        const int layers = std::max(1, total / width);
        std::vector<std::vector<Package*>> layer(layers);
        for (int l = 0; l < layers; ++l)
            for (int i = 0; i < width; ++i)
                layer[l].push_back(add(repo, "p" + std::to_string(l) + "_" + std::to_string(i), "1.0", 'u'));
        for (int l = 0; l < layers; ++l)
            for (int i = 0; i < width; ++i) {
                Package* p = layer[l][i];
                if (l + 1 < layers) {
                    p->addRequire(layer[l + 1][i]->name());
                    p->addRequire(layer[l + 1][(i + 1) % width]->name());
                } else {
                    p->addRequire("base");
                }
                if (i % 5 == 0 && i + 1 < width) p->addRequire(layer[l][i + 1]->name());
            }
        cpkgs_t list;
        for (int l = 0; l < layers; ++l) list.insert(list.end(), layer[l].begin(), layer[l].end());
        repo.resolve();
        LoopOnly installer(&repo, &components);
        const auto begin = std::chrono::steady_clock::now();
        std::string outcome = "ok";
        try {
            installer.run(list);
        } catch (const error& e) {
            outcome = "error: " + e.text();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        struct rusage usage;
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%6zu packages  %9.3f s  %7zu groups (largest %zu)  peak %6ld MiB  %s\n", list.size(), seconds,
                    installer.groups, installer.largest, usage.ru_maxrss / 1024, outcome.c_str());
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("%6d packages  the measurement failed\n", total);
}

}  // namespace

int main(int argc, char** argv) {
    const char* logFile = std::getenv("INSTALL_GROUPS_BENCH_LOG");
    Log::open(logFile ? logFile : "/tmp/install_groups_bench.log", true);
    std::vector<int> sizes{100, 1000, 10000};
    if (argc >= 2) sizes.assign(1, std::atoi(argv[1]));
    for (int size : sizes) measure(size);
    return 0;
}
