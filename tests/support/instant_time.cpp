/*
 * Gives the video clock a counter of nanoseconds that starts at one second and moves on by exactly
 * the length of each sleep.
 */
#include "tests/support/instant_time.h"

#include "psrt/video_clock.h"

#include <atomic>
#include <cstdint>

namespace kesh::test {
namespace {

std::atomic<uint64_t> s_now_ns{1'000'000'000};
uint64_t now_ns() { return s_now_ns.load(); }
void sleep_ns(uint64_t ns) { s_now_ns.fetch_add(ns); }
constexpr PsrtTimeSource kInstantTime{now_ns, sleep_ns};

}  // namespace

void use_instant_time() { Psrt_VideoSetTimeSource(&kInstantTime); }

}  // namespace kesh::test
