// The peer of `version_bench pairs`: the same pairs of version texts compared
// by libapt-pkg's Debian versioning system, timed the same way.
//
//     apt_version_peer FILE ROUNDS
//
// FILE holds one pair a line, the two texts separated by a tab. Prints the
// comparisons per second and a checksum of the signs (equal on both sides
// when both rules agree).

#include <apt-pkg/debversion.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: apt_version_peer FILE ROUNDS\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    std::ifstream in(argv[1]);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) pairs.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    const int rounds = std::atoi(argv[2]);
    long sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const auto& p : pairs) {
            const int c = debVS.CmpVersion(p.first, p.second);
            sum += c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double count = static_cast<double>(pairs.size()) * rounds;
    std::printf("rate %.0f per-s pairs %zu checksum %ld\n", count / seconds, pairs.size(), sum);
    return 0;
}
