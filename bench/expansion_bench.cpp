// Timings of the readers that expand references in texts of a build
// description and a catalog, each fed an input of size n and of size 8n in
// the shape that costs it most; a reader that is linear in its input shows a
// ratio of about 8.
//
//     expansion_bench [n [reader]]    (n defaults to 20000; every reader by default)
//
//   chain       n settings, each default "[next][next]", the last one empty:
//               every level refers to the next one twice (2^n expansions
//               when nothing is kept)
//   components  the same chain, each level in a component of its own
//   references  n settings, one default holding n references to the last one
//               (empty) and a '|' after every 64th, so that what it expands to
//               stays below the bound of an expanded text
//   evaluate    a package expression holding n property references
//   shell       an extension command holding n property references
//
// Each size is read several times and the best time counts. Run on demand;
// prints one line per reader.

#include <stdlib.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "common/Log.h"
#include "common/error.h"
#include "components/ParamManager.h"
#include "extensions/PropertyText.h"
#include "packages/Package.h"

namespace {

std::string setting(const std::string& id, const std::string& defaultValue) {
    return "<setting id=\"" + id + "\" type=\"string\" default-value=\"" + defaultValue + "\"><name>" + id +
           "</name></setting>";
}

// The settings of one component, loaded into a manager of its own, and the
// size of the value of the first or last setting.
std::size_t valueSize(const std::string& xml, const std::string& home, bool last) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    if (document.Error()) {
        std::fprintf(stderr, "bad settings: %s\n", document.ErrorDesc());
        std::exit(1);
    }
    ParamManager manager(home);
    manager.loadSettings(nullptr, document.RootElement());
    return (last ? manager.params.back() : manager.params.front())->getValue().size();
}

std::size_t firstValue(const std::string& xml, const std::string& home) { return valueSize(xml, home, false); }
std::size_t lastValue(const std::string& xml, const std::string& home) { return valueSize(xml, home, true); }

// The chain is written last level first, so each level is expanded right
// after the one it refers to: written the other way round it nests one
// expansion a level, and past 256 levels the description is refused.
std::size_t chain(std::size_t n, const std::string& home) {
    std::string xml = "<settings>" + setting("s0", "");
    for (std::size_t i = 1; i < n; ++i)
        xml += setting("s" + std::to_string(i), "[s" + std::to_string(i - 1) + "][s" + std::to_string(i - 1) + "]");
    return lastValue(xml + "</settings>", home);
}

// The same chain with each level in a component of its own, each loaded
// (and its defaults checked) in turn.
std::size_t components(std::size_t n, const std::string& home) {
    ParamManager manager(home);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string previous = i == 0 ? "" : "[s" + std::to_string(i - 1) + "]";
        TiXmlDocument document;
        document.Parse(("<settings>" + setting("s" + std::to_string(i), previous + previous) + "</settings>").c_str());
        manager.loadSettings(nullptr, document.RootElement());
    }
    return manager.params.back()->getValue().size();
}

std::size_t references(std::size_t n, const std::string& home) {
    const std::string last = "s" + std::to_string(n - 1);
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "[" + last + (i % 64 == 63 ? "]|" : "]");
    std::string xml = "<settings>" + setting("s0", text);
    for (std::size_t i = 1; i + 1 < n; ++i) xml += setting("s" + std::to_string(i), "");
    xml += setting(last, "");
    return firstValue(xml + "</settings>", home);
}

std::string propertyText(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "[p" + std::to_string(i % 16) + "] ";
    return text;
}

Package& propertyPackage() {
    static Package package("bench", "1");
    for (int i = 0; i < 16; ++i) package.setProperty("p" + std::to_string(i), "value " + std::to_string(i));
    return package;
}

std::size_t evaluate(std::size_t n, const std::string&) {
    return propertyPackage().evaluateString(propertyText(n)).size();
}

std::size_t shell(std::size_t n, const std::string&) {
    return evaluateForShell(propertyPackage(), propertyText(n)).size();
}

typedef std::function<std::size_t(std::size_t, const std::string&)> Reader;

// The time of one read of size n, the best of `rounds`.
double seconds(const Reader& reader, std::size_t n, const std::string& home, int rounds, std::size_t& size) {
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        size = reader(n, home);
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (round == 0 || t < best) best = t;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    if (n < 2) {
        std::fprintf(stderr, "usage: expansion_bench [n >= 2]\n");
        return 2;
    }
    Log::stderrLevel = -1;
    char pattern[] = "/tmp/expansion-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string home = pattern;

    const struct {
        const char* name;
        Reader reader;
    } readers[] = {
        {"chain", chain},
        {"components", components},
        {"references", references},
        {"evaluate", evaluate},
        {"shell", shell},
    };
    for (const auto& r : readers) try {
        if (argc > 2 && std::string(argv[2]) != r.name) continue;
        std::size_t small = 0, large = 0;
        const double t1 = seconds(r.reader, n, home, 5, small);
        const double t8 = seconds(r.reader, 8 * n, home, 3, large);
        std::printf("%-10s n=%zu %.4f s (%zu bytes)  8n=%zu %.4f s (%zu bytes)  ratio %.1f\n", r.name, n, t1, small,
                    8 * n, t8, large, t1 > 0 ? t8 / t1 : 0.0);
        std::fflush(stdout);
    } catch (const error& e) {
        std::printf("%-10s refused: %s", r.name, e.text().c_str());
    }
    const std::string remove = "rm -rf '" + home + "'";
    return std::system(remove.c_str()) == 0 ? 0 : 1;
}
