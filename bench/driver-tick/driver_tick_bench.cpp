// One driver tick as the host runs it (register shadow opened, the tick, the commit) with 32 song channels,
// a second song of 32 more and 12 effect channels all sounding, every LFO on and a new note on every
// channel at every tick. A tick comes every 4.17 ms inside the audio callback; the target is under 20 us.
// Under callgrind, `--benchmark_filter=Ticks --benchmark_min_time=2000x` counts instructions for 2,000
// ticks and the set-up.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/src/main/audio/tesk_state.h"
#include "tests/support/tesk_driver_rig.h"
#include "tests/support/tesk_song.h"

namespace {

constexpr uint32_t kSongAddress = 0x80100000;
constexpr uint32_t kSecondSongAddress = 0x80110000;

// Every LFO started and deep, then a note of one tick on each tick, forever.
std::vector<uint8_t> busy_sequence(unsigned n) {
    kesh::test::TeskSequence s;
    s.op("set_articulation", {static_cast<int>(n % 4)})
        .op("start_pitch_lfo", {0, 3, static_cast<int>(n % 16)})
        .op("set_pitch_lfo_depth", {0x60})
        .op("start_volume_lfo", {0, 5, static_cast<int>((n + 1) % 16)})
        .op("set_volume_lfo_depth", {0x60})
        .op("start_pan_lfo", {7, static_cast<int>((n + 2) % 16)})
        .op("set_pan_lfo_depth", {0x60});
    const size_t loop = s.here();
    s.timed(static_cast<uint8_t>(0xF0 + n % 12), 1).timed(static_cast<uint8_t>(0xF0 + (n + 5) % 12), 1);
    s.flow("jump", {}, loop);
    return s.bytes();
}

const uint8_t *place_song(uint32_t address, TeskSongState &state, TeskChannelState *channels) {
    kesh::test::TeskSongSpec spec;
    for (unsigned i = 0; i < kTeskSongChannels; ++i) {
        spec.channels[i] = busy_sequence(i);
    }
    const kesh::test::TeskSongImage image = kesh::test::tesk_song_image(spec);
    const uint8_t *song = kesh::test::tesk_place_song(image, address);
    state.song_data = reinterpret_cast<const TeskSongDescriptor *>(song);
    state.tempo = 0xFFFF0000;
    state.volume = 0x7F0000;
    state.masks.active_mask = 0xFFFFFFFF;
    for (unsigned i = 0; i < kTeskSongChannels; ++i) {
        TeskChannelState &c = channels[i];
        kesh::test::tesk_rig_start_channel(c, song + image.channel_at.at(i));
        c.octave = 4;
    }
    return song;
}

void BM_Ticks(benchmark::State &state) {
    kesh::test::TeskDriverRig rig;
    for (unsigned a = 0; a < 4; ++a) {
        TeskArticulation &art = g_tesk_articulation_slots[a];
        art.sample_addr = 0x2000 + 0x800 * a;
        art.loop_addr = art.sample_addr + 0x400;
        art.adsr_half.hi = 60;
        art.pitch_misc_half.lo = 0x80FF;
        art.pitch_misc_half.hi = 0x5FC0;
    }
    const uint8_t *first = place_song(kSongAddress, g_tesk_seq_master_state, g_tesk_seq_channels);
    static TeskSongState s_second;
    s_second = TeskSongState{};
    place_song(kSecondSongAddress, s_second, g_tesk_suspended_channels);
    g_tesk_seq_channel1 = &s_second;
    g_tesk_pending_channels = g_tesk_suspended_channels;
    // The effects play song channel k's sequence of the current song.
    SfxControl &f = g_tesk_sfx_control;
    f.tempo = 0xFFFF0000;
    for (unsigned k = 0; k < kTeskSfxChannels; ++k) {
        TeskChannelState &c = g_sfx_channels[k];
        c = g_tesk_seq_channels[k];
        c.seq_cursor = g_tesk_seq_channels[k].seq_cursor;
        c.is_sfx_channel = 1;
        c.voice = kTeskFirstSfxVoice + k;
        c.volume_scale = 0x7F00;
        f.active_mask |= 1u << (12 + k);
    }
    (void)first;
    for (int i = 0; i < 16; ++i) {  // past the start-up: the LFOs running, every channel keying on
        rig.tick();
    }
    size_t writes = 0;
    for (auto _ : state) {
        rig.spu().clear_writes();
        benchmark::DoNotOptimize(rig.tick());
        writes += rig.spu().writes().size();
    }
    if (g_tesk_seq_master_state.masks.active_mask != 0xFFFFFFFF || g_tesk_seq_channel1 == nullptr ||
        (f.active_mask >> 12) != 0xFFF) {
        state.SkipWithError("a channel stopped");
    }
    state.counters["register_writes_per_tick"] =
        benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Ticks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
