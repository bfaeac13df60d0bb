// The 24 voices: key-on, ADPCM streaming, pitch with modulation, Gaussian interpolation, the ADSR envelope,
// and the noise generator.

#include <algorithm>
#include <cstring>

#include "spu/adpcm.h"
#include "spu/gauss_table.h"
#include "spu/registers.h"
#include "spu/spu_state.h"

namespace psrt::spu {

namespace {

// Turns ADPCM streams and voice registers into one enveloped sample per voice and output frame.
// voice_key_on rewinds a voice and fills its interpolation window; voices_step then runs
// voice_step on it each frame until its envelope or stream ends and `active` drops to 0. The pitch
// counter sets how many samples are handed out, load_block decodes the next block once one is used
// up, and the interpolated or noise value is scaled by the envelope. Voices run in ascending
// order, as an output can modulate the next voice's pitch, and they work on the shared `spu` and
// `regs`.
constexpr int32_t kEnvelopeMax = 0x7FFF;
// The pitch counter tops out one step below four source samples per frame.
constexpr uint32_t kMaxPitch = 0x3FFF;
// A block that ends without repeating stops its voice once this many of its samples were handed out.
constexpr uint32_t kEndSampleLimit = 20;

struct BlockFetch {
    uint32_t irq_byte_address;
    bool irq_armed;
};

// The interrupt fires when a voice's 16-byte block fetch covers the interrupt address.
void fetch_block(uint32_t addr, uint8_t block[kAdpcmBlockBytes], const BlockFetch &fetch) {
    // Voice addresses are multiples of 8, so a block can start at 0x7FFF8, the last 8 bytes of
    // memory; the bytewise copy then takes its second half from address 0.
    if (addr <= SPU_RAM_BYTES - kAdpcmBlockBytes) {
        std::memcpy(block, spu.ram + addr, kAdpcmBlockBytes);
    } else {
        for (unsigned i = 0; i < kAdpcmBlockBytes; ++i) {
            block[i] = spu.ram[(addr + i) & kRamMask];
        }
    }
    // The masked difference is the forward distance from the block's start, so one test covers the
    // wrap too: a block at 0x7FFF8 and an interrupt at 4 give 12, a hit, while an address just
    // below the block gives nearly 512 KiB, a miss.
    if (fetch.irq_armed && ((fetch.irq_byte_address - addr) & kRamMask) < kAdpcmBlockBytes) {
        irq_raised = true;
    }
}

BlockFetch current_fetch() {
    return BlockFetch{regs.irq_addr * 8u, irq_callback.load(std::memory_order_relaxed) != nullptr};
}

// The next block of the voice's stream, decoded whole: the voices hand out samples from it afterwards.
[[gnu::noinline]] void load_block(VoiceState &vs, const BlockFetch &fetch) {
    uint8_t block[kAdpcmBlockBytes];
    fetch_block(vs.cur_addr, block, fetch);
    vs.block_flags = block[1];
    // Has to come before the decode, which overwrites [3..30]: entries 28 to 30 move to 0 to 2, so
    // the window can straddle two blocks.
    std::memcpy(vs.samples, vs.samples + kAdpcmBlockSamples, 3 * sizeof vs.samples[0]);
    adpcm_decode_block(block, vs.hist1, vs.hist2, vs.samples + 3);
    if (vs.block_flags & AdpcmBlockHeader::kLoopStart) {
        vs.repeat_addr = vs.cur_addr;
    }
    vs.cur_addr = (vs.cur_addr + kAdpcmBlockBytes) & kRamMask;
    vs.needs_decode = 0;
}

// One sample out of the voice's ADPCM stream into its interpolation window (which moves by one).
[[gnu::always_inline]] inline void decode_step(VoiceState &vs, unsigned v, const BlockFetch &fetch) {
    if (vs.sample_idx >= kAdpcmBlockSamples) {
        // A fresh key-on arrives with needs_decode set and takes no loop jump. Otherwise the
        // used-up block's end flag sends the stream to repeat_addr, whatever the repeat flag says;
        // voice_step stops the non-repeating case earlier.
        if (!vs.needs_decode && (vs.block_flags & AdpcmBlockHeader::kLoopEnd)) {
            regs.chan_on |= 1u << v;
            vs.cur_addr = vs.repeat_addr;
        }
        vs.needs_decode = 1;
        vs.sample_idx = 0;
    }
    if (vs.needs_decode) {
        load_block(vs, fetch);
    }
    vs.sample_idx += 1;
}

// Envelope rates: a rate fires every frame below 48, else once every 2^(rate/4 - 11) frames.
struct Rate {
    uint32_t r;

    uint32_t shift() const { return r >> 2; }
    bool fast() const { return r < 48; }
    bool fires(uint32_t c) const {
        if (fast()) {
            return true;
        }
        const uint32_t cycle = 1u << (shift() - 11);
        return (c & (cycle - 1)) == (cycle >> 1);
    }
    int32_t increment() const {
        const int32_t base = 7 - static_cast<int32_t>(r & 3);
        return fast() ? base << (11 - shift()) : base;
    }
    // The decrease of the decay and release phases, which scale by the rate's shift only.
    int32_t fall() const { return fast() ? -0x4000 >> shift() : -8; }
    int32_t sustain_fall() const {
        const int32_t base = -8 + static_cast<int32_t>(r & 3);
        return fast() ? base * (1 << (11 - shift())) : base;
    }
};

void release_step(VoiceState &vs, AdsrHigh hi, uint32_t c) {
    const Rate rate{hi.release_shift() * 4};
    if (!rate.fires(c)) {
        return;
    }
    const int32_t d = rate.fall();
    // The right shift rounds down, so even at level 1 an exponential fall takes off at least 1 and
    // the release does reach 0.
    vs.env_vol += hi.release_exponential() ? (vs.env_vol * d) >> 15 : d;
    if (vs.env_vol <= 0) {
        vs.env_vol = 0;
        vs.env_state = ADSR_OFF;
        vs.active = 0;
    }
}

void envelope_step(VoiceState &vs, uint32_t c) {
    const AdsrLow lo{vs.adsr_lo};
    const AdsrHigh hi{vs.adsr_hi};
    switch (vs.env_state) {
    case ADSR_ATTACK: {
        // Adding 8 to the rate makes the climb from 0x6000 up four times slower: rate 40 adds 14
        // every frame, rate 48 adds 7 every second frame.
        const Rate rate{lo.attack_rate() + ((lo.attack_exponential() && vs.env_vol >= 0x6000) ? 8 : 0)};
        if (rate.fires(c)) {
            vs.env_vol += rate.increment();
            if (vs.env_vol >= kEnvelopeMax) {
                vs.env_vol = kEnvelopeMax;
                vs.env_state = ADSR_DECAY;
            }
        }
        break;
    }
    case ADSR_DECAY: {
        const Rate rate{lo.decay_shift() * 4};
        if (rate.fires(c)) {
            vs.env_vol = std::max(0, vs.env_vol + ((vs.env_vol * rate.fall()) >> 15));
            // Compares the level's top four bits: with a sustain level of 7 the decay ends once
            // env_vol is below 0x4000.
            if (static_cast<uint32_t>((vs.env_vol >> 11) & 0xF) <= lo.sustain_level()) {
                vs.env_state = ADSR_SUSTAIN;
            }
        }
        break;
    }
    case ADSR_SUSTAIN:
        if (!hi.sustain_decreasing()) {
            const Rate rate{hi.sustain_rate() + ((hi.sustain_exponential() && vs.env_vol >= 0x6000) ? 8 : 0)};
            if (rate.fires(c)) {
                vs.env_vol = std::min(vs.env_vol + rate.increment(), kEnvelopeMax);
            }
        } else {
            const Rate rate{hi.sustain_rate()};
            if (rate.fires(c)) {
                const int32_t d = rate.sustain_fall();
                vs.env_vol = std::max(0, vs.env_vol + (hi.sustain_exponential() ? (vs.env_vol * d) >> 15 : d));
            }
        }
        break;
    case ADSR_RELEASE:
        release_step(vs, hi, c);
        break;
    case ADSR_OFF:
        break;
    }
}

int32_t interpolate(const VoiceState &vs) {
    // The upper 8 of the 16 fraction bits pick the set of weights. sample_idx must be at least 1
    // here, which decode_step ensures: at 1 the window is samples[0..3], three old samples and the
    // first new one.
    const auto &w = spu_gauss_tbl[(vs.spos >> 8) & 0xFF];
    const int16_t *s = vs.samples + vs.sample_idx - 1;  // the last four samples handed out, oldest first
    const int32_t sum = ((w[0] * s[0]) >> 14) + ((w[1] * s[1]) >> 14) + ((w[2] * s[2]) >> 14) + ((w[3] * s[3]) >> 14);
    return std::clamp(sum >> 1, -0x8000, 0x7FFF);
}

int32_t voice_step(VoiceState &vs, unsigned v, int32_t previous_output, uint32_t fm_mask, uint32_t noise_mask,
                   const BlockFetch &fetch) {
    const tagSpuVoiceRegister &r = regs.voice[v];
    if (vs.key_off_wait != 0 && --vs.key_off_wait == 0) {
        vs.key_off = 1;
    }

    uint32_t step = r.pitch;
    if (v > 0 && (fm_mask & (1u << v))) {
        // A previous output of 0 leaves the pitch as it is: 0x1000 * 0x8000 >> 15 = 0x1000. An
        // output of 0x4000 raises it to 0x1800, one of -0x4000 lowers it to 0x800.
        step = static_cast<uint16_t>((static_cast<int16_t>(step) * (previous_output + 0x8000)) >> 15);
    }

    int32_t raw = 0;
    if (vs.hold_ticks != 0) {
        vs.hold_ticks -= 1;
    } else if ((vs.block_flags & (AdpcmBlockHeader::kLoopEnd | AdpcmBlockHeader::kLoopRepeat)) ==
                   AdpcmBlockHeader::kLoopEnd &&
               vs.sample_idx >= kEndSampleLimit) {
        vs.active = 0;
        vs.env_vol = 0;
        vs.env_state = ADSR_OFF;
        regs.chan_on |= 1u << v;
        vs.key_off = 1;
    } else {
        step = std::min(step, kMaxPitch);
        // Takes the whole samples of the advance that the previous frame added at the end of this
        // branch; pitch 0x1000 adds 0x10000, one sample. The fraction is kept for the
        // interpolation.
        const uint32_t steps = vs.spos >> 16;
        if (!vs.needs_decode && vs.sample_idx + steps <= kAdpcmBlockSamples) {
            // Within the current block the decode steps only hand out samples.
            vs.sample_idx = static_cast<uint8_t>(vs.sample_idx + steps);
        } else {
            for (uint32_t i = 0; i < steps; ++i) {
                decode_step(vs, v, fetch);
            }
        }
        vs.spos &= 0xFFFF;
        raw = interpolate(vs);
        vs.spos += step * 16;
    }

    if (noise_mask & (1u << v)) {
        raw = static_cast<int16_t>(spu.noise_level);
    }

    vs.adsr_lo = r.adsr[0];
    vs.adsr_hi = r.adsr[1];
    const uint32_t c = vs.env_counter++;
    if (vs.delay_ticks != 0) {
        vs.delay_ticks -= 1;
    } else if (vs.key_off) {
        if (vs.env_state != ADSR_OFF) {
            vs.env_state = ADSR_RELEASE;
            release_step(vs, AdsrHigh{vs.adsr_hi}, c);
        }
    } else {
        envelope_step(vs, c);
    }

    regs.voice[v].volumex = static_cast<uint16_t>(vs.env_vol);
    return (raw * vs.env_vol) >> 15;
}

}  // namespace

void voice_key_on(unsigned v) {
    VoiceState &vs = spu.voice[v];
    const tagSpuVoiceRegister &r = regs.voice[v];
    vs.cur_addr = r.addr * 8u;
    vs.repeat_addr = r.loop_addr * 8u;
    vs.hist1 = vs.hist2 = 0;
    vs.block_flags = 0;
    // With the index at the block's end and a decode due, the first decode_step below loads the
    // start block.
    vs.sample_idx = kAdpcmBlockSamples;
    vs.needs_decode = 1;
    vs.spos = 0;
    vs.active = 1;
    vs.hold_ticks = 3;

    const BlockFetch fetch = current_fetch();
    // Four steps leave sample_idx at 4 and the window on samples[3..6], so nothing of the voice's
    // former sound is interpolated.
    for (int i = 0; i < 4; ++i) {
        decode_step(vs, v, fetch);
    }

    vs.adsr_lo = r.adsr[0];
    vs.adsr_hi = r.adsr[1];
    vs.env_vol = 0;
    vs.env_state = ADSR_ATTACK;
    vs.key_off = vs.key_off_wait = 0;
    vs.delay_ticks = 5;
    regs.voice[v].volumex = 0;
    regs.chan_on &= ~(1u << v);

    const uint32_t bit = 1u << v;
    sounding_sfx_mask = (sounding_sfx_mask & ~bit) | (pending_sfx_mask.load(std::memory_order_relaxed) & bit);

    // A start on an odd tick waits one frame longer, so the hold and the delay run out on the same
    // tick parity: 100 + 3 = 103, 101 + 4 = 105.
    const uint8_t odd = spu.ticks & 1;
    vs.hold_ticks += odd;
    vs.delay_ticks += odd;
    vs.env_counter = spu.ticks + 41;
}

void noise_step(uint16_t spucnt) {
    const ControlWord control{spucnt};
    spu.noise_timer -= static_cast<int32_t>(control.noise_step() | 4);
    if (spu.noise_timer < 0) {
        const uint32_t old = spu.noise_level;
        const uint32_t feedback = ((old >> 15) ^ (old >> 12) ^ (old >> 11) ^ (old >> 10)) & 1;
        // The final XOR inverts the feedback bit, so a level of 0 does not stick: it goes to 1,
        // then 3, then 7.
        spu.noise_level = static_cast<uint16_t>((old * 2 + feedback) ^ 1);
        const int32_t period = 0x20000 >> control.noise_shift();
        // At a shift of 15 the period is only 4: a step of 7 from 0 goes to -7, then -3, and needs
        // the second addition to reach 1.
        spu.noise_timer += period;
        if (spu.noise_timer < 0) {
            spu.noise_timer += period;
        }
    }
}

void voices_step(int32_t out[SPU_VOICE_COUNT]) {
    const uint32_t fm_mask = voice_mask(regs.chan_fm);
    const uint32_t noise_mask = voice_mask(regs.noise_mode);
    const BlockFetch fetch = current_fetch();
    int32_t previous = 0;
    for (unsigned v = 0; v < SPU_VOICE_COUNT; ++v) {
        VoiceState &vs = spu.voice[v];
        previous = vs.active ? voice_step(vs, v, previous, fm_mask, noise_mask, fetch) : 0;
        out[v] = previous;
    }
}

}  // namespace psrt::spu
