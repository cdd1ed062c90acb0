// Timings of the dependency resolver.
//
//     resolver_bench [SIZE]               synthetic universes of 10^2, 10^3 and 10^4 packages (or SIZE)
//     resolver_bench debian FILE [COUNT]  the index printed by `apt-cache dumpavail`, resolving
//                                         COUNT (default 50) packages spread over its names
//     resolver_bench debian FILE --names NAME...
//                                         the same, resolving the packages named (a
//                                         selection printed by the form above)
//
// Synthetic universes: layers of packages where each package requires two of
// the next layer (chains and diamonds) and one virtual capability with k
// providers of different names, told apart at different levels of the choice
// (missing requirements, preferred names, trial resolutions, requirement
// counts); plus a variant whose chosen providers break deep down and are
// black-listed while resolving (restarts).
//
// The Debian index is converted as: one package per stanza (kind 'u', its
// architecture), the first alternative of every Depends and Pre-Depends entry
// as a requirement, Provides as provides, Conflicts as conflicts; nothing is
// installed.
//
// Every measurement runs in a child process so that its peak memory is its own.
// The log is written as in a real run, to /tmp/resolver_bench.log unless
// RESOLVER_BENCH_LOG names another file.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/Log.h"
#include "common/error.h"
#include "common/intern_string.h"
#include "packages/Package.h"
#include "packages/PkgManager.h"
#include "packages/Repository.h"

namespace {

Package* add(Repository& repo, const std::string& name, const std::string& version, const std::string& arch = "x86_64") {
    Package* p = new Package(name, version);
    p->setType('u');
    p->setArchExact(arch);
    p->addProvide(name + " = " + version);
    repo.addPackage(p, nullptr);
    return p;
}

struct Result {
    std::size_t packages = 0;
    std::size_t resolved = 0;
    bool ok = false;
    std::string error;
    double seconds = 0;       // the resolver
    double indexSeconds = 0;  // Repository::resolve before it
};

double since(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

Result resolveIn(Repository& repo, const std::vector<Package*>& start, const std::set<std::string>& preferred,
                 bool blackListUnresolved, bool indexed = false) {
    Result r;
    r.packages = repo.pkgList.size();
    if (!indexed) {
        const auto indexing = std::chrono::steady_clock::now();
        repo.resolve();
        r.indexSeconds = since(indexing);
    }
    const auto begin = std::chrono::steady_clock::now();
    std::vector<Package*> list(start);
    PkgManager resolver(repo, list, PkgManager::Options());
    resolver.os_arch = "x86_64";
    resolver.setPreferredPackageNames(preferred);
    try {
        if (blackListUnresolved) resolver.blackListUnresolved();
        resolver.findNecessaryPackages(false);
        r.ok = true;
    } catch (const error& e) {
        r.error = e.text();
        if (!r.error.empty() && r.error.back() == '\n') r.error.pop_back();
    }
    r.seconds = since(begin);
    r.resolved = list.size();
    return r;
}

// Layers of `width` packages; capability c has k providers.
Result layered(int total, int k, bool broken) {
    Repository repo;
    std::set<std::string> preferred;
    const int width = std::max(4, total / 25);
    const int layers = std::max(2, total / width - 1);
    const int caps = width;
    for (int c = 0; c < caps; ++c) {
        for (int j = 0; j < k; ++j) {
            Package* p = add(repo, "prov" + std::to_string(c) + "_" + std::to_string(j), "1.0");
            p->addProvide("cap" + std::to_string(c));
            switch (c % 4) {
            case 0:  // missing requirements decide
                for (int m = 0; m < j; ++m) p->addRequire("leaf" + std::to_string((c + m) % width));
                break;
            case 1:  // a preferred name decides
                if (j == k - 1) preferred.insert(p->name());
                break;
            case 2:  // equal up to the trials; the requirement count decides
                if (j > 0) p->addRequire("n" + std::to_string(layers - 1) + "_" + std::to_string((c + j) % width));
                break;
            default:  // the version of the capability decides
                p->clearDependencies();
                p->addProvide(std::string(p->name()) + " = 1.0");
                p->addProvide("cap" + std::to_string(c) + " = " + std::to_string(j + 1));
                break;
            }
            // The provider of the highest capability version breaks deep
            // down; the next one is taken after the black-listing.
            if (broken && j == k - 1 && c % 4 == 3) p->addRequire("deep" + std::to_string(c));
        }
        if (broken) add(repo, "deep" + std::to_string(c), "1.0")->addRequire("nowhere" + std::to_string(c));
    }
    for (int w = 0; w < width; ++w) add(repo, "leaf" + std::to_string(w), "1.0");
    std::vector<Package*> start;
    for (int l = layers - 1; l >= 0; --l) {
        for (int w = 0; w < width; ++w) {
            Package* p = add(repo, "n" + std::to_string(l) + "_" + std::to_string(w), "1.0");
            if (l + 1 < layers) {
                p->addRequire("n" + std::to_string(l + 1) + "_" + std::to_string(w));
                p->addRequire("n" + std::to_string(l + 1) + "_" + std::to_string((w + 1) % width));
            }
            p->addRequire("cap" + std::to_string((l * 7 + w) % caps));
            if (l == 0) start.push_back(p);
        }
    }
    return resolveIn(repo, start, preferred, false);
}

// ---- the Debian index ----

// "a (>= 1) | b, c:any" -> the first alternative of each entry, without
// architecture qualifiers, in the form "name (op version)".
std::vector<std::string> firstAlternatives(const std::string& field) {
    std::vector<std::string> out;
    std::stringstream entries(field);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        std::string first = entry.substr(0, entry.find('|'));
        std::string name, rest;
        std::stringstream words(first);
        words >> name;
        std::getline(words, rest);
        const std::size_t colon = name.find(':');
        if (colon != std::string::npos) name.erase(colon);
        const std::size_t open = rest.find('(');
        const std::size_t close = rest.find(')');
        if (name.empty()) continue;
        if (open != std::string::npos && close != std::string::npos && close > open) {
            std::string relation = rest.substr(open + 1, close - open - 1);
            std::stringstream parts(relation);
            std::string op, version;
            parts >> op >> version;
            if (op == "<<") op = "<";
            if (op == ">>") op = ">";
            if (!version.empty()) {
                out.push_back(name + " " + op + " " + version);
                continue;
            }
        }
        out.push_back(name);
    }
    return out;
}

Result debian(const std::string& file, int count, const std::vector<std::string>& names) {
    Repository repo;
    std::ifstream in(file);
    std::map<std::string, std::string> stanza;
    std::string line, key;
    // The names read so far (interned), only while reading: afterwards the
    // repository's own list is all the bench needs, as in the installer.
    std::unordered_set<const char*> read;
    // Listed packages whose stanza failed half-way: not chosen from.
    std::set<const Package*> incomplete;
    auto flush = [&]() {
        if (stanza.count("Package") && stanza.count("Version")) {
            const std::string name = stanza["Package"];
            const char* interned = intern_string(name);
            if (!read.count(interned)) {  // the first (newest listed) version of each name
                Package* p = nullptr;
                try {
                    p = add(repo, name, stanza["Version"], stanza.count("Architecture") ? stanza["Architecture"] : "");
                    for (const char* field : {"Pre-Depends", "Depends"})
                        for (const std::string& d : firstAlternatives(stanza[field])) p->addRequire(d);
                    for (const std::string& d : firstAlternatives(stanza["Provides"])) p->addProvide(d);
                    for (const std::string& d : firstAlternatives(stanza["Conflicts"])) p->addConflict(d);
                    p->trimDependencies();  // as the package cache reader does at a record's end
                    read.insert(interned);
                } catch (const error&) {
                    if (p) incomplete.insert(p);
                }
            }
        }
        stanza.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty()) {
            flush();
            continue;
        }
        if (line[0] == ' ' || line[0] == '\t') {
            stanza[key] += line;
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        key = line.substr(0, colon);
        std::size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ') ++value;
        stanza[key] = line.substr(value);
    }
    flush();
    std::unordered_set<const char*>().swap(read);

    // The selection: names spread evenly over the index, each kept when it
    // resolves on its own (the conversion keeps only first alternatives, and
    // the package model compares dependency versions by its own rule, so not
    // every package of the index can be installed here).
    const auto indexing = std::chrono::steady_clock::now();
    repo.resolve();
    const double indexSeconds = since(indexing);
    std::vector<Package*> start;
    if (!names.empty()) {
        // Found by a walk over the list rather than the repository's names
        // index, whose making belongs to the resolution measured.
        std::map<const char*, Package*> named;
        for (const std::string& name : names) named.emplace(intern_string(name), nullptr);
        for (Package* p : repo.pkgList) {
            if (incomplete.count(p)) continue;
            auto wanted = named.find(p->name());
            if (wanted != named.end() && !wanted->second) wanted->second = p;
        }
        for (const std::string& name : names)
            if (Package* p = named[intern_string(name)]) start.push_back(p);
        Result r = resolveIn(repo, start, std::set<std::string>(), true, true);
        r.indexSeconds = indexSeconds;
        return r;
    }
    std::vector<Package*> all;
    for (Package* p : repo.pkgList)
        if (!incomplete.count(p)) all.push_back(p);
    std::sort(all.begin(), all.end(), [](const Package* a, const Package* b) { return std::strcmp(a->name(), b->name()) < 0; });
    const std::size_t step = std::max<std::size_t>(1, all.size() / (static_cast<std::size_t>(count) * 4));
    for (std::size_t i = 0; i < all.size() && static_cast<int>(start.size()) < count; i += step) {
        if (!resolveIn(repo, {all[i]}, std::set<std::string>(), true, true).ok) continue;
        start.push_back(all[i]);
    }
    std::fprintf(stderr, "selection:");
    for (Package* p : start) std::fprintf(stderr, " %s", p->name());
    std::fprintf(stderr, "\n");
    Result r = resolveIn(repo, start, std::set<std::string>(), true, true);
    r.indexSeconds = indexSeconds;
    return r;
}

// Runs the measurement in a child and prints its line with the child's peak memory.
void measure(const std::string& label, const std::function<Result()>& body) {
    int pipes[2];
    if (pipe(pipes) != 0) return;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        const Result r = body();
        char text[1024];
        const int n = std::snprintf(text, sizeof text, "%zu %zu %d %.6f %.6f %s", r.packages, r.resolved,
                                    r.ok ? 1 : 0, r.seconds, r.indexSeconds, r.error.c_str());
        if (write(pipes[1], text, static_cast<std::size_t>(n)) < 0) _exit(2);
        _exit(0);
    }
    close(pipes[1]);
    std::string text;
    char buffer[1024];
    ssize_t n;
    while ((n = read(pipes[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(pipes[0]);
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    std::size_t packages = 0, resolved = 0;
    int ok = 0;
    double seconds = 0, indexSeconds = 0;
    char error[1024] = "";
    std::sscanf(text.c_str(), "%zu %zu %d %lf %lf %1023[^\n]", &packages, &resolved, &ok, &seconds, &indexSeconds,
                error);
    std::printf("%-34s %7zu packages  %6zu resolved  %-7s resolver %10.1f ms  (requires index %8.1f ms)  %8ld KiB "
                "peak  %s\n",
                label.c_str(), packages, resolved, ok ? "ok" : "failed", seconds * 1e3, indexSeconds * 1e3,
                usage.ru_maxrss, error);
}

}  // namespace

int main(int argc, char** argv) {
    // The log goes to a file as in a real run (level 2), so its cost counts.
    const char* logFile = std::getenv("RESOLVER_BENCH_LOG");
    Log::open(logFile ? logFile : "/tmp/resolver_bench.log", true);
    if (argc >= 3 && std::string(argv[1]) == "debian") {
        const std::string file = argv[2];
        std::vector<std::string> names;
        if (argc >= 4 && std::string(argv[3]) == "--names") names.assign(argv + 4, argv + argc);
        const int count = !names.empty() ? static_cast<int>(names.size()) : argc >= 4 ? std::atoi(argv[3]) : 50;
        measure("debian index, " + std::to_string(count) + " requested",
                [&] { return debian(file, count, names); });
        return 0;
    }
    std::vector<int> sizes{100, 1000, 10000};
    if (argc >= 2) sizes.assign(1, std::atoi(argv[1]));
    const char* only = std::getenv("RESOLVER_BENCH_ONLY");  // "layered" or "broken"
    for (int size : sizes) {
        if (!only || std::string(only) == "layered")
            measure("layered, 4-way providers, " + std::to_string(size), [=] { return layered(size, 4, false); });
        if (!only || std::string(only) == "broken")
            measure("with broken providers, " + std::to_string(size), [=] { return layered(size, 4, true); });
    }
    return 0;
}
