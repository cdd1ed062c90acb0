// Timings of the repository: reading and indexing this machine's installed
// package list (next to the cost of dpkg-query itself), and a synthetic
// RPM-style list with 100k file provides read as package cache records,
// indexed, resolved and checked for file conflicts.
//
//     repository_bench [packages] [files per package] [rounds]
//
// Run on demand; prints one line per measurement (best of the rounds).

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "packages/Package.h"
#include "packages/Repository.h"
#include "packages/tools.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of `rounds` runs of body, in seconds.
double best(int rounds, const std::function<void()>& body) {
    double fastest = 1e9;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        body();
        fastest = std::min(fastest, secondsSince(start));
    }
    return fastest;
}

void report(const char* what, double seconds, std::size_t items, const char* unit) {
    std::printf("%-48s %9.3f ms  %9zu %-9s %8.3f us/%s\n", what, seconds * 1e3, items, unit,
                items ? seconds * 1e6 / static_cast<double>(items) : 0.0, unit);
}

std::string commandOutput(const char* command) {
    std::string text;
    FILE* f = popen(command, "r");
    if (!f) return text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    pclose(f);
    return text;
}

void readRecords(Repository& repo, std::string& records, Repository::dups_mode_t mode) {
    if (records.empty()) return;
    FILE* in = fmemopen(&records[0], records.size(), "r");
    repo.addFromCache(in, 's', mode, nullptr);
    std::fclose(in);
}

// Every index a resolution uses, built once.
void indexAll(Repository& repo) {
    repo.findByName(repo.pkgList.front()->name());
    repo.regenProvides(repo.pkgList.front()->getProvide(0) ? repo.pkgList.front()->getProvide(0)
                                                           : repo.pkgList.front()->selfProvide());
}

std::string hex32(unsigned long long n) {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", n * 0x9e3779b97f4a7c15ULL, n);
    return text;
}

// Packages shaped like an rpm full list: files in shared and private
// directories, named provides, requires on names and files, a few conflicts
// and obsoletes, and some files owned by two packages with different content.
std::string syntheticRpmList(int packages, int filesPerPackage) {
    std::string out;
    out.reserve(static_cast<std::size_t>(packages) * static_cast<std::size_t>(filesPerPackage) * 80);
    for (int p = 0; p < packages; ++p) {
        const std::string name = "pkg" + std::to_string(p);
        out += "F:system_installed_" + name + "-1.0-1.x86_64.rpm\nN:" + name + "\nE:(none)\nV:1." +
               std::to_string(p % 7) + "\nL:1.el8\nA:x86_64\nf:1700000000\nB:1690000000\n";
        for (int r = 1; r <= 5; ++r) out += "R:lib" + std::to_string((p + r * 37) % packages) + ".so()(64bit)  \n";
        out += "R:pkg" + std::to_string((p + 1) % packages) + " >= 1.0\n";
        out += "R:/usr/lib64/" + std::to_string((p + 3) % packages) + "/file0\n";
        out += "R:rpmlib(PayloadIsXz) <= 5.2-1\n";
        out += "P:" + name + " = 1." + std::to_string(p % 7) + "-1.el8\nP:lib" + std::to_string(p) + ".so()(64bit)  \n";
        out += "P:/usr/lib64/" + std::to_string(p) + "\nm:16877\n5:\n";
        for (int f = 0; f < filesPerPackage - 1; ++f) {
            // Every 50th package shares one file with its neighbour.
            const bool shared = f == 0 && p % 50 == 1;
            const std::string dir = shared ? "/usr/lib64/" + std::to_string(p - 1) : "/usr/lib64/" + std::to_string(p);
            out += "P:" + dir + "/file" + std::to_string(f) + "\nm:33188\n5:" +
                   hex32(static_cast<unsigned long long>(p) * 1000 + static_cast<unsigned long long>(f)) + "\n";
        }
        if (p % 100 == 0) out += "C:pkg" + std::to_string((p + 10) % packages) + " < 1.5\n";
        if (p % 100 == 5) out += "O:pkg" + std::to_string((p + 20) % packages) + " < 1.3\n";
        out += "X:\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int packages = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int filesPerPackage = argc > 2 ? std::atoi(argv[2]) : 50;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;

    // ---- this machine's installed packages ----
    std::string dpkgW;
    double t = best(rounds, [&] { dpkgW = commandOutput("dpkg-query -W 2>/dev/null"); });
    const std::size_t installedCount = static_cast<std::size_t>(std::count(dpkgW.begin(), dpkgW.end(), '\n'));
    report("dpkg-query -W (process, for comparison)", t, installedCount, "pkg");

    std::string debRecords;
    t = best(rounds, [&] {
        FILE* query = popen(pkgtools::dpkgBriefQuery, "r");
        debRecords = pkgtools::installedDebRecords(query);
        pclose(query);
    });
    report("dpkg-query brief list + filter", t, installedCount, "pkg");

    if (!debRecords.empty()) {
        std::size_t count = 0;
        t = best(rounds, [&] {
            Repository repo;
            readRecords(repo, debRecords, Repository::dups_append);
            count = repo.pkgList.size();
        });
        report("parse installed records", t, count, "pkg");
        t = best(rounds, [&] {
            Repository repo;
            readRecords(repo, debRecords, Repository::dups_append);
            indexAll(repo);
            repo.resolve();
            repo.getConflicts(repo.pkgList.front());
            repo.getObsoletedBy(repo.pkgList.front());
        });
        report("parse + index + resolve installed records", t, count, "pkg");
    }

    // ---- synthetic rpm full list ----
    std::string rpmRecords = syntheticRpmList(packages, filesPerPackage);
    const std::size_t files = static_cast<std::size_t>(packages) * static_cast<std::size_t>(filesPerPackage);
    std::printf("synthetic list: %d packages, %zu file provides, %.1f MB of records\n", packages, files,
                static_cast<double>(rpmRecords.size()) / 1e6);

    t = best(rounds, [&] {
        Repository repo;
        readRecords(repo, rpmRecords, Repository::dups_append);
    });
    report("parse rpm records", t, files, "file");

    Repository repo;
    readRecords(repo, rpmRecords, Repository::dups_append);
    t = best(1, [&] { indexAll(repo); });
    report("index names + provides", t, files, "file");
    t = best(1, [&] { repo.resolve(); });
    report("resolve requires", t, static_cast<std::size_t>(packages) * 7, "require");
    std::size_t conflicting = 0;
    t = best(1, [&] {
        for (Package* p : repo.pkgList) conflicting += repo.getConflicts(p).size();
    });
    report("conflicts incl. file conflicts", t, files, "file");
    std::printf("  (%zu conflict pairs, %zu unresolved)\n", conflicting, repo.unresolvedRequires.size());

    // Full records replacing brief ones of the same source.
    t = best(rounds, [&] {
        Repository twice;
        readRecords(twice, rpmRecords, Repository::dups_append);
        readRecords(twice, rpmRecords, Repository::dups_replace);
    });
    report("parse twice, second pass replacing", t, static_cast<std::size_t>(packages) * 2, "pkg");

    // Adding packages one by one stays linear overall.
    for (int n : {10000, 100000}) {
        std::vector<Package*> made;
        made.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) made.push_back(new Package("add" + std::to_string(i), "1.0"));
        t = best(1, [&] {
            Repository adding;
            for (Package* p : made) adding.addPackage(p, nullptr);
        });
        report(n == 10000 ? "addPackage x 10^4" : "addPackage x 10^5", t, static_cast<std::size_t>(n), "pkg");
    }
    return 0;
}
