// LFO waveforms and their bounds, the per-step effects, and the volume, pan and pitch images.
#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "game/src/main/audio/tesk_channel_effects.h"
#include "tests/sound_driver/driver_fixture.h"

namespace sound_driver_test {
namespace {

constexpr uint32_t bit(uint32_t n) { return 1u << n; }

// A few samples of the fixture's image placed at a console address of its waveform area, where no row is.
const int16_t *place_samples(uint32_t address, const std::vector<int16_t> &samples) {
    kesh::test::UnitImage &image = resident_image();
    // Turns the console address into a pointer inside the image by its distance from the image's
    // load address, so the address must lie within the image. Samples placed earlier at the same
    // address are overwritten.
    auto *at = reinterpret_cast<int16_t *>(image.data() + (address - image.vram()));
    std::copy(samples.begin(), samples.end(), at);
    return at;
}

std::vector<int16_t> walk(const int16_t *cursor, int steps) {
    std::vector<int16_t> seen;
    for (int i = 0; i < steps; ++i) {
        // The cursor is this function's own copy, so the caller's pointer stays put while the
        // sampling moves it on.
        seen.push_back(tesk_lfo_sample(&cursor, true));
    }
    return seen;
}

// Leaves 64 bytes, or 32 samples, before the end of the waveform area. Waveforms placed here must
// fit in that.
constexpr uint32_t kSpare = kesh::test::TeskResidentTables::kWaveformAreaEnd - 64;

TEST_F(Driver, WaveformsLoopAtTheirEndMarksAndNeverLeaveTheirData) {
    struct Case {
        const char *name;
        std::vector<int16_t> samples;
        std::vector<int16_t> played;
    };
    // An end mark is two zeros and an offset, counted in samples from the first zero. In the
    // second case the mark is at index 3 and the offset -3, so play returns to index 0; the single
    // 0 there is followed by 5 and is no mark. In the third, 2 + 32,767 lies outside the image, so
    // 20 is held.
    const Case cases[] = {
        {"loop to the sample before the mark", {100, 0, 0, -1}, {100, 100, 100, 100}},
        {"a 0 before anything else is a sample", {0, 5, 7, 0, 0, -3}, {0, 5, 7, 0, 5, 7}},
        {"a loop target past the image holds the last sample", {10, 20, 0, 0, 32767}, {10, 20, 20, 20}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.played, walk(place_samples(kSpare, c.samples), static_cast<int>(c.played.size()))) << c.name;
    }
    // The fixture's own waveforms, through their table: waveform 0 is 4 samples and loops to its start.
    EXPECT_EQ(std::vector<int16_t>({1000, -2000, 3000, -4000, 1000, -2000}), walk(g_tesk_lfo_waveforms[0], 6));

    // Without an end mark the cursor stops at the last sample of the resident image.
    kesh::test::UnitImage &image = resident_image();
    // The subtraction is in samples, so this points at the last two of the image, with no room for
    // a mark after them.
    auto *last = reinterpret_cast<int16_t *>(image.data() + image.image().size()) - 2;
    last[0] = 7;
    last[1] = 9;
    EXPECT_EQ(std::vector<int16_t>({7, 9, 9, 9}), walk(last, 4));
    // A waveform in a row of the unit stays in that row's object: at its end, and before its start.
    int16_t *gains = g_tesk_pan_gain_table;
    EXPECT_EQ(std::vector<int16_t>({gains[254], gains[255], gains[255]}), walk(gains + 254, 3));
    const int16_t kept[4] = {gains[0], gains[1], gains[2], gains[3]};
    // The mark is at index 1 and -5 leads to index -4, before the table starts, so the sample -4
    // is held. The table's own first entries are saved before and put back after, since other
    // checks read gains from it; EXPECT does not leave the test, so the restoring copy is reached
    // even on a mismatch.
    const int16_t leads_out[4] = {-4, 0, 0, -5};
    std::copy(std::begin(leads_out), std::end(leads_out), gains);
    EXPECT_EQ(std::vector<int16_t>({-4, -4, -4}), walk(gains, 3));
    std::copy(std::begin(kept), std::end(kept), gains);

    // A peek follows the mark without moving; no waveform at all reads 0.
    const int16_t *start = place_samples(kSpare, {5, 0, 0, -1});
    // The cursor stands on the mark itself. Its offset of -1 leads back to the 5, which is
    // returned while the cursor stays where it was.
    const int16_t *mark = start + 1;
    EXPECT_EQ(5, tesk_lfo_sample(&mark, false));
    EXPECT_EQ(start + 1, mark);
    const int16_t *none = nullptr;
    EXPECT_EQ(0, tesk_lfo_sample(&none, true));
    EXPECT_EQ(nullptr, none);
}

// A song channel at full volume and expression with a pitch to write.
TeskChannelState &song_channel(uint32_t i) {
    // Changes the driver's own channel in place and returns a reference to it. Fields not set here
    // keep what they had, so a test sets the ones it depends on.
    TeskChannelState &c = g_tesk_seq_channels[i];
    // The level 127 sits in bits 8 and up of the volume but in bits 16 and up of the expression.
    // Pan uses its high byte, here 0x80, the centre.
    c.volume = 0x7F00;
    c.expression = 0x7F0000;
    c.pan = 0x8000;
    c.pitch = 0x1000;
    c.update_flags = TeskVoiceUpdate::kVolumes | TeskVoiceUpdate::kPitch;
    return c;
}

TEST_F(Driver, PitchLfoValuesAreStoredDoubledWhenNotNegative) {
    for (const auto &[sample, stored] : {std::pair{6, 6}, std::pair{-6, -3}}) {
        TeskChannelState &c = song_channel(1);
        // No update is asked for, so a new pitch image can only come from the LFO.
        c.update_flags = 0;
        c.flags = TeskChannelState::kPitchLfoOn;
        // One step is left, so this update takes a sample at once and reloads the counter from the
        // period.
        c.pitch_lfo_restart = 1;
        c.pitch_lfo_period = 3;
        c.pitch_lfo_depth.scaled = 0x8000;  // v = sample / 2
        c.pitch_lfo_value = 0;
        c.pitch_lfo_cursor = place_samples(kSpare, {static_cast<int16_t>(sample), 0, 0, -1});
        tesk_update_sequence_channel_voice(&c);
        // Depth 0x8000 halves the sample. 6 gives 3, which is doubled back to 6 and makes the
        // pitch 0x1006; -6 gives -3, which is kept and makes it 0x0FFD.
        EXPECT_EQ(stored, c.pitch_lfo_value) << sample;
        EXPECT_EQ(3, c.pitch_lfo_restart) << "reloaded from the period";
        EXPECT_EQ(0x1000 + stored, c.spu_pitch) << sample;
    }
}

TEST_F(Driver, PanAndCentreRules) {
    const int16_t *gain = g_tesk_pan_gain_table;
    // The product is shifted as unsigned and then cut to 16 bits, so a negative product keeps its
    // low bits and gets its sign back from the cast.
    const auto scaled = [](int16_t g, int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(g * v) >> 15); };
    // Multiplication binds before the shift, and each stage rounds down: 127 * 127 >> 7 is 126,
    // then 127 * 126 >> 7 is 125. The order matters, as one combined shift could round
    // differently.
    const int32_t song_v = 127 * (0x7F * 0x7F >> 7) >> 7;  // song volume 127 of a full channel

    TeskChannelState &c = song_channel(0);
    tesk_update_sequence_channel_voice(&c);
    EXPECT_EQ(scaled(gain[128], song_v), c.spu_volume_left) << "pan 0x80 takes entry 128 on the left";
    EXPECT_EQ(scaled(gain[127], song_v), c.spu_volume_right) << "and 127 on the right";

    g_tesk_driver_flags.output_mode = TeskDriverFlags::kMono;
    c.pan = 0x0000;
    // Asks for the volume images only; the pan set to the far end must then make no difference in
    // mono.
    c.update_flags = TeskVoiceUpdate::kVolumes;
    tesk_update_sequence_channel_voice(&c);
    EXPECT_EQ(scaled(gain[128], song_v), c.spu_volume_left) << "mono: entry 128 on both sides, whatever the pan";
    EXPECT_EQ(scaled(gain[128], song_v), c.spu_volume_right);
    g_tesk_driver_flags.output_mode = TeskDriverFlags::kStereo;

    // Effects: pan 0 without bias is the centre; a system sound is centred and unscaled whatever it says.
    TeskChannelState &e = g_sfx_channels[3];
    e.volume = 0x7F00;
    e.expression = 0x7F0000;
    // The high byte is the scale, 0x40 of 0x80, so the level of 126 is halved to 63. The system
    // sound further down keeps the full 126.
    e.volume_scale = 0x4000;
    e.pan = 0;
    e.pan_bias = 0;
    e.update_flags = TeskVoiceUpdate::kVolumes;
    tesk_update_sfx_channel_voice(&e);
    const int32_t base = 0x7F * 0x7F >> 7;
    EXPECT_EQ(scaled(gain[0x80], 0x40 * base >> 7), e.spu_volume_left);
    EXPECT_EQ(scaled(gain[0x7F], 0x40 * base >> 7), e.spu_volume_right);
    e.sfx_tag = TeskChannelState::kSystemSound;
    // An off-centre pan, while the scale of 0x40 is still in place: both must be ignored once the
    // channel has the system tag.
    e.pan = 0x2000;
    e.update_flags = TeskVoiceUpdate::kVolumes;
    tesk_update_sfx_channel_voice(&e);
    EXPECT_EQ(scaled(gain[0x80], base), e.spu_volume_left);
    EXPECT_EQ(scaled(gain[0x7F], base), e.spu_volume_right);
}

TEST_F(Driver, TheMasterModifierScalesSongPitchesAndTheBendEffectPitches) {
    struct Case {
        int32_t modifier;
        uint16_t song_pitch;
    };
    // Below 0x80 the modifier raises the pitch by that many 128ths: 0x40 adds 0x800 to 0x1000.
    // From 0x80 up it multiplies by 256ths, which lowers it: 0xC0 gives 0x0C00 and 0x80 gives
    // 0x0800. Zero changes nothing.
    for (const Case m : {Case{0, 0x1000}, Case{0x40, 0x1800}, Case{0xC0, 0x0C00}, Case{0x80, 0x0800}}) {
        g_tesk_mastervol_acc = m.modifier << 16;
        TeskChannelState &c = song_channel(2);
        tesk_update_sequence_channel_voice(&c);
        EXPECT_EQ(m.song_pitch, c.spu_pitch) << m.modifier;

        TeskChannelState &e = g_sfx_channels[0];
        // The bend is cleared first while the master modifier is set, to show that effects do not
        // take it. The same factor is then given as the effect's own bend, held in bits 8 to 15.
        e.sfx_pitch_bend = 0;
        e.pitch = 0x1000;
        e.update_flags = TeskVoiceUpdate::kPitch;
        tesk_update_sfx_channel_voice(&e);
        EXPECT_EQ(0x1000, e.spu_pitch) << "the master modifier leaves effects alone: " << m.modifier;
        e.sfx_pitch_bend = static_cast<uint32_t>(m.modifier) << 8;
        e.update_flags = TeskVoiceUpdate::kPitch;
        tesk_update_sfx_channel_voice(&e);
        EXPECT_EQ(m.song_pitch, e.spu_pitch) << "an effect's own bend: " << m.modifier;
    }
}

TEST_F(Driver, ImagesFollowTheirFormulasForRandomChannelStates) {
    // The fixed seed gives the same 300 states on each run, so a failing round number can be
    // reproduced. Adding, removing or moving a random() call changes the states after it.
    std::mt19937 random(50);
    const auto gained = [](int16_t g, int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(g * v) >> 15); };
    // Mirrors the modifier rule: 0 leaves the pitch, 1 to 127 raise it, 128 to 255 scale it down.
    const auto modified = [](int32_t p, int32_t f) { return f == 0 ? p : f < 128 ? p + (f * p >> 7) : f * p >> 8; };
    for (int round = 0; round < 300; ++round) {
        const bool sfx = round % 2 == 1;
        const bool mono = random() % 4 == 0;
        g_tesk_driver_flags.output_mode = mono ? TeskDriverFlags::kMono : TeskDriverFlags::kStereo;
        g_tesk_mastervol_acc = static_cast<int32_t>(random() & 0xFF) << 16;
        g_tesk_seq_master_state.volume = static_cast<int32_t>(random() & 0x7F) << 16;
        TeskChannelState &c = sfx ? g_sfx_channels[random() % 12] : g_tesk_seq_channels[random() % 32];
        // Clears the flags, LFOs and fades of earlier rounds, so the images depend on the fields
        // set below and the globals set above.
        c = TeskChannelState{};
        c.volume = static_cast<uint16_t>(random());
        c.expression = static_cast<int32_t>(random());
        c.pan = static_cast<uint16_t>(random());
        c.pan_bias = static_cast<uint16_t>(random());
        c.volume_scale = static_cast<uint16_t>(random());
        c.pitch = static_cast<int32_t>(random() & 0x3FFF);
        c.pitch_slide_acc = static_cast<int32_t>(random() & 0x3FFFFFF);
        c.detune_pitch_delta = static_cast<int32_t>(random());
        c.sfx_pitch_bend = random();
        c.sfx_tag = random() % 3 == 0 ? TeskChannelState::kSystemSound : 0;
        c.update_flags = TeskVoiceUpdate::kVolumes | TeskVoiceUpdate::kPitch;

        // The upper half of the expression is signed, so the level can be negative and the sign
        // carries through to the volumes.
        const int32_t base = static_cast<int16_t>(c.expression >> 16) * (c.volume >> 8) >> 7;
        const bool system = sfx && c.sfx_tag != 0;
        // These starting values are the system sound's: unscaled level, centred pan, no pitch
        // modifier. The two branches replace them for songs and ordinary effects.
        int32_t v = base;
        uint32_t p = 0x80;
        int32_t factor = 0;
        if (!sfx) {
            v = ((g_tesk_seq_master_state.volume >> 16) & 0x7F) * base >> 7;
            p = c.pan >> 8;
            factor = (g_tesk_mastervol_acc >> 16) & 0xFF;
        } else if (!system) {
            v = static_cast<int8_t>(c.volume_scale >> 8) * base >> 7;
            // Bias and pan are added before the high byte is taken, so a carry from the low bytes
            // counts and one out of the top is dropped. The flip of bit 7 makes a sum of 0 the
            // centre.
            p = (((c.pan_bias + c.pan) >> 8) & 0xFF) ^ 0x80;
            factor = static_cast<int32_t>((c.sfx_pitch_bend >> 8) & 0xFF);
        }
        const int16_t left = gained(g_tesk_pan_gain_table[mono ? 128 : p], v);
        const int16_t right = gained(g_tesk_pan_gain_table[mono ? 128 : p ^ 0xFF], v);
        // The modifier covers the pitch and its slide but not the detune, which is added
        // afterwards as a signed 16-bit value. The result is cut to 14 bits, so it wraps and is
        // not held at a limit: 0x4001 becomes 1.
        const auto pitch = static_cast<uint16_t>(
            (modified((c.pitch_slide_acc >> 16) + c.pitch, factor) + static_cast<int16_t>(c.detune_pitch_delta)) & 0x3FFF);

        sfx ? tesk_update_sfx_channel_voice(&c) : tesk_update_sequence_channel_voice(&c);
        ASSERT_EQ(left, c.spu_volume_left) << "round " << round;
        ASSERT_EQ(right, c.spu_volume_right) << "round " << round;
        ASSERT_EQ(pitch, c.spu_pitch) << "round " << round;
    }
}

TEST_F(Driver, AChannelFollowsTheOneBeforeItButTheFirstFollowsNothing) {
    TeskChannelState &first = song_channel(0);
    first.flags = TeskChannelState::kPitchFollowsPrevious | TeskChannelState::kVolumeFollowsPrevious;
    // Asks for pitch alone, so a volume bit appearing afterwards would have to come from the
    // follow flag.
    first.update_flags = TeskVoiceUpdate::kPitch;
    tesk_update_sequence_channel_voice(&first);
    EXPECT_EQ(0x1000, first.spu_pitch) << "its own pitch";
    EXPECT_EQ(TeskVoiceUpdate::kPitch, first.update_flags) << "no volume rewrite asked";

    TeskChannelState &second = song_channel(1);
    second.flags = TeskChannelState::kPitchFollowsPrevious;
    // Nothing is asked for here either; the follow flag itself must raise the pitch bit. The
    // update relies on channel 0 having been updated just before, as it reads that channel's image
    // of 0x1000 and adds the slide's whole part, 2.
    second.update_flags = 0;
    second.pitch_slide_acc = 0x20000;
    tesk_update_sequence_channel_voice(&second);
    EXPECT_EQ(0x1002, second.spu_pitch) << "the channel before's pitch image plus its own slide";
    EXPECT_EQ(TeskVoiceUpdate::kPitch, second.update_flags);

    TeskChannelState &effect = g_sfx_channels[1];
    // The image is set by hand, which shows that the effect copies the finished pitch of the
    // effect channel before it, not that of a song channel.
    g_sfx_channels[0].spu_pitch = 0x0300;
    effect.flags = TeskChannelState::kPitchFollowsPrevious;
    tesk_update_sfx_channel_voice(&effect);
    EXPECT_EQ(0x0300, effect.spu_pitch);
}

TEST_F(Driver, PerStepEffectsFlagWhatTheirChangesReach) {
    struct Case {
        const char *name;
        void (*set_up)(TeskChannelState &);
        int32_t is_sfx;
        int32_t update_flags;
    };
    // A fade asks for an update only when the part used for the image changes. 0x4000 + 0x40 keeps
    // the high byte 0x40, while 0x40F0 + 0x20 = 0x4110 moves it to 0x41. Likewise a slide from
    // 0xFFFF to 0x10000 changes the whole part, and one of 0x100 does not.
    const Case cases[] = {
        {"volume fade within bits 0-7", [](TeskChannelState &c) { c.volume = 0x4000; c.volume_step = 0x40; c.volume_fade_ticks = 2; }, 0, 0},
        {"volume fade across bit 8", [](TeskChannelState &c) { c.volume = 0x40F0; c.volume_step = 0x20; c.volume_fade_ticks = 2; }, 0, 3},
        {"effects have no volume fade", [](TeskChannelState &c) { c.volume = 0x40F0; c.volume_step = 0x20; c.volume_fade_ticks = 2; }, 1, 0},
        {"expression fade across bit 21", [](TeskChannelState &c) { c.expression = 0x1FFFFF; c.expression_step = 1; c.expression_fade_ticks = 1; }, 1, 3},
        {"pan fade across bit 8", [](TeskChannelState &c) { c.pan = 0x80FF; c.pan_step = 1; c.pan_fade_ticks = 1; }, 0, 3},
        {"pitch slide across bit 16", [](TeskChannelState &c) { c.pitch_slide_acc = 0xFFFF; c.pitch_slide_step = 1; c.pitch_slide_ticks = 1; }, 0, 0x10},
        {"pitch slide within the fraction", [](TeskChannelState &c) { c.pitch_slide_step = 0x100; c.pitch_slide_ticks = 1; }, 0, 0},
    };
    for (const Case &c : cases) {
        TeskChannelState channel{};
        c.set_up(channel);
        tesk_tick_channel_effects(&channel, bit(3), c.is_sfx);
        EXPECT_EQ(c.update_flags, channel.update_flags) << c.name;
    }

    // Noise and pitch modulation toggle the channel's bit when their timers run out.
    TeskChannelState channel{};
    // The timers differ so that the toggles can be told apart: pitch modulation runs out on the
    // first tick, noise on the second.
    channel.noise_toggle_ticks = 2;
    channel.pitch_mod_toggle_ticks = 1;
    tesk_tick_channel_effects(&channel, bit(3), 0);
    EXPECT_EQ(0u, g_tesk_seq_master_state.noise_mask);
    EXPECT_EQ(bit(3), g_tesk_seq_master_state.pitch_mod_mask);
    tesk_tick_channel_effects(&channel, bit(3), 0);
    EXPECT_EQ(bit(3), g_tesk_seq_master_state.noise_mask);
    EXPECT_EQ(0x190u, g_tesk_driver_flags.update_flags) << "the reset's 0x80, noise 0x110";
    // With the last argument 1, the bit goes to the effects' noise mask instead of the song's.
    TeskChannelState effect{};
    effect.noise_toggle_ticks = 1;
    tesk_tick_channel_effects(&effect, bit(13), 1);
    EXPECT_EQ(bit(13), g_tesk_sfx_control.noise_mask);
}

}  // namespace
}  // namespace sound_driver_test
