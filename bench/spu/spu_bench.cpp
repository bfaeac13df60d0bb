// Audio frames mixed per second with everything on: 24 keyed voices on looping samples at different
// pitches, all feeding the reverb with its work-area writes on, and both audio categories on (so the plain,
// music and sound-effect reverbs all run). One frame is 22.7 us of real time; the target is under 1 us.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "psrt/spu.h"
#include "tests/support/spu_adpcm.h"

namespace {

// Puts the SPU in its fullest mixing state, then times pulling blocks of 2,048 stereo frames from
// it. The setup loads one looping sample, sets the reverb and the voices, and keys the voices on
// last, because a voice starts from the registers it has at key-on. Each benchmark run repeats the
// setup, so it does not depend on an earlier one.
void start_everything() {
    Psrt_SpuInit();
    Psrt_SpuReset(0);
    using namespace kesh::test;
    // An ADPCM block holds 28 samples, so this fills 64 blocks. The two sines peak at no more than
    // 11,000 together, well within 16 bits.
    std::vector<int16_t> pcm(28 * 64);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i);
        pcm[i] = static_cast<int16_t>(8000 * std::sin(t * 0.07) + 3000 * std::sin(t * 0.9));
    }
    std::vector<uint8_t> flags(64, 0);
    flags.front() = kAdpcmLoopStart;
    // Without the repeat flag a voice would fall silent at the end block instead of looping.
    flags.back() = kAdpcmLoopEnd | kAdpcmLoopRepeat;
    const Bytes sample = adpcm_encode(pcm, 2, flags);
    Psrt_SpuMemWrite(0x1000, sample.data(), static_cast<unsigned>(sample.size()));

    SPU_RXX *r = Psrt_SpuRegisters();
    r->reverb = SpuReverbRegisters{0x40,   0x30,   0x7000, 0x5000, -0x4000, 0x3000, -0x2000, 0x6000, 0x5000, 0x4000,
                                   0x200,  0x1F0,  0x180,  0x170,  0x160,   0x150,  0x1E0,   0x1D0,  0x1C0,  0x1B0,
                                   0x140,  0x130,  0x120,  0x110,  0x1A0,   0x190,  0x100,   0xF0,   0xB0,   0xA0,
                                   0x7000, 0x7000};
    Psrt_SpuWrite(SPU_REG_REV_WORK_ADDR, 0xF000);
    Psrt_SpuWrite(SPU_REG_REV_VOL, 0x3000);
    Psrt_SpuWrite(SPU_REG_REV_VOL + 2, 0x3000);
    Psrt_SpuWrite(SPU_REG_MAIN_VOL, 0x3FFF);
    Psrt_SpuWrite(SPU_REG_MAIN_VOL + 2, 0x3FFF);
    Psrt_SpuWrite(SPU_REG_SPUCNT, SPUCNT_UNMUTED | SPUCNT_REVERB_WRITES_ON);
    for (unsigned v = 0; v < SPU_VOICE_COUNT; ++v) {
        Psrt_SpuWrite(16 * v + 0, 0x0800);
        Psrt_SpuWrite(16 * v + 2, 0x0600);
        // 0x1000 plays at 44,100 Hz: voice 0 gets 0x0800, half that speed, and voice 23 gets
        // 0x2910, about 2.57 times it.
        Psrt_SpuWrite(16 * v + 4, static_cast<uint16_t>(0x0800 + 0x0170 * v));
        // Address registers count in units of 8 bytes, so 0x1000 becomes 0x200.
        Psrt_SpuWrite(16 * v + 6, 0x1000 / 8);
        // Fastest attack and highest sustain level, so the voices do not fade during the run.
        Psrt_SpuWrite(16 * v + 8, 0x000F);
        Psrt_SpuWrite(16 * v + 10, 0x0000);
        Psrt_SpuWrite(16 * v + 14, 0x1000 / 8);
    }
    Psrt_SpuWrite(SPU_REG_REV_MODE, 0xFFFF);
    Psrt_SpuWrite(SPU_REG_REV_MODE + 2, 0x00FF);
    kesh_native_spu_set_category_volumes(80, 60);
    // Bits 16 to 23: the last eight voices are sound effects, the other sixteen are not.
    kesh_native_spu_set_sfx_mask(0xFF0000);
    Psrt_SpuWrite(SPU_REG_KEY_ON, 0xFFFF);
    Psrt_SpuWrite(SPU_REG_KEY_ON_HIGH, 0x00FF);
}

void BM_MixFrames(benchmark::State &state) {
    start_everything();
    std::vector<int16_t> out(2048 * 2);
    Psrt_SpuPullSamples(out.data(), 2048);  // past the key-on delays, every voice sounding
    for (auto _ : state) {
        Psrt_SpuPullSamples(out.data(), 2048);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 2048);
    // Inverting the rate gives seconds per frame: 2,048 frames in 1 ms show as about 488n.
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2048,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2048 / SPU_OUTPUT_RATE,
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
