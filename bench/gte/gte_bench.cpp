// Coprocessor commands per second on a typical scene: RTPS, RTPT and NCDT.

#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "psrt/gte.h"

namespace {

constexpr size_t kVertices = 4096;

struct Scene {
    std::array<SVECTOR, kVertices> points;
    std::array<SVECTOR, kVertices> normals;
};

// A camera a little turned, a light and a colour matrix, and vertices and normals in front of it.
const Scene &scene() {
    // Built on the first call and shared by the benchmarks. The fixed seed gives the same vectors
    // on each run with the same standard library.
    static const Scene s = [] {
        Scene sc{};
        std::mt19937 rng(1);
        // With 4096 as 1.0, the rotation's last row and the translation of 4000 keep depth within
        // about 4000 ± 1901 (1500 * 5192 / 4096), far enough from zero that the perspective
        // division does not overflow with a projection distance of 512.
        std::uniform_int_distribution<int> coord(-1500, 1500), unit(-4096, 4096);
        for (size_t i = 0; i < kVertices; ++i) {
            sc.points[i] = {static_cast<int16_t>(coord(rng)), static_cast<int16_t>(coord(rng)),
                            static_cast<int16_t>(coord(rng)), 0};
            sc.normals[i] = {static_cast<int16_t>(unit(rng)), static_cast<int16_t>(unit(rng)),
                             static_cast<int16_t>(unit(rng)), 0};
        }
        return sc;
    }();
    return s;
}

void set_up_registers() {
    const MATRIX rotation = {{{4017, 0, -799}, {-78, 4076, -392}, {795, 400, 3997}}, {0, 0, 4000}};
    gte_m = rotation;
    gte_l1 = {{{2048, 2048, 2048}, {0, 3000, -1000}, {-2000, 0, 2000}}, {400, 400, 500}};
    gte_l2 = {{{4096, 0, 1000}, {0, 4096, 1000}, {500, 500, 4096}}, {0x200, 0x300, 0x400}};
    gte_ofx = 160 << 16;
    gte_ofy = 120 << 16;
    gte_h = 512;
    gte_dqa = -100;
    gte_dqb = 0xC0'0000;
    gte_rgbc = {128, 128, 128, 0x34};
    // 0x800 is one half with 4096 as 1.0. NCDT reads it as its blend factor and leaves it alone,
    // while RTPS and RTPT replace it with their own depth cue result.
    gte_ir0 = 0x800;
}

void BM_Rtps(benchmark::State &state) {
    set_up_registers();
    const Scene &sc = scene();
    size_t i = 0;
    for (auto _ : state) {
        Psrt_GteLdv0(&sc.points[i++ % kVertices]);
        // The low six bits select the command: 0x01 here, 0x30 for RTPT and 0x16 for NCDT.
        Psrt_GteCommand(0x0018'0001);
        benchmark::DoNotOptimize(gte_sx2);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Rtps);

// One three-vertex command over consecutive triples of `inputs`.
void run_triples(benchmark::State &state, const std::array<SVECTOR, kVertices> &inputs, uint32_t word,
                 const void *result) {
    set_up_registers();
    size_t i = 0;
    for (auto _ : state) {
        // Three vectors are read from the start index, so it stays below 4094. After 4092 comes
        // 4095 % 4094 = 1, and the next pass uses shifted triples.
        Psrt_GteLdv3c(&inputs[i % (kVertices - 2)]);
        i += 3;
        Psrt_GteCommand(word);
        // This keeps only the pointer alive; the clobber below is what forces the result itself to
        // be written.
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    // An item is one command, not one vertex, so a three-vertex command counts once.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_Rtpt(benchmark::State &state) { run_triples(state, scene().points, 0x0028'0030, &gte_sx2); }
BENCHMARK(BM_Rtpt);

void BM_Ncdt(benchmark::State &state) { run_triples(state, scene().normals, 0x00F8'0416, &gte_rgb2); }
BENCHMARK(BM_Ncdt);

}  // namespace

BENCHMARK_MAIN();
