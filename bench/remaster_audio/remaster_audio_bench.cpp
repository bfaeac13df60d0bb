// The remastered sound's two sources for one output frame each: the music source playing a converted song,
// and the effect source mixing 16 MS-ADPCM recordings that follow the driver's channels. Together they
// should stay under 2 µs a frame (a frame lasts 22.7 µs), with no allocation on the audio thread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "game/src/main/audio/tesk_state.h"
#include "src/cd/cdrom.h"
#include "src/remaster/effect_recordings.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remastered_sound.h"
#include "tests/support/allocation_count.h"
#include "tests/support/bytes.h"
#include "tests/support/remaster_sound_files.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace kesh::test;

constexpr int kEffects = 16;
constexpr uint16_t kAlign = 512;
constexpr uint16_t kBlockFrames = 2 + (kAlign - 7) * 2;  // mono

// A remaster folder with a 20-second song and 16 long MS-ADPCM effects in bank 1, loaded and playing.
struct Playing {
    TempDir folder;

    Playing() {
        namespace fs = std::filesystem;
        fs::create_directories(folder / "remaster/sound");
        fs::create_directories(folder / "disc");
        MusicRecording song;
        song.format.rate = 48000;
        song.data = random_bytes(20 * 48000 * 4, 1);
        write_file(folder / "remaster/sound/music000.psb", music_archive(song));
        std::map<std::string, EffectRecording> bank;
        for (int n = 1; n <= kEffects; ++n) {
            EffectRecording e;
            e.format = ms_adpcm_format(1, 22050, kAlign, kBlockFrames);
            e.data = random_bytes(kAlign * 600, static_cast<uint64_t>(n));
            for (size_t b = 0; b < e.data.size(); b += kAlign) {
                e.data[b] = static_cast<uint8_t>(n % 7);  // a predictor index
                e.data[b + 1] = 0x40;                     // a delta of 64
                e.data[b + 2] = 0;
            }
            bank["01" + std::string(4 - std::to_string(n).size(), '0') + std::to_string(n)] = e;
        }
        write_file(folder / "remaster/sound/save01.psb", effect_archive(bank));
        kesh_remaster_set_found((folder / "remaster").c_str());
        kesh_native_cd_set_disc_root((folder / "disc").c_str());
        kesh_remaster_music_build_table();
        kesh::remaster::prepare_effects();
        kesh::remaster::load_effect_banks();

        g_tesk_seq_master_state.song_id = 1;
        g_tesk_seq_master_state.volume = 100 << 16;
        g_tesk_seq_master_state.masks.active_mask = 1;
        int32_t frame[2];
        music_frame(frame);
        kesh_remaster_music_serve();
        // Twelve channels start their sounds; then four of them start others, and the first four play on.
        uint32_t muted = 0;
        for (int c = 0; c < 12; ++c) start(c, static_cast<uint32_t>(c + 1));
        effect_frame(frame, &muted);
        for (int c = 0; c < 4; ++c) start(c, static_cast<uint32_t>(13 + c));
        effect_frame(frame, &muted);
    }
    ~Playing() { kesh_remaster_set_found(nullptr); }

    static void start(int channel, uint32_t id) {
        TeskChannelState &c = g_sfx_channels[channel];
        c.sfx_id = id;
        c.volume_scale = 100 << 8;
        c.pan_bias = static_cast<uint16_t>((channel * 20) << 8);
        c.voice = 12 + static_cast<uint32_t>(channel);
        g_tesk_sfx_control.active_mask |= 1u << (12 + channel);
    }
};

void BM_MusicAndEffectsFrame(benchmark::State &state) {
    static Playing playing;
    int32_t music[2] = {0, 0}, effects[2] = {0, 0};
    uint32_t muted = 0;
    const long before = heap_allocations();
    for (auto _ : state) {
        music[0] = music[1] = 0;
        effects[0] = effects[1] = 0;
        muted = 0;
        benchmark::DoNotOptimize(music_frame(music));
        benchmark::DoNotOptimize(effect_frame(effects, &muted));
        benchmark::DoNotOptimize(muted);
    }
    state.counters["allocations"] = static_cast<double>(heap_allocations() - before);
    state.counters["muted voices"] = __builtin_popcount(muted);
}
BENCHMARK(BM_MusicAndEffectsFrame)->Iterations(441000);

}  // namespace

BENCHMARK_MAIN();
