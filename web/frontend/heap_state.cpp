/*
 * Pins two glibc malloc thresholds; setting either one also stops glibc from adjusting them as it
 * runs.
 */
#include "web/frontend/heap_state.h"

#include <malloc.h>

namespace heap_state {

static_assert(ownMappingBytes <= 32u << 20, "glibc maps blocks of their own from at most 32 MiB");

void fix() {
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(keptFreeBytes));
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(ownMappingBytes));
}

}  // namespace heap_state
