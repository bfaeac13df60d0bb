// The command handlers: songs suspended, resumed elsewhere, paused, switched and stopped; effects placed on
// their channels, freed by age, paused around system sounds; the program table's and the effect list's
// bounds; stopping by channel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/src/main/audio/tesk_commands.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_handlers.h"
#include "src/core/arena.h"
#include "tests/sound_commands/commands_fixture.h"
#include "tests/support/tesk_effects.h"

namespace sound_commands_test {
namespace {

using kesh::test::TeskEffectBank;
using kesh::test::TeskEffectList;
using kesh::test::TeskEffectProgram;

// Program with one sequence, which takes one effect channel; kPair has two and takes two
// neighbouring channels.
constexpr unsigned kSingle = 1;
constexpr unsigned kPair = 2;

class Handlers : public Commands {
protected:
    void SetUp() override {
        Commands::SetUp();
        TeskEffectBank bank;
        bank.programs[kSingle] = {held_effect(), std::nullopt};
        bank.programs[kPair] = {held_effect(), held_effect()};
        // Fills the table up to its last id, 383, so that the bounds test has a playable program
        // right at the edge.
        for (unsigned n = 300; n < 384; ++n) {
            bank.programs[n] = {held_effect(), std::nullopt};
        }
        // The bank goes through keep because the local object is gone when SetUp returns, while
        // the driver still plays from the bytes.
        ASSERT_EQ(0, tesk_register_bank(keep(bank.bytes())));
    }
    // Effect channel k is bit 12 + k of this mask, so the twelve channels together are 0xFFF000.
    static uint32_t active() { return g_tesk_sfx_control.active_mask; }
};

TEST_F(Handlers, APlayOfTheSuspendedSongsIdResumesItWhereverItsDataLies) {
    const auto *first = static_cast<const uint8_t *>(song(5, {0, 2}));
    // The image's length comes from its own header, as song returns just a pointer.
    const size_t size = reinterpret_cast<const TeskHeader *>(first)->length;
    tesk_play_song(first);
    tick(9);
    tesk_suspend_song();
    // Copied before the resume, which uses up the suspended state.
    const TeskChannelState snapshot = g_tesk_suspended_channels[2];
    tesk_play_song(song(6, {1}));
    EXPECT_EQ(6, g_tesk_seq_master_state.song_id);
    // The same bytes at another address, so the resume must match the song by its id and not by
    // its pointer.
    const uint8_t *moved = keep(std::vector<uint8_t>(first, first + size));
    EXPECT_EQ(5, tesk_play_song(moved));
    const TeskChannelState &c = g_tesk_seq_channels[2];
    EXPECT_EQ(5, g_tesk_seq_master_state.song_id);
    EXPECT_EQ(bit(0) | bit(2), g_tesk_seq_master_state.masks.active_mask);
    // The cursor must keep its offset into the image: its distance from the old start, added to
    // the new start.
    EXPECT_EQ(snapshot.seq_cursor - first + moved, c.seq_cursor) << "the cursor moved with the data";
    EXPECT_EQ(snapshot.note_ticks + 2, c.note_ticks);
    EXPECT_EQ(0, g_tesk_suspended_song.song_id) << "a snapshot resumes once";
    // Channel 1 belonged to song 6 and isn't part of song 5, so the resume has to put it back on
    // the silent sequence.
    EXPECT_EQ(g_tesk_silent_sequence, g_tesk_seq_channels[1].seq_cursor);
}

TEST_F(Handlers, ASongStartedWhilePausedWaitsForTheResumeAndStartsFromItsBeginning) {
    tesk_pause_audio(TESK_AUDIO_SONG);
    const auto *data = static_cast<const uint8_t *>(song(8, {0, 3}));
    tesk_play_song(data);
    EXPECT_EQ(0u, g_tesk_seq_master_state.masks.active_mask);
    // While the song is paused its channels wait in the parked mask, and the active mask stays
    // empty until the resume moves them over.
    EXPECT_EQ(static_cast<int32_t>(bit(0) | bit(3)), g_tesk_seq_master_state.parked_mask);
    const uint8_t *start = g_tesk_seq_channels[3].seq_cursor;
    tick(20);
    EXPECT_EQ(start, g_tesk_seq_channels[3].seq_cursor) << "nothing ran";
    tesk_resume_audio(TESK_AUDIO_SONG);
    EXPECT_EQ(bit(0) | bit(3), g_tesk_seq_master_state.masks.active_mask);
    // No tick runs between the resume and this check, so the count is what the start and the
    // resume themselves leave.
    EXPECT_EQ(4, g_tesk_seq_channels[3].note_ticks);
}

TEST_F(Handlers, StopWithKeyZeroLeavesTheSecondSongAndStopAllStopsBoth) {
    tesk_play_song(song(11, {0}));
    EXPECT_EQ(12, tesk_switch_song(song(12, {1}), 100));
    // The second song lives in the suspended song's state. This is an ASSERT because the next
    // lines read through the pointer.
    ASSERT_EQ(&g_tesk_suspended_song, g_tesk_seq_channel1);
    EXPECT_EQ(11, g_tesk_seq_channel1->song_id);
    EXPECT_EQ(100 << 16, g_tesk_seq_master_state.volume);
    tesk_stop_song(0);
    EXPECT_EQ(0, g_tesk_seq_master_state.song_id);
    EXPECT_EQ(11, g_tesk_seq_channel1->song_id);
    EXPECT_EQ(0xFFFFFFFFu, g_tesk_seq_master_state.key_off_mask);
    // Puts a song in the first place again, so that the stop below has both 13 and 11 to end.
    tesk_play_song(song(13, {2}));
    tesk_stop_all_songs();
    EXPECT_EQ(0, g_tesk_seq_master_state.song_id);
    EXPECT_EQ(0, g_tesk_suspended_song.song_id);
}

TEST_F(Handlers, EffectsTakeTheHighestFreeChannelsAndFreeTheOldestUntaggedOnes) {
    tesk_play_sfx(kPair, 0, 0x80, 0x7F);
    EXPECT_EQ(sfx_bit(10) | sfx_bit(11), active()) << "a pair lands on 10 and 11";
    EXPECT_EQ(0x10000, g_sfx_channels[11].flags & 0x10000);
    // The singles go downwards from the pair: these four take channels 9 to 6, and the six started
    // after the ticks take 5 to 0.
    for (int i = 0; i < 4; ++i) {
        tesk_play_sfx(kSingle, 0, 0x80, 0x7F);
    }
    // Sets the two groups apart in age. When the last effect is played, the first group is 9 ticks
    // old and the second 3.
    tick(6);
    for (int i = 0; i < 6; ++i) {
        tesk_play_sfx(kSingle, 0, 0x80, 0x7F);
    }
    EXPECT_EQ(0xFFF000u, active());
    tick(3);
    tesk_play_sfx(kSingle, 0, 0x80, 0x7F);
    // The six oldest (the pair and channels 6 to 9) made room; the new effect takes channel 11.
    EXPECT_EQ(0x03F000u | sfx_bit(11), active());

    TearDown();
    SetUp();
    // Each effect gets a tag bit of its own, so the tags still playing add up to 0xFFF at the end.
    for (int i = 0; i < 12; ++i) {
        tesk_play_sfx(kSingle, 1 << i, 0x80, 0x7F);
    }
    tick(5);
    tesk_play_sfx(kSingle, 1 << 20, 0x80, 0x7F);
    EXPECT_EQ(0xFFF000u, active());
    EXPECT_EQ(0, tesk_is_sfx_playing(1 << 20)) << "every channel tagged: the new effect is dropped";
    EXPECT_EQ(0xFFF, tesk_get_active_sfx_tags());
}

TEST_F(Handlers, PausedEffectsKeepSystemSoundsPlaying) {
    tesk_play_sfx(kSingle, 0x10, 0x80, 0x7F);
    tesk_play_sound(kSingle);
    tesk_pause_audio(TESK_AUDIO_SFX);
    EXPECT_EQ(sfx_bit(10), active()) << "the system sound plays on";
    EXPECT_EQ(sfx_bit(11), g_tesk_sfx_control.paused_mask);
    // Takes channel 9, the highest free one, since the paused effect still holds 11 and the system
    // sound 10. It goes straight into the paused mask.
    tesk_play_sfx(kSingle, 0x20, 0x80, 0x7F);
    EXPECT_EQ(sfx_bit(10), active()) << "an effect started during the pause waits";
    EXPECT_EQ(sfx_bit(11) | sfx_bit(9), g_tesk_sfx_control.paused_mask);
    tesk_play_sound(kSingle);
    EXPECT_EQ(sfx_bit(10), active()) << "a system sound replaces the one on its tag and plays";
    tesk_resume_audio(TESK_AUDIO_SFX);
    EXPECT_EQ(sfx_bit(9) | sfx_bit(10) | sfx_bit(11), active());
}

TEST_F(Handlers, IdsPastTheProgramTableAndListEntriesPastTheListPlayNothing) {
    // 383 is the last id of the table and the one here that plays. 0x7FF is cut to 0x3FF by the
    // call's mask, which is still past the end.
    for (int32_t id : {383, 384, 400, 0x3FF, 0x7FF}) {
        TearDown();
        SetUp();
        tesk_play_sfx(id, 0, 0x80, 0x7F);
        EXPECT_EQ(id == 383 ? sfx_bit(11) : 0u, active()) << id;
    }

    struct Case {
        const char *name;
        int32_t declared;
        uint32_t active;  // at least these play
    };
    const Case cases[] = {
        {"all entries", 2, sfx_bit(11) | sfx_bit(10)},
        {"no entries", 0, 0},
        {"a negative count", -3, 0},
        {"a count past the list, whose offsets run into its own bytes", 50000, sfx_bit(11) | sfx_bit(10)},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        TeskEffectList list;
        list.entries = {{held_effect(), std::nullopt}, {held_effect(), std::nullopt}};
        // The declared count is set apart from the two entries really present, so a case can claim
        // fewer or more than there are.
        list.declared_entries = c.declared;
        const std::vector<uint8_t> bytes = list.bytes();
        // At the end of main memory, where the driver knows the list ends.
        uint8_t *at = kesh_native_ram + sizeof kesh_native_ram - bytes.size();
        std::memcpy(at, bytes.data(), bytes.size());
        EXPECT_EQ(0u, tesk_play_sfx_from_buffer(at, 0, 0x80, 0x7F)) << c.name;
        // When entries are expected, the other bits are masked out, because the overlong count may
        // start further channels. When none are expected, the mask is all ones and a single active
        // channel fails.
        EXPECT_EQ(c.active, active() & (c.active != 0 ? c.active : ~0u)) << c.name;
        // The RAM is a global array that outlives the fixture, so the list is cleared before the
        // next case or test. No tick runs in between that could play from the cleared bytes.
        std::memset(at, 0, bytes.size());
    }
}

TEST_F(Handlers, StoppingByChannelStopsItsEffectAndTheOneAbove) {
    for (int i = 0; i < 3; ++i) {
        tesk_play_sfx(300 + i, 0, 0x80, 0x7F);  // channels 11, 10, 9
    }
    tesk_send_command(0);  // the ignore command changes nothing
    g_tesk_cmd_params[0].value = 11;
    // With the top bit set in the second value, the first is taken as a channel and not as an id:
    // the ids playing here are 300 to 302, yet 11 stops the effect on channel 11.
    g_tesk_cmd_params[1].value = static_cast<int32_t>(0x80000000);
    tesk_send_command(TESK_CMD_STOP_SFX);
    EXPECT_EQ(sfx_bit(9) | sfx_bit(10), active()) << "channel 11 has none above it";
    // The second value still holds the top bit from the command before. Channel 9 takes channel 10
    // with it, so nothing is left.
    g_tesk_cmd_params[0].value = 9;
    tesk_send_command(TESK_CMD_STOP_SFX);
    EXPECT_EQ(0u, active());
}

}  // namespace
}  // namespace sound_commands_test
