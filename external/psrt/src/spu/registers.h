#pragma once
// The fields of the sound processor's packed words, named once so that the voice and mixer code reads
// like the register descriptions.

#include <cstdint>

#include "psrt/spu.h"

namespace psrt::spu {

// ADSR word 0: attack, decay and sustain level.
struct AdsrLow {
    uint16_t raw = 0;

    static constexpr uint16_t kSustainLevelMask = 0x000F;
    static constexpr uint16_t kDecayShiftMask = 0x00F0;
    static constexpr uint16_t kAttackRateMask = 0x7F00;
    static constexpr uint16_t kAttackExpBit = 0x8000;

    uint32_t sustain_level() const { return raw & kSustainLevelMask; }
    uint32_t decay_shift() const { return (raw & kDecayShiftMask) >> 4; }
    uint32_t attack_rate() const { return (raw & kAttackRateMask) >> 8; }
    bool attack_exponential() const { return raw & kAttackExpBit; }
};

// ADSR word 1: sustain and release.
struct AdsrHigh {
    uint16_t raw = 0;

    static constexpr uint16_t kReleaseShiftMask = 0x001F;
    static constexpr uint16_t kReleaseExpBit = 0x0020;
    static constexpr uint16_t kSustainRateMask = 0x1FC0;
    static constexpr uint16_t kSustainDecreasingBit = 0x4000;
    static constexpr uint16_t kSustainExpBit = 0x8000;

    uint32_t release_shift() const { return raw & kReleaseShiftMask; }
    bool release_exponential() const { return raw & kReleaseExpBit; }
    uint32_t sustain_rate() const { return (raw & kSustainRateMask) >> 6; }
    bool sustain_decreasing() const { return raw & kSustainDecreasingBit; }
    bool sustain_exponential() const { return raw & kSustainExpBit; }
};

// A voice or main volume register: a fixed volume while bit 15 is clear, else a sweep.
struct VolumeWord {
    uint16_t raw = 0;

    static constexpr uint16_t kSweepBit = 0x8000;
    static constexpr uint16_t kFixedMask = 0x7FFF;

    bool sweep() const { return raw & kSweepBit; }
    // A voice's fixed volume is a signed 15-bit value counted twice; sweeps are not emulated and stay silent.
    int32_t voice_volume() const {
        if (sweep()) {
            return 0;
        }
        const int32_t v = raw & kFixedMask;
        return ((v ^ 0x4000) - 0x4000) * 2;
    }
    // The main volume plays a sweep at full level.
    int32_t main_volume() const { return sweep() ? 0x7FFE : static_cast<int16_t>(raw * 2); }
};

// The control register, over the masks the public header gives its callers.
struct ControlWord {
    uint16_t raw = 0;

    static constexpr uint16_t kCdAudioOnBit = SPUCNT_CD_AUDIO_ON;
    static constexpr uint16_t kModeBitsMask = SPUCNT_MODE_BITS_MASK;
    static constexpr uint16_t kReverbWritesBit = SPUCNT_REVERB_WRITES_ON;
    static constexpr uint16_t kNoiseStepMask = SPUCNT_NOISE_STEP_MASK;
    static constexpr uint16_t kNoiseShiftMask = SPUCNT_NOISE_SHIFT_MASK;
    static constexpr uint16_t kUnmutedBit = SPUCNT_UNMUTED;

    bool cd_audio_on() const { return raw & kCdAudioOnBit; }
    uint16_t mode_bits() const { return raw & kModeBitsMask; }
    bool reverb_writes_on() const { return raw & kReverbWritesBit; }
    uint32_t noise_step() const { return (raw & kNoiseStepMask) >> 8; }
    uint32_t noise_shift() const { return (raw & kNoiseShiftMask) >> 10; }
    bool unmuted() const { return raw & kUnmutedBit; }
};

// The first two bytes of an ADPCM block.
struct AdpcmBlockHeader {
    uint8_t shift_filter = 0;
    uint8_t flags = 0;

    static constexpr uint8_t kShiftMask = 0x0F;
    static constexpr uint8_t kFilterMask = 0x70;
    static constexpr uint8_t kLoopEnd = 0x01;
    static constexpr uint8_t kLoopRepeat = 0x02;
    static constexpr uint8_t kLoopStart = 0x04;

    uint32_t shift() const { return shift_filter & kShiftMask; }
    uint32_t filter() const { return (shift_filter & kFilterMask) >> 4; }
};

}  // namespace psrt::spu
