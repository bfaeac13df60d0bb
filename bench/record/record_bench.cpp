// One recorded frame, a presented blank and a pad sample with both ports, while a recording runs
// (target: under 1 us). The recorder appends to its buffer and writes it out once every 60 blanks: the
// run counts the process's write calls and refuses any beyond those flushes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "src/core/session_record.h"
#include "tests/support/session_clock.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint64_t kBlanksPerFlush = 60;

// The write calls this process made so far, from the kernel's own count.
uint64_t write_calls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "syscw:") {
            return value;
        }
    }
    return 0;
}

void BM_RecordedFrame(benchmark::State &state) {
    kesh::test::TempDir dir;
    kesh::test::ScopedEnv record("KESH_RECORD", "1");
    kesh::test::ScopedEnv base("KESH_SESSION_DIR", (dir.path() / "sessions").c_str());
    kesh::test::reset_session_clock();
    // Nothing goes to the error stream while the frames are timed: the copier's writes would count too.
    if (kesh_native_session_record_start(nullptr) != 0 || kesh_native_session_folder() == nullptr) {
        state.SkipWithError("the recording did not start");
        return;
    }
    kesh::test::SessionClock &clock = kesh::test::session_clock();
    uint8_t port1[34] = {0x00, 0x41, 0xFF, 0xFF};
    uint8_t port2[34] = {0xFF};
    uint8_t *buffers[2] = {port1, port2};
    uint64_t frames = 0;
    const uint64_t writes_before = write_calls();
    for (auto _ : state) {
        clock.pulled_frames += 735;
        clock.blank(true);
        port1[2] = static_cast<uint8_t>(frames);
        kesh_native_session_pad_sample(buffers);
        ++frames;
    }
    const uint64_t writes = write_calls() - writes_before;
    kesh_native_session_reset_for_test();
    kesh::test::reset_session_clock();
    state.counters["writes"] = static_cast<double>(writes);
    if (writes != frames / kBlanksPerFlush) {
        std::fprintf(stdout, "bench record: %llu writes for %llu frames, expected one every %llu\n",
                     static_cast<unsigned long long>(writes), static_cast<unsigned long long>(frames),
                     static_cast<unsigned long long>(kBlanksPerFlush));
        std::exit(1);
    }
}
BENCHMARK(BM_RecordedFrame);

}  // namespace

BENCHMARK_MAIN();
