#pragma once
// The sound processor's state, shared by the parts of this module: the register file and memory (spu.cpp),
// the voices (voice.cpp), the reverb (reverb.cpp) and the mixer (mixer.cpp). Nothing outside the module
// includes this.

#include <array>
#include <atomic>
#include <cstdint>

#include "psrt/spu.h"

namespace psrt::spu {

constexpr uint32_t kRamMask = SPU_RAM_BYTES - 1;

enum AdsrState : uint8_t { ADSR_ATTACK = 0, ADSR_DECAY = 1, ADSR_SUSTAIN = 2, ADSR_RELEASE = 3, ADSR_OFF = 4 };

struct VoiceState {
    uint32_t cur_addr;     // byte address of the next ADPCM block
    uint32_t repeat_addr;
    int16_t hist1, hist2;  // ADPCM history, newest first
    // The decoded current block at [3..30], after the previous block's last three samples: the four samples
    // handed out last (the interpolation window, oldest first) are always window_at(sample_idx).
    int16_t samples[3 + 28];
    uint8_t block_flags;
    uint8_t sample_idx;    // next sample of the current block to hand out
    uint32_t spos;         // pitch counter, 16 fractional bits
    uint8_t active;
    uint8_t needs_decode;
    int32_t env_vol;       // envelope level 0..0x7FFF
    uint32_t env_counter;  // envelope step clock
    AdsrState env_state;
    uint8_t key_off;
    uint8_t key_off_wait;
    uint8_t delay_ticks;
    uint8_t hold_ticks;
    uint16_t adsr_lo, adsr_hi;
};

// One reverb instance. Its two rings keep every entry twice (at i and i + ring size), so that the resampling
// filters read one contiguous window however the ring has turned.
struct NativeReverb {
    uint32_t cur;                // current byte address in the work area
    int32_t input[2][128];       // full-rate inputs per channel, by ticks & 63
    int32_t output[2][64];       // half-rate outputs per channel, by that channel's ticks & 31
    uint32_t ticks[2];           // half-rate outputs written per channel
};

struct SpuRecord {
    uint8_t ram[SPU_RAM_BYTES];
    uint32_t transfer_addr;
    uint16_t capture_pos;
    uint32_t ticks;              // output frames produced since reset
    int32_t noise_timer;
    uint16_t noise_level;
    NativeReverb reverb;         // the plain mix
    VoiceState voice[SPU_VOICE_COUNT];
    int16_t cd_ring[8192];       // 4,096 stereo frames of disc audio
    uint32_t cd_ring_read, cd_ring_count;
    uint8_t initialized;
};

struct NativeAudioCategoryState {
    NativeReverb reverb;
    uint8_t ram[SPU_RAM_BYTES];  // the category's copy of sound memory; its reverb writes here only
};

extern SpuRecord spu;
extern NativeAudioCategoryState category[KESH_AUDIO_CATEGORY_COUNT];
extern tagSpuControl regs;

// Voice masks of the categories (mixer.cpp).
extern std::atomic<uint32_t> pending_sfx_mask;
extern uint32_t sounding_sfx_mask;

// The interrupt at `irq_addr` (spu.cpp): raised by a voice's block fetch, delivered by the mixer.
extern std::atomic<SpuIRQCallbackProc> irq_callback;
extern bool irq_raised;
void deliver_irq();

// Voices (voice.cpp).
void voice_key_on(unsigned v);
void noise_step(uint16_t spucnt);
// Runs the voice step of all 24 voices for one output frame; out[v] is voice v's enveloped output.
void voices_step(int32_t out[SPU_VOICE_COUNT]);

// A 32-bit mask of a register pair (voices 0-15 in the first word, 16-23 in the second).
inline uint32_t voice_mask(const uint16_t pair[2]) { return pair[0] | (static_cast<uint32_t>(pair[1] & 0xFF) << 16); }

// Writes into sound memory go to all three copies, wrapping at 512 KiB.
void ram_write(uint32_t addr, const uint8_t *src, uint32_t size);
void ram_write16(uint32_t addr, int16_t value);

}  // namespace psrt::spu
