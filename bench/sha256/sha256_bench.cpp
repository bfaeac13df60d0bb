// SHA-256 of 256 MiB: our digest (the form this CPU gets, and each form on its own) beside
// OpenSSL and coreutils' sha256sum on the same bytes.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "launcher/core/common/sha256.h"
#include "launcher/core/common/sha256_blocks.h"
#include "tests/support/bytes.h"

namespace {

// Times SHA-256 over one shared random message through our streaming digest, each block function
// alone, OpenSSL and the sha256sum program. The OpenSSL and sha256sum cases compare a digest with
// ours after their timed loops and report an error if it differs. The block-only cases have no
// digest to compare.
constexpr size_t kBytes = size_t{256} << 20;

const kesh::test::Bytes &message() {
    static const kesh::test::Bytes bytes = kesh::test::random_bytes(kBytes, 256);
    return bytes;
}

std::string kesh_digest() {
    kesh::launcher::Sha256 sha;
    sha.update(message().data(), message().size());
    return sha.hex_digest();
}

void BM_Sha256Kesh(benchmark::State &state) {
    // Makes the message now, so that generating it does not count in the first pass.
    message();
    for (auto _ : state) benchmark::DoNotOptimize(kesh_digest());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    state.SetLabel(kesh::launcher::sha256_blocks::extensions_available() ? "SHA extensions" : "portable");
}

void blocks_only(benchmark::State &state, kesh::launcher::sha256_blocks::Function compress) {
    const kesh::test::Bytes &bytes = message();
    for (auto _ : state) {
        // The state starts at zero and no padding block follows, so this measures compression
        // alone: 4,194,304 blocks of 64 bytes a pass.
        std::array<uint32_t, 8> words{};
        compress(words.data(), bytes.data(), bytes.size() / 64);
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_Sha256KeshPortable(benchmark::State &state) { blocks_only(state, kesh::launcher::sha256_blocks::portable); }

void BM_Sha256KeshExtensions(benchmark::State &state) {
    // Must come before the call: running the SHA instructions on a CPU without them would end the
    // process.
    if (!kesh::launcher::sha256_blocks::extensions_available()) {
        state.SkipWithError("this CPU has no SHA extensions");
        return;
    }
    blocks_only(state, kesh::launcher::sha256_blocks::extensions);
}

void BM_Sha256OpenSsl(benchmark::State &state) {
    const kesh::test::Bytes &bytes = message();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    const std::string ours = kesh_digest();
    if (kesh::launcher::hex_text(digest, length) != ours) state.SkipWithError("OpenSSL gives another digest");
}

// The program reads the bytes from a file in the page cache, so its time is mostly hashing.
void BM_Sha256sum(benchmark::State &state) {
    // The process id in the name keeps two runs at the same time from sharing a file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kesh-bench-sha256-" + std::to_string(getpid()));
    kesh::test::write_file(path, message());
    const std::string command = "sha256sum '" + path.string() + "'";
    std::string output;
    for (auto _ : state) {
        FILE *pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) break;
        char line[256] = {};
        // One line is enough: it begins with the 64 hex digits, so a path cut off by the buffer
        // would not matter.
        if (std::fgets(line, sizeof line, pipe) != nullptr) output = line;
        // Waits for the program to end, so its whole run is inside the timed pass.
        pclose(pipe);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
    if (output.substr(0, 64) != kesh_digest()) state.SkipWithError("sha256sum gives another digest");
}

}  // namespace

// Wall-clock time for every case: this process's CPU time would leave out the work of the
// sha256sum child.
BENCHMARK(BM_Sha256Kesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256KeshExtensions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256KeshPortable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256OpenSsl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
