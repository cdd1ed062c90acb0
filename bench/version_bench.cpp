// Timings of the two version rules: 10^6 comparisons each, on the version
// texts of this machine's package database (and apt's list of available
// packages when there is one), next to the cost of asking dpkg itself.
//
//     version_bench [comparisons] [dpkg calls]
//     version_bench pairs FILE ROUNDS     the pairs of FILE (two texts a line, tab
//                                         between) by the Debian rule, as
//                                         bench/peer/apt_version_peer times them
//
// Run on demand; prints one line per measurement.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "packages/Version.h"

namespace {

// Runs the command through the shell and returns its output split into lines, without their line
// ends. The exit status is dropped, so a command that is missing or prints nothing gives an empty
// list, the same as a failed popen. Blank lines stay in the list as empty strings. Output is read
// in pieces of at most 4095 characters, so a longer line comes back as several entries.
std::vector<std::string> commandLines(const char* command) {
    std::vector<std::string> lines;
    FILE* f = popen(command, "r");
    if (!f) return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, f)) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    pclose(f);
    return lines;
}

// The set drops texts that both sources report and hands them back sorted, so the same package
// data gives timeRule the same indexes on every run.
std::vector<std::string> versionTexts() {
    std::set<std::string> texts;
    // The single quotes keep the shell from expanding ${Version}, and the doubled backslash leaves
    // \n for dpkg-query itself to turn into a line end.
    for (const std::string& v : commandLines("dpkg-query -W -f='${Version}\\n' 2>/dev/null"))
        if (!v.empty()) texts.insert(v);
    for (const std::string& line : commandLines("apt-cache dumpavail 2>/dev/null"))
        if (line.compare(0, 9, "Version: ") == 0) texts.insert(line.substr(9));
    // The made-up texts join whatever was found, so the result is never empty; timeRule relies on
    // that when it takes a remainder by the number of versions.
    if (texts.size() < 100) {
        // No package database: versions shaped like real ones.
        std::mt19937 random(1);
        for (int i = 0; i < 5000; ++i)
            texts.insert(std::to_string(random() % 3) + ":" + std::to_string(random() % 20) + "." +
                         std::to_string(random() % 100) + (random() % 4 ? "~rc" : "+dfsg") +
                         std::to_string(random() % 5) + "-" + std::to_string(random() % 10) + "ubuntu1");
    }
    return std::vector<std::string>(texts.begin(), texts.end());
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// V is the rule under test: it must derive from Version and be constructible from a text. Parsing
// and the drawing of pairs happen before the clock starts, so only the comparisons are timed.
template <class V>
void timeRule(const char* label, const std::vector<std::string>& texts, long comparisons) {
    std::vector<std::unique_ptr<Version>> versions;
    for (const std::string& t : texts) versions.emplace_back(new V(t));
    // The fixed seed gives both rules the same sequence of draws over the same texts.
    std::mt19937 random(2);
    std::vector<std::pair<const Version*, const Version*>> pairs;
    pairs.reserve(static_cast<std::size_t>(comparisons));
    for (long i = 0; i < comparisons; ++i)
        pairs.emplace_back(versions[random() % versions.size()].get(), versions[random() % versions.size()].get());

    // Printing the counts keeps the loops' results in use, and as both loops walk the same pairs,
    // different counts mean that version_less and version_order disagree.
    long less = 0;
    auto start = std::chrono::steady_clock::now();
    for (const auto& p : pairs) less += version_less(*p.first, *p.second);
    double compareTime = secondsSince(start);

    long ordered = 0;
    start = std::chrono::steady_clock::now();
    for (const auto& p : pairs) ordered += version_order(*p.first, *p.second) < 0;
    double orderTime = secondsSince(start);

    std::printf("%-14s %ld comparisons: version_less %.3f s (%.0f ns each), version_order %.3f s (%.0f ns each)"
                " [%ld lower, %ld ordered lower]\n",
                label, comparisons, compareTime, compareTime * 1e9 / comparisons, orderTime,
                orderTime * 1e9 / comparisons, less, ordered);
}

// Prints the comparisons per second and a checksum of the signs.
int timePairs(const char* file, int rounds) {
    // Pairs lie flat, pair k at 2k and 2k+1. A line without a tab adds nothing, so the size stays
    // even.
    std::vector<std::unique_ptr<Version>> versions;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        versions.emplace_back(new DebVersion(line.substr(0, tab)));
        versions.emplace_back(new DebVersion(line.substr(tab + 1)));
    }
    long sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i + 1 < versions.size(); i += 2) {
            // Only the sign counts: two lower pairs and one higher over 4 rounds give a checksum
            // of -4.
            const int c = versions[i]->compare(*versions[i + 1]);
            sum += c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
    const double seconds = secondsSince(start);
    const double count = static_cast<double>(versions.size() / 2) * rounds;
    std::printf("rate %.0f per-s pairs %zu checksum %ld\n", count / seconds, versions.size() / 2, sum);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "pairs") return timePairs(argv[2], std::atoi(argv[3]));
    const long comparisons = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int dpkgCalls = argc > 2 ? std::atoi(argv[2]) : 200;

    auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> texts = versionTexts();
    std::printf("version texts: %zu distinct, read in %.3f s\n", texts.size(), secondsSince(start));

    timeRule<Version>("segment rule", texts, comparisons);
    timeRule<DebVersion>("Debian rule", texts, comparisons);

    if (dpkgCalls > 0 && std::system("command -v dpkg >/dev/null 2>&1") == 0) {
        start = std::chrono::steady_clock::now();
        // One shell runs the whole loop, so the time per call is mostly that of starting dpkg. The
        // tilde sorts before the end of the text, which makes the comparison true.
        const std::string command = "i=0; while [ $i -lt " + std::to_string(dpkgCalls) +
                                    " ]; do dpkg --compare-versions 1:2.0~rc1-3 lt 1:2.0-1; i=$((i+1)); done";
        const int status = std::system(command.c_str());
        const double t = secondsSince(start);
        std::printf("dpkg --compare-versions: %d calls in %.3f s (%.2f ms each)%s\n", dpkgCalls, t,
                    t * 1e3 / dpkgCalls, status == 0 ? "" : " [a call failed]");
    }
    return 0;
}
