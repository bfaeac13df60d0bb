// Identifying a disc reads and hashes the whole image once; that should cost about what the system's
// own sha1sum costs on the same file. Both run here on one 700 MiB raw image made for the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "launcher/core/common/progress.h"
#include "launcher/core/disc/disc_image.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint64_t kImageBytes = 700ull << 20;
// The division drops a partial sector, so the file holds whole sectors only. With 2,352-byte raw
// sectors that is 312,076, slightly under 700 MiB, which is why the byte counters multiply
// kSectors instead of using kImageBytes.
constexpr uint32_t kSectors = kImageBytes / kesh::test::kRawSectorBytes;

// Members initialise in declaration order, and path is built from dir, so dir has to stay first.
struct Image {
    kesh::test::TempDir dir;
    std::filesystem::path path = dir / "disc.bin";
    Image() {
        std::ofstream out(path, std::ios::binary);
        std::vector<uint8_t> batch;
        std::array<uint8_t, kesh::test::kCookedSectorBytes> user{};
        // The seed must not be zero: shifts and xors of zero give zero, and every sector would
        // then hold the same user data. Being fixed, it also gives each run the same bytes.
        uint64_t state = 0x9E3779B97F4A7C15ull;
        for (uint32_t lba = 0; lba < kSectors; ++lba) {
            for (size_t i = 0; i < user.size(); i += 8) {
                state ^= state << 13, state ^= state >> 7, state ^= state << 17;
                std::memcpy(&user[i], &state, 8);
            }
            // Sector 16 is where ISO 9660 puts its first volume descriptor: type 1, "CD001",
            // version 1. The literal is split because C, D and the digits are hex digits, which an
            // unbroken \x01 escape would swallow. Only the first 7 bytes change; the rest stays
            // noise.
            if (lba == 16) {
                const std::string_view descriptor = "\x01" "CD001\x01";
                std::copy(descriptor.begin(), descriptor.end(), user.begin());
            }
            const size_t at = batch.size();
            // Growing the vector may move its storage, so the sector's place is kept as an offset
            // and the pointer taken only afterwards.
            batch.resize(at + kesh::test::kRawSectorBytes);
            kesh::test::make_raw_sector(std::span<uint8_t, kesh::test::kRawSectorBytes>(batch.data() + at,
                                                                                      kesh::test::kRawSectorBytes),
                                        kesh::test::RawSector::Mode1, lba, user.data());
            // Sectors go out in batches of about 8 MiB; the second condition writes the shorter
            // last batch.
            if (batch.size() >= (8u << 20) || lba + 1 == kSectors) {
                out.write(reinterpret_cast<const char *>(batch.data()), static_cast<std::streamsize>(batch.size()));
                batch.clear();
            }
        }
        if (!out) {
            throw std::runtime_error("cannot write the benchmark image");
        }
    }
};

// The image is made on the first call and shared by every later one.
Image &image() {
    static Image made;
    return made;
}

// Best seconds per pass of each side, for the comparison printed at the end.
double best_ours = 1e9, best_sha1sum = 1e9;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Sha1sum(benchmark::State &state) {
    const std::string file = image().path.string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = kesh::test::run_program("/usr/bin/sha1sum", {file});
        best_sha1sum = std::min(best_sha1sum, seconds_since(start));
        if (!result.exited || result.exit_status != 0) {
            state.SkipWithError("sha1sum failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSectors * uint64_t{kesh::test::kRawSectorBytes}));
}

void BM_HashIdentity(benchmark::State &state) {
    const auto path = image().path;
    // A new DiscImage each pass puts opening inside the timed span, as sha1sum's time includes
    // starting and opening the file.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        kesh::launcher::DiscImage disc;
        std::string sha1;
        if (disc.open(path) != kesh::launcher::DiscImage::Status::Ok ||
            !disc.hash_identity(kesh::launcher::Progress(), sha1)) {
            state.SkipWithError(disc.error().c_str());
        }
        best_ours = std::min(best_ours, seconds_since(start));
        benchmark::DoNotOptimize(sha1);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSectors * uint64_t{kesh::test::kRawSectorBytes}));
}

// Alternating sides, so that neither profits alone from a warmer cache or a quieter machine.
BENCHMARK(BM_Sha1sum)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HashIdentity)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha1sum)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HashIdentity)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::fprintf(stderr, "making a %llu MiB raw image...\n", static_cast<unsigned long long>(kImageBytes >> 20));
    // Made here so that the first benchmark's time does not include writing the image.
    image();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ratio = best_ours / best_sha1sum;
    std::printf("hash_identity %.0f ms, sha1sum %.0f ms over %u raw sectors: %.2fx of sha1sum (target at most 1.20x)\n",
                best_ours * 1e3, best_sha1sum * 1e3, kSectors, ratio);
    // The exit status carries the verdict: 1,150 ms against 1,000 ms gives 1.15 and returns 0,
    // while 1,250 ms gives 1.25 and returns 1.
    return ratio <= 1.2 ? 0 : 1;
}
