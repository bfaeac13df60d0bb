// The mixer on an audio thread while the game side writes registers and uploads under the audio mutex, and
// the settings and the sound driver change the category volumes, the voice mask and the sources without it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "psrt/spu.h"
#include "tests/psrt_spu/frame_count.h"
#include "tests/support/spu_adpcm.h"

namespace kesh::test {
namespace {

std::recursive_mutex audio_mutex;  // stands for the audio output's mutex

int quiet_music(int32_t frame[2]) {
    frame[0] = frame[1] = 100;
    return 1;
}
int extra_effects(int32_t frame[2], uint32_t *mask) {
    frame[0] = frame[1] = 50;
    *mask = 0x1;
    return 1;
}

TEST(SpuThreads, MixingRunsAgainstGameSideWritesAndSettings) {
    Psrt_SpuInit();
    std::atomic<bool> stop{false};
    start_counting_frames();
    const uint64_t frames_before = frames_counted();

    // Like the audio output's callback, which takes the mutex once a buffer, the thread rests between
    // pulls: the mutex is not fair, and a thread that takes it again at once can keep the game side out.
    std::thread audio([&] {
        std::vector<int16_t> out(512 * 2);
        while (!stop.load()) {
            {
                std::lock_guard lock(audio_mutex);
                Psrt_SpuPullSamples(out.data(), 512);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread settings([&] {
        for (int i = 0; i < 2000; ++i) {
            kesh_native_spu_set_category_volumes(i % 101, 100 - i % 101);
            kesh_native_spu_set_sfx_mask(static_cast<uint32_t>(i) * 0x10101u);
            kesh_native_spu_set_music_source(i % 3 == 0 ? quiet_music : nullptr);
            kesh_native_spu_set_effect_source(i % 5 == 0 ? extra_effects : nullptr);
        }
    });

    std::array<int8_t, 28> nibbles;
    nibbles.fill(5);
    const Bytes block = adpcm_block(2, 0, kAdpcmLoopStart | kAdpcmLoopEnd | kAdpcmLoopRepeat, nibbles);
    for (int i = 0; i < 300; ++i) {
        std::lock_guard lock(audio_mutex);
        const unsigned v = static_cast<unsigned>(i % 24);
        Psrt_SpuMemWrite(0x2000 + 16 * v, block.data(), static_cast<unsigned>(block.size()));
        Psrt_SpuWrite(SPU_REG_SPUCNT, SPUCNT_UNMUTED);
        Psrt_SpuWrite(16 * v + 0, 0x2000);
        Psrt_SpuWrite(16 * v + 4, static_cast<uint16_t>(0x800 + 64 * i));
        Psrt_SpuWrite(16 * v + 6, static_cast<uint16_t>((0x2000 + 16 * v) / 8));
        Psrt_SpuWrite(v < 16 ? SPU_REG_KEY_ON : SPU_REG_KEY_ON_HIGH, static_cast<uint16_t>(1u << (v % 16)));
        if (i % 7 == 0) {
            Psrt_SpuWrite(SPU_REG_KEY_OFF, 0x00FF);
        }
    }
    settings.join();
    // Let the mixer run on past the last write before stopping it.
    while (frames_counted() - frames_before < 44100) {
        std::this_thread::yield();
    }
    stop = true;
    audio.join();
    kesh_native_spu_set_music_source(nullptr);
    kesh_native_spu_set_effect_source(nullptr);
    EXPECT_GE(frames_counted() - frames_before, 44100u);
}

}  // namespace
}  // namespace kesh::test
