// SHA-1 over 256 MiB beside coreutils' sha1sum hashing the same bytes in the same run.
// The figures are wall-clock MB/s (sha1sum runs as a child process).

#include <benchmark/benchmark.h>

#include "launcher/core/common/sha1.h"
#include "launcher/core/common/sha1_blocks.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Times SHA-1 over one shared random message in three ways: through our streaming digest, through
// the portable block function alone, and through the sha1sum program reading the same bytes from a
// file. The message and the file are each made on first use and then kept for later calls. The
// sha1sum case also compares the program's digest with ours and reports an error if they differ.
constexpr std::size_t kBytes = std::size_t{256} << 20;

const kesh::test::Bytes &data() {
    static const kesh::test::Bytes bytes = kesh::test::random_bytes(kBytes, 256);
    return bytes;
}

// The same bytes as a file, kept in the page cache by the first run.
const kesh::test::TempDir &data_file() {
    static const kesh::test::TempDir *dir = [] {
        auto *d = new kesh::test::TempDir;
        kesh::test::write_file(*d / "data.bin", data());
        return d;
    }();
    return *dir;
}

std::string ours() {
    kesh::launcher::Sha1 sha;
    sha.update(data().data(), data().size());
    return sha.hex_digest();
}

void BM_Sha1(benchmark::State &state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ours());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_Sha1Portable(benchmark::State &state) {
    for (auto _ : state) {
        // SHA-1's standard starting words. The 268,435,456 bytes make 4,194,304 whole blocks and
        // no padding block follows, so the result is a running state, not the message's digest.
        std::uint32_t words[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
        kesh::launcher::sha1_blocks::portable(words, data().data(), kBytes / 64);
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_Sha1sum(benchmark::State &state) {
    // The file and our digest are made before the loop, so neither is timed.
    const std::string path = (data_file() / "data.bin").string();
    const std::string expected = ours();
    for (auto _ : state) {
        const auto result = kesh::test::run_program("/usr/bin/sha1sum", {path});
        if (result.exit_status != 0 || result.out.substr(0, 40) != expected) {
            state.SkipWithError("sha1sum failed or disagrees with our digest");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

}  // namespace

BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Sha1Portable)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Sha1sum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
