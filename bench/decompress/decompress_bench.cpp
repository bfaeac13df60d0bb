// The length check plus the decoder over a resource that decodes to 2 MiB, the most a resource may, in
// the mix of forms that disc data has: pictures with runs, tables with repeats of earlier rows, text
// and noise. Bytes processed are output bytes; the target is at least 300 MB/s.
#include <benchmark/benchmark.h>

#include <random>

#include "game/src/main/decompress.h"
#include "tests/support/compressed_data.h"

namespace {

using kesh::test::Bytes;

Bytes disc_like_data() {
    std::mt19937_64 rng(4104);
    Bytes data;
    const size_t target = CD_DECOMPRESS_OUTPUT_LIMIT;
    while (data.size() < target) {
        const size_t n = 16 + rng() % 600;
        switch (rng() % 6) {
        case 0:  // noise: literal runs
            for (size_t i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>(rng()));
            break;
        case 1:  // a flat area of a picture
            data.insert(data.end(), n, static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng()));
            break;
        case 2:  // a row like an earlier one
            if (data.size() > 4096) {
                const size_t from = data.size() - 1 - rng() % 4000;
                for (size_t i = 0; i < n; ++i) data.push_back(data[from + i]);
            }
            break;
        case 3:  // 16-bit pixels of few colours
            for (size_t i = 0; i < n / 2; ++i) {
                const uint16_t pixel = static_cast<uint16_t>(0x7C00 >> (rng() % 3 * 5));
                data.push_back(static_cast<uint8_t>(pixel));
                data.push_back(static_cast<uint8_t>(pixel >> 8));
            }
            break;
        case 4:  // text
            for (size_t i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>("the field script  "[rng() % 18]));
            break;
        default:  // small numbers in a table
            for (size_t i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>(rng() % 8));
            break;
        }
    }
    data.resize(target);
    return data;
}

const Bytes &packed() {
    static const Bytes bytes = kesh::test::compress_resource(disc_like_data());
    return bytes;
}

void BM_CheckAndDecode(benchmark::State &state) {
    const Bytes &r = packed();
    Bytes out(CD_DECOMPRESS_OUTPUT_LIMIT);
    for (auto _ : state) {
        const int32_t n = cdrom_decompress_buffer(r.data(), r.size(), out.data(), out.size());
        if (n != CD_DECOMPRESS_OUTPUT_LIMIT) {
            state.SkipWithError("the resource did not decode whole");
            break;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * CD_DECOMPRESS_OUTPUT_LIMIT);
    state.SetLabel("input " + std::to_string(r.size()) + " bytes");
}

void BM_CheckOnly(benchmark::State &state) {
    const Bytes &r = packed();
    for (auto _ : state) benchmark::DoNotOptimize(cdrom_decompressed_length(r.data(), r.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * CD_DECOMPRESS_OUTPUT_LIMIT);
}

void BM_DecodeOnly(benchmark::State &state) {
    const Bytes &r = packed();
    Bytes out(CD_DECOMPRESS_OUTPUT_LIMIT + 1);
    for (auto _ : state) {
        const uint8_t *in = r.data() + 1;
        uint8_t *o = out.data();
        benchmark::DoNotOptimize(
            cdrom_decompress_data(&in, &o, r.data() + r.size(), out.data() + out.size(), out.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * CD_DECOMPRESS_OUTPUT_LIMIT);
}

}  // namespace

BENCHMARK(BM_CheckAndDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
