// Opening an archive of 100,000 names, and inflating 64 MiB of text-like, random and run-length data: the remaster's decoder beside zlib's
// uncompress on the same stream, in MB/s of output. A peer whose bytes differ from ours is refused.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "src/remaster/inflate.h"
#include "src/remaster/psb.h"
#include "tests/support/psb_writer.h"
#include "tests/support/bytes.h"

namespace {

// Both decoders work from the same cached sample, built on first use before the timed loop, so
// making and compressing the data costs neither side anything. Each loop decodes into a buffer
// allocated once at the plain size, and the comparison with the plain bytes waits until the loop
// is over. Opening an archive is a separate path that uses none of these samples.
constexpr size_t kBytes = size_t{64} << 20;

// The registrations below pass kText to kRuns as an inclusive range, so kText must stay first and
// kRuns last.
enum Data { kText, kRandom, kRuns };

struct Sample {
    kesh::test::Bytes plain;
    kesh::test::Bytes packed;
};

// The library may call a benchmark several times while it settles the iteration count; the cache
// makes each kind once. Map nodes do not move, so references handed out earlier survive later
// insertions.
const Sample &sample(int data) {
    static std::map<int, Sample> samples;
    auto found = samples.find(data);
    if (found != samples.end()) {
        return found->second;
    }
    Sample s;
    if (data == kText) {
        s.plain = kesh::test::word_text(kBytes, 64);
    } else if (data == kRandom) {
        s.plain = kesh::test::random_bytes(kBytes, 64);
    } else {
        s.plain.resize(kBytes);
        // Runs of 300 equal bytes: 0 to 299 hold 0, 300 to 599 hold 7, and from 11,100 the value
        // 37 * 7 = 259 wraps to 3.
        for (size_t i = 0; i < kBytes; ++i) s.plain[i] = static_cast<uint8_t>((i / 300) * 7);
    }
    // The size goes in as the buffer's capacity, the worst case for this input, and comes back as
    // the compressed length, hence the second resize.
    uLongf size = compressBound(s.plain.size());
    s.packed.resize(size);
    compress2(s.packed.data(), &size, s.plain.data(), s.plain.size(), Z_DEFAULT_COMPRESSION);
    s.packed.resize(size);
    return samples.emplace(data, std::move(s)).first->second;
}

const char *label(int data) { return data == kText ? "text" : data == kRandom ? "random" : "runs"; }

void BM_InflateKesh(benchmark::State &state) {
    const Sample &s = sample(static_cast<int>(state.range(0)));
    kesh::test::Bytes out(kBytes);
    for (auto _ : state) {
        size_t written = 0;
        if (kesh_remaster_inflate(s.packed.data(), s.packed.size(), out.data(), out.size(), &written) != 0) {
            state.SkipWithError("the stream did not decode");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (out != s.plain) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    state.SetLabel(label(static_cast<int>(state.range(0))));
}

void BM_InflateZlib(benchmark::State &state) {
    const Sample &s = sample(static_cast<int>(state.range(0)));
    kesh::test::Bytes out(kBytes);
    for (auto _ : state) {
        // Reset on each pass, because uncompress overwrites the capacity with the length it wrote.
        uLongf size = out.size();
        if (uncompress(out.data(), &size, s.packed.data(), s.packed.size()) != Z_OK) {
            state.SkipWithError("zlib refused the stream");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (out != s.plain) state.SkipWithError("zlib's bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    state.SetLabel(label(static_cast<int>(state.range(0))));
}

// Opening an archive rebuilds every name of its trie once: 100,000 names of 6 to 12 characters.
void BM_PsbOpen(benchmark::State &state) {
    static const kesh::test::Bytes archive = [] {
        std::vector<std::string> names;
        // The modulus is prime and larger than the count, so the names are all different, as the
        // check for 100,000 names expects. The largest product, 99,999 * 7,919, still fits an int.
        for (int n = 0; n < 100000; ++n) names.push_back("member_" + std::to_string(n * 7919 % 1000003));
        return kesh::test::PsbWriter(names).build(kesh::test::psb_null());
    }();
    for (auto _ : state) {
        KeshPsb psb{};
        if (kesh_psb_open(&psb, archive.data(), archive.size()) != 0 || psb.name_count != 100000) {
            state.SkipWithError("the archive did not open");
            return;
        }
        kesh_psb_close(&psb);
    }
}

BENCHMARK(BM_PsbOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateKesh)->DenseRange(kText, kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateZlib)->DenseRange(kText, kRuns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
