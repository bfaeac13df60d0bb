#pragma once
// Shared set-up for the sound-processor tests: a cleared processor, voices programmed through the
// registers, and frames pulled from the mixer.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "psrt/spu.h"
#include "tests/support/bytes.h"

namespace kesh::test {

// ADSR words with the fastest attack, a sustain that climbs straight back to full level and a two-frame
// linear release: the level is 0x7FFF from the tenth frame after the envelope starts.
constexpr uint16_t kFastAdsrLow = 0x000F;
constexpr uint16_t kFastAdsrHigh = 0x0000;
constexpr uint16_t kFullVolume = 0x3FFF;

struct VoiceSetup {
    uint32_t start = 0x1000;     // byte address
    uint32_t repeat = 0x1000;    // byte address
    uint16_t pitch = 0x1000;
    uint16_t volume_left = kFullVolume;
    uint16_t volume_right = kFullVolume;
    uint16_t adsr_low = kFastAdsrLow;
    uint16_t adsr_high = kFastAdsrHigh;
};

class SpuTest : public ::testing::Test {
public:
    void SetUp() override;

    static void write(unsigned offset, uint16_t value) { Psrt_SpuWrite(offset, value); }
    static uint16_t read(unsigned offset) { return Psrt_SpuRead(offset); }
    static void upload(uint32_t address, const Bytes &bytes) {
        Psrt_SpuMemWrite(address, bytes.data(), static_cast<unsigned>(bytes.size()));
    }
    static void set_voice(unsigned v, const VoiceSetup &s);
    static void key_on(unsigned v) { write(v < 16 ? SPU_REG_KEY_ON : SPU_REG_KEY_ON_HIGH, uint16_t(1u << (v % 16))); }
    static void key_off(unsigned v) { write(v < 16 ? SPU_REG_KEY_OFF : SPU_REG_KEY_OFF_HIGH, uint16_t(1u << (v % 16))); }
    static uint16_t envelope(unsigned v) { return read(16 * v + 12); }
    // Interleaved stereo frames.
    static std::vector<int16_t> pull(int frames);
    // A looping block at `address` holding one constant sample value of 0x4000 * nibble / 8.
    static void upload_constant_loop(uint32_t address, int8_t nibble);
    // A looping sine of 28 samples a period (1,575 Hz at pitch 0x1000), `blocks` blocks at `address` (loop start on the first block, end with repeat on
    // the last).
    static void upload_tone(uint32_t address, unsigned blocks);
    // A reverb set-up with feedback, on a work area at 0x78000.
    static void program_reverb();
};

}  // namespace kesh::test
