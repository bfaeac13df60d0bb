// The register shadow over the arena's sound-processor register block, and the driver's register operations.
#include "src/audio/spu_shadow.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "psrt/spu.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"

namespace {

constexpr unsigned kRegisterCount = KESH_NATIVE_SPU_REGISTER_BYTES / 2;
// The key registers are committed last, key-offs before key-ons, so that a voice keyed off and on in one
// tick starts again.
constexpr std::array<unsigned, 4> kKeyPulseOrder = {SPU_REG_KEY_OFF, SPU_REG_KEY_OFF_HIGH, SPU_REG_KEY_ON,
                                                    SPU_REG_KEY_ON_HIGH};
constexpr unsigned kKeyFirst = SPU_REG_KEY_ON;
constexpr unsigned kKeyEnd = SPU_REG_KEY_OFF_HIGH + 2;

// The control register's noise clock: bits 8-13.
constexpr uint16_t kNoiseClockMask = SPUCNT_NOISE_STEP_MASK | SPUCNT_NOISE_SHIFT_MASK;
constexpr unsigned kNoiseClockShift = 8;
constexpr int kNoiseClockMax = kNoiseClockMask >> kNoiseClockShift;

// The registers as they were when the shadow was opened.
std::array<uint16_t, kRegisterCount> s_before{};
void (*s_write)(unsigned offset, uint16_t value) = Psrt_SpuWrite;

uint16_t shadow(const uint8_t *registers, unsigned offset) { return kesh::le::read_u16(registers + offset); }

void set_shadow(uint8_t *registers, unsigned offset, uint16_t value) { kesh::le::write_u16(registers + offset, value); }

bool changed(const uint8_t *registers, unsigned offset) { return shadow(registers, offset) != s_before[offset / 2]; }

bool is_key_register(unsigned offset) { return offset >= kKeyFirst && offset < kKeyEnd; }

}  // namespace

void kesh_native_spu_shadow_begin(uint8_t *registers) {
    for (unsigned n = 0; n < kRegisterCount; ++n) {
        // A key register acts only when written, and the sound library's start leaves every voice's bit
        // set in it: opened as 0, every key bit the driver sets is pulsed.
        s_before[n] = is_key_register(2 * n) ? 0 : Psrt_SpuRead(2 * n);
        set_shadow(registers, 2 * n, s_before[n]);
    }
}

void kesh_native_spu_shadow_commit(uint8_t *registers) {
    for (unsigned offset = 0; offset < KESH_NATIVE_SPU_REGISTER_BYTES; offset += 2) {
        if (!is_key_register(offset) && changed(registers, offset)) {
            s_write(offset, shadow(registers, offset));
        }
    }
    for (unsigned offset : kKeyPulseOrder) {
        if (changed(registers, offset)) {
            s_write(offset, shadow(registers, offset));
            s_write(offset, 0);
            set_shadow(registers, offset, 0);
        }
    }
}

void kesh_native_spu_shadow_set_writer_for_test(void (*write)(unsigned offset, uint16_t value)) {
    s_write = write != nullptr ? write : Psrt_SpuWrite;
}

uint16_t kesh_native_tesk_get_voice_envelope(int voice, uint16_t *level) {
    // Voice 24 is the driver's "no voice": its place would be the key-off register.
    if (voice < 0 || voice >= static_cast<int>(SPU_VOICE_COUNT)) {
        return 0;
    }
    const unsigned offset = static_cast<unsigned>(voice) * SPU_VOICE_REG_BYTES + offsetof(tagSpuVoiceRegister, volumex);
    const uint16_t value = shadow(kesh_native_spu_registers, offset);
    if (level != nullptr) {
        *level = value;
    }
    return value;
}

void kesh_native_tesk_set_reverb_depth(int16_t left, int16_t right) {
    constexpr unsigned kLeft = SPU_REG_REV_VOL + offsetof(SpuVolumePair, left);
    constexpr unsigned kRight = SPU_REG_REV_VOL + offsetof(SpuVolumePair, right);
    set_shadow(kesh_native_spu_registers, kLeft, static_cast<uint16_t>(left));
    set_shadow(kesh_native_spu_registers, kRight, static_cast<uint16_t>(right));
}

void kesh_native_tesk_set_noise_clock(int clock) {
    const auto bits = static_cast<uint16_t>(std::clamp(clock, 0, kNoiseClockMax) << kNoiseClockShift);
    const uint16_t control = shadow(kesh_native_spu_registers, SPU_REG_SPUCNT);
    set_shadow(kesh_native_spu_registers, SPU_REG_SPUCNT, static_cast<uint16_t>((control & ~kNoiseClockMask) | bits));
}
