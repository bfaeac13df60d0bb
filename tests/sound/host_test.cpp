// The driver's start from a synthetic disc folder, its tick on the audio output's frames, its failed starts
// and its stop, in the whole game program with the recording double of the driver's commands.
#include <gtest/gtest.h>

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/src/main/audio/tesk_state.h"
#include "generated/units/slus_globals.h"
#include "psrt/audio.h"
#include "psrt/rcnt.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "src/audio/spu_shadow.h"
#include "src/audio/tesk_host.h"
#include "src/audio/volume.h"
#include "src/core/resident_loader.h"
#include "src/core/unit.h"
#include "tests/sound/trace.h"
#include "tests/support/overlay_image.h"
#include "tests/support/spu_adpcm.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace sound_test {
namespace {

using kesh::test::TempDir;

// The resident program's load address is taken off this to find the primer's offset within the
// image file.
constexpr uint32_t kPrimer = 0x8003D2DC;  // g_tesk_spu_zero_primer in the resident image
constexpr uint32_t kPrimerPlace = 0x1010;

// Register writes in the order they were made. No fixture step clears this, so another test that
// installs keep_write has to clear it first.
std::vector<std::pair<unsigned, uint16_t>> s_writes;
// Passes the write on after keeping it, so the sound processor still acts on a stop that is being
// watched.
void keep_write(unsigned offset, uint16_t value) {
    s_writes.emplace_back(offset, value);
    Psrt_SpuWrite(offset, value);
}

// The driver's own count of the ticks it ran since `from`.
int ticks_since(uint16_t from) { return static_cast<uint16_t>(g_tesk_irq_frame_counter - from); }

// Gives each test an empty disc folder and a virtual audio clock, under which time moves when the
// test advances a blank. The loader, clock, trace and recorder are process-wide, so they are set
// back here and don't carry over.
class SoundHost : public ::testing::Test {
protected:
    // The recorder goes in before the start, because the start itself already makes driver calls
    // that a test compares.
    void SetUp() override {
        kesh_native_resident_forget_for_test();
        Psrt_AudioSetVirtualClock(1);
        g_trace.clear();
        tesk_recording_set_recorder(trace_driver_call);
    }
    // Stops the driver first, while its recorder and writer are still in place. This runs also
    // after a test that stopped the driver or never got it started.
    void TearDown() override {
        kesh_native_tesk_shutdown();
        tesk_recording_set_recorder(nullptr);
        kesh_native_spu_shadow_set_writer_for_test(nullptr);
        Psrt_AudioSetVirtualClock(0);
        kesh_native_resident_forget_for_test();
    }
    int start() { return kesh_native_tesk_initialize(disc_.str().c_str()); }

    TempDir disc_;
};

TEST_F(SoundHost, StartLoadsTheResidentProgramAndStartsTheDriver) {
    const kesh::test::UnitImage image = kesh::test::overlay_image(kesh_unit_slus, 0, 3);
    kesh::test::SyntheticDisc(disc_.path()).resident(image);
    ASSERT_EQ(0, start());
    EXPECT_TRUE(kesh_unit_is_loaded("slus"));
    // The whole boot sequence: the primer's 64 bytes are sent, then waited for. The comparison is
    // exact, so an extra or reordered call fails too.
    const std::vector<std::string> boot = {
        call_text("tesk_spu_write", {address_of(g_tesk_spu_zero_primer), 64}),
        "tesk_spu_wait",
    };
    EXPECT_EQ(boot, g_trace);
    // The driver's reset ran in the opened shadow and was committed.
    EXPECT_EQ(&g_tesk_seq_master_state, g_tesk_seq_channel0);
    EXPECT_EQ(0x3FFF, Psrt_SpuRead(SPU_REG_MAIN_VOL));
    EXPECT_EQ(0x7FFF, Psrt_SpuRead(SPU_REG_CD_VOL + 2));
    // The mask holds two bits, so this asks for CD audio to be on and for 0x4 to be off; the other
    // control bits don't matter.
    EXPECT_EQ(SPUCNT_CD_AUDIO_ON, Psrt_SpuRead(SPU_REG_SPUCNT) & (SPUCNT_CD_AUDIO_ON | 0x4));
    EXPECT_EQ(0, std::memcmp(Psrt_SpuGetRam() + kPrimerPlace, image.image().data() + (kPrimer - image.vram()), 64))
        << "the image's primer lies in sound memory";

    // With the trace emptied, a second start that ran the boot sequence again would show up as new
    // calls.
    g_trace.clear();
    EXPECT_EQ(0, start()) << "a second start";
    EXPECT_TRUE(g_trace.empty());

    // One blank's 735 frames at 183.75 frames a tick.
    const uint16_t frames = g_tesk_irq_frame_counter;
    Psrt_AudioAdvanceVirtualBlank();
    EXPECT_EQ(4u, kesh_native_tesk_tick_count());
    EXPECT_EQ(4, ticks_since(frames));

    // Installed only now, so that s_writes holds the stop's writes and none of the start's.
    kesh_native_spu_shadow_set_writer_for_test(keep_write);
    kesh_native_tesk_shutdown();
    // The low register covers 16 voices and the high one the other 8, 24 together. Each is set and
    // then written back to 0.
    const std::vector<std::pair<unsigned, uint16_t>> key_offs = {
        {SPU_REG_KEY_OFF, 0xFFFF}, {SPU_REG_KEY_OFF, 0}, {SPU_REG_KEY_OFF_HIGH, 0x00FF}, {SPU_REG_KEY_OFF_HIGH, 0}};
    EXPECT_EQ(key_offs, s_writes) << "every voice is keyed off";
    // Time is moved on both by a blank and by the root counter; neither may reach the stopped
    // driver.
    Psrt_AudioAdvanceVirtualBlank();
    Psrt_RcntAdd(1000);
    EXPECT_EQ(4u, kesh_native_tesk_tick_count()) << "no tick after the stop";
    kesh_native_tesk_shutdown();
}

TEST_F(SoundHost, AFailedStartSaysWhyAndLeavesNothingRunning) {
    struct Case {
        const char *name;
        bool resident;
        const char *audio_driver;  // null: the harness's
        std::string err;
    };
    // The first case fails at the loader and the second gets past it to the audio output, so each
    // message names its own step.
    const Case cases[] = {
        {"no resident program", false, nullptr,
         "[kesh-native] Unable to open resident executable: " + disc_.str() + "/SLPS_033.82\n"},
        {"no audio output", true, "no-such-driver", "[kesh-native] Failed to initialize PSRT host audio output.\n"},
    };
    for (const Case &c : cases) {
        // Without this the second case could be served by a program loaded earlier, and the file's
        // absence in the first would go unnoticed. Removing a file that isn't there is no error.
        kesh_native_resident_forget_for_test();
        std::filesystem::remove(disc_.path() / "SLPS_033.82");
        if (c.resident) {
            kesh::test::SyntheticDisc(disc_.path()).resident(kesh::test::resident_image());
        }
        // The virtual clock is turned off so that the start has to open a real output. The
        // override priority makes SDL take this driver name even when the environment sets
        // another.
        if (c.audio_driver != nullptr) {
            Psrt_AudioSetVirtualClock(0);
            SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, c.audio_driver, SDL_HINT_OVERRIDE);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, start()) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find(c.err)) << c.name << ": " << err;
        // Compared as a difference, since only a change after the failed start would show a tick
        // left behind.
        const unsigned ticks = kesh_native_tesk_tick_count();
        Psrt_RcntAdd(1000);
        EXPECT_EQ(ticks, kesh_native_tesk_tick_count()) << c.name << ": the tick is not installed";
        // The audio subsystem is closed as well as the hint reset, because SDL picks its driver
        // when the subsystem is initialized.
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Psrt_AudioSetVirtualClock(1);
    }
    EXPECT_EQ(-1, kesh_native_tesk_initialize(nullptr)) << "no disc root";
    // The last case left a resident program in the folder, and the hint and clock are restored, so
    // nothing stands in the way of this start.
    EXPECT_EQ(0, start()) << "the next start tries again";
}

// The loudest of the last of `frames` frames mixed now.
int loudness_of_next(int frames) {
    // Two samples a frame, left and right interleaved.
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    Psrt_SpuPullSamples(out.data(), frames);
    int loudest = 0;
    // Skips the first half, where a volume change or the voice's attack may still be under way. Of
    // 2048 frames, the last 1024 count.
    for (size_t i = out.size() / 2; i < out.size(); ++i) {
        loudest = std::max(loudest, std::abs(static_cast<int>(out[i])));
    }
    return loudest;
}

TEST_F(SoundHost, TheStartHandsTheHostsMusicVolumeToTheSoundProcessor) {
    kesh::test::SyntheticDisc(disc_.path()).resident(kesh::test::resident_image());
    ASSERT_EQ(0, start());
    // A looping square tone on voice 1, which the mixer counts as music.
    constexpr uint32_t kTone = 0x2000;
    // The byte offset of voice 1's registers; the writes below add each register's place within
    // the voice.
    constexpr unsigned kVoice = 1 * SPU_VOICE_REG_BYTES;
    // Four ADPCM blocks of 28 samples, each holding one full period: 14 samples high, 14 low.
    std::vector<int16_t> pcm(4 * 28);
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = i % 28 < 14 ? 12000 : -12000;
    }
    // The loop flags send the voice from the fourth block back to the first. Without them the tone
    // would end after 112 samples, long before the 4096 frames pulled below.
    const kesh::test::Bytes tone = kesh::test::adpcm_encode(
        pcm, 0, {kesh::test::kAdpcmLoopStart, 0, 0, kesh::test::kAdpcmLoopEnd | kesh::test::kAdpcmLoopRepeat});
    Psrt_SpuMemWrite(kTone, tone.data(), static_cast<unsigned>(tone.size()));
    // Key-on comes last, once the voice's volume, pitch, addresses and envelope are set. Addresses
    // are in units of 8 bytes, so 0x2000 is written as 0x400.
    for (const auto &[offset, value] : std::vector<std::pair<unsigned, uint16_t>>{
             {SPU_REG_MAIN_VOL, 0x3FFF}, {SPU_REG_MAIN_VOL + 2, 0x3FFF}, {kVoice + 0, 0x3FFF}, {kVoice + 2, 0x3FFF},
             {kVoice + 4, 0x1000}, {kVoice + 6, kTone / 8}, {kVoice + 8, 0x000F}, {kVoice + 14, kTone / 8},
             {SPU_REG_KEY_ON, 1u << 1}}) {
        Psrt_SpuWrite(offset, value);
    }
    kesh_native_audio_category_set(KESH_AUDIO_MUSIC, 0, false);
    EXPECT_EQ(0, loudness_of_next(2048)) << "music at 0";
    kesh_native_audio_category_set(KESH_AUDIO_MUSIC, 100, false);
    // Also shows that the voice was sounding, so the silence before it came from the category's
    // volume.
    EXPECT_GT(loudness_of_next(2048), 1000) << "music at 100";
}

// Guards against drift over a long run. A blank averages 735.735 frames, so 60000 of them make
// 44144100, and at 183.75 frames a tick that is 240240 ticks. Dropping the fraction of each blank
// would lose 44100 frames.
TEST_F(SoundHost, SixtyThousandBlanksRunTheTick240240Times) {
    kesh::test::SyntheticDisc(disc_.path()).resident(kesh::test::resident_image());
    ASSERT_EQ(0, start());
    const uint64_t frames = Psrt_AudioPulledFrames();
    const int32_t fades = g_tesk_cdvol_tick;
    for (int blank = 0; blank < 60000; ++blank) {
        Psrt_AudioAdvanceVirtualBlank();
    }
    EXPECT_EQ(44144100u, Psrt_AudioPulledFrames() - frames);
    EXPECT_EQ(240240u, kesh_native_tesk_tick_count());
    // The fade counter keeps its low byte: 60060 passes move it on by 156 modulo 256.
    EXPECT_EQ((fades + 240240 / 4) & 0xFF, g_tesk_cdvol_tick) << "the fade pass runs on every fourth tick";
}

TEST_F(SoundHost, ABlankWaitedForInsideTheDataLockIsCaught) {
    kesh::test::SyntheticDisc(disc_.path()).resident(kesh::test::resident_image());
    ASSERT_EQ(0, start());
    // The statement runs in a child process, so the lock it takes is not held here when TearDown
    // stops the driver.
    EXPECT_DEATH(
        {
            kesh_native_tesk_data_lock();
            Psrt_AudioAdvanceVirtualBlank();
        },
        "data lock is held across a wait for a vertical blank");
}

}  // namespace
}  // namespace sound_test
