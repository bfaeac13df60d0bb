// The register writers against their formulas, and the partial write.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <vector>

#include "game/src/main/audio/tesk_registers.h"
#include "psrt/spu.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "tests/sound_driver/driver_fixture.h"

namespace sound_driver_test {
namespace {

// Byte offsets inside one voice's 16-byte register block, so a register's place is voice * 16 +
// offset: the pitch of voice 5 is at 5 * 16 + 4 = 84.
constexpr unsigned kLeft = 0, kRight = 2, kPitch = 4, kStart = 6, kAdsrLow = 8, kAdsrHigh = 10, kRepeat = 14;

// Reads the bytes the writers fill, in little-endian order, so the tests here need no commit and
// do not look at the fake processor.
uint16_t image(unsigned offset) { return kesh::le::read_u16(kesh_native_spu_registers + offset); }
void set_image(unsigned offset, uint16_t value) { kesh::le::write_u16(kesh_native_spu_registers + offset, value); }

// Each writer runs on a register preloaded with a random old value, and the expected result is
// worked out from that value too, so disturbing the bits that must be kept fails the test.
TEST_F(Driver, EveryRegisterWriterFollowsItsFormulaOnRandomValues) {
    struct Writer {
        const char *name;
        unsigned member;  // the voice register it writes
        std::function<void(uint32_t voice, uint32_t a, uint32_t b)> write;
        std::function<uint16_t(uint16_t old, uint32_t a, uint32_t b)> expected;
    };
    // Takes the low 16 bits as signed. Scale 0 leaves them alone; another scale counts in 128ths,
    // and 15 bits are kept: 0x7F00 at scale 0x40 gives 0x3F80. A scale of at most 16 bits keeps
    // the product inside 32 signed bits.
    const auto volume = [](uint32_t v, uint32_t scale) {
        const int32_t value = static_cast<int16_t>(v);
        return static_cast<uint16_t>((scale != 0 ? value * static_cast<int32_t>(scale) >> 7 : value) & 0x7FFF);
    };
    // The volume rows pass ~a for the side they do not check, so a writer that swaps left and
    // right is caught.
    const std::vector<Writer> writers = {
        {"volume left", kLeft, [](uint32_t v, uint32_t a, uint32_t b) { spu_set_voice_volume(v, a, ~a, b & 0xFFFF); },
         [&](uint16_t, uint32_t a, uint32_t b) { return volume(a, b & 0xFFFF); }},
        {"volume right", kRight, [](uint32_t v, uint32_t a, uint32_t b) { spu_set_voice_volume(v, ~a, a, b & 0xFF); },
         [&](uint16_t, uint32_t a, uint32_t b) { return volume(a, b & 0xFF); }},
        {"pitch", kPitch, [](uint32_t v, uint32_t a, uint32_t) { spu_set_voice_pitch(v, a); },
         [](uint16_t, uint32_t a, uint32_t) { return static_cast<uint16_t>(a); }},
        {"start", kStart, [](uint32_t v, uint32_t a, uint32_t) { spu_set_voice_start_addr(v, a & 0x7FFFF); },
         [](uint16_t, uint32_t a, uint32_t) { return static_cast<uint16_t>((a & 0x7FFFF) >> 3); }},
        {"repeat", kRepeat, [](uint32_t v, uint32_t a, uint32_t) { spu_set_voice_repeat_addr(v, a & 0x7FFFF); },
         [](uint16_t, uint32_t a, uint32_t) { return static_cast<uint16_t>((a & 0x7FFFF) >> 3); }},
        {"attack", kAdsrLow, [](uint32_t v, uint32_t a, uint32_t b) { spu_set_voice_attack(v, a & 0x7F, b & 7); },
         [](uint16_t old, uint32_t a, uint32_t b) {
             // Of the mode, just bit 2 reaches the register, as its top bit: rate 0x10 with mode 5
             // makes the high byte 0x90, and the low byte stays.
             return static_cast<uint16_t>((old & 0xFF) | ((a & 0x7F) | ((b & 4) != 0 ? 0x80 : 0)) << 8);
         }},
        {"decay", kAdsrLow, [](uint32_t v, uint32_t a, uint32_t) { spu_set_voice_decay_shift(v, a & 0xF); },
         [](uint16_t old, uint32_t a, uint32_t) { return static_cast<uint16_t>((old & 0xFF0F) | (a & 0xF) << 4); }},
        {"sustain level", kAdsrLow, [](uint32_t v, uint32_t a, uint32_t) { spu_set_voice_sustain_level(v, a & 0xF); },
         [](uint16_t old, uint32_t a, uint32_t) { return static_cast<uint16_t>((old & 0xFFF0) | (a & 0xF)); }},
        {"sustain mode", kAdsrHigh,
         [](uint32_t v, uint32_t a, uint32_t b) { spu_set_voice_sustain_mode(v, a & 0xFF, b & 7); },
         [](uint16_t old, uint32_t a, uint32_t b) {
             // Bit 0 of the mode is dropped and bits 1 and 2 become the top two bits: mode 5 with
             // rate 0x7F gives 0x8000 | 0x1FC0 = 0x9FC0, plus the old low six bits.
             return static_cast<uint16_t>(((b >> 1) & 3) << 14 | (a & 0xFF) << 6 | (old & 0x3F));
         }},
        {"release mode", kAdsrHigh,
         [](uint32_t v, uint32_t a, uint32_t b) { spu_set_voice_release_mode(v, a & 0x1F, b & 4); },
         [](uint16_t old, uint32_t a, uint32_t b) {
             // Sets exactly the six bits that the sustain writer keeps, and keeps the ten that it
             // sets, so the two can run in either order.
             return static_cast<uint16_t>((a & 0x1F) | ((b & 4) != 0 ? 0x20 : 0) | (old & 0xFFC0));
         }},
    };
    // A fixed seed gives the same operands on each run, so a failure can be repeated.
    std::mt19937 random(20260101);
    for (int round = 0; round < 200; ++round) {
        for (const Writer &w : writers) {
            const uint32_t voice = random() % 24;
            const uint32_t a = random(), b = random();
            const unsigned offset = voice * 16 + w.member;
            const uint16_t old = static_cast<uint16_t>(random());
            set_image(offset, old);
            const uint16_t neighbour = static_cast<uint16_t>(random());
            // The same register of the next voice, wrapping from 23 to 0, catches a write that
            // lands in the wrong block.
            const unsigned other = ((voice + 1) % 24) * 16 + w.member;
            set_image(other, neighbour);
            w.write(voice, a, b);
            ASSERT_EQ(w.expected(old, a, b), image(offset)) << w.name << " voice " << voice << " a " << a << " b " << b;
            ASSERT_EQ(neighbour, image(other)) << w.name << ": another voice's register";
        }
    }

    // The mask writers write both halves of their register; voice 24 is no voice and writes nothing.
    const struct {
        void (*write)(uint32_t);
        unsigned offset;
    } masks[] = {{spu_set_key_on, SPU_REG_KEY_ON}, {spu_set_key_off, SPU_REG_KEY_OFF},
                 {spu_set_reverb_enable, SPU_REG_REV_MODE}, {spu_set_noise_enable, SPU_REG_NOISE_MODE},
                 {spu_set_pitch_modulation_enable, SPU_REG_CHAN_FM}};
    for (const auto &m : masks) {
        // One bit for each of the 24 voices; the 32-bit compare also demands that the top byte is
        // zero.
        const uint32_t mask = random() & 0xFFFFFF;
        m.write(mask);
        EXPECT_EQ(mask, kesh::le::read_u32(kesh_native_spu_registers + m.offset)) << m.offset;
    }
    const uint16_t key_on = image(SPU_REG_KEY_ON);
    spu_set_voice_pitch(24, 0x1234);
    spu_set_voice_volume(24, 0x1234, 0x1234, 0);
    EXPECT_EQ(key_on, image(SPU_REG_KEY_ON));
}

TEST_F(Driver, ThePartialWriteWritesOnlyTheGroupsItsFlagsName) {
    constexpr unsigned kVoice = 5;
    // With these values the seven registers all end up different, which exposes two swapped
    // fields.
    const SpuVoiceParams params = {kVoice, 0, 0x1230, 0x4560, 0x0ABC, 0x9F1F, 0x5FC0, 0x40, 0x7F00, -0x100};
    struct Case {
        int32_t flags;
        std::vector<unsigned> written;
    };
    // Either volume flag writes both sides, and a flag for one envelope field rewrites the whole
    // halfword that holds it.
    const Case cases[] = {
        {0, {}},
        {TeskVoiceUpdate::kPitch, {kPitch}},
        {TeskVoiceUpdate::kVolumeLeft, {kLeft, kRight}},
        {TeskVoiceUpdate::kVolumeRight, {kLeft, kRight}},
        {TeskVoiceUpdate::kStartAddress, {kStart}},
        {TeskVoiceUpdate::kLoopAddress, {kRepeat}},
        {0x0400, {kAdsrHigh}},  // release mode
        {0x2000, {kAdsrHigh}},  // sustain rate
        {0x0800, {kAdsrLow}},   // attack rate
        {0x8000, {kAdsrLow}},   // sustain level
        {0x1FFFF, {kLeft, kRight, kPitch, kStart, kAdsrLow, kAdsrHigh, kRepeat}},
    };
    // Offset 12 can stay 0 because no case lists it as written, so its entry is not compared.
    uint16_t expected[16] = {};
    expected[kLeft] = (0x7F00 * 0x40 >> 7) & 0x7FFF;  // scaled by the images' own volume scale
    // -0x100 * 0x40 is -0x4000, shifted down to -0x80, and 15 bits of that are 0x7F80.
    expected[kRight] = (-0x100 * 0x40 >> 7) & 0x7FFF;
    expected[kPitch] = 0x0ABC;
    expected[kStart] = 0x1230 >> 3;
    expected[kAdsrLow] = 0x9F1F;
    expected[kAdsrHigh] = 0x5FC0;
    expected[kRepeat] = 0x4560 >> 3;
    for (const Case &c : cases) {
        for (unsigned member = 0; member < 16; member += 2) {
            // 0xEEEE equals none of the expected values, so an untouched register can be told from
            // a written one.
            set_image(kVoice * 16 + member, 0xEEEE);
        }
        SpuVoiceParams p = params;
        p.update_flags = c.flags;
        spu_apply_voice_updates(kVoice, &p);
        EXPECT_EQ(0, p.update_flags) << std::hex << c.flags;
        for (unsigned member = 0; member < 16; member += 2) {
            const bool written = std::find(c.written.begin(), c.written.end(), member) != c.written.end();
            EXPECT_EQ(written ? expected[member] : 0xEEEE, image(kVoice * 16 + member))
                << "flags " << std::hex << c.flags << " register " << member;
        }
    }
    // The whole write takes its scale from the caller.
    SpuVoiceParams p = params;
    p.update_flags = TeskVoiceUpdate::kPitch;
    // Just the pitch flag is set, yet the volumes change as well: scale 0 takes the place of the
    // struct's 0x40, and the left register goes from 0x3F80 to 0x7F00.
    spu_write_voice_params(kVoice, &p, 0);
    EXPECT_EQ(0, p.update_flags);
    EXPECT_EQ(0x7F00, image(kVoice * 16 + kLeft)) << "no scale";
    EXPECT_EQ(0x7F00, image(kVoice * 16 + kRight)) << "-0x100 kept to 15 bits";
    EXPECT_EQ(0x5FC0, image(kVoice * 16 + kAdsrHigh));
}

}  // namespace
}  // namespace sound_driver_test
