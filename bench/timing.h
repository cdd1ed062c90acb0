#ifndef MORDIVAL_BENCH_TIMING_H
#define MORDIVAL_BENCH_TIMING_H

// What the timed benchmarks share: the calling thread's CPU time, and the
// median of a set of runs.

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench_timing {

inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The upper median; 0 for no values.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace bench_timing

#endif
