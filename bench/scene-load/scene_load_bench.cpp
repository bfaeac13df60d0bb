// The map decoder and the scene build over a map of 4,000 records with 200 collision nodes and 2,000
// tiles, as a large map has them; the target is under 5 ms for both. The decode alone over that map (target
// under 1 ms) and over one with an eighth of its records: the large map may take at most 9x the small one's time,
// the decode being linear in its records.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "src/field/map_decoder.h"
#include "tests/support/field_map_file.h"

namespace {

using kesh::test::MapDescription;

// 40 objects of 5 parts with 10 tiles each, 200 nodes of 3 runs, 1,500 markers and 2,017 spawns: with the
// lists and the map object 4,000 records. An eighth of it has 5 objects, 25 nodes, 187 markers and 252 spawns.
kesh::test::Bytes map_of(int eighths) {
    MapDescription map;
    for (int o = 0; o < 5 * eighths; ++o) {
        MapDescription::Object object;
        for (int p = 0; p < 5; ++p) {
            MapDescription::Part part;
            part.def.flags = static_cast<uint8_t>(1 | (p % 3 == 0 ? 0 : 2 << 1));
            part.def.cols = 5;
            part.def.rows = 2;
            for (int t = 0; t < 10; ++t) {
                part.tiles.push_back({static_cast<uint8_t>(0x80 | t), static_cast<uint8_t>(t % 4),
                                      static_cast<uint8_t>(o + t), static_cast<uint8_t>(p)});
            }
            object.parts.push_back(part);
        }
        map.objects.push_back(object);
    }
    for (int i = 0; i < 64; ++i) map.points.push_back({static_cast<int16_t>(i * 3), static_cast<int16_t>(i)});
    for (int n = 0; n < 25 * eighths; ++n) {
        map.nodes.push_back({.obj_index = static_cast<uint8_t>(n % (5 * eighths)),
                             .part_index = static_cast<uint8_t>(n % 5),
                             .runs = {{8, static_cast<uint16_t>(n % 50)}, {4, 3}, {0x8002, 7}}});
    }
    map.markers.assign(eighths == 8 ? 1500 : 187 * eighths,
                       {.x0 = 10, .y0 = 20, .x1 = 50, .y1 = 25, .offset_x = 3, .offset_y = 9});
    map.spawns.assign(eighths == 8 ? 2017 : 252 * eighths, {});
    map.texture = kesh::test::Bytes(64 * 1024, 0);
    return map.file();
}

const kesh::test::Bytes &large_map() {
    static const kesh::test::Bytes file = map_of(8);
    return file;
}

const kesh::test::Bytes &small_map() {
    static const kesh::test::Bytes file = map_of(1);
    return file;
}

double s_decode_ms[2];  // the small map's and the large one's, once measured

void decode(benchmark::State &state, const kesh::test::Bytes &file, int which) {
    uint8_t *buffer = field_map_buffer();
    std::memcpy(buffer, file.data(), file.size());
    const auto started = std::chrono::steady_clock::now();
    int64_t runs = 0;
    for (auto _ : state) {
        kesh_native_field_decode_map(buffer, static_cast<uint32_t>(file.size()));
        benchmark::ClobberMemory();
        ++runs;
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - started;
    s_decode_ms[which] = runs > 0 ? spent.count() / static_cast<double>(runs) : 0;
    std::string label = std::to_string(kesh_native_field_map_record_count()) + " records";
    if (which == 1) {
        label += s_decode_ms[1] < 1.0 ? " (under the 1 ms target)" : " (OVER the 1 ms target)";
        if (s_decode_ms[0] > 0) {
            char ratio[96];
            std::snprintf(ratio, sizeof ratio, "; %.2fx the eighth's time (target at most 9x)",
                          s_decode_ms[1] / s_decode_ms[0]);
            label += ratio;
        }
    }
    state.SetLabel(label);
}

void BM_DecodeAnEighthOfTheMap(benchmark::State &state) { decode(state, small_map(), 0); }
void BM_DecodeTheWholeMap(benchmark::State &state) { decode(state, large_map(), 1); }
BENCHMARK(BM_DecodeAnEighthOfTheMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeTheWholeMap)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndBuild(benchmark::State &state) {
    uint8_t *buffer = field_map_buffer();
    const kesh::test::Bytes &file = large_map();
    std::memcpy(buffer, file.data(), file.size());
    for (auto _ : state) {
        kesh_native_field_decode_map(buffer, static_cast<uint32_t>(file.size()));
        field_build_render_records(kesh_native_field_map_header.objects[0], 0);
        benchmark::ClobberMemory();
    }
    if (kesh_native_field_map_record_count() != 4000) {
        state.SkipWithError("the map does not hold 4,000 records");
    }
    state.SetLabel(std::to_string(kesh_native_field_map_record_count()) + " records, " +
                   std::to_string(kesh_native_field_map_arena_bytes()) + " arena bytes");
}
BENCHMARK(BM_DecodeAndBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
