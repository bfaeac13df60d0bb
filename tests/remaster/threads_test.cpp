// The remaster's two loader threads and its two sources at once: a thread of the test stands for the audio
// thread (it scripts the driver's state, as the driver runs there, and calls both sources frame after frame
// as fast as it can), while the main thread delivers effect files, plays data blocks, stops effects and
// flips the switches. Under the ThreadSanitizer build nothing may be reported.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "src/remaster/effect_recordings.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remastered_sound.h"
#include "tests/remaster/sound_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/remaster_sound_files.h"
#include "tests/support/time_limits.h"

namespace {

using kesh::test::Bytes;

// The loaders outlive the test and may still be reading below the remaster folder, so it stays found.
class RemasterThreads : public sound_test::RemasterSound {
protected:
    void TearDown() override {}
};

TEST_F(RemasterThreads, LoadersAndSourcesRunTogether) {
    for (const char *code : {"000", "001"}) {
        kesh::test::MusicRecording song;
        song.format.rate = 22050;
        song.data = kesh::test::stereo_samples(22050, [](uint64_t i, int) {
            return static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.1));
        });
        song.loop = {{0, 22050}};
        remaster_file(std::string("sound/music") + code + ".psb", kesh::test::music_archive(song));
    }
    const kesh::test::EffectRecording tone = kesh::test::pcm_effect(std::vector<int16_t>(3000, 4000));
    remaster_file("sound/save00.psb", kesh::test::effect_archive({{"000001", tone}}));
    remaster_file("sound/save01.psb", kesh::test::effect_archive({{"010001", tone}}));
    remaster_file("sound/effect_y2.psb", kesh::test::effect_archive({{"360012", tone}}));
    kesh::test::ByteWriter block;
    block.text("TESK").u32le(1).u32le(0x40).fill(36, 0x21);
    std::vector<uint8_t> buffer;
    const uint8_t *spell = place_data_block(buffer, block.data());
    const size_t spell_size = block.size();
    const uint32_t block_id = data_block_id(spell);

    kesh_remaster_music_start();
    kesh_remaster_effects_start();

    std::atomic<bool> done{false};
    bool heard_songs[2] = {false, false};
    bool heard_block = false;
    std::thread audio([&] {
        const auto deadline = std::chrono::steady_clock::now() + kesh::test::scaled(std::chrono::seconds(60));
        for (uint64_t frame = 0; !done.load(); ++frame) {
            // Songs 1 and 2 take turns every 20,000 frames; channel 0 replays sound 1, channel 1 the block.
            const int song = 1 + static_cast<int>(frame / 20000 % 2);
            driver_song(song);
            if (frame % 5000 == 0) {
                driver_effect(0, 1, -static_cast<int>(frame / 5000));
                driver_effect(1, block_id, -static_cast<int>(frame / 5000), 127, 128, 13);
            }
            sound_test::Frame m = music();
            sound_test::Frame e = effects();
            heard_songs[song - 1] = heard_songs[song - 1] || m.left != 0;
            heard_block = heard_block || (e.muted & (1u << 13)) != 0;
            if ((heard_songs[0] && heard_songs[1] && heard_block && frame > 200000) ||
                std::chrono::steady_clock::now() > deadline) {
                done.store(true);
            }
        }
    });
    for (int round = 0; !done.load(); ++round) {
        kesh_remaster_effects_file("ESK/EFFECT/VV124.STV", spell, spell_size);
        kesh_remaster_effects_file(round % 2 == 0 ? "SOUND/EFFECT.SET" : "SND_HERO/EFFECT00.DAT", spell, spell_size);
        kesh_remaster_effects_data(spell);
        if (round % 7 == 0) kesh_remaster_effects_stopped();
        if (round % 1000 == 999) kesh_native_remaster_set_effects(round % 2000 == 999 ? 0 : 1);
        std::this_thread::yield();
    }
    audio.join();
    kesh_native_remaster_set_effects(1);
    EXPECT_TRUE(heard_songs[0]);
    EXPECT_TRUE(heard_songs[1]);
    EXPECT_TRUE(heard_block);
}

}  // namespace
