// The output's callback as a share of the time a request covers: 512-frame requests (11.6 ms of sound)
// through an SDL stream, as a device makes them, with 24 keyed voices on looping samples at different
// pitches, all feeding the reverb with its work-area writes on. The target is under 10 percent.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "external/psrt/src/audio/output_callback.h"
#include "psrt/audio.h"
#include "psrt/libspu.h"
#include "tests/support/spu_adpcm.h"

namespace {

constexpr int kRequestFrames = 512;
constexpr uint32_t kSampleAddress = 0x1010;
constexpr uint32_t kReverbWorkArea = 0x78000;

// The sound library's start, a looping sample and every voice keyed on it, through the reverb.
void key_on_every_voice() {
    using namespace kesh::test;
    Psrt_SpuInit();
    SpuInit();
    std::vector<int16_t> pcm(28 * 64);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = static_cast<double>(i);
        pcm[i] = static_cast<int16_t>(7000 * std::sin(t * 0.05) + 2500 * std::sin(t * 0.6));
    }
    std::vector<uint8_t> flags(64, 0);
    flags.front() = kAdpcmLoopStart;
    flags.back() = kAdpcmLoopEnd | kAdpcmLoopRepeat;
    const Bytes sample = adpcm_encode(pcm, 3, flags);
    SpuSetTransferStartAddr(kSampleAddress);
    SpuWrite(sample.data(), static_cast<uint32_t>(sample.size()));

    Psrt_SpuRegisters()->reverb = SpuReverbRegisters{
        0x40,  0x30,  0x6000, 0x5000, -0x3000, 0x2800, -0x1800, 0x5800, 0x4800, 0x3800, 0x1F0, 0x1E0, 0x170,
        0x160, 0x150, 0x140,  0x1D0,  0x1C0,   0x1B0,  0x1A0,   0x130,  0x120,  0x110, 0x100, 0x190, 0x180,
        0xF0,  0xE0,  0xA0,   0x90,   0x7000,  0x7000};
    _spu_FsetRXXa(SPU_REG_REV_WORK_ADDR / 2, kReverbWorkArea);
    SpuSetReverb(SPU_ON);
    _spu_FsetRXX(SPU_REG_REV_VOL / 2, 0x3000, 0);
    _spu_FsetRXX(SPU_REG_REV_VOL / 2 + 1, 0x3000, 0);
    _spu_FsetRXX(SPU_REG_MAIN_VOL / 2, 0x3FFF, 0);
    _spu_FsetRXX(SPU_REG_MAIN_VOL / 2 + 1, 0x3FFF, 0);
    for (unsigned v = 0; v < SPU_VOICE_COUNT; ++v) {
        const int voice = static_cast<int>(v * SPU_VOICE_REG_BYTES / 2);
        _spu_FsetRXX(voice + 0, 0x0900, 0);
        _spu_FsetRXX(voice + 1, 0x0700, 0);
        _spu_FsetRXX(voice + 2, 0x0700 + 0x0190 * v, 0);
        _spu_FsetRXXa(voice + 3, kSampleAddress);
        _spu_FsetRXX(voice + 4, 0x000F, 0);
        _spu_FsetRXX(voice + 5, 0x0000, 0);
        _spu_FsetRXXa(voice + 7, kSampleAddress);
    }
    _spu_FsetRXX(SPU_REG_REV_MODE / 2, 0xFFFF, 0);
    _spu_FsetRXX(SPU_REG_REV_MODE / 2 + 1, 0x00FF, 0);
    _spu_FsetRXX(SPU_REG_KEY_ON / 2, 0xFFFF, 0);
    _spu_FsetRXX(SPU_REG_KEY_ON / 2 + 1, 0x00FF, 0);
}

void BM_Request512(benchmark::State &state) {
    key_on_every_voice();
    Psrt_AudioSetVirtualClock(1);  // the audio mutex without a device; the requests come from here
    Psrt_AudioInit();
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, 44100};
    SDL_AudioStream *stream = SDL_CreateAudioStream(&spec, &spec);
    SDL_SetAudioStreamGetCallback(stream, psrt::audio::audio_callback, nullptr);
    std::vector<int16_t> out(kRequestFrames * 2);
    for (int i = 0; i < 8; ++i) {  // past the key-on delays, every voice sounding
        SDL_GetAudioStreamData(stream, out.data(), kRequestFrames * 4);
    }
    if (std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; })) {
        state.SkipWithError("the voices are silent");
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SDL_GetAudioStreamData(stream, out.data(), kRequestFrames * 4);
        benchmark::DoNotOptimize(out.data());
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    constexpr double kPeriodSeconds = static_cast<double>(kRequestFrames) / SPU_OUTPUT_RATE;
    state.counters["percent_of_period"] =
        100 * spent.count() / (static_cast<double>(state.iterations()) * kPeriodSeconds);
    SDL_DestroyAudioStream(stream);
    Psrt_AudioDestroy();
    Psrt_AudioSetVirtualClock(0);
}
BENCHMARK(BM_Request512)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
