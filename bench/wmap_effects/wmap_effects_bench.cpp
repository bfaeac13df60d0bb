// Every built land effect, played whole from its top level on the harness's fixture map, one effect an
// iteration: each frame's CPU time is summed per frame number over the iterations.
//
// Reported per member: CPU time per frame over the busiest window of 30 frames (the window whose frames
// took longest), the frames played, the packet-byte peak of a frame, and heap allocations per frame (over
// the frames without a sound call or a disc call, which the fake layers write down on the heap).
// Targets: no allocation in a frame; packet bytes never above 32,000.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "tests/support/allocation_count.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_render_fixtures.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"

namespace {

using kesh::test::WmapEffectMember;

constexpr size_t kWindow = 30;
constexpr int kMaxFrames = 2000;
constexpr int32_t kCameraDistance = 1000;  // as the harness draws its frames
constexpr int32_t kPacketBudget = 32000;

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void play_member(benchmark::State &state, const WmapEffectMember &member) {
    std::vector<double> frame_seconds;
    frame_seconds.reserve(kMaxFrames);
    int32_t packet_peak = 0;
    long allocations = 0;
    long frames = 0;
    long counted = 0;  // frames whose allocations are counted
    for (auto _ : state) {
        state.PauseTiming();
        // The harness stages the map and starts the top level; the frames are played here, as its loop does,
        // so that nothing but the effect's own work falls inside a frame.
        kesh::test::WmapEffectPlay play;
        play.max_frames = 0;
        kesh::test::wmap_play_effect(member, play);
        state.ResumeTiming();
        for (int frame = 0; frame < kMaxFrames && g_wmap_sequence_count != 0; ++frame) {
            const size_t calls = wmap_test::fakes().sound.size(), reads = wmap_test::fakes().disc.size();
            const long before = kesh::test::heap_allocations();
            const double start = cpu_seconds();
            kesh::test::wmap_begin_camera_frame(kCameraDistance);
            ++g_wmap_frame_count;
            kesh::test::wmap_run_view_scroll();
            wmap_update_sequences();
            const double spent = cpu_seconds() - start;
            // The fake sound and disc layers write down each call they get, on the heap; the game's own
            // calls do not allocate, so a frame that made one is left out of the count.
            if (wmap_test::fakes().sound.size() == calls && wmap_test::fakes().disc.size() == reads) {
                allocations += kesh::test::heap_allocations() - before;
                ++counted;
            }
            if (frame_seconds.size() <= size_t(frame)) {
                frame_seconds.push_back(0);
            }
            frame_seconds[size_t(frame)] += spent;
            packet_peak = std::max(packet_peak, g_wmap_packet_bytes);
            ++frames;
        }
    }
    double busiest = 0;
    const size_t window = std::min(kWindow, frame_seconds.size());
    for (size_t first = 0; first + window <= frame_seconds.size() && window > 0; ++first) {
        double sum = 0;
        for (size_t i = first; i < first + window; ++i) {
            sum += frame_seconds[i];
        }
        busiest = std::max(busiest, sum);
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["busiest_us_per_frame"] = window > 0 ? busiest / double(window) / iterations * 1e6 : 0;
    state.counters["frames"] = double(frames) / iterations;
    state.counters["packet_peak"] = double(packet_peak);
    state.counters["allocations_per_frame"] = counted > 0 ? double(allocations) / double(counted) : 0;
    state.counters["frames_with_sound"] = double(frames - counted) / iterations;
    if (allocations != 0) {
        state.SkipWithError("a frame allocated on the heap");
    } else if (packet_peak > kPacketBudget) {
        state.SkipWithError("a frame spent more than the packet budget");
    }
}

const bool s_registered = [] {
    for (const WmapEffectMember &member : wmap_effect_members_with_frames()) {
        benchmark::RegisterBenchmark(member.prefix.c_str(),
                                     [&member](benchmark::State &state) { play_member(state, member); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
