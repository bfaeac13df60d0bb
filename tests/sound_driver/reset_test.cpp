// The data check, the reset with the registers it commits, and the driver's own boot and stop.
#include <algorithm>
#include <cstring>
#include <string>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/kernel.h"
#include "psrt/spu.h"
#include "src/audio/spu_glue.h"
#include "tests/sound_driver/driver_fixture.h"

namespace sound_driver_test {
namespace {

using kesh::test::SpuRegisterWrite;

// Going through uint32_t keeps a handle with its top bit set from being sign-extended where long
// has 64 bits, so it can be compared with what OpenEvent returns.
long tick_event() { return static_cast<long>(static_cast<uint32_t>(g_tesk_rcnt2_event)); }

TEST(TeskData, OnlyTheMagicPasses) {
    struct Case {
        const char *bytes;
        int32_t result;
    };
    // The result is the little-endian word of the four bytes minus the magic word, modulo 2^32, so
    // 0 means a match and the place of a wrong byte shows in the difference.
    const Case cases[] = {
        {"TESK", 0},
        {"TESL", 0x01000000},                      // the last byte is the word's top byte
        {"SESK", -1},                              // one below in the lowest byte
        {"\0\0\0\0", static_cast<int32_t>(0u - TeskHeader::kMagicWord)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.result, tesk_check_magic(c.bytes)) << c.bytes;
    }
}

TEST_F(Driver, ResetLeavesEveryGroupAtItsStartValue) {
    // Everything the reset sets starts out as something else.
    std::memset(g_tesk_seq_channels, 0x5A, sizeof g_tesk_seq_channels);
    std::memset(g_sfx_channels, 0x5A, sizeof g_sfx_channels);
    std::memset(&g_tesk_seq_master_state, 0x5A, sizeof g_tesk_seq_master_state);
    std::memset(&g_tesk_sfx_control, 0x5A, sizeof g_tesk_sfx_control);
    // The 0x10 stands for an update already pending: the reset must add its own bit to it and not
    // overwrite it, giving 0x90.
    g_tesk_driver_flags = {0x5A, 2, 0x10};
    g_tesk_seq_channel1 = &g_tesk_suspended_song;
    g_tesk_pending_channels = g_tesk_suspended_channels;
    g_tesk_cdvol_acc = 5;
    // Starts from type 2, so the type 4 read back further down can only come from the reset.
    SpuSetReverbModeType(2);

    // The reset runs inside the shadow bracket because the register checks at the end read the
    // fake processor, which sees the values through the commit.
    committed([] { tesk_driver_init_state(); });

    const TeskSongState &song = g_tesk_seq_master_state;
    EXPECT_EQ(&g_tesk_seq_master_state, g_tesk_seq_channel0);
    EXPECT_EQ(nullptr, g_tesk_seq_channel1);
    EXPECT_EQ(nullptr, g_tesk_pending_channels);
    EXPECT_EQ(0x7F0000, song.volume) << "song volume 127";
    EXPECT_EQ(0x3FFF000, song.reverb_depth);
    // The masks are joined by or, so the one check passes only if each of the four is zero.
    EXPECT_EQ(0u, song.masks.active_mask | song.masks.key_on_mask | song.note_on_mask | song.key_off_mask);
    EXPECT_EQ(TeskDriverFlags::kStereo, g_tesk_driver_flags.output_mode);
    EXPECT_EQ(0x10u | TeskDriverFlags::kReverbDepth, g_tesk_driver_flags.update_flags) << "bit 0x80 is added";
    // The volume sits in the upper 16 bits of the accumulator, and it is that half, 0x7FFF, which
    // the commit puts into both disc-audio registers below.
    EXPECT_EQ(0x7FFF0000, g_tesk_cdvol_acc) << "disc-audio volume 0x7FFF";
    EXPECT_EQ(0x66A80000u, g_tesk_sfx_control.tempo);
    EXPECT_EQ(0x7F00, g_tesk_xa_tracker.volume);
    for (uint32_t i = 0; i < kTeskSongChannels; ++i) {
        EXPECT_EQ(kTeskNoVoice, g_tesk_seq_channels[i].voice) << "song channel " << i;
        EXPECT_EQ(0, g_tesk_seq_channels[i].flags) << "song channel " << i;
    }
    for (uint32_t k = 0; k < kTeskSfxChannels; ++k) {
        const TeskChannelState &c = g_sfx_channels[k];
        // Effect channels own fixed voices from 12 upwards, whereas the song channels above start
        // without a voice.
        EXPECT_EQ(12 + k, c.voice) << "effect channel " << k;
        EXPECT_EQ(1, c.is_sfx_channel) << "effect channel " << k;
        EXPECT_EQ(0x7F00, c.volume_scale) << "effect channel " << k;
        EXPECT_EQ(0u, c.sfx_pitch_bend) << "effect channel " << k;
    }
    SpuReverbAttr reverb{};
    SpuGetReverbModeType(&reverb);
    EXPECT_EQ(4, reverb.mode & 0xFF) << "reverb mode type 4";

    // What the commit wrote: the volumes, and the control word with disc audio on, its reverb off and the
    // reverb's writes on.
    EXPECT_EQ(0x3FFF, spu->reg(SPU_REG_MAIN_VOL));
    EXPECT_EQ(0x3FFF, spu->reg(SPU_REG_MAIN_VOL + 2));
    EXPECT_EQ(0x7FFF, spu->reg(SPU_REG_CD_VOL));
    EXPECT_EQ(0x7FFF, spu->reg(SPU_REG_CD_VOL + 2));
    const uint16_t control = spu->reg(SPU_REG_SPUCNT);
    // Masking first leaves the other control bits out of the check, so it does not depend on them.
    EXPECT_EQ(SPUCNT_CD_AUDIO_ON, control & SPUCNT_CD_AUDIO_ON);
    EXPECT_EQ(0, control & 0x4) << "disc-audio reverb off";
    EXPECT_EQ(SPUCNT_REVERB_WRITES_ON, control & SPUCNT_REVERB_WRITES_ON) << "the commit keeps the reverb on";
}

TEST_F(Driver, StartUpCommitsTheVolumesOnceAndNoKeys) {
    // The fixture's reset already committed its volumes: log a second start-up over a library started cold.
    SpuInit();
    committed([] { tesk_driver_init_state(); });
    // Comparing the whole list of writes, and not just the last value, is what proves that the
    // volume is written once.
    EXPECT_EQ(std::vector<uint16_t>({0x3FFF}), spu->writes_to(SPU_REG_MAIN_VOL));
    EXPECT_EQ(std::vector<uint16_t>({0x7FFF}), spu->writes_to(SPU_REG_CD_VOL + 2));
    EXPECT_TRUE(spu->writes_to(SPU_REG_KEY_ON).empty());
    EXPECT_TRUE(spu->writes_to(SPU_REG_KEY_OFF).empty());
}

TEST_F(Driver, BootStartsTheTickEventAndTheStopKeysEveryVoiceOff) {
    ASSERT_EQ(0, tesk_init());
    // Taken before the stop, since the search at the end needs the handle of the event that the
    // stop closes.
    const long handle = tick_event();
    spu->clear_writes();
    EXPECT_EQ(0, tesk_shutdown());
    // The 24 voices are split 16 and 8 over the two halves, and each half is set and then cleared.
    // The compare covers the whole log, so any other write by the stop fails it.
    const std::vector<SpuRegisterWrite> keys = {{SPU_REG_KEY_OFF, 0xFFFF}, {SPU_REG_KEY_OFF, 0},
                                                {SPU_REG_KEY_OFF_HIGH, 0x00FF}, {SPU_REG_KEY_OFF_HIGH, 0}};
    EXPECT_EQ(keys, spu->writes());
    std::vector<long> free_slots;
    // Opens events until none is left to learn which slots are free, then closes them again so
    // that the table is as before.
    for (long event; (event = OpenEvent(0xF0000011, 1, 0x2000, nullptr)) != -1;) {
        free_slots.push_back(event);
    }
    for (long event : free_slots) {
        CloseEvent(event);
    }
    EXPECT_NE(free_slots.end(), std::find(free_slots.begin(), free_slots.end(), handle)) << "the stop freed its slot";
}

TEST_F(Driver, BootGivesUpWithALineWhenNoEventSlotIsFree) {
    std::vector<long> taken;
    for (long event; (event = OpenEvent(0xF0000011, 1, 0x2000, nullptr)) != -1;) {
        taken.push_back(event);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, tesk_init());
    const std::string lines = testing::internal::GetCapturedStderr();
    // The slots go back before the second boot below, which needs one of them to succeed.
    for (long event : taken) {
        CloseEvent(event);
    }
    EXPECT_EQ("[kesh-native] TESK start-up: OpenEvent of the tick event failed 16 times\n", lines);
    // The counter it had started is stopped again, so a later boot starts from scratch.
    ASSERT_EQ(0, tesk_init());
    EXPECT_EQ(0, tesk_shutdown());
}

TEST_F(Driver, StopGoesOnWithALineWhenTheEventHandleIsBad) {
    ASSERT_EQ(0, tesk_init());
    // Closes the real event while its handle is still known; once the global is overwritten,
    // nothing else here could free the slot.
    CloseEvent(tick_event());
    g_tesk_rcnt2_event = 999;  // a handle of no event slot
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, tesk_shutdown());
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_EQ("[kesh-native] TESK shutdown: DisableEvent of the tick event failed 16 times\n"
              "[kesh-native] TESK shutdown: CloseEvent of the tick event failed 16 times\n",
              lines);
    // The failed event calls make the result -1 but must not cut the stop short: the voices are
    // still keyed off.
    EXPECT_EQ(std::vector<uint16_t>({0xFFFF, 0}), spu->writes_to(SPU_REG_KEY_OFF)) << "the rest of the stop is done";
}

}  // namespace
}  // namespace sound_driver_test
