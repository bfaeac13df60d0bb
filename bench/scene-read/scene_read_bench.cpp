// The event-script reader's speed in bytes a second over generated sections of 64 KB to 1 MB: a directory of
// 64 scripts, one a chunk, in code made of chunks of a pair instruction, a branch onto the next instruction,
// a typed wait and a calculation, ending on returns. The time must grow linearly with the size (each position
// is decoded once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "src/core/little_endian.h"
#include "src/data/event_scripts.h"

namespace {

constexpr uint32_t kStart = 40;
constexpr uint32_t kScripts = 64;
// set_variable of two bytes, branch_if_true 3 bytes on (onto the wait), wait_frames of a byte, and calculate
// of two bytes into a variable: 16 bytes.
constexpr uint8_t kChunk[16] = {0x40, 0x00, 0x01, 0x02, 0x04, 0x03, 0x00, 0x0A, 0x01, 0x05,
                                0x1C, 0x05, 0x01, 0x02, 0x34, 0x12};

std::vector<uint8_t> scene(size_t size) {
    std::vector<uint8_t> file(kStart + size, 0);  // the bytes past the last chunk are returns
    uint8_t *section = file.data() + kStart;
    const size_t directory = 2 * kScripts;
    for (uint32_t s = 0; s < kScripts; ++s) {
        kesh::le::write_u16(section + 2 * s, static_cast<uint16_t>(directory + sizeof kChunk * s));
    }
    for (size_t at = directory; at + sizeof kChunk < size; at += sizeof kChunk) {
        std::copy(kChunk, kChunk + sizeof kChunk, section + at);
    }
    return file;
}

void BM_ReadEventScripts(benchmark::State &state) {
    const auto size = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> file = scene(size);
    KeshSceneHeader header{};
    header.file_size = static_cast<uint32_t>(file.size());
    header.sections[KESH_SCENE_EVENT_SCRIPTS] = {kStart, header.file_size};
    for (auto _ : state) {
        KeshEventScripts scripts{};
        const char *error = kesh_event_scripts_read(file.data(), &header, &scripts);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(scripts.instruction_count);
        kesh_event_scripts_free(&scripts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.SetComplexityN(static_cast<int64_t>(size));
}
BENCHMARK(BM_ReadEventScripts)->RangeMultiplier(4)->Range(64 << 10, 1 << 20)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
