// The remastered effect source driven frame by frame over the sound driver's scripted effect channels:
// gain and pan, following, fading and stopping, shared and dropped slots, the switch, and MS-ADPCM blocks
// decoded as ffmpeg decodes the same files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "src/remaster/effect_blocks.h"
#include "src/remaster/effect_recordings.h"
#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remastered_sound.h"
#include "tests/remaster/sound_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/remaster_sound_files.h"
#include "tests/support/run_program.h"

namespace {

using kesh::test::Bytes;
using kesh::test::EffectRecording;
using sound_test::Frame;

// Ten milliseconds at the 44,100 frames a second of the output.
constexpr int kFade = 441;

// The source's one frame of sample s at volume and pan (rounded toward zero).
int32_t gained(int64_t s, int volume, int64_t pan_weight) { return static_cast<int32_t>(pan_weight * volume * 29 * s / 162560); }

// Equal samples make the level depend on the gain alone, wherever in the recording a frame falls.
// At full volume and centre pan the gain is 2.9, so 1,000 comes out as 2,900.
EffectRecording constant(size_t frames, int16_t value, bool loops = false, uint32_t rate = 44100) {
    return kesh::test::pcm_effect(std::vector<int16_t>(frames, value), 1, rate, loops);
}

class EffectPlayback : public sound_test::RemasterSound {
protected:
    // Bank 1 (the one in use at start) holds `entries` by sound number.
    void bank(const std::map<int, EffectRecording> &entries) {
        // Sound 5 becomes the member 010005: the bank's 01 and four digits.
        std::map<std::string, EffectRecording> named;
        for (const auto &[number, e] : entries) {
            char name[8];
            std::snprintf(name, sizeof name, "01%04d", number);
            named[name] = e;
        }
        remaster_file("sound/save01.psb", kesh::test::effect_archive(named));
        kesh::remaster::prepare_effects();
        // The archive has to be on disk before the banks are loaded. Their log is thrown away, and
        // the capture ends here because gtest allows one at a time and a test may start its own.
        testing::internal::CaptureStderr();
        kesh::remaster::load_effect_banks();
        testing::internal::GetCapturedStderr();
    }
    // Every channel ends and the game stops its effects: what sounds fades out and its slot is freed.
    static void silence() {
        for (int c = 0; c < 12; ++c) driver_effect_ends(c);
        kesh_remaster_effects_stopped();
        // Each call in the condition renders one frame, which is why the body is empty. The fade
        // takes 441 frames, so 1,000 are enough, and the bound keeps a slot that isn't freed from
        // hanging the test.
        for (int i = 0; i < 1000 && effects().handled != 0; ++i) {
        }
    }
};

TEST_F(EffectPlayback, GainAndPanFollowTheChannel) {
    bank({{1, constant(100, 32767)}, {2, constant(100, -32768)}});
    struct Case {
        uint32_t id;
        int volume, pan;
        int32_t left, right;
    };
    // The pan weights are 128 at most. Pan 200 leaves 255 - 200 = 55 on the left, so that level is
    // 55 × 127 × 29 × 32,767 ÷ 162,560 = 40,830, while the right keeps 128. The product is over
    // 6.6 billion, hence the 64-bit arguments of gained.
    const Case cases[] = {
        {1, 127, 128, 95024, 95024},  // 32,767 × 128 × 3,683 ÷ 162,560
        {1, 127, 0, 95024, 0},
        {1, 127, 255, 0, 95024},
        {1, 127, 200, gained(32767, 127, 55), 95024},
        {1, 64, 128, gained(32767, 64, 128), gained(32767, 64, 128)},
        {2, 127, 128, -95027, -95027},
        {1, 0, 128, 0, 0},
    };
    int age = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.volume) + ", pan " + std::to_string(c.pan));
        // A slot still fading from the case before would add to this frame's levels and to
        // handled. The age below differs for each case, from -1 down to -7, as channel 0 and sound
        // 1 keep coming back.
        silence();
        driver_effect(0, c.id, --age, c.volume, c.pan, 13);
        const Frame f = effects();
        EXPECT_EQ(1, f.handled);
        EXPECT_EQ(c.left, f.left);
        EXPECT_EQ(c.right, f.right);
        EXPECT_EQ(1u << 13, f.muted);
    }
}

TEST_F(EffectPlayback, SoundsWithoutARecordingLeaveTheVoices) {
    bank({{1, constant(100, 1000)}});
    EXPECT_EQ(0, effects().handled) << "no channel";
    driver_effect(0, 7);  // no recording 7
    driver_effect(1, 0);
    driver_effect(2, 5000);  // a data block nothing was queued for
    const Frame f = effects();
    EXPECT_EQ(0, f.handled);
    EXPECT_EQ(0u, f.muted);
}

TEST_F(EffectPlayback, AnEndedChannelLetsARecordingPlayOutUnlessStopped) {
    bank({{1, constant(2000, 10000)}, {2, constant(2000, 10000, true)}});
    const int32_t full = gained(10000, 127, 128);
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "played out");
        driver_effect(0, 1, stop ? -1 : 0);
        for (int i = 0; i < 10; ++i) effects();
        driver_effect_ends(0);
        EXPECT_EQ(full, effects().left) << "goes on after the channel ends";
        if (stop) kesh_remaster_effects_stopped();
        std::vector<int32_t> left;
        Frame f;
        // By the end of this loop 454 of the 2,000 frames have been played (10, 1 and 443), so a
        // recording that isn't stopped is still at full level there.
        for (int i = 0; i < kFade + 2; ++i) left.push_back((f = effects()).left);
        if (!stop) {
            EXPECT_EQ(full, left.back());
            EXPECT_EQ(0u, f.muted) << "nothing follows it, so nothing is muted";
            for (int i = 0; i < 2000; ++i) effects();
            EXPECT_EQ(0, effects().handled) << "freed at its end";
        } else {
            EXPECT_EQ(full, left[0]);
            // The gain is rounded down before it meets the sample: 127 × 29 × 220 ÷ 441 = 1,837,
            // and 128 × 1,837 × 10,000 ÷ 162,560 = 14,464. The first frame after the stop still
            // has 441 of 441, so frame 221 has 220 left.
            EXPECT_EQ(int64_t{128} * (127 * 29 * 220 / kFade) * 10000 / 162560, left[kFade - 220]) << "at 220 of 441";
            EXPECT_EQ(0, left[kFade]) << "faded out over 441 frames";
            EXPECT_EQ(0, effects().handled);
        }
    }
    // A looping recording fades as soon as no channel follows it.
    driver_effect(0, 2, -5);
    // 2,500 frames run past the 2,000 of the recording, so it has to wrap round once without a
    // gap.
    for (int i = 0; i < 2500; ++i) {
        ASSERT_EQ(full, effects().left) << "loops while followed, frame " << i;
    }
    driver_effect_ends(0);
    int sounding = 0;
    while (effects().left != 0) ++sounding;
    // The fade steps from 441 down to 1 of 441; even the last step gives 62 for this sample, so
    // exactly 441 frames are non-zero.
    EXPECT_EQ(kFade, sounding);
    EXPECT_EQ(0, effects().handled);
}

TEST_F(EffectPlayback, PausedChannelsHoldTheRecording) {
    bank({{1, kesh::test::pcm_effect({100, 200, 300, 400, 500})}});
    driver_effect(0, 1);
    EXPECT_EQ(gained(100, 127, 128), effects().left);
    driver_effect_paused(0, true);
    // A paused channel keeps its slot and its muted voice but adds silence. Its position stands
    // still: sample 200 comes after the pause, not 300.
    const Frame held = effects();
    EXPECT_EQ(1, held.handled);
    EXPECT_EQ(0, held.left);
    EXPECT_EQ(1u << 12, held.muted);
    driver_effect_paused(0, false);
    EXPECT_EQ(gained(200, 127, 128), effects().left);
}

TEST_F(EffectPlayback, OtherRatesAreInterpolated) {
    bank({{1, kesh::test::pcm_effect({0, 1000, -1000, 0}, 1, 22050)},
          {2, kesh::test::pcm_effect({0, 0, 3000, -3000, 3000, -3000}, 2, 11025)}});
    driver_effect(0, 1);
    std::vector<int32_t> mono;
    for (int i = 0; i < 8; ++i) mono.push_back(effects().left);
    // At 22,050 Hz each output frame moves half a sample: between 0 and 1,000 lies 500, between
    // 1,000 and -1,000 lies 0. Four samples give eight output frames, the last of them past the
    // final sample.
    const std::vector<int32_t> expected = {gained(0, 127, 128),    gained(500, 127, 128), gained(1000, 127, 128),
                                           gained(0, 127, 128),    gained(-1000, 127, 128), gained(-500, 127, 128),
                                           gained(0, 127, 128),    gained(0, 127, 128)};
    EXPECT_EQ(expected, mono);
    driver_effect_ends(0);
    driver_effect(1, 2, 0, 127, 128, 14);
    // Frame 0 is silent on both sides and tells nothing, so it is rendered and dropped. At 11,025
    // Hz a step is a quarter: 3,000 ÷ 4 = 750 left and -750 right, which also shows that the sides
    // are kept apart.
    effects();
    const Frame quarter = effects();  // a quarter of the way from frame 0 to frame 1
    EXPECT_EQ(gained(750, 127, 128), quarter.left);
    EXPECT_EQ(gained(-750, 127, 128), quarter.right);
}

TEST_F(EffectPlayback, ChannelsStartingOneRecordingTogetherShareASlot) {
    bank({{1, constant(100, 1000)}});
    driver_effect(0, 1, 0, 127, 128, 12);
    driver_effect(3, 1, 0, 127, 128, 15);
    const Frame f = effects();
    EXPECT_EQ(gained(1000, 127, 128), f.left) << "one slot, not two";
    EXPECT_EQ(1u << 12 | 1u << 15, f.muted);
}

TEST_F(EffectPlayback, AQueuedDataBlockPlaysOnEveryChannelThatStartsIt) {
    // A spell file whose block 0 has the recording 360012.
    remaster_file("sound/effect_y2.psb", kesh::test::effect_archive({{"360012", constant(100, 2000)}}));
    bank({});
    kesh::test::ByteWriter block;
    block.text("TESK").u32le(2).u32le(0x40).fill(36, 0x5A);
    std::vector<uint8_t> buffer;
    const uint8_t *spell = place_data_block(buffer, block.data());
    kesh_remaster_effects_file("ESK/EFFECT/VV124.STV", spell, block.size());
    testing::internal::CaptureStderr();
    kesh::remaster::load_waiting_archives();
    testing::internal::GetCapturedStderr();
    // Queues the block's recording under its address, which the id is made from, so the buffer
    // must stay where it is. Queued once, it serves both channels, which share one slot: 5,800,
    // not 11,600.
    kesh_remaster_effects_data(spell);
    const uint32_t id = data_block_id(spell);
    driver_effect(4, id, 0, 127, 128, 16);
    driver_effect(5, id, 0, 127, 128, 17);
    const Frame f = effects();
    EXPECT_EQ(gained(2000, 127, 128), f.left);
    EXPECT_EQ(1u << 16 | 1u << 17, f.muted);
}

TEST_F(EffectPlayback, ASeventeenthRecordingIsNotPlayed) {
    std::map<int, EffectRecording> entries;
    for (int n = 1; n <= 17; ++n) entries[n] = constant(5000, 100);
    bank(entries);
    for (int n = 1; n <= 12; ++n) driver_effect(n - 1, static_cast<uint32_t>(n), 0, 127, 128, 11 + static_cast<uint32_t>(n));
    effects();
    // Channels 0 to 4 move on while recordings 1 to 5 play out in their slots, 5,000 frames each,
    // so 12 of the 16 slots are still taken.
    for (int c = 0; c < 5; ++c) driver_effect(c, static_cast<uint32_t>(13 + c), 0, 127, 128, static_cast<uint32_t>(c));
    const Frame f = effects();
    // Channels 0 to 3 took the four free slots and mute voices 0 to 3; channel 4's recording found none, so
    // its voice 4 plays. Channels 5 to 11 still follow theirs on voices 17 to 23.
    EXPECT_EQ(0x0Fu | 0x7Fu << 17, f.muted);
}

TEST_F(EffectPlayback, SwitchingEffectsOffClearsEverySlotAtOnce) {
    bank({{1, constant(5000, 1000, true)}});
    driver_effect(0, 1);
    EXPECT_EQ(1, effects().handled);
    kesh_native_remaster_set_effects(0);
    // A looping recording would not end by itself, and a fading one would still be handled here,
    // so zero shows that the slot is cleared without a fade.
    const Frame off = effects();
    EXPECT_EQ(0, off.handled);
    EXPECT_EQ(0u, off.muted);
    kesh_native_remaster_set_effects(1);
    const Frame on = effects();
    EXPECT_EQ(gained(1000, 127, 128), on.left) << "the cleared channel records see the live channel's sound as new";
    EXPECT_EQ(1u << 12, on.muted);
}

// ffmpeg's MS-ADPCM encoding of a tone at 22,050 Hz and its own decoding of it.
struct AdpcmPeer {
    kesh::test::WaveFile wave;
    std::vector<int16_t> decoded;
};

AdpcmPeer adpcm_peer(const std::filesystem::path &folder, int channels) {
    const std::string wav = (folder / ("tone" + std::to_string(channels) + ".wav")).string();
    const std::string raw = (folder / ("tone" + std::to_string(channels) + ".raw")).string();
    // Different tones on the two sides would show swapped channels, and the fixed seed makes the
    // mono noise the same on each run.
    const char *source = channels == 2 ? "aevalsrc=exprs=0.8*sin(440*2*PI*t)|0.5*sin(660*2*PI*t)+0.3*sin(5000*2*PI*t):s=22050:d=0.7"
                                       : "anoisesrc=sample_rate=22050:duration=0.7:amplitude=0.6:seed=7";
    kesh::test::ProgramResult r = kesh::test::run_program(
        "/usr/bin/ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", source, "-ac", std::to_string(channels),
                            "-c:a", "adpcm_ms", wav});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    r = kesh::test::run_program("/usr/bin/ffmpeg", {"-v", "error", "-y", "-i", wav, "-f", "s16le", "-c:a", "pcm_s16le", raw});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    AdpcmPeer peer{kesh::test::read_wave_file(wav), {}};
    const Bytes pcm = kesh::test::read_file(raw);
    // Samples are little-endian pairs: 0xFF and 0xFF make 0xFFFF, which the cast turns into -1.
    // The bound i + 1 keeps a lone last byte from being read as half a sample.
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) peer.decoded.push_back(static_cast<int16_t>(pcm[i] | pcm[i + 1] << 8));
    return peer;
}

TEST_F(EffectPlayback, MsAdpcmBlocksDecodeAsFfmpegDecodesThem) {
    for (int channels : {2, 1}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        const AdpcmPeer peer = adpcm_peer(folder_.path(), channels);
        const Bytes archive = kesh::test::effect_archive({{"000001", kesh::test::effect_of_wave(peer.wave)}});
        KeshPsb psb{};
        ASSERT_EQ(0, kesh_psb_open(&psb, archive.data(), archive.size()));
        uint64_t entry = 0;
        ASSERT_EQ(0, kesh_psb_path(&psb, psb.root, "voice/000001", &entry));
        kesh::remaster::Effect e{};
        ASSERT_TRUE(kesh::remaster::read_effect(psb, entry, &e));
        EXPECT_EQ(0, e.pcm);
        EXPECT_EQ(channels, e.channels);
        EXPECT_EQ(22050, e.rate);
        std::vector<int16_t> ours;
        std::vector<int16_t> block(kesh::remaster::kBlockSamples);
        // Rounded up so that a short last block counts: a size of 2,500 with an align of 1,024
        // gives 3.
        const int64_t blocks = (e.size + e.align - 1) / e.align;
        for (int64_t b = 0; b < blocks; ++b) {
            kesh::remaster::decode_adpcm_block(e, b, block.data());
            ours.insert(ours.end(), block.begin(), block.begin() + e.block_frames * channels);
        }
        // This has to come before the resize, which would fill a result that is too short with
        // zeros.
        ASSERT_GE(ours.size(), peer.decoded.size());
        ours.resize(peer.decoded.size());  // ffmpeg leaves out the silence after a short last block
        EXPECT_EQ(peer.decoded, ours);
        kesh_psb_close(&psb);
    }
}

TEST_F(EffectPlayback, AnMsAdpcmRecordingPlaysItsDecodedSamplesAcrossBlocks) {
    const AdpcmPeer peer = adpcm_peer(folder_.path(), 1);
    EffectRecording e = kesh::test::effect_of_wave(peer.wave);
    e.format.rate = 44100;  // frame for frame, so every output frame is one decoded sample
    bank({{1, e}});
    driver_effect(0, 1);
    for (size_t i = 0; i < peer.decoded.size(); ++i) {
        ASSERT_EQ(gained(peer.decoded[i], 127, 128), effects().left) << "frame " << i;
    }
}


TEST_F(EffectPlayback, TheLogNamesEachNewSoundAndEachPlayedBlock) {
    kesh::test::ScopedEnv log("KESH_REMASTER_EFFECT_LOG", "1");
    bank({{5, constant(100, 1000)}});
    testing::internal::CaptureStderr();
    driver_effect(2, 5);
    effects();
    // Channel 2 sounds on during this second frame and isn't logged again. Sound 6 has no
    // recording, so its line lacks the ending that sound 5's has.
    driver_effect(3, 6);
    effects();
    const uint8_t other[64] = {};
    kesh_remaster_effects_data(other);
    EXPECT_EQ("[kesh-native] effect 5 of set 1 on channel 2, the Remaster's\n"
              "[kesh-native] effect 6 of set 1 on channel 3\n"
              "[kesh-native] effect from data\n",
              testing::internal::GetCapturedStderr());
}

}  // namespace
