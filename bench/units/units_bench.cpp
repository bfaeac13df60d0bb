// Loading a unit the size of the world map, and the field and world-map units with their real descriptions
// (target: the world map's within 1 ms), and the translations that run over their tables.

#include "generated/units/bench_wmap_globals.h"
#include "generated/units/field_globals.h"
#include "generated/units/wmap_globals.h"
#include "src/core/unit.h"
#include "tests/support/bytes.h"
#include "tests/support/unit_image.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> &image() {
    static std::vector<uint8_t> bytes = kesh::test::read_file(KESH_BENCH_UNIT_IMAGE);
    return bytes;
}

// Loads the unit from the image at every iteration.
void load_repeatedly(benchmark::State &state, const KeshUnit &unit, uint8_t *image) {
    for (auto _ : state) {
        kesh_unit_load(&unit, image, image);
    }
    state.counters["globals"] = static_cast<double>(unit.global_count);
    state.counters["functions"] = static_cast<double>(unit.function_count);
}

void BM_LoadWorldMapSizedUnit(benchmark::State &state) { load_repeatedly(state, kesh_unit_bench_wmap, image().data()); }
BENCHMARK(BM_LoadWorldMapSizedUnit)->Unit(benchmark::kMillisecond);

// The field overlay's image of the edition's size, every pointer, code word and primitive header planted.
void BM_LoadFieldUnit(benchmark::State &state) {
    kesh::test::UnitImage image = kesh::test::field_unit_image(kesh_unit_field, 1);
    load_repeatedly(state, kesh_unit_field, image.data());
}
BENCHMARK(BM_LoadFieldUnit)->Unit(benchmark::kMillisecond);

// The world-map overlay's image of the edition's size, planted for the rows its description places.
void BM_LoadWorldMapUnit(benchmark::State &state) {
    kesh::test::UnitImage image = kesh::test::wmap_unit_image(kesh_unit_wmap, 1);
    load_repeatedly(state, kesh_unit_wmap, image.data());
}
BENCHMARK(BM_LoadWorldMapUnit)->Unit(benchmark::kMillisecond);

// Console data addresses: every row's start, in a scattered order.
void BM_HostAddress(benchmark::State &state) {
    kesh_unit_load(&kesh_unit_bench_wmap, image().data(), image().data());
    std::vector<uint32_t> addresses;
    for (size_t i = 0; i < kesh_unit_bench_wmap.global_count; ++i) {
        addresses.push_back(kesh_unit_bench_wmap.globals[(i * 7919) % kesh_unit_bench_wmap.global_count].address);
    }
    for (auto _ : state) {
        for (uint32_t a : addresses) {
            benchmark::DoNotOptimize(kesh_unit_host_address(a, "bench"));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * addresses.size()));
}
BENCHMARK(BM_HostAddress);

void BM_CodeBothWays(benchmark::State &state) {
    kesh_unit_load(&kesh_unit_bench_wmap, image().data(), image().data());
    const size_t count = kesh_unit_bench_wmap.function_count;
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            const KeshUnitFunction &f = kesh_unit_bench_wmap.functions[(i * 7919) % count];
            benchmark::DoNotOptimize(kesh_unit_ps1_code_address(kesh_unit_host_code(f.address, "bench"), "bench"));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_CodeBothWays);

void BM_NativePointerToConsole(benchmark::State &state) {
    kesh_unit_load(&kesh_unit_bench_wmap, image().data(), image().data());
    std::vector<const void *> hosts;
    for (size_t i = 0; i < kesh_unit_bench_wmap.global_count; ++i) {
        hosts.push_back(kesh_unit_bench_wmap.globals[(i * 7919) % kesh_unit_bench_wmap.global_count].host);
    }
    for (auto _ : state) {
        for (const void *p : hosts) {
            benchmark::DoNotOptimize(kesh_unit_ps1_pointer(p, "bench"));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * hosts.size()));
}
BENCHMARK(BM_NativePointerToConsole);

}  // namespace

BENCHMARK_MAIN();
