/*
 * Runs one driver interrupt and the tempo, sequencer and fade work under it. tesk_irq_handler
 * flushes key-offs, moves a waiting second song into an idle main slot, flushes voice updates,
 * then steps the songs and the effects; every fourth call also runs the fades. Tempo is a 16-bit
 * accumulator, and a step happens only when it carries. Key-offs raised by a step wait in masks
 * for a later interrupt's flush. The song pass works on the song g_tesk_seq_channel0 points to, so
 * the handler repoints it for the second song and then restores it.
 */
#include "game/src/main/audio/tesk_tick.h"

#include <cstring>

#include "game/src/main/audio/tesk_channel_effects.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_sequencer.h"
#include "game/src/main/audio/tesk_voices.h"
#include "psrt/rcnt.h"
#include "src/audio/tesk_host.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"

namespace {

constexpr unsigned kCdVolumeLeft = 0x1B0;
constexpr unsigned kCdVolumeRight = 0x1B2;
constexpr uint32_t kAccumulatorStep = 0xFFFF;
constexpr uint32_t kFirstSfxBit = 1u << 12;
constexpr int32_t kEffectsPaused = 0x2;
constexpr uint32_t kSongReverbDepthUpdate = TeskDriverFlags::kReverbDepth;
constexpr unsigned long kRootCounter2 = 0xF2000002;

int32_t read_counter() { return static_cast<int32_t>(GetRCnt(kRootCounter2)); }

// The tempo step of a song under the master tempo modifier.
uint32_t modified_step(uint32_t step) {
    const uint32_t m = (static_cast<uint32_t>(g_tesk_master_tempo_modifier_acc) >> 16) & 0xFF;
    if (m == 0) {
        return step;
    }
    // Below 128 the modifier speeds the song up, from 128 it slows it down: a step of 256 becomes
    // 256 + 128 = 384 at 64, 128 at 128 and 192 at 192.
    return m < 128 ? step + ((m * step) >> 7) : (m * step) >> 8;
}

// One sequencer step of a channel: the note and gate counts, the interpreter when the note is over, the key-off
// when the gate is, then the channel's effects.
template <typename Masks>
void step_channel(TeskChannelState &c, uint32_t bit, Masks &&on_gate_end, int32_t is_sfx) {
    --c.note_ticks;
    --c.gate_ticks;
    // When both counts reach zero on the same step the note end wins: the interpreter runs and
    // on_gate_end is not called.
    if (c.note_ticks == 0) {
        tesk_seq_step_opcode(&c, bit);
    } else if (c.gate_ticks == 0) {
        on_gate_end();
    }
    tesk_tick_channel_effects(&c, bit, is_sfx);
}

bool sequencer_step(TeskSongState &s, TeskChannelState *channels, int32_t is_secondary) {
    // A copy, so a channel that starts or stops during this pass does not change which channels
    // are visited.
    const uint32_t active = s.masks.active_mask;
    for (unsigned i = 0; i < kTeskSongChannels && (active >> i) != 0; ++i) {
        const uint32_t bit = 1u << i;
        if ((active & bit) != 0) {
            step_channel(channels[i], bit, [&] { s.key_off_mask |= bit; }, 0);
        }
    }
    if (s.tempo_fade_ticks != 0) {
        --s.tempo_fade_ticks;
        s.tempo += static_cast<uint32_t>(s.tempo_step);
    }
    if (s.reverb_depth_fade_ticks != 0) {
        --s.reverb_depth_fade_ticks;
        s.reverb_depth += s.reverb_depth_step;
        // serve_driver_requests reads the depth of the main song, so the second song's fade moves
        // its own value without a request.
        if (is_secondary == 0) {
            g_tesk_driver_flags.update_flags |= kSongReverbDepthUpdate;
        }
    }
    // Zero ticks per beat turns the counting off. With 48 ticks and 4 beats, a measure ends every
    // 192 steps.
    if (s.ticks_per_beat != 0 && ++s.tick == s.ticks_per_beat) {
        s.tick = 0;
        if (++s.beat == s.beats_per_measure) {
            s.beat = 0;
            ++s.measure;
            // A fast forward is counted in whole measures of the main song; the return value asks
            // for another step while any remain.
            if (is_secondary == 0 && g_tesk_seq_pending_ticks != 0) {
                --g_tesk_seq_pending_ticks;
            }
        }
    }
    return is_secondary == 0 && g_tesk_seq_pending_ticks != 0;
}

void step_effects() {
    SfxControl &f = g_tesk_sfx_control;
    // A tempo of 0x40000000 adds 0x4000 a call, so every fourth call carries and steps. The master
    // tempo modifier does not apply here.
    f.tempo_acc += f.tempo >> 16;
    if (f.tempo_acc <= kAccumulatorStep) {
        return;
    }
    f.tempo_acc &= kAccumulatorStep;
    const bool paused = (g_tesk_driver_mode_flags & kEffectsPaused) != 0;
    for (unsigned k = 0; k < kTeskSfxChannels && (f.active_mask >> (12 + k)) != 0; ++k) {
        const uint32_t bit = kFirstSfxBit << k;
        TeskChannelState &c = g_sfx_channels[k];
        // In a pause only system sounds step; the others keep their counts and age, and go on from
        // there.
        if ((f.active_mask & bit) == 0 || (paused && (c.sfx_tag & TeskChannelState::kSystemSound) == 0)) {
            continue;
        }
        ++c.sfx_age;
        step_channel(c, bit, [&] {
            // The note-on bit goes too, so write_sfx_voices stops updating the channel once its
            // release is queued.
            f.key_off_mask |= bit;
            f.note_on_mask &= ~bit;
        }, 1);
    }
}

void write_cd_volume() {
    const auto volume = static_cast<uint16_t>(static_cast<uint32_t>(g_tesk_cdvol_acc) >> 16);
    kesh::le::write_u16(kesh_native_spu_registers + kCdVolumeLeft, volume);
    kesh::le::write_u16(kesh_native_spu_registers + kCdVolumeRight, volume);
}

// A fade step of a value whose `bits` decide whether anything audible changed.
template <typename Value, typename Step>
bool fade(Value &value, Step step, uint32_t bits) {
    // XOR leaves the bits that differ: under 0x7F0000, going from 0x400000 to 0x40FFFF reports
    // nothing, and the next step to 0x410000 reports a change.
    const auto before = static_cast<uint32_t>(value);
    value = static_cast<Value>(value + step);
    return ((before ^ static_cast<uint32_t>(value)) & bits) != 0;
}

void fade_song(TeskSongState &s, TeskChannelState *channels) {
    if (s.masks.active_mask == 0 || s.volume_fade_ticks == 0) {
        return;
    }
    --s.volume_fade_ticks;
    if (fade(s.volume, s.volume_step, 0x7F0000)) {
        tesk_seq_flag_volume_update(&s, channels);
    }
}

}  // namespace

uint32_t tesk_seq_tick_channels(TeskChannelState *channels, int32_t is_secondary) {
    TeskSongState &s = *g_tesk_seq_channel0;
    s.tempo_acc += modified_step(s.tempo >> 16);
    if (s.tempo_acc <= kAccumulatorStep) {
        return s.masks.active_mask;
    }
    // Only the fraction is kept, so a tick takes one step however large the carry, unless a fast
    // forward repeats it.
    s.tempo_acc &= kAccumulatorStep;
    uint32_t steps = 0;
    while (sequencer_step(s, channels, is_secondary)) {
        // A fast forward on a song that never counts measures would never end.
        if (++steps >= kTeskFastForwardLimit) {
            // Without this the next carry would take up the same endless fast forward again.
            g_tesk_seq_pending_ticks = 0;
            tesk_seq_report(channels, channels[0].seq_cursor, "fast forward");
            break;
        }
    }
    return s.masks.active_mask;
}

void tesk_tick_fades() {
    g_tesk_cdvol_tick = (g_tesk_cdvol_tick + 1) & 0xFF;
    if (g_tesk_cdvol_fade_ticks != 0) {
        --g_tesk_cdvol_fade_ticks;
        g_tesk_cdvol_acc += g_tesk_cdvol_step;
        write_cd_volume();
    }
    tesk_xa_tick_fade();
    if (g_tesk_master_tempo_modifier_fade_ticks != 0) {
        --g_tesk_master_tempo_modifier_fade_ticks;
        g_tesk_master_tempo_modifier_acc += g_tesk_master_tempo_modifier_step;
    }
    if (g_tesk_mastervol_fade_ticks != 0) {
        --g_tesk_mastervol_fade_ticks;
        if (fade(g_tesk_mastervol_acc, g_tesk_mastervol_step, 0xFF0000)) {
            for (TeskChannelState &c : g_tesk_seq_channels) {
                c.update_flags |= TeskVoiceUpdate::kPitch;
            }
        }
    }
    fade_song(g_tesk_seq_master_state, g_tesk_seq_channels);
    if (g_tesk_seq_channel1 != nullptr) {
        fade_song(*g_tesk_seq_channel1, g_tesk_pending_channels);
    }
    // The active mask alone decides here: unlike step_effects, these fades do not look at the
    // pause mode.
    const uint32_t active = g_tesk_sfx_control.active_mask;
    for (unsigned k = 0; k < kTeskSfxChannels; ++k) {
        if ((active & (kFirstSfxBit << k)) == 0) {
            continue;
        }
        TeskChannelState &c = g_sfx_channels[k];
        if (c.volume_scale_fade_ticks != 0) {
            --c.volume_scale_fade_ticks;
            if (fade(c.volume_scale, c.volume_scale_step, 0xFF00)) {
                c.update_flags |= TeskVoiceUpdate::kVolumes;
            }
        }
        if (c.pan_bias_fade_ticks != 0) {
            --c.pan_bias_fade_ticks;
            if (fade(c.pan_bias, c.pan_bias_step, 0xFF00)) {
                c.update_flags |= TeskVoiceUpdate::kVolumes;
            }
        }
        if (c.sfx_pitch_bend_fade_ticks != 0) {
            --c.sfx_pitch_bend_fade_ticks;
            if (fade(c.sfx_pitch_bend, c.sfx_pitch_bend_step, 0xFF00)) {
                c.update_flags |= TeskVoiceUpdate::kPitch;
            }
        }
    }
}

void tesk_apply_cdvol_to_spu() { write_cd_volume(); }

void tesk_copy_bytes(const void *source, void *destination, uint32_t count) {
    std::memmove(destination, source, count & ~3u);
}

int32_t tesk_irq_handler() {
    const int32_t start = read_counter();
    ++g_tesk_irq_frame_counter;
    TeskSongState &current = g_tesk_seq_master_state;
    TeskSongState *second = g_tesk_seq_channel1;
    // Key-offs go out before the voice flush below, so an old note is released before a new
    // key-on.
    if (g_tesk_sfx_control.key_off_mask != 0 || current.key_off_mask != 0 ||
        (second != nullptr && second->key_off_mask != 0)) {
        tesk_flush_voice_key_offs();
    }
    if (second != nullptr) {
        if (second->masks.active_mask == 0) {
            g_tesk_seq_channel1 = nullptr;
        } else if (current.masks.active_mask == 0 && current.parked_mask == 0) {
            // The main slot must have neither active nor parked channels. State and channel array
            // move together, since the masks index that array, and the source is then marked
            // inactive.
            current = *second;
            std::memcpy(g_tesk_seq_channels, g_tesk_pending_channels, sizeof g_tesk_seq_channels);
            g_tesk_seq_channel1 = nullptr;
            second->song_id = 0;
            second->masks.active_mask = 0;
        }
        second = g_tesk_seq_channel1;
    }
    if (current.note_on_mask != 0 || g_tesk_driver_flags.update_flags != 0 || g_tesk_sfx_control.note_on_mask != 0 ||
        (second != nullptr && second->note_on_mask != 0)) {
        tesk_flush_voice_updates();
    }
    if (current.masks.active_mask != 0) {
        tesk_seq_tick_channels(g_tesk_seq_channels, 0);
    }
    if (second != nullptr && second->masks.active_mask != 0) {
        // The pass and its helpers find their song through this pointer. It must point back to the
        // main song afterwards, because the next voice flush relies on that.
        g_tesk_seq_channel0 = second;
        tesk_seq_tick_channels(g_tesk_pending_channels, 1);
        g_tesk_seq_channel0 = &g_tesk_seq_master_state;
    }
    if (g_tesk_sfx_control.active_mask != 0) {
        step_effects();
    }
    if ((g_tesk_irq_frame_counter & 3) == 0) {
        tesk_tick_fades();
    }
    int32_t elapsed = read_counter() - start;
    // The counter restarts each period: from 17000 to 200 is -16800, and adding 17640 gives 840. A
    // difference of zero counts as a full period.
    if (elapsed <= 0) {
        elapsed += kTeskTickPeriod;
    }
    TimingRing &ring = g_tesk_irq_timing;
    std::memmove(ring.samples, ring.samples + 1, 3 * sizeof ring.samples[0]);
    ring.samples[3] = elapsed;
    // The ring starts with whatever the image holds; the sum wraps as the console's did.
    g_tesk_irq_timing_total = static_cast<int32_t>(static_cast<uint32_t>(ring.samples[0]) + static_cast<uint32_t>(ring.samples[1]) +
                                                   static_cast<uint32_t>(ring.samples[2]) + static_cast<uint32_t>(ring.samples[3]));
    return elapsed;
}
