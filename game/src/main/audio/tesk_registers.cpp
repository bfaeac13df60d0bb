// The driver's register writers over the host's register image.
#include "game/src/main/audio/tesk_registers.h"

#include <cstddef>

#include "psrt/spu.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"

namespace {

// The ADSR words' fields the partial writers keep or replace.
constexpr uint16_t kAdsrLowKeepAttack = 0x00FF;      // decay rate and sustain level
// As these masks divide it, the low word holds the attack in bits 8-15, the decay shift in bits
// 4-7 and the sustain level in bits 0-3. Each partial writer keeps the two fields it does not own.
constexpr uint16_t kAdsrLowKeepAllButDecay = 0xFF0F;
constexpr uint16_t kAdsrLowKeepAllButSustain = 0xFFF0;
constexpr uint16_t kAdsrHighReleaseBits = 0x003F;    // release mode and rate
constexpr uint32_t kAttackExponential = 0x80;        // in the low word's high byte
constexpr uint32_t kAttackExponentialMode = 0x4;     // mode_bits bit 2
constexpr uint32_t kReleaseModeMask = 0xFFE0;
constexpr unsigned kSustainModeShift = 14;
constexpr unsigned kSustainRateShift = 6;
constexpr uint16_t kVolumeBits = 0x7FFF;
constexpr unsigned kVolumeScaleShift = 7;
constexpr unsigned kAddressShift = 3;  // the registers count sound memory in 8-byte units

uint8_t *reg(unsigned offset) { return kesh_native_spu_registers + offset; }

// One little-endian 32-bit write covers two adjacent 16-bit registers: voices 0 to 15 in the
// first, 16 to 23 in the second. The whole mask is replaced, so a caller must include each bit it
// wants to stay set.
void write_mask(unsigned offset, uint32_t mask) { kesh::le::write_u32(reg(offset), mask); }

// Every per-voice setter tests this first, because voice_reg does no range check and a larger
// number would land beyond the voice registers.
bool has_voice(uint32_t voice) { return voice < kTeskVoiceCount; }

unsigned voice_reg(uint32_t voice, size_t member) { return voice * SPU_VOICE_REG_BYTES + static_cast<unsigned>(member); }

void write_voice(uint32_t voice, size_t member, uint16_t value) { kesh::le::write_u16(reg(voice_reg(voice, member)), value); }

uint16_t read_voice(uint32_t voice, size_t member) { return kesh::le::read_u16(reg(voice_reg(voice, member))); }

constexpr size_t kLeft = offsetof(tagSpuVoiceRegister, volume) + offsetof(SpuVolumePair, left);
constexpr size_t kRight = offsetof(tagSpuVoiceRegister, volume) + offsetof(SpuVolumePair, right);
constexpr size_t kPitch = offsetof(tagSpuVoiceRegister, pitch);
constexpr size_t kStart = offsetof(tagSpuVoiceRegister, addr);
constexpr size_t kAdsrLow = offsetof(tagSpuVoiceRegister, adsr);
constexpr size_t kAdsrHigh = offsetof(tagSpuVoiceRegister, adsr) + sizeof(uint16_t);
constexpr size_t kRepeat = offsetof(tagSpuVoiceRegister, loop_addr);

uint16_t scaled_volume(int16_t volume, uint16_t scale) {
    // A scale of 0 means unscaled, not silent. 128 is unity, so volume 0x2000 at scale 64 gives
    // 0x1000. The mask keeps bit 15 clear, which on this sound processor selects a fixed volume
    // instead of a sweep; -0x1000 is stored as 0x7000.
    const int32_t value = scale != 0 ? volume * scale >> kVolumeScaleShift : volume;
    return static_cast<uint16_t>(value & kVolumeBits);
}

}  // namespace

void spu_set_key_on(uint32_t mask) { write_mask(SPU_REG_KEY_ON, mask); }
void spu_set_key_off(uint32_t mask) { write_mask(SPU_REG_KEY_OFF, mask); }
void spu_set_reverb_enable(uint32_t mask) { write_mask(SPU_REG_REV_MODE, mask); }
void spu_set_noise_enable(uint32_t mask) { write_mask(SPU_REG_NOISE_MODE, mask); }
void spu_set_pitch_modulation_enable(uint32_t mask) { write_mask(SPU_REG_CHAN_FM, mask); }

void spu_set_voice_volume(uint32_t voice, int16_t left, int16_t right, uint16_t scale) {
    if (has_voice(voice)) {
        write_voice(voice, kLeft, scaled_volume(left, scale));
        write_voice(voice, kRight, scaled_volume(right, scale));
    }
}

void spu_set_voice_pitch(uint32_t voice, uint16_t pitch) {
    if (has_voice(voice)) {
        write_voice(voice, kPitch, pitch);
    }
}

void spu_set_voice_start_addr(uint32_t voice, uint32_t address) {
    if (has_voice(voice)) {
        // Address 0x1010 is stored as 0x0202. The low three bits are lost, so samples have to
        // start on a multiple of 8.
        write_voice(voice, kStart, static_cast<uint16_t>(address >> kAddressShift));
    }
}

void spu_set_voice_repeat_addr(uint32_t voice, uint32_t address) {
    if (has_voice(voice)) {
        write_voice(voice, kRepeat, static_cast<uint16_t>(address >> kAddressShift));
    }
}

void spu_set_voice_adsr_low(uint32_t voice, uint16_t word) {
    if (has_voice(voice)) {
        write_voice(voice, kAdsrLow, word);
    }
}

void spu_set_voice_adsr_high(uint32_t voice, uint16_t word) {
    if (has_voice(voice)) {
        write_voice(voice, kAdsrHigh, word);
    }
}

void spu_set_voice_attack(uint32_t voice, uint32_t rate, uint32_t mode_bits) {
    if (!has_voice(voice)) {
        return;
    }
    // Rate 0x12 with mode_bits 5 gives 0x92. The bit is added, not ORed, so the rate has to stay
    // within 0 to 0x7F for the mode to come out as asked.
    const uint32_t high = rate + ((mode_bits & kAttackExponentialMode) != 0 ? kAttackExponential : 0);
    const uint16_t low = read_voice(voice, kAdsrLow);
    write_voice(voice, kAdsrLow, static_cast<uint16_t>((low & kAdsrLowKeepAttack) | (high << 8)));
}

void spu_set_voice_decay_shift(uint32_t voice, uint32_t shift) {
    if (has_voice(voice)) {
        const uint16_t low = read_voice(voice, kAdsrLow);
        // The shift is not masked, so it has to be 0 to 15: 16 would already set bit 8, which
        // belongs to the attack.
        write_voice(voice, kAdsrLow, static_cast<uint16_t>((low & kAdsrLowKeepAllButDecay) | (shift * 16)));
    }
}

void spu_set_voice_sustain_level(uint32_t voice, uint32_t level) {
    if (has_voice(voice)) {
        const uint16_t low = read_voice(voice, kAdsrLow);
        // The level is ORed in as it comes and has to fit bits 0-3, or it would change the decay
        // shift above it.
        write_voice(voice, kAdsrLow, static_cast<uint16_t>((low & kAdsrLowKeepAllButSustain) | level));
    }
}

void spu_set_voice_sustain_mode(uint32_t voice, uint32_t rate, uint32_t mode_bits) {
    if (has_voice(voice)) {
        const uint16_t high = read_voice(voice, kAdsrHigh);
        // With mode_bits 5 the top two bits become 2 (0x8000), and a rate of 0x7F fills bits 6-12
        // (0x1FC0). The release mode and rate below are kept.
        const uint32_t word = ((mode_bits >> 1) & 3) << kSustainModeShift | rate << kSustainRateShift |
                              (high & kAdsrHighReleaseBits);
        write_voice(voice, kAdsrHigh, static_cast<uint16_t>(word));
    }
}

void spu_set_voice_release_mode(uint32_t voice, uint32_t rate, uint32_t mode_bit) {
    if (has_voice(voice)) {
        const uint16_t high = read_voice(voice, kAdsrHigh);
        // The mode lands in bit 5: 4 or 7 shifted by 3 leaves 0x20 under the mask, while 3 gives
        // 0x18, which the mask removes before it can reach the rate in bits 0-4.
        const uint32_t word = rate | ((mode_bit << 3) & kReleaseModeMask) | (high & ~kAdsrHighReleaseBits);
        write_voice(voice, kAdsrHigh, static_cast<uint16_t>(word));
    }
}

void spu_write_voice_params(uint32_t voice, SpuVoiceParams *params, uint16_t scale) {
    // Everything the flags could ask for is written below, so clearing them spares the next
    // spu_apply_voice_updates the same work. The volumes use the scale argument here, not the
    // images' own volume_scale.
    params->update_flags = 0;
    spu_set_voice_volume(voice, params->volume_left, params->volume_right, scale);
    spu_set_voice_pitch(voice, params->pitch);
    spu_set_voice_start_addr(voice, params->sample_start_addr);
    spu_set_voice_adsr_low(voice, params->adsr_low);
    spu_set_voice_adsr_high(voice, params->adsr_high);
    spu_set_voice_repeat_addr(voice, params->sample_repeat_addr);
}

void spu_apply_voice_updates(uint32_t voice, SpuVoiceParams *params) {
    const int32_t flags = params->update_flags;
    if (flags == 0) {
        return;
    }
    // The flags are consumed even for a voice of 24 or above, where the setters write nothing;
    // such values have to be flagged again to reach a voice later.
    params->update_flags = 0;
    if ((flags & TeskVoiceUpdate::kPitch) != 0) {
        spu_set_voice_pitch(voice, params->pitch);
    }
    if ((flags & TeskVoiceUpdate::kVolumes) != 0) {
        spu_set_voice_volume(voice, params->volume_left, params->volume_right, params->volume_scale);
    }
    if ((flags & TeskVoiceUpdate::kStartAddress) != 0) {
        spu_set_voice_start_addr(voice, params->sample_start_addr);
    }
    if ((flags & TeskVoiceUpdate::kLoopAddress) != 0) {
        spu_set_voice_repeat_addr(voice, params->sample_repeat_addr);
    }
    if ((flags & TeskVoiceUpdate::kAdsrHigh) != 0) {
        spu_set_voice_adsr_high(voice, params->adsr_high);
    }
    if ((flags & TeskVoiceUpdate::kAdsrLow) != 0) {
        spu_set_voice_adsr_low(voice, params->adsr_low);
    }
}
