// The mixer: the plain console mix, the audio categories and their sources, muting, disc audio, the
// capture areas and the reverb's work area.

#include <algorithm>
#include <cstdlib>

#include "tests/psrt_spu/spu_fixture.h"
#include "tests/psrt_spu/frame_count.h"
#include "tests/psrt_spu/cd_audio_double.h"

namespace kesh::test {
namespace {

using SpuMixer = SpuTest;

// The last stage of the mix for a sum x, at the fixture's main volume.
int16_t final_sample(int64_t x) {
    const int32_t clamped = static_cast<int32_t>(std::clamp<int64_t>(x >> 1, -0x8000, 0x7FFF));
    return static_cast<int16_t>(std::min((0x7FFE * clamped) >> 15, 0x7FFF));
}

// A tone on voice 1 (music) and voice 3 (sound effect), both feeding the reverb.
void start_two_voices(uint16_t music_volume = kFullVolume, uint16_t effect_volume = kFullVolume) {
    SpuTest::upload_tone(0x1000, 8);
    SpuTest::program_reverb();
    for (unsigned v : {1u, 3u}) {
        const uint16_t volume = v == 1 ? music_volume : effect_volume;
        Psrt_SpuWrite(16 * v + 0, volume);
        Psrt_SpuWrite(16 * v + 2, volume / 2);
        Psrt_SpuWrite(16 * v + 4, v == 1 ? 0x1000 : 0x1800);
        Psrt_SpuWrite(16 * v + 6, 0x1000 / 8);
        Psrt_SpuWrite(16 * v + 8, kFastAdsrLow);
        Psrt_SpuWrite(16 * v + 14, 0x1000 / 8);
    }
    kesh_native_spu_set_sfx_mask(1u << 3);
    Psrt_SpuWrite(SPU_REG_REV_MODE, (1u << 1) | (1u << 3));
    Psrt_SpuWrite(SPU_REG_KEY_ON, (1u << 1) | (1u << 3));
}

// The first test to run: no category volume has been set in this process yet.
TEST_F(SpuMixer, PlainMixIsDryPlusReverbReturnAtMainVolume) {
    upload_tone(0x1000, 8);
    set_voice(1, {});
    key_on(1);
    for (int n = 0; n < 400; ++n) {
        const std::vector<int16_t> out = pull(1);
        int16_t o;
        Psrt_SpuMemRead(0x800 + ((n * 2) & 0x3FE), &o, 2);
        const int64_t dry = (2 * kFullVolume * o) >> 14;
        ASSERT_EQ(out[0], final_sample(dry)) << n;
        ASSERT_EQ(out[1], final_sample(dry)) << n;
    }

    // With equal category volumes of 100 and no sources, the categories give the same mix.
    SetUp();
    start_two_voices();
    const std::vector<int16_t> before = pull(3000);
    kesh_native_spu_set_category_volumes(100, 100);
    SetUp();
    start_two_voices();
    EXPECT_EQ(pull(3000), before);
}

TEST_F(SpuMixer, CategoryVolumes) {
    kesh_native_spu_set_category_volumes(100, 100);
    start_two_voices();
    const std::vector<int16_t> full = pull(3000);

    // Equal volumes of 50 halve the whole mix, reverb included; out-of-range volumes change nothing.
    for (auto [music, sfx] : {std::pair{50, 50}, std::pair{101, 50}, std::pair{50, -1}}) {
        kesh_native_spu_set_category_volumes(music, sfx);
        SetUp();
        start_two_voices();
        const std::vector<int16_t> half = pull(3000);
        for (size_t i = 0; i < full.size(); ++i) {
            ASSERT_NEAR(half[i], full[i] / 2, 1) << music << "/" << sfx << " sample " << i;
        }
    }

    // One category at 0 leaves the other with its own reverb instance, which sounds as the plain mix
    // of that category's voice alone.
    struct Case { int music, sfx; uint16_t music_volume, effect_volume; };
    for (const Case c : {Case{0, 100, 0, kFullVolume}, Case{100, 0, kFullVolume, 0}}) {
        kesh_native_spu_set_category_volumes(100, 100);
        SetUp();
        start_two_voices(c.music_volume, c.effect_volume);
        const std::vector<int16_t> alone = pull(3000);
        kesh_native_spu_set_category_volumes(c.music, c.sfx);
        SetUp();
        start_two_voices();
        EXPECT_EQ(pull(3000), alone) << c.music << "/" << c.sfx;
    }
}

int music_frame(int32_t frame[2]) {
    frame[0] = 1000;
    frame[1] = -3000;
    return 1;
}

TEST_F(SpuMixer, MusicSourceReplacesTheMusicVoicesButNotDiscAudio) {
    kesh_native_spu_set_category_volumes(50, 100);
    upload_tone(0x1000, 8);
    set_voice(1, {});
    key_on(1);  // a music voice, not heard while the source plays
    kesh_native_spu_set_music_source(music_frame);
    write(SPU_REG_SPUCNT, SPUCNT_UNMUTED | SPUCNT_CD_AUDIO_ON);
    write(SPU_REG_CD_VOL, 0x4000);
    write(SPU_REG_CD_VOL + 2, 0x2000);
    cd_audio_double::clear_cd_frames();
    cd_audio_double::queue_cd_frames(std::vector<int16_t>(2 * 500, 2000));
    const std::vector<int16_t> out = pull(500);
    for (int n = 0; n < 500; ++n) {
        // (music x 50 + effects x 100) / 100 plus disc audio x cd volume, also at the music's 50 percent.
        ASSERT_EQ(out[2 * n], final_sample(500 + 1000)) << n;
        ASSERT_EQ(out[2 * n + 1], final_sample(-1500 + 500)) << n;
    }
    // Past the queued disc audio the input is silent.
    EXPECT_EQ(pull(1)[0], final_sample(500));
    kesh_native_spu_set_music_source(nullptr);
}

uint32_t suppressed_voices = 0;
int suppress_only(int32_t frame[2], uint32_t *mask) {
    frame[0] = frame[1] = 0;
    *mask = suppressed_voices;
    return 0;  // inactive, yet its mask applies
}

TEST_F(SpuMixer, SuppressedVoiceIsSilentButStillModulates) {
    auto render = [this](uint16_t voice0_volume, uint32_t suppress) {
        SetUp();
        suppressed_voices = suppress;
        kesh_native_spu_set_effect_source(suppress_only);
        upload_tone(0x1000, 8);
        upload_constant_loop(0x3000, 6);
        set_voice(0, {.start = 0x3000, .repeat = 0x3000, .volume_left = voice0_volume, .volume_right = voice0_volume});
        set_voice(1, {.pitch = 0x0800});
        write(SPU_REG_CHAN_FM, 0x0002);
        write(SPU_REG_KEY_ON, 0x0003);
        return pull(600);
    };
    const std::vector<int16_t> silent_modulator = render(0, 0);
    EXPECT_EQ(render(kFullVolume, 1), silent_modulator);
    EXPECT_NE(render(kFullVolume, 0), silent_modulator);
    kesh_native_spu_set_effect_source(nullptr);
}

TEST_F(SpuMixer, MutingSilencesVoicesButNotTheReverbTailOrDiscAudio) {
    upload_tone(0x1000, 8);
    program_reverb();
    set_voice(0, {});
    write(SPU_REG_REV_MODE, 0x0001);
    key_on(0);
    pull(4000);
    write(SPU_REG_SPUCNT, SPUCNT_REVERB_WRITES_ON);  // muted
    const std::vector<int16_t> tail = pull(2000);
    EXPECT_GT(*std::max_element(tail.begin(), tail.end()), 100);
    write(SPU_REG_REV_VOL, 0);
    write(SPU_REG_REV_VOL + 2, 0);
    EXPECT_EQ(pull(500), std::vector<int16_t>(1000, 0));

    cd_audio_double::clear_cd_frames();
    cd_audio_double::queue_cd_frames({4000, -4000});
    write(SPU_REG_SPUCNT, SPUCNT_CD_AUDIO_ON);
    write(SPU_REG_CD_VOL, 0x4000);
    write(SPU_REG_CD_VOL + 2, 0x4000);
    const std::vector<int16_t> cd = pull(1);
    EXPECT_EQ(cd[0], final_sample(4000));
    EXPECT_EQ(cd[1], final_sample(-4000));
}

TEST_F(SpuMixer, CaptureHalfTogglesEvery256FramesAndFramesAdvanceTheCounters) {
    start_counting_frames();
    const uint64_t counted = frames_counted();
    for (int half = 0; half < 4; ++half) {
        EXPECT_EQ((read(SPU_REG_SPUSTAT) & SPUSTAT_CAPTURE_HALF) != 0, half % 2 == 1) << half;
        pull(255);
        EXPECT_EQ((read(SPU_REG_SPUSTAT) & SPUSTAT_CAPTURE_HALF) != 0, half % 2 == 1) << half;
        pull(1);
    }
    EXPECT_EQ(frames_counted() - counted, 4u * 256);
    pull(0);
    int16_t untouched[2] = {5, 5};
    Psrt_SpuPullSamples(untouched, -3);
    EXPECT_EQ(untouched[0], 5);
    EXPECT_EQ(frames_counted() - counted, 4u * 256);
}

TEST_F(SpuMixer, ReverbWorkAreaIsOnlyWrittenWhenEnabled) {
    upload_tone(0x1000, 8);
    program_reverb();
    const Bytes pattern = random_bytes(0x8000, 5);
    upload(0x78000, pattern);
    set_voice(0, {});
    write(SPU_REG_REV_MODE, 0x0001);
    write(SPU_REG_SPUCNT, SPUCNT_UNMUTED);  // reverb writes off
    key_on(0);
    pull(3000);
    Bytes area(0x8000);
    Psrt_SpuMemRead(0x78000, area.data(), 0x8000);
    EXPECT_EQ(area, pattern);

    // The reverb still reads what is stored there.
    write(16 * 0 + 0, 0);
    write(16 * 0 + 2, 0);
    const std::vector<int16_t> out = pull(500);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 100);

    write(SPU_REG_SPUCNT, SPUCNT_UNMUTED | SPUCNT_REVERB_WRITES_ON);
    pull(100);
    Psrt_SpuMemRead(0x78000, area.data(), 0x8000);
    EXPECT_NE(area, pattern);
}

}  // namespace
}  // namespace kesh::test
