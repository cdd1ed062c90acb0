#ifndef MORDIVAL_RUN_STATUSRECORD_H
#define MORDIVAL_RUN_STATUSRECORD_H

// The fixed record of installation progress that the installing process
// publishes in System V shared memory and that other processes (the status
// server, --query-status) read. Its layout is an external interface: every
// installer generation and every outside reader uses these byte offsets, so
// the compiler checks them below.
//
// Texts are zero-terminated byte strings inside their field; writers go
// through copyBounded, which always leaves the terminator inside the field.

#include <cstddef>
#include <cstdint>
#include <string>

struct StatusRecord {
    std::uint32_t stage;       // current stage number (0 "init" ... 4 "inst")
    std::uint32_t stage_n;     // number of the last stage: 4 once any stage is set
    char stage_id[80];         // "init", "prep", "resolv", "download", "inst"
    char stage_title[4096];    // localized title of the stage
    std::uint32_t step;        // current step inside the stage, 0 before the first
    std::uint32_t step_n;      // announced steps, raised to step when step passes it
    char step_id[80];
    char step_title[4096];
    std::uint8_t finished;     // 1 when the run has ended, successfully or not
    std::uint8_t failed;       // 1 when the run has ended with a failure
    char error[8096];          // failure text, meaningful only when failed is 1
    char cookie[4098];         // status server cookie, written with a bound of 4096
};

static_assert(offsetof(StatusRecord, stage) == 0, "status record layout");
static_assert(offsetof(StatusRecord, stage_n) == 4, "status record layout");
static_assert(offsetof(StatusRecord, stage_id) == 8, "status record layout");
static_assert(offsetof(StatusRecord, stage_title) == 88, "status record layout");
static_assert(offsetof(StatusRecord, step) == 4184, "status record layout");
static_assert(offsetof(StatusRecord, step_n) == 4188, "status record layout");
static_assert(offsetof(StatusRecord, step_id) == 4192, "status record layout");
static_assert(offsetof(StatusRecord, step_title) == 4272, "status record layout");
static_assert(offsetof(StatusRecord, finished) == 8368, "status record layout");
static_assert(offsetof(StatusRecord, failed) == 8369, "status record layout");
static_assert(offsetof(StatusRecord, error) == 8370, "status record layout");
static_assert(offsetof(StatusRecord, cookie) == 16466, "status record layout");
static_assert(sizeof(StatusRecord) == 20564, "status record size");

// The segment that holds the record.
constexpr int kStatusAreaKey = 321456;  // 0x4E7B0
constexpr std::size_t kStatusAreaSize = sizeof(StatusRecord);

// The cookie is written with a bound of 4096 although its field has 4098
// bytes: readers of older installers expect at most 4095 bytes of it.
constexpr unsigned kStatusCookieBound = 4096;

// Writes `text` into a field of `size` bytes: at most size - 1 bytes of it,
// cut at an embedded zero byte as strncpy cuts, padded with zeros up to the cut
// and terminated. Bytes after the terminator keep their previous contents.
void copyBounded(char* field, const std::string& text, unsigned size);

// The text of a field, never reading past its end even when a foreign writer
// left no terminator.
std::string fieldText(const char* field, std::size_t size);

#endif
