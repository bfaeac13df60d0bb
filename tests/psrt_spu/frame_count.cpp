/*
 * Counts root counter 2 interrupts in an atomic that nothing here resets, so a caller compares two
 * readings instead of expecting to start from zero.
 */
#include "tests/psrt_spu/frame_count.h"

#include <atomic>

#include "psrt/rcnt.h"

namespace kesh::test {

namespace {

std::atomic<uint64_t> counted{0};
void count_frame() { counted.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

void start_counting_frames() {
    SetRCnt(RCntCNT2, 96, RcntMode::kIrqOnTarget);
    InterruptCallback(0, count_frame);
    StartRCnt(RCntCNT2);
}

uint64_t frames_counted() { return counted.load(std::memory_order_relaxed); }

}  // namespace kesh::test
