#ifndef MORDIVAL_BENCH_INPUT_GROWTH_H
#define MORDIVAL_BENCH_INPUT_GROWTH_H

// What the *_input_bench programs share: each feeds a reader input of size n
// and 8n in the shape that costs it most, and prints both times and their
// ratio (about 8 for a reader linear in its input, 64 for a quadratic one).

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"

namespace input_growth {

// Every buffer (up to 32 MiB) from the heap and kept there, at n as at 8n:
// with malloc's moving threshold, buffers of one size would reuse their
// memory and those of the other pay for fresh pages on every run.
inline void keepBuffersOnTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// Makes the input of size n and gives back the work to time; the work keeps
// what it needs alive.
typedef std::function<std::function<void()>(std::size_t)> Prepare;

// The shortest of a few runs, each on fresh input: the machine's other work
// only ever adds.
inline double timed(const Prepare& prepare, std::size_t n) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const std::function<void()> run = prepare(n);
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

inline std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

struct Row {
    const char* name;
    std::size_t n;  // before the scale
    Prepare prepare;
};

// A reader of a text: the text of size n is made once for both of n's runs
// and read in each.
inline Prepare reading(std::function<std::string(std::size_t)> input, std::function<void(const std::string&)> read) {
    auto made = std::make_shared<std::pair<std::size_t, std::shared_ptr<const std::string>>>();
    return [made, input, read](std::size_t n) {
        if (!made->second || made->first != n) *made = {n, std::make_shared<const std::string>(input(n))};
        const std::shared_ptr<const std::string> text = made->second;
        return std::function<void()>([text, read] { read(*text); });
    };
}

struct Reader {
    const char* name;
    std::size_t n;                                  // before the scale
    std::function<std::string(std::size_t)> input;  // of size n (or, for a shape, holding n)
    std::function<void(const std::string&)> read;
};

// Prints a line a row whose name holds `part` ("" for all): "NAME n t(n)
// t(8n) RATIO". A row whose work throws `error` at n or 8n (a scale that
// takes its input past a bound of the reader's) is named on stderr with the
// error and left out.
inline void run(const std::vector<Row>& rows, std::size_t scale, const std::string& part = std::string()) {
    std::printf("%-48s %10s %10s %10s %6s\n", "reader", "n", "t(n) s", "t(8n) s", "ratio");
    for (const Row& r : rows) {
        if (std::string(r.name).find(part) == std::string::npos) continue;
        const std::size_t n = r.n * scale;
        double t1 = 0, t8 = 0;
        try {
            t1 = timed(r.prepare, n);
            t8 = timed(r.prepare, 8 * n);
        } catch (const error& e) {
            std::fprintf(stderr, "%s: %s\n", r.name, e.text().c_str());
            continue;
        }
        std::printf("%-48s %10zu %10.6f %10.6f %6.1f\n", r.name, n, t1, t8, t8 / t1);
        std::fflush(stdout);
    }
}

inline void run(const std::vector<Reader>& readers, std::size_t scale, const std::string& part = std::string()) {
    std::vector<Row> rows;
    for (const Reader& r : readers) rows.push_back(Row{r.name, r.n, reading(r.input, r.read)});
    run(rows, scale, part);
}

}  // namespace input_growth

#endif
