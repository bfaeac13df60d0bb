// Visits of the world map: the entry over the synthetic disc, then map frames with nobody at the pad, the
// host's services faked (no drawing, no disc time, the frame wait returning at once). One visit is idle on
// an empty map; the other has a land on each of the 36 cells, every one animated (as lands whose effects
// have finished are), seen on the whole map with a spirit's grid and icons shown: the lands the 16 cache
// slots and the resident slot hold play their animations, the others fall back to their markers.
//
// Reported: CPU time of a map frame, median and 99th percentile over 600 frames a visit, and heap
// allocations per frame. Target: no allocation in a map frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "tests/support/allocation_count.h"
#include "tests/support/wmap_display_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"

#include <functional>

extern int32_t g_wmap_view_mode, g_wmap_spirit_selection, g_wmap_spirit_brightness;

namespace {

constexpr int kFrames = 600;

// Times the frames of visits set up by `set_up` (before the entry) and `on_first_frame`.
void time_map_frames(benchmark::State &state, const std::function<void()> &set_up,
                     const std::function<void()> &on_first_frame) {
    std::vector<double> frame_us;
    frame_us.reserve(size_t(kFrames) * 64);
    long frame_allocations = 0;
    long measured_frames = 0;
    for (auto _ : state) {
        wmap_test::reset();
        wmap_test::fakes().resources = kesh::test::wmap_visit_disc();
        set_up();
        auto last = std::chrono::steady_clock::now();
        long allocations_at_last = 0;
        wmap_test::fakes().on_frame = [&](int frame) {
            const auto now = std::chrono::steady_clock::now();
            const long allocations = kesh::test::heap_allocations();
            // The first frame follows the entry's loading; the ones after the exit starts play it out.
            if (frame > 1 && frame <= kFrames) {
                frame_us.push_back(std::chrono::duration<double, std::micro>(now - last).count());
                frame_allocations += allocations - allocations_at_last;
                ++measured_frames;
            }
            if (frame == 1) {
                on_first_frame();
            }
            if (frame == kFrames) {
                g_wmap_exit_frame = 1;
            }
            last = std::chrono::steady_clock::now();
            allocations_at_last = kesh::test::heap_allocations();
        };
        benchmark::DoNotOptimize(run_world_map());
    }
    std::sort(frame_us.begin(), frame_us.end());
    if (!frame_us.empty()) {
        state.counters["frame_median_us"] = frame_us[frame_us.size() / 2];
        state.counters["frame_p99_us"] = frame_us[frame_us.size() * 99 / 100];
    }
    state.counters["allocations_per_frame"] =
        measured_frames != 0 ? double(frame_allocations) / double(measured_frames) : 0.0;
    if (frame_allocations != 0) {
        state.SkipWithError("a map frame allocated on the heap");
    }
}

void idle_map_frame(benchmark::State &state) {
    time_map_frames(state, [] {}, [] {});
}

void animated_lands_frame(benchmark::State &state) {
    time_map_frames(
        state,
        [] {
            kesh::test::wmap_install_display_tables();
            kesh::test::wmap_install_label_tables();
            kesh::test::WmapSaveBuilder save;
            for (int k = 0; k < 36; ++k) {
                save.place(k, k % 6, k / 6);
            }
        },
        [] {
            for (auto &column : g_wmap_cells) {
                for (WmapCell &cell : column) {
                    cell.land_id |= 0x100;
                }
            }
            g_wmap_view_mode = 1;
            g_wmap_spirit_selection = 3;
            g_wmap_spirit_brightness = 128;
        });
}

}  // namespace

BENCHMARK(idle_map_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(animated_lands_frame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
