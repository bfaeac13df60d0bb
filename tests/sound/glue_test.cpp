// The driver's data lock and events, the register shadow and its commit, the tick, and the register,
// sound-library and host calls the driver makes, over the recording double of the driver's commands.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/tesk_driver_recorder.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "src/audio/spu_glue.h"
#include "src/audio/spu_shadow.h"
#include "src/audio/tesk_host.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "tests/sound/counting_audio_lock.h"

namespace sound_test {
namespace {

using Write = std::pair<unsigned, uint16_t>;

// Every register write of a commit, in the order it was made; the tests compare it whole.
std::vector<Write> s_writes;
std::function<void()> s_tick_body;

// Logs the write and still carries it out. Without the second step Psrt_SpuRead would not see the
// commit, and the next tick would open over old values.
void write_and_keep(unsigned offset, uint16_t value) {
    s_writes.emplace_back(offset, value);
    Psrt_SpuWrite(offset, value);
}

// The body runs inside the driver's tick from its fade pass, through the stream's fade step.
void run_tick_body(const TeskRecordedCall &call) {
    if (std::strcmp(call.name, "tesk_xa_tick_fade") == 0 && s_tick_body) {
        s_tick_body();
    }
}

// The shadow is a byte array holding little-endian 16-bit registers, and offsets count bytes, so
// neighbouring registers are 2 apart.
uint16_t shadow(unsigned offset) { return kesh::le::read_u16(kesh_native_spu_registers + offset); }
void set_shadow(unsigned offset, uint16_t value) { kesh::le::write_u16(kesh_native_spu_registers + offset, value); }

// Starts each test with a reset sound processor, cleared driver state and both lock counts at 0,
// with the commit's writes going through write_and_keep.
class Glue : public ::testing::Test {
protected:
    void SetUp() override {
        Psrt_SpuInit();
        Psrt_SpuReset(0);
        g_audio_locks = 0;
        g_audio_unlocks = 0;
        g_tesk_sfx_control = {};
        g_tesk_xa_tracker = {};
        g_tesk_driver_flags = {};
        s_writes.clear();
        s_tick_body = nullptr;
        tesk_recording_set_recorder(run_tick_body);
        kesh_native_spu_shadow_set_writer_for_test(write_and_keep);
    }
    void TearDown() override {
        tesk_recording_set_recorder(nullptr);
        kesh_native_spu_shadow_set_writer_for_test(nullptr);
    }
};

// Only the first disable takes the audio mutex, and only the enable that matches it commits the
// shadow and lets the mutex go.
TEST_F(Glue, NestedDisablesMakeOneCommitAndOneHoldOfTheAudioMutex) {
    EXPECT_EQ(1, kesh_native_tesk_disable_event(0));
    EXPECT_EQ(1, kesh_native_tesk_disable_event(0));
    set_shadow(SPU_REG_MAIN_VOL, 0x1234);
    EXPECT_EQ(1, kesh_native_tesk_enable_event(0));
    EXPECT_EQ(0, Psrt_SpuRead(SPU_REG_MAIN_VOL)) << "nothing reaches the sound processor before the last enable";
    EXPECT_TRUE(s_writes.empty());
    EXPECT_EQ(1, kesh_native_tesk_enable_event(0));
    EXPECT_EQ(0x1234, Psrt_SpuRead(SPU_REG_MAIN_VOL));
    // One register changed in the shadow, so the commit writes that one and not the whole register
    // file.
    EXPECT_EQ(std::vector<Write>({{SPU_REG_MAIN_VOL, 0x1234}}), s_writes);
    EXPECT_EQ(1, g_audio_locks);
    EXPECT_EQ(1, g_audio_unlocks);

    // An enable or a release without its disable or take frees nothing.
    EXPECT_EQ(1, kesh_native_tesk_enable_event(0));
    kesh_native_tesk_data_unlock();
    EXPECT_EQ(1, g_audio_unlocks);

    // The data lock nests the same way inside a disabled event.
    kesh_native_tesk_disable_event(0);
    kesh_native_tesk_data_lock();
    kesh_native_tesk_data_unlock();
    EXPECT_TRUE(audio_mutex_held());
    kesh_native_tesk_enable_event(0);
    // One hold from the first part and one from this event; the data lock nested inside it added
    // none.
    EXPECT_EQ(2, g_audio_locks);
    EXPECT_EQ(2, g_audio_unlocks);
}

TEST_F(Glue, ATickCommitsWhatChangedInRegisterOrderAndThenTheKeysAsPulses) {
    constexpr unsigned kMainVolumeRight = SPU_REG_MAIN_VOL + 2;
    // Written to the sound processor and not to the shadow, because the tick opens by taking over
    // what the processor holds.
    Psrt_SpuWrite(kMainVolumeRight, 0x0777);
    Psrt_SpuWrite(SPU_REG_KEY_OFF, 0x0001);  // as the sound library's start leaves the key registers
    // Sets the registers out of order on purpose: reverb before main volume, key on before key
    // off. The expected list has them sorted.
    s_tick_body = [] {
        set_shadow(SPU_REG_REVERB, 0x2222);
        set_shadow(SPU_REG_KEY_ON, 0x0001);
        set_shadow(SPU_REG_KEY_OFF, 0x0001);
        set_shadow(kMainVolumeRight, 0x0555);
        set_shadow(kMainVolumeRight, 0x0777);  // back to its opening value
        set_shadow(SPU_REG_MAIN_VOL, 0x1111);
    };
    g_tesk_irq_frame_counter = 3;  // the next tick runs the fade pass
    // The tick count runs on from test to test, so only its increase is checked.
    const unsigned ticks = kesh_native_tesk_tick_count();
    tesk_tick();
    // Changed registers come first, in register order. The right main volume is absent because it
    // ended at its opening 0x0777. Key off goes out before key on, each as its bits and then 0,
    // and it is written although the processor already held 1, since keys are sent as pulses and
    // not as changes.
    const std::vector<Write> expected = {{SPU_REG_MAIN_VOL, 0x1111}, {SPU_REG_REVERB, 0x2222}, {SPU_REG_KEY_OFF, 1},
                                         {SPU_REG_KEY_OFF, 0},       {SPU_REG_KEY_ON, 1},      {SPU_REG_KEY_ON, 0}};
    EXPECT_EQ(expected, s_writes);
    EXPECT_EQ(0, shadow(SPU_REG_KEY_ON)) << "a key pulse leaves the shadow clear";
    EXPECT_EQ(0, shadow(SPU_REG_KEY_OFF));
    EXPECT_EQ(ticks + 1, kesh_native_tesk_tick_count());
    EXPECT_EQ(0, g_audio_locks) << "the tick's thread already holds the audio mutex";

    // The next tick opens over what the sound processor holds now: nothing changes, nothing is written.
    s_writes.clear();
    s_tick_body = nullptr;
    tesk_tick();
    EXPECT_TRUE(s_writes.empty());
}

TEST_F(Glue, TheDriversRegisterCallsChangeOnlyTheirBitsOfTheShadow) {
    struct Clock {
        int clock;
        uint16_t bits;
    };
    constexpr uint16_t kOtherBits = 0xC0A5;  // bits 0-7 and 14-15
    for (const Clock c : {Clock{100, 63}, Clock{17, 17}, Clock{-4, 0}}) {
        // Bits 8-13 hold the clock and start at 5, so an old value that is merely ORed over would
        // show. 17 gives 0xC0A5 | 0x1100 = 0xD1A5; 100 is held to 63 and -4 to 0.
        set_shadow(SPU_REG_SPUCNT, kOtherBits | 5 << 8);
        kesh_native_tesk_set_noise_clock(c.clock);
        EXPECT_EQ(kOtherBits | c.bits << 8, shadow(SPU_REG_SPUCNT)) << c.clock;
    }

    // A negative depth is stored as its 16-bit pattern, so -2 becomes 0xFFFE.
    kesh_native_tesk_set_reverb_depth(-2, 0x1234);
    EXPECT_EQ(0xFFFE, shadow(SPU_REG_REV_VOL));
    EXPECT_EQ(0x1234, shadow(SPU_REG_REV_VOL + 2));

    // The envelope level is read from the shadow, 12 bytes into the voice's register block;
    // nothing is written to the sound processor here.
    set_shadow(5 * SPU_VOICE_REG_BYTES + 12, 0x3A5C);
    uint16_t level = 0;
    EXPECT_EQ(0x3A5C, kesh_native_tesk_get_voice_envelope(5, &level));
    EXPECT_EQ(0x3A5C, level);
    EXPECT_EQ(0x3A5C, kesh_native_tesk_get_voice_envelope(5, nullptr));
    // Any value other than 0 would do: it shows that the output is left untouched for a voice out
    // of range.
    level = 9;
    EXPECT_EQ(0, kesh_native_tesk_get_voice_envelope(24, &level)) << "voice 24 is the driver's no voice";
    EXPECT_EQ(9, level);
}

int s_transfers = 0;
void count_transfer() { ++s_transfers; }

TEST_F(Glue, TheSoundLibraryCallsOfTheGlue) {
    // The call returns the byte address, while the register holds it in units of 8 bytes: 0x1238
    // >> 3 = 0x247.
    EXPECT_EQ(0x1238u, SpuSetIRQAddr(0x1238));
    EXPECT_EQ(0x1238 >> 3, Psrt_SpuRead(SPU_REG_IRQ_ADDR));

    SpuInit();
    s_transfers = 0;
    // Setting a callback returns the one it replaces: none after SpuInit, and count_transfer when
    // it is taken out below.
    EXPECT_EQ(nullptr, SpuSetTransferCallback(count_transfer));
    SpuSetTransferStartAddr(0x2000);
    const std::array<uint8_t, 16> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(16u, kesh_native_tesk_spu_write_complete(bytes.data(), 16));
    EXPECT_EQ(1, s_transfers) << "the transfer is complete when the write returns";
    std::array<uint8_t, 16> back{};
    // No start address is set again between the write and the read, yet the read begins at 0x2000
    // too.
    EXPECT_EQ(16u, kesh_native_tesk_spu_read_complete(back.data(), 16));
    EXPECT_EQ(bytes, back);
    EXPECT_EQ(count_transfer, SpuSetTransferCallback(nullptr));

    // A copy of the first 512 bytes of registers, two bytes each, to show that setting the reverb
    // mode writes none of them.
    std::array<uint16_t, 256> before;
    for (unsigned n = 0; n < before.size(); ++n) {
        before[n] = Psrt_SpuRead(2 * n);
    }
    SpuSetReverbModeType(0x104);
    for (unsigned n = 0; n < before.size(); ++n) {
        ASSERT_EQ(before[n], Psrt_SpuRead(2 * n)) << "the reverb mode only is remembered: register " << 2 * n;
    }
    SpuReverbAttr attributes{};
    SpuGetReverbModeType(&attributes);
    EXPECT_EQ(0x104, attributes.mode);
    // Passes if it returns: a null attribute pointer is accepted.
    SpuGetReverbModeType(nullptr);
}

// The gains come from the output mode and from entry 128 of the pan gain table, which each case
// sets directly.
TEST_F(Glue, MovieGainsFollowTheDriversOutputMode) {
    struct Case {
        uint32_t output_mode;
        int16_t centre;
        KeshMovieAudioGains gains;
    };
    // In mode 1 each channel stays on its own side at 0x3F80. In modes 2 and 3 all four paths
    // carry half of that, 0x1FC0, with the sign of the table entry. The largest entry, 0x7FFF, is
    // one short of twice 0x4000 and gives 0x3F7F, one short of twice 0x1FC0.
    const Case cases[] = {
        {1, 0x4000, {0x3F80, 0, 0, 0x3F80}},
        {2, 0x4000, {0x1FC0, 0x1FC0, 0x1FC0, 0x1FC0}},
        {3, -0x4000, {-0x1FC0, -0x1FC0, -0x1FC0, -0x1FC0}},
        {2, 0x7FFF, {0x3F7F, 0x3F7F, 0x3F7F, 0x3F7F}},
    };
    for (const Case &c : cases) {
        g_tesk_driver_flags.output_mode = c.output_mode;
        g_tesk_pan_gain_table[128] = c.centre;
        const KeshMovieAudioGains g = kesh_native_tesk_movie_audio_gains();
        EXPECT_EQ(c.gains.left_to_left, g.left_to_left) << c.output_mode << " " << c.centre;
        EXPECT_EQ(c.gains.left_to_right, g.left_to_right) << c.output_mode << " " << c.centre;
        EXPECT_EQ(c.gains.right_to_left, g.right_to_left) << c.output_mode << " " << c.centre;
        EXPECT_EQ(c.gains.right_to_right, g.right_to_right) << c.output_mode << " " << c.centre;
    }
    EXPECT_EQ(g_audio_locks, g_audio_unlocks);
    EXPECT_GT(g_audio_locks, 0) << "the driver's output mode is read under the data lock";
}

// The runaway count carries over from call to call. Calls 1 and 2 check the text, 3 to 16 that
// something is printed, and the 17th that nothing is. The test needs the count to start at 0, so
// no earlier test in the same process may cause a runaway.
TEST_F(Glue, OnlyTheFirstSixteenRunawaysPrintTheirLine) {
    // Five bytes, of which the line prints the four from the cursor on; the last one must not
    // appear.
    const uint8_t sequence[] = {0x90, 0x12, 0xFF, 0x07, 0x00};
    TeskChannelState channel{};
    channel.loop_depth = 2;
    // Four different cursors and counts, so a line that mixed up their order would not match.
    for (int i = 0; i < 4; ++i) {
        channel.loop_cursor[i] = sequence + i;
        channel.loop_count[i] = static_cast<uint16_t>(10 + i);
    }
    char line[512];
    // The expected line is formatted at run time because the addresses and the tick number differ
    // from run to run.
    std::snprintf(line, sizeof line,
                  "[kesh-native] TESK opcode step found no note: channel %p cursor %p depth 2 loops %p/%p/%p/%p counts "
                  "10/11/12/13 bytes 90 12 FF 07 (tick %u)\n",
                  static_cast<const void *>(&channel), static_cast<const void *>(sequence),
                  static_cast<const void *>(sequence), static_cast<const void *>(sequence + 1),
                  static_cast<const void *>(sequence + 2), static_cast<const void *>(sequence + 3),
                  kesh_native_tesk_tick_count());

    testing::internal::CaptureStderr();
    kesh_native_tesk_runaway(&channel, sequence, "opcode step");
    EXPECT_EQ(line, testing::internal::GetCapturedStderr());

    testing::internal::CaptureStderr();
    // With no cursor there is nothing to read, and the line shows four zero bytes in place of the
    // sequence.
    kesh_native_tesk_runaway(&channel, nullptr, "note scan");
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(" bytes 00 00 00 00 ")) << "no cursor";
    for (int call = 3; call <= 16; ++call) {
        testing::internal::CaptureStderr();
        kesh_native_tesk_runaway(&channel, sequence, "opcode step");
        EXPECT_NE("", testing::internal::GetCapturedStderr()) << "call " << call;
    }
    testing::internal::CaptureStderr();
    kesh_native_tesk_runaway(&channel, sequence, "opcode step");
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "the 17th call";
}

}  // namespace
}  // namespace sound_test
