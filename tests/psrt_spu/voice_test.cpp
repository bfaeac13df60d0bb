// Voices: key-on and key-off timing, block ends, pitch, volume, modulation, noise and the interrupt.

#include <algorithm>

#include "tests/psrt_spu/spu_fixture.h"
#include "tests/support/spu_adpcm.h"

namespace kesh::test {
namespace {

using SpuVoice = SpuTest;

bool end_flag(unsigned v) { return Psrt_SpuRegisters()->chan_on & (1u << v); }

// Frames, counted from 1 after the key-on, until `done` first holds (0 when it never does within `limit`).
template <typename Done>
int frames_until(Done done, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
        SpuTest::pull(1);
        if (done()) {
            return n;
        }
    }
    return 0;
}

TEST_F(SpuVoice, KeyOnTimingFollowsTheFrameParity) {
    // A looping one-block sample: its end flag shows when the 28th sample has been handed out, which is
    // 26 frames after the silent hold (the key-on itself decodes four samples, and the first frame after
    // the hold interpolates without stepping).
    struct Case { int frames_before; int hold; int envelope_delay; };
    for (const Case c : {Case{0, 3, 5}, Case{1, 4, 6}, Case{6, 3, 5}, Case{7, 4, 6}}) {
        SetUp();
        upload_constant_loop(0x1000, 4);
        set_voice(0, {});
        pull(c.frames_before);
        key_on(0);
        EXPECT_FALSE(end_flag(0));
        EXPECT_EQ(frames_until([] { return envelope(0) != 0; }), c.envelope_delay + 1) << c.frames_before;
        SetUp();
        upload_constant_loop(0x1000, 4);
        set_voice(0, {});
        pull(c.frames_before);
        key_on(0);
        EXPECT_EQ(frames_until([] { return end_flag(0); }), c.hold + 26) << c.frames_before;
    }
}

TEST_F(SpuVoice, KeyOffTimingFollowsTheFrameParity) {
    struct Case { int extra_frames; int release_after; };
    for (const Case c : {Case{0, 1}, Case{1, 2}}) {
        SetUp();
        upload_constant_loop(0x1000, 4);
        set_voice(0, {});
        key_on(0);
        pull(40 + c.extra_frames);  // 40 frames bring the frame count to an even value
        ASSERT_EQ(envelope(0), 0x7FFF);
        key_off(0);
        EXPECT_EQ(frames_until([] { return envelope(0) != 0x7FFF; }), c.release_after) << c.extra_frames;
        EXPECT_EQ(envelope(0), 0x3FFF);  // the linear release at its fastest rate
    }
}

TEST_F(SpuVoice, BlockEndsStopOrRepeat) {
    std::array<int8_t, 28> nibbles;
    nibbles.fill(3);
    // Ends without repeat: the voice stops once 20 of the block's samples were handed out.
    upload(0x2000, adpcm_block(2, 0, kAdpcmLoopEnd, nibbles));
    set_voice(0, {.start = 0x2000, .repeat = 0x2000});
    key_on(0);
    EXPECT_EQ(frames_until([] { return end_flag(0); }), 3 + 18);
    EXPECT_EQ(envelope(0), 0);
    pull(4);
    EXPECT_EQ(envelope(0), 0);

    // Ends with repeat: the end flag is set and the voice goes on.
    SetUp();
    upload(0x2000, adpcm_block(2, 0, kAdpcmLoopEnd | kAdpcmLoopRepeat, nibbles));
    set_voice(0, {.start = 0x2000, .repeat = 0x2000});
    key_on(0);
    EXPECT_EQ(frames_until([] { return end_flag(0); }), 3 + 26);
    pull(100);
    EXPECT_EQ(envelope(0), 0x7FFF);
}

TEST_F(SpuVoice, ARepeatAddressWrittenWhileTheVoicePlaysIsWhereItsNextLoopEndGoes) {
    std::array<int8_t, 28> up;
    std::array<int8_t, 28> down;
    up.fill(3);
    down.fill(-3);
    upload(0x2000, adpcm_block(2, 0, kAdpcmLoopEnd | kAdpcmLoopRepeat, up));
    upload(0x3000, adpcm_block(2, 0, kAdpcmLoopEnd | kAdpcmLoopRepeat, down));
    set_voice(0, {.start = 0x2000, .repeat = 0x2000});
    key_on(0);
    pull(60);
    EXPECT_GT(pull(1)[0], 0) << "looping on the first block";
    write(14, 0x3000 / 8);
    pull(60);
    EXPECT_LT(pull(1)[0], 0) << "the next loop end went to the new repeat address";
}

TEST_F(SpuVoice, PitchesAboveTheLimitPlayAtTheLimit) {
    auto render = [this](uint16_t pitch) {
        SetUp();
        upload_tone(0x1000, 8);
        set_voice(0, {.pitch = pitch});
        key_on(0);
        return pull(300);
    };
    const std::vector<int16_t> at_limit = render(0x3FFF);
    EXPECT_EQ(render(0x4000), at_limit);
    EXPECT_EQ(render(0x7FFF), at_limit);
    EXPECT_NE(render(0x3FFE), at_limit);
}

TEST_F(SpuVoice, VolumeSignAndSweepMode) {
    auto render = [this](uint16_t volume) {
        SetUp();
        upload_tone(0x1000, 8);
        set_voice(0, {.volume_left = volume, .volume_right = volume});
        key_on(0);
        return pull(200);
    };
    const std::vector<int16_t> positive = render(0x3FFF);
    const std::vector<int16_t> negative = render(0x4001);  // -0x3FFF as a 15-bit value
    ASSERT_NE(*std::max_element(positive.begin(), positive.end()), 0);
    for (size_t i = 0; i < positive.size(); ++i) {
        EXPECT_NEAR(negative[i], -positive[i], 2) << i;  // the shifts round both toward minus infinity
    }
    EXPECT_EQ(render(0x8000 | 0x3FFF), std::vector<int16_t>(400, 0));
}

TEST_F(SpuVoice, PitchModulationFollowsThePreviousVoice) {
    // Voice 1 plays the tone (its output lands in the capture area at 0x800); voice 0 is the modulator.
    auto capture_voice1 = [this](uint16_t fm_bits, int8_t modulator_nibble) {
        SetUp();
        upload_tone(0x1000, 8);
        upload_constant_loop(0x3000, modulator_nibble);
        set_voice(0, {.start = 0x3000, .repeat = 0x3000});
        set_voice(1, {.pitch = 0x0800});
        write(SPU_REG_CHAN_FM, fm_bits);
        write(SPU_REG_KEY_ON, 0x0003);
        std::vector<int16_t> captured;
        for (int n = 0; n < 300; ++n) {
            pull(1);
            int16_t v;
            Psrt_SpuMemRead(0x800 + ((n * 2) & 0x3FE), &v, 2);
            captured.push_back(v);
        }
        return captured;
    };
    const std::vector<int16_t> plain = capture_voice1(0, 6);
    // The step is scaled by (output + 0x8000) / 0x8000, so a silent modulator leaves it alone.
    EXPECT_EQ(capture_voice1(0x0002, 0), plain);
    EXPECT_NE(capture_voice1(0x0002, 6), plain);
}

TEST_F(SpuVoice, NoiseReplacesTheSamples) {
    upload_constant_loop(0x1000, 0);  // a silent sample
    set_voice(0, {});
    write(SPU_REG_NOISE_MODE, 0x0001);
    write(SPU_REG_SPUCNT, SPUCNT_UNMUTED | (3 << 8) | (15 << 10));  // the fastest noise clock
    key_on(0);
    const std::vector<int16_t> out = pull(400);
    const auto [lo, hi] = std::minmax_element(out.begin() + 100, out.end());
    EXPECT_LT(*lo, -1000);
    EXPECT_GT(*hi, 1000);
}

int irq_calls = 0;
void count_irq() { ++irq_calls; }

TEST_F(SpuVoice, ReachingTheInterruptAddressRaisesTheInstalledCallback) {
    // Two blocks: the voice plays 0x1000, then 0x1010, then repeats from 0x1000.
    std::array<int8_t, 28> nibbles;
    nibbles.fill(2);
    upload(0x1000, adpcm_block(4, 0, kAdpcmLoopStart, nibbles));
    upload(0x1010, adpcm_block(4, 0, kAdpcmLoopEnd | kAdpcmLoopRepeat, nibbles));
    set_voice(0, {});
    write(SPU_REG_IRQ_ADDR, 0x1018 / 8);  // inside the second block

    irq_calls = 0;
    key_on(0);
    pull(200);
    EXPECT_EQ(irq_calls, 0) << "no callback installed: nothing is raised";

    EXPECT_EQ(Psrt_SpuSetIrqCallback(count_irq), nullptr);
    // The second block is fetched once per 56-frame pass through the loop.
    const int first = frames_until([] { return irq_calls > 0; }, 100);
    EXPECT_GT(first, 0);
    pull(56 * 4);
    EXPECT_EQ(irq_calls, 5);

    write(SPU_REG_IRQ_ADDR, 0x2000 / 8);  // no voice reads there
    pull(200);
    EXPECT_EQ(irq_calls, 5);
    EXPECT_EQ(Psrt_SpuSetIrqCallback(nullptr), &count_irq);
}

}  // namespace
}  // namespace kesh::test
