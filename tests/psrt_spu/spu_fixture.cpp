/*
 * Puts the process-wide sound processor into a known state and fills it with sounds whose output a
 * test can predict. A test uploads samples, programs a voice over them, keys it on and then pulls
 * frames, which is what moves the processor forward. SetUp may be called again in the middle of a
 * test to compare two runs from the same start.
 */
#include "tests/psrt_spu/spu_fixture.h"

#include <cmath>
#include <cstring>

#include "tests/support/spu_adpcm.h"

namespace kesh::test {

void SpuTest::SetUp() {
    Psrt_SpuInit();
    Psrt_SpuReset(0);
    // Clears the register block directly in memory, so the register writes below have to come
    // after it or they would be lost.
    std::memset(Psrt_SpuRegisters(), 0, sizeof(SPU_RXX));
    Psrt_SpuSetIrqCallback(nullptr);
    kesh_native_spu_set_music_source(nullptr);
    kesh_native_spu_set_effect_source(nullptr);
    kesh_native_spu_set_sfx_mask(0);
    // Reverb writes stay off until a test sets up a work area: at address 0 they would run over the samples.
    write(SPU_REG_SPUCNT, SPUCNT_UNMUTED);
    write(SPU_REG_MAIN_VOL, kFullVolume);
    write(SPU_REG_MAIN_VOL + 2, kFullVolume);
}

void SpuTest::set_voice(unsigned v, const VoiceSetup &s) {
    const unsigned base = 16 * v;
    write(base + 0, s.volume_left);
    write(base + 2, s.volume_right);
    write(base + 4, s.pitch);
    // Address registers count in units of 8 bytes: 0x1000 is stored as 0x200.
    write(base + 6, static_cast<uint16_t>(s.start / 8));
    write(base + 8, s.adsr_low);
    write(base + 10, s.adsr_high);
    // Offset 12 is passed over because it holds the current envelope level, which envelope()
    // reads.
    write(base + 14, static_cast<uint16_t>(s.repeat / 8));
}

std::vector<int16_t> SpuTest::pull(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    Psrt_SpuPullSamples(out.data(), frames);
    return out;
}

void SpuTest::upload_constant_loop(uint32_t address, int8_t nibble) {
    std::array<int8_t, 28> nibbles;
    nibbles.fill(nibble);
    upload(address, adpcm_block(1, 0, kAdpcmLoopStart | kAdpcmLoopRepeat | kAdpcmLoopEnd, nibbles));
}

void SpuTest::upload_tone(uint32_t address, unsigned blocks) {
    std::vector<int16_t> pcm(blocks * 28);
    // A period is as long as a block, so every loop ends on a whole period and joins its start
    // without a step.
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 28.0)));
    }
    std::vector<uint8_t> flags(blocks, 0);
    // Needs at least one block; with exactly one, the start and end flags share it.
    flags.front() |= kAdpcmLoopStart;
    flags.back() |= kAdpcmLoopEnd | kAdpcmLoopRepeat;
    upload(address, adpcm_encode(pcm, 1, flags));
}

void SpuTest::program_reverb() {
    SpuReverbRegisters &p = Psrt_SpuRegisters()->reverb;
    p = SpuReverbRegisters{0x40,   0x30,   0x7000, 0x5000, -0x4000, 0x3000, -0x2000, 0x6000, 0x5000, 0x4000,
                           0x200,  0x1F0,  0x180,  0x170,  0x160,   0x150,  0x1E0,   0x1D0,  0x1C0,  0x1B0,
                           0x140,  0x130,  0x120,  0x110,  0x1A0,   0x190,  0x100,   0xF0,   0xB0,   0xA0,
                           0x7000, 0x7000};
    write(SPU_REG_REV_WORK_ADDR, 0xF000);
    // Comes after the work address (0xF000 * 8 = 0x78000), and keeps the control bits already set.
    write(SPU_REG_SPUCNT, read(SPU_REG_SPUCNT) | SPUCNT_REVERB_WRITES_ON);
    write(SPU_REG_REV_VOL, 0x3000);
    write(SPU_REG_REV_VOL + 2, 0x3000);
}

}  // namespace kesh::test
