#ifndef MORDIVAL_WEB_FRONTEND_HEAP_STATE_H
#define MORDIVAL_WEB_FRONTEND_HEAP_STATE_H

// How the web front end's process keeps the memory it frees: set once at
// its start (run_web_server), before its threads, and by the benchmark of
// what a ClientHello costs the loop (tls_hello_cost_bench), so that what it
// measures is this process's cost.
//
// Left to itself, glibc hands memory freed at the top of its heap back to
// the kernel once more than its trim threshold (128 KiB at first) lies
// there, and raises that threshold, and the size from which a block is
// mapped of its own, whenever it unmaps a bigger block: what a piece of
// work costs then depends on what the process did before. libssl's parse
// of the names a ClientHello may bring (tls_library::helloNamesBytes)
// takes about a megabyte in small blocks, freed when the connection ends;
// handed back and faulted in again at the next such hello, it made the
// dearest hello the front end lets in cost its loop about nine x25519
// handshakes, and one of every list at its bound with an x25519 share six,
// where a heap that keeps it costs eight and four and a half.

#include <cstddef>

namespace heap_state {

// Freed memory kept at the top of each of glibc's heaps (M_TRIM_THRESHOLD):
// twice what keeps the dearest hello's cost from rising (1 to 2 MiB). A
// burst of dear hellos leaves the process's resident memory within half a
// megabyte of where glibc's own thresholds leave it.
constexpr std::size_t keptFreeBytes = 4 << 20;

// Blocks from this size on are mapped of their own (M_MMAP_THRESHOLD), as
// glibc starts; fixed, so that it no longer moves.
constexpr std::size_t ownMappingBytes = 128 << 10;

// Sets both in this process. glibc takes any trim threshold, and mapping
// thresholds up to 32 MiB.
void fix();

}  // namespace heap_state

#endif
