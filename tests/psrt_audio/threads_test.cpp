// The device callback on SDL's audio thread against the game side: register writes, key-ons and uploads
// through the sound library under the audio mutex, frame-count reads, and pauses from another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "psrt/audio.h"
#include "psrt/libspu.h"
#include "tests/support/spu_adpcm.h"
#include "tests/support/time_limits.h"

namespace kesh::test {
namespace {

TEST(AudioOutputThreads, TheCallbackRunsAgainstLockedGameSideWrites) {
    Psrt_SpuInit();
    SpuInit();
    ASSERT_EQ(Psrt_AudioInit(), 0);

    std::atomic<bool> stop{false};
    std::thread lifecycle([&] {
        // The lifecycle watch pauses and resumes from a thread of its own.
        while (!stop.load()) {
            Psrt_AudioPause();
            Psrt_AudioUnpause();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    std::array<int8_t, 28> nibbles;
    nibbles.fill(4);
    const Bytes block = adpcm_block(2, 1, kAdpcmLoopStart | kAdpcmLoopEnd | kAdpcmLoopRepeat, nibbles);
    const uint64_t start = Psrt_AudioPulledFrames();
    for (int i = 0; i < 400; ++i) {
        const unsigned v = static_cast<unsigned>(i) % SPU_VOICE_COUNT;
        Psrt_AudioLock();
        SpuSetTransferStartAddr(0x2000 + 16 * v);
        SpuWrite(block.data(), static_cast<uint32_t>(block.size()));
        SpuSetReverb(i % 2 == 0 ? SPU_ON : SPU_OFF);
        Psrt_SpuWrite(SPU_REG_MAIN_VOL, 0x3FFF);
        Psrt_SpuWrite(16 * v + 0, 0x2000);
        Psrt_SpuWrite(16 * v + 4, static_cast<uint16_t>(0x800 + 16 * i));
        Psrt_SpuWrite(16 * v + 6, static_cast<uint16_t>((0x2000 + 16 * v) / 8));
        Psrt_SpuWrite(v < 16 ? SPU_REG_KEY_ON : SPU_REG_KEY_ON_HIGH, static_cast<uint16_t>(1u << (v % 16)));
        Psrt_AudioUnlock();
        if (i % 50 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    stop = true;
    lifecycle.join();
    Psrt_AudioUnpause();
    // The device goes on mixing past the last write before the output goes.
    const auto deadline = std::chrono::steady_clock::now() + kesh::test::scaled(std::chrono::seconds(30));
    while (Psrt_AudioPulledFrames() - start < 8192 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(Psrt_AudioPulledFrames() - start, 8192u);
    Psrt_AudioDestroy();
    SpuQuit();
}

}  // namespace
}  // namespace kesh::test
