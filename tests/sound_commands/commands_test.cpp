// The command interface: song starts and their checks, the masks of the calls, the composite pauses, the
// ring set-up, fades through the tick, and one command's register writes as one commit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/src/main/audio/tesk_commands.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_handlers.h"
#include "game/src/main/audio/tesk_registers.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "tests/sound_commands/commands_fixture.h"

namespace sound_commands_test {
namespace {

using kesh::test::SpuRegisterWrite;
using Interface = Commands;

TEST_F(Interface, ASongPlayedAgainWhileItPlaysIsIgnored) {
    // The local name hides the fixture's method, hence the explicit this.
    const void *song = this->song(7, {0, 1});
    EXPECT_EQ(7, tesk_play_song(song));
    // A copy of the whole state, compared byte by byte below, so a change to any field by the
    // second call fails the test.
    const TeskSongState before = g_tesk_seq_master_state;
    EXPECT_EQ(0, tesk_play_song(song));
    EXPECT_EQ(0, std::memcmp(&before, &g_tesk_seq_master_state, sizeof before)) << "the second call changes nothing";
    // Just the first 80 bytes are copied and the first of them is spoiled, so the call has to
    // refuse the image from its start. Both refused calls must also leave song 7 in place.
    std::vector<uint8_t> bad(static_cast<const uint8_t *>(song), static_cast<const uint8_t *>(song) + 80);
    bad[0] = 'X';
    EXPECT_EQ(-1, tesk_play_song(bad.data()));
    EXPECT_EQ(-1, tesk_play_song(nullptr));
    EXPECT_EQ(7, g_tesk_seq_master_state.song_id);
}

TEST_F(Interface, ChannelStartsForceChannelZeroAndMaskZeroMeansAll) {
    struct Case {
        int32_t mask;
        uint32_t active;
    };
    // Channel 0 is added to whatever the mask asks for: 0x6 (channels 1 and 2) gives 0x7, and 0x8
    // gives 0x9. Mask 0 gives the song's four channels, 0xF.
    for (const Case c : {Case{0, 0xF}, Case{0x6, 0x7}, Case{0x8, 0x9}}) {
        // A fresh driver for each case, so that song 3 from the case before isn't still playing
        // when it is started again.
        TearDown();
        SetUp();
        EXPECT_EQ(3, tesk_start_song_channels(song(3, {0, 1, 2, 3}), c.mask)) << c.mask;
        EXPECT_EQ(c.active, g_tesk_seq_master_state.masks.active_mask) << c.mask;
    }
}

TEST_F(Interface, PauseAndResumeTargets) {
    struct Case {
        int32_t target;
        int32_t paused_modes;
        bool stream_pitch;
    };
    // The mode flags show what is paused: 1 for the song, 2 for the effects, 3 for both. The
    // stream has no flag here and shows in its pitch writes instead. The unlisted targets 7 and -1
    // act like TESK_AUDIO_ALL.
    const Case cases[] = {{TESK_AUDIO_ALL, 3, true},  {TESK_AUDIO_SONG, 1, false}, {TESK_AUDIO_SFX, 2, false},
                          {TESK_AUDIO_XA, 0, true},   {7, 3, true},               {-1, 3, true}};
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        // Makes the driver believe a stream holds voices 4 and 5 (mask 0x30) without starting one.
        // The tracker's pitch is the value the resume has to write back.
        g_tesk_xa_tracker.voice_mask = 3 << 4;
        g_tesk_xa_tracker.first_voice = 4;
        g_tesk_xa_tracker.pitch = 0x1234;
        kesh_native_tesk_disable_event(0);
        spu_set_voice_pitch(4, 0x1234);
        spu_set_voice_pitch(5, 0x1234);
        kesh_native_tesk_enable_event(0);
        spu->clear_writes();
        tesk_pause_audio(c.target);
        EXPECT_EQ(c.paused_modes, g_tesk_driver_mode_flags) << c.target;
        // Offset 4 in a voice's register block is its pitch. A pause that reaches the stream
        // writes a single 0 there and the resume a single 0x1234; the other targets must not write
        // it at all.
        const std::vector<uint16_t> pitch = spu->writes_to(4 * SPU_VOICE_REG_BYTES + 4);
        EXPECT_EQ(c.stream_pitch ? std::vector<uint16_t>{0} : std::vector<uint16_t>{}, pitch) << c.target;
        spu->clear_writes();
        tesk_resume_audio(c.target);
        EXPECT_EQ(0, g_tesk_driver_mode_flags) << c.target;
        EXPECT_EQ(c.stream_pitch ? std::vector<uint16_t>{0x1234} : std::vector<uint16_t>{},
                  spu->writes_to(4 * SPU_VOICE_REG_BYTES + 4))
            << c.target;
    }
}

TEST_F(Interface, CallsMaskTheirValues) {
    tesk_play_sfx(0x7FF, 0x12345678, 0x1FF, 0xFF);
    // The id keeps 10 bits, the tag 24, the third value 8 and the last 7, so 0x12345678 arrives as
    // 0x345678.
    EXPECT_EQ(0x3FF, g_tesk_cmd_params[0].value);
    EXPECT_EQ(0x345678, g_tesk_cmd_params[1].value);
    EXPECT_EQ(0xFF, g_tesk_cmd_params[2].value);
    EXPECT_EQ(0x7F, g_tesk_cmd_params[3].value);
    tesk_set_mono_output(2);
    EXPECT_EQ(TeskDriverFlags::kStereo, g_tesk_driver_flags.output_mode) << "only 1 selects mono";
    tesk_set_mono_output(1);
    EXPECT_EQ(TeskDriverFlags::kMono, g_tesk_driver_flags.output_mode);
    tesk_set_master_tempo_modifier(0x80);
    EXPECT_EQ(-128 << 16, g_tesk_master_tempo_modifier_acc) << "0x80 is -128";
    tesk_set_master_volume(0x1FF);
    // 0x1FF is cut to 0xFF, which is -1 as a signed byte; the accumulator holds it shifted up by
    // 16 bits.
    EXPECT_EQ(-1 << 16, g_tesk_mastervol_acc) << "the low byte as a signed byte";
    tesk_set_master_tempo_modifier_and_volume(0x7F);
    EXPECT_EQ(0x7F << 16, g_tesk_master_tempo_modifier_acc);
    EXPECT_EQ(0x7F << 16, g_tesk_mastervol_acc);

    // The null first argument is the same in both calls, so the size decides: 0 is refused, while
    // 10000 is enough for two ring blocks.
    EXPECT_EQ(-1, tesk_start_xa_stream(nullptr, 0));
    EXPECT_EQ(0, tesk_start_xa_stream(nullptr, 10000));
    EXPECT_EQ(2u, g_tesk_xa_tracker.ring_block_count);
    EXPECT_EQ(0xFFFFFFFFu, g_tesk_xa_tracker.upload_block);
}

TEST_F(Interface, ASongVolumeFadeFromZeroToFullTakes240Ticks) {
    tesk_play_song(song(4, {0}));
    tesk_set_song_volume(0, 0);
    // The 60 steps are spread over 240 ticks, one in four, so the counter starts from a known
    // value to make the last step fall on tick 240.
    g_tesk_irq_frame_counter = 0;
    tesk_fade_song_volume(4, 60, 127);
    // The step is (127 << 16) / 60 = 8323072 / 60, rounded down to 138717.
    EXPECT_EQ(138717, g_tesk_seq_master_state.volume_step);
    tick(239);
    EXPECT_EQ(1, g_tesk_seq_master_state.volume_fade_ticks);
    tick();
    EXPECT_EQ(0, g_tesk_seq_master_state.volume_fade_ticks);
    // Because the step was rounded down, the fade ends at 8323020, 52 short of 127 << 16. The
    // driver is expected to stay there rather than jump to the exact target.
    EXPECT_EQ(60 * 138717, g_tesk_seq_master_state.volume);

    tesk_fade_song_volume(0, 0, 0);
    EXPECT_EQ(1, g_tesk_seq_master_state.volume_fade_ticks) << "ticks 0 count as 1";
    // Had the unknown id been accepted, the count would now be 10 and not the 1 left by the call
    // above.
    tesk_fade_song_volume(99, 10, 0);
    EXPECT_EQ(1, g_tesk_seq_master_state.volume_fade_ticks) << "no song has id 99";
}

TEST_F(Interface, ACommandInsideTheGamesLockCommitsWithItKeysLastAsPulses) {
    tesk_play_song(song(2, {0}));
    spu->clear_writes();
    // The test holds the lock as the game would, so the pause command's own lock nests inside it
    // and the writes wait for the outer release.
    kesh_native_tesk_disable_event(0);
    spu_set_key_on(1u << 3);
    spu_set_key_off(1u << 5);
    tesk_pause_audio(TESK_AUDIO_SONG);
    EXPECT_TRUE(spu->writes().empty()) << "the nested command does not commit";
    kesh_native_tesk_enable_event(0);
    const std::vector<SpuRegisterWrite> &w = spu->writes();
    // Guards the iterator arithmetic on the next line, which needs at least four writes.
    ASSERT_GE(w.size(), 4u);
    const std::vector<SpuRegisterWrite> keys(w.end() - 4, w.end());
    // Key-off comes before key-on although the calls were made the other way round, and each mask
    // is followed by a 0 that ends its pulse.
    EXPECT_EQ(std::vector<SpuRegisterWrite>({{SPU_REG_KEY_OFF, 1u << 5},
                                             {SPU_REG_KEY_OFF, 0},
                                             {SPU_REG_KEY_ON, 1u << 3},
                                             {SPU_REG_KEY_ON, 0}}),
              keys);
    // Offset 8 in a voice's block is the lower half of its envelope setting, here for voice 7.
    EXPECT_FALSE(spu->writes_to(7 * SPU_VOICE_REG_BYTES + 8).empty()) << "the pause's envelope writes come in the same commit";
}

}  // namespace
}  // namespace sound_commands_test
