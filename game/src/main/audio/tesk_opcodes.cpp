/*
 * Carries out the opcodes of a music and sound effect sequence and supplies the tables that map
 * opcode numbers to their handlers. A handler reads its operands through the channel's
 * `seq_cursor`, which moves past each byte read, and then changes the channel, the song or the
 * effects' shared state. Register writes are not made here: handlers raise bits in the channel's
 * `update_flags` or in the driver's flags. Operands have to be read in stream order and in full
 * even when their value is dropped, or the next opcode would be read from the wrong byte.
 */
#include "game/src/main/audio/tesk_opcodes.h"

#include <algorithm>
#include <iterator>

#include "game/src/main/audio/tesk_channel_effects.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_sequencer.h"
#include "generated/units/kesh_native_unit_decode.h"

namespace {

// Spans bits 7 to 16, so it takes in the ADSR groups that the single envelope handlers raise one
// by one, 0x100 up to 0x8000.
constexpr int32_t kArticulationUpdate = 0x1FF80;
constexpr uint32_t kEffectVoiceUpdate = TeskDriverFlags::kNoiseClock | TeskDriverFlags::kEffectMasks;
constexpr uint16_t kNoKey = 255;
constexpr uint16_t kNoKeyMap = 0x8000;

// ---- Operands ----

uint8_t u8(TeskChannelState *c) { return *c->seq_cursor++; }
int8_t s8(TeskChannelState *c) { return static_cast<int8_t>(u8(c)); }
// The low byte is read in a statement of its own because C++ leaves the order of two calls within
// one expression open. The cast carries the sign: bytes FE FF give 0xFFFE, which becomes -2.
int32_t s16(TeskChannelState *c) {
    const uint8_t lo = u8(c);
    return static_cast<int16_t>(lo | u8(c) << 8);
}
uint32_t u16(TeskChannelState *c) { return static_cast<uint16_t>(s16(c)); }
// A fade or loop count: 0 means 256.
int32_t count(TeskChannelState *c) {
    const uint8_t t = u8(c);
    return t != 0 ? t : 256;
}
// A jump target: the offset counts from its own position.
const uint8_t *target(TeskChannelState *c) {
    const uint8_t *at = c->seq_cursor;
    return at + s16(c);
}

bool sfx(const TeskChannelState *c) { return c->is_sfx_channel != 0; }
// Song-wide values are reached through this global whichever channel runs the opcode, so it has to
// point at a song before such a handler is called.
TeskSongState &song() { return *g_tesk_seq_channel0; }

// ---- The shared shapes ----

// A field set from its operand by a shift, with the register groups to rewrite.
template <typename Field>
void set_field(TeskChannelState *c, Field &field, int32_t value, int32_t update) {
    field = static_cast<Field>(value);
    c->update_flags |= update;
}

// A slide of `ticks` steps from `from` to `to`: the step is stored in the step field's width.
template <typename Ticks, typename Step>
void start_slide(Ticks &ticks, Step &step, int32_t t, int32_t from, int32_t to) {
    ticks = static_cast<Ticks>(t);
    step = static_cast<Step>((to - from) / t);
}

// A channel's bit in one of its masks (the song's or the effects'), and the driver's flags to raise.
uint32_t &mask_of(TeskChannelState *c, uint32_t TeskSongState::*song_mask, uint32_t SfxControl::*sfx_mask) {
    return sfx(c) ? g_tesk_sfx_control.*sfx_mask : song().*song_mask;
}
void switch_mask(TeskChannelState *c, uint32_t bit, uint32_t TeskSongState::*song_mask,
                 uint32_t SfxControl::*sfx_mask, bool on, uint32_t driver_update) {
    uint32_t &mask = mask_of(c, song_mask, sfx_mask);
    mask = on ? mask | bit : mask & ~bit;
    g_tesk_driver_flags.update_flags |= driver_update;
}
void switch_flag(TeskChannelState *c, int32_t flag, bool on) { c->flags = on ? c->flags | flag : c->flags & ~flag; }

// A toggle count: t + 1 steps, 0 giving 257.
uint16_t toggle_ticks(TeskChannelState *c) {
    // A byte of 1 gives 2 and 255 gives 256. The zero case is one more than the 256 that `count`
    // gives, so the two helpers can't stand in for each other.
    const uint8_t t = u8(c);
    return static_cast<uint16_t>(t != 0 ? t + 1 : 257);
}

// Switching noise off also drops a pending toggle, which could otherwise still act on the channel
// later. Switching it on leaves the count alone, so a toggle set earlier stays pending.
void noise(TeskChannelState *c, uint32_t bit, bool on) {
    switch_mask(c, bit, &TeskSongState::noise_mask, &SfxControl::noise_mask, on, kEffectVoiceUpdate);
    if (!on) {
        c->noise_toggle_ticks = 0;
    }
}
// An effect channel needs `kPitchModAllowed` to switch modulation on; song channels need no
// permission. A refused request leaves the mask and the toggle count as they were but still raises
// the driver's flag. Switching off is not refused.
void pitch_modulation(TeskChannelState *c, uint32_t bit, bool on) {
    const bool allowed = !sfx(c) || (c->flags & TeskChannelFlags::kPitchModAllowed) != 0;
    if (on && !allowed) {
        g_tesk_driver_flags.update_flags |= TeskDriverFlags::kEffectMasks;
        return;
    }
    switch_mask(c, bit, &TeskSongState::pitch_mod_mask, &SfxControl::pitch_mod_mask, on,
                TeskDriverFlags::kEffectMasks);
    if (!on) {
        c->pitch_mod_toggle_ticks = 0;
    }
}
void reverb(TeskChannelState *c, uint32_t bit, bool on) {
    switch_mask(c, bit, &TeskSongState::reverb_mask, &SfxControl::reverb_mask, on, TeskDriverFlags::kEffectMasks);
}

// `keep` is returned for an index outside the 16 waveforms, so the caller's cursor stays on the
// table it had.
const int16_t *waveform(TeskChannelState *c, uint16_t w, const int16_t *keep) {
    if (w >= 16) {
        tesk_seq_report_bad_data(c, c->seq_cursor, "waveform");
        return keep;
    }
    return g_tesk_lfo_waveforms[w];
}

// The LFO start shape: period (0 means 256), waveform (one past the table keeps the old one), restart.
void start_lfo(TeskChannelState *c, int16_t &period, uint16_t &waveform_index, const int16_t *&cursor) {
    period = static_cast<int16_t>(count(c));
    const uint8_t w = u8(c);
    // The index is stored under the same limit that `waveform` checks, so index and cursor change
    // together or both stay. Waveform 20, for example, is reported and the old pair goes on,
    // though the new period has already been taken.
    if (w < 16) {
        waveform_index = w;
    }
    cursor = waveform(c, w, cursor);
}

// The index is checked before anything is written, so a bad one leaves the channel's old
// articulation whole. With `whole` false the sample address is the fixed 0x1010, while loop
// address and envelope still come from the slot. Flags outside `kArticulationKeep` are dropped and
// the volume scale is reset, which ends what an earlier key map or drum note left there.
void take_articulation(TeskChannelState *c, uint32_t index, bool whole) {
    if (index >= kTeskArticulationSlots) {
        tesk_seq_report_bad_data(c, c->seq_cursor, "articulation");
        return;
    }
    const TeskArticulation &a = g_tesk_articulation_slots[index];
    c->spu_sample_addr = whole ? static_cast<int32_t>(a.sample_addr) : 0x1010;
    c->spu_loop_addr = static_cast<int32_t>(a.loop_addr);
    c->spu_adsr_low = a.pitch_misc_half.lo;
    c->spu_adsr_high = a.pitch_misc_half.hi;
    c->update_flags |= kArticulationUpdate;
    c->articulation = static_cast<uint16_t>(index);
    c->spu_volume_scale = 0;
    c->flags &= TeskChannelFlags::kArticulationKeep;
}

// `u` is the low byte of the detune and the result is added to the pitch. Upward, 128 would be a
// full octave: pitch 4096 with 64 gives 2048. Downward, `u` is the byte of a negative number: -64
// is 192, so 4096 * 192 >> 8 is 3072 and the delta is -1024.
int32_t detune_delta(int32_t pitch, uint32_t u, bool subtract) {
    return subtract ? ((pitch * static_cast<int32_t>(u)) >> 8) - pitch : (pitch * static_cast<int32_t>(u)) >> 7;
}

// The loop levels.
uint16_t &level_count(TeskChannelState *c) { return c->loop_count[c->loop_depth & 3]; }
void leave_level(TeskChannelState *c) { c->loop_depth = static_cast<uint16_t>((c->loop_depth - 1) & 3); }
// The opcode count goes back together with the cursor, so that it matches the place in the
// sequence again on each pass.
void back_to_loop_start(TeskChannelState *c) {
    const unsigned level = c->loop_depth & 3;
    c->seq_cursor = c->loop_cursor[level];
    c->opcode_count = c->loop_opcode_count[level];
}
// The level's count holds the passes already finished, hence the + 1 for the pass now running.
// With a count of 3 the branch is taken when two passes are done, that is during the third. Both
// operands are read before the test, so a branch not taken goes on right after them.
bool branch_on_last(TeskChannelState *c) {
    const int32_t n = count(c);
    const uint8_t *to = target(c);
    if (level_count(c) + 1 != n) {
        return false;
    }
    c->seq_cursor = to;
    return true;
}

}  // namespace

void tesk_seq_op_finish_channel(TeskChannelState *channel, uint32_t channel_bit) {
    tesk_release_channels(channel, channel_bit);
}
void tesk_seq_op_set_tempo(TeskChannelState *channel, uint32_t) {
    // The tempo is held with 16 fraction bits, which gives a slide room for steps smaller than one
    // unit. Setting it directly also ends a running slide.
    song().tempo = u16(channel) << 16;
    song().tempo_fade_ticks = 0;
}
void tesk_seq_op_slide_tempo(TeskChannelState *channel, uint32_t) {
    const int32_t t = count(channel);
    TeskSongState &s = song();
    // The fraction left by an earlier slide is cleared first, so the new step is worked out from a
    // whole tempo.
    s.tempo &= 0xFFFF0000u;
    start_slide(s.tempo_fade_ticks, s.tempo_step, t, static_cast<int32_t>(s.tempo),
                static_cast<int32_t>(u16(channel) << 16));
}
void tesk_seq_op_set_reverb_depth(TeskChannelState *channel, uint32_t) {
    // Depth has 12 fraction bits, so an operand of 1 is stored as 4096. The slide below clears the
    // same 12 bits with `~0xFFF` before it works out its step.
    song().reverb_depth = s16(channel) * 4096;
    song().reverb_depth_fade_ticks = 0;
    g_tesk_driver_flags.update_flags |= TeskDriverFlags::kReverbDepth;
}
void tesk_seq_op_slide_reverb_depth(TeskChannelState *channel, uint32_t) {
    const int32_t t = count(channel);
    TeskSongState &s = song();
    s.reverb_depth &= ~0xFFF;
    start_slide(s.reverb_depth_fade_ticks, s.reverb_depth_step, t, s.reverb_depth, s16(channel) * 4096);
}
void tesk_seq_op_jump(TeskChannelState *channel, uint32_t) { channel->seq_cursor = target(channel); }
void tesk_seq_op_cond_jump(TeskChannelState *channel, uint32_t) {
    const uint8_t threshold = u8(channel);
    // The target is read whether or not the jump is taken; when it isn't, the cursor already
    // stands on the next opcode.
    const uint8_t *to = target(channel);
    if (song().condition >= threshold) {
        channel->seq_cursor = to;
    }
}
void tesk_seq_op_call(TeskChannelState *channel, uint32_t) {
    const uint8_t *to = target(channel);
    // Saved after the offset has been read, so the return lands on the opcode behind the call. A
    // channel holds a single return place: a call made within a called sequence replaces it.
    channel->return_cursor = channel->seq_cursor;
    channel->seq_cursor = to;
}
void tesk_seq_op_return(TeskChannelState *channel, uint32_t) { channel->seq_cursor = channel->return_cursor; }
void tesk_seq_op_set_volume(TeskChannelState *channel, uint32_t) {
    set_field(channel, channel->volume, u8(channel) << 8, TeskVoiceUpdate::kVolumes);
}
void tesk_seq_op_slide_volume(TeskChannelState *channel, uint32_t) {
    const int32_t t = count(channel);
    // Drops the fraction and bit 15, leaving a whole volume of 0 to 127 in the high byte as the
    // start of the slide.
    channel->volume &= 0x7F00;
    start_slide(channel->volume_fade_ticks, channel->volume_step, t, channel->volume, u8(channel) * 256);
}
void tesk_seq_op_set_expression(TeskChannelState *channel, uint32_t) {
    // The signed operand sits in the bits from 23 up, so 64 becomes 0x20000000 and a shift right
    // by 23 gives it back. The detour through an unsigned type lets a negative operand be shifted
    // by its bit pattern.
    set_field(channel, channel->expression, static_cast<int32_t>(static_cast<uint32_t>(s8(channel)) << 23),
              TeskVoiceUpdate::kVolumes);
    channel->expression_fade_ticks = 0;
    // A direct expression and the slide below both end the per-note envelope, which would
    // otherwise keep working on the same value.
    channel->note_expression_ticks = 0;
}
void tesk_seq_op_slide_expression(TeskChannelState *channel, uint32_t) {
    const int32_t t = count(channel);
    const uint32_t h = static_cast<uint32_t>(channel->expression) >> 16;
    channel->expression = static_cast<int32_t>(h << 16);
    start_slide(channel->expression_fade_ticks, channel->expression_step, t, channel->expression,
                static_cast<int32_t>(static_cast<uint32_t>(s8(channel)) << 23));
    channel->note_expression_ticks = 0;
}
// Operands are start level, ticks and end level. The current expression is left alone: start and
// step are stored as a preset. From 0 to 64 in 32 ticks the step is 2 << 23. A difference of up to
// 255 either way still fits 32 bits after the shift.
void tesk_seq_op_set_note_expression_envelope(TeskChannelState *channel, uint32_t) {
    const int32_t a = s8(channel);
    const int32_t t = count(channel);
    const int32_t b = s8(channel);
    channel->expression_preset = static_cast<int32_t>(static_cast<uint32_t>(a) << 23);
    start_slide(channel->note_expression_ticks, channel->expression_preset_step, t, 0,
                static_cast<int32_t>(static_cast<uint32_t>(b - a) << 23));
}
void tesk_seq_op_enable_full_gate(TeskChannelState *channel, uint32_t) {
    switch_flag(channel, TeskChannelFlags::kFullGate, true);
}
void tesk_seq_op_disable_full_gate(TeskChannelState *channel, uint32_t) {
    switch_flag(channel, TeskChannelFlags::kFullGate, false);
}
void tesk_seq_op_set_pan(TeskChannelState *channel, uint32_t) {
    set_field(channel, channel->pan, u8(channel) * 256 + 0x4000, TeskVoiceUpdate::kVolumes);
    channel->pan_fade_ticks = 0;
}
void tesk_seq_op_slide_pan(TeskChannelState *channel, uint32_t) {
    const int32_t t = count(channel);
    channel->pan = static_cast<uint16_t>(channel->pan & 0xFF00);
    // The operand is offset by 64 as in the direct pan, and the sum wraps within a byte: 64 leads
    // to 0x8000 and 192 to 0.
    start_slide(channel->pan_fade_ticks, channel->pan_step, t, channel->pan, ((u8(channel) + 64) & 0xFF) * 256);
}
void tesk_seq_op_set_octave(TeskChannelState *channel, uint32_t) { channel->octave = u8(channel); }
void tesk_seq_op_increment_octave(TeskChannelState *channel, uint32_t) {
    // Wraps within 0 to 15, so 15 goes to 0; the decrement takes 0 to 15 in the same way.
    channel->octave = static_cast<uint16_t>((channel->octave + 1) & 15);
}
void tesk_seq_op_decrement_octave(TeskChannelState *channel, uint32_t) {
    channel->octave = static_cast<uint16_t>((channel->octave - 1) & 15);
}
void tesk_seq_op_set_mapped_articulation(TeskChannelState *channel, uint32_t) {
    uint32_t index = u8(channel);
    if (sfx(channel)) {
        // Effects go through their bank's remapping first. The range check in `take_articulation`
        // then applies to the remapped index, not to the operand.
        index = tesk_remap_sfx_articulation(channel->sfx_bank, index);
    }
    take_articulation(channel, index, true);
}
void tesk_seq_op_set_articulation(TeskChannelState *channel, uint32_t) {
    take_articulation(channel, u8(channel), false);
}
void tesk_seq_op_select_articulation_map(TeskChannelState *channel, uint32_t) {
    // Read before the test for a missing key-map area, so the operand is consumed on that path
    // too.
    const uint8_t m = u8(channel);
    const uint8_t *base = song().key_map_base;
    if (base == nullptr) {
        return;
    }
    // The key-map area lies in the song's data, and so does every map it names.
    const TeskDataExtent data = tesk_song_data(song());
    if (!data.holds(base + 2 * m, 2)) {
        tesk_seq_report_bad_data(channel, channel->seq_cursor, "key map");
        return;
    }
    // The area begins with 16-bit offsets, low byte first, one per map number. The map lies 32
    // bytes past its offset: an entry of 0x0040 gives base + 96. An entry above 0x8000 switches
    // the key map off.
    const uint16_t e = static_cast<uint16_t>(base[2 * m] | base[2 * m + 1] << 8);
    if (e > kNoKeyMap) {
        channel->spu_volume_scale = 0;
        channel->flags &= ~TeskChannelFlags::kKeyMap;
        return;
    }
    channel->key_map = base + e + 32;
    channel->note_key = kNoKey;
    channel->flags = (channel->flags & TeskChannelFlags::kArticulationKeep) | TeskChannelFlags::kKeyMap;
}
// Reloads the slot's envelope over whatever the ADSR opcodes changed, leaving the sample and loop
// addresses alone. The remainder keeps the slot index inside the table. The flag mask clears bits
// 24, 27 and 28.
void tesk_seq_op_refresh_envelope(TeskChannelState *channel, uint32_t) {
    const TeskArticulation &a = g_tesk_articulation_slots[channel->articulation % kTeskArticulationSlots];
    channel->spu_adsr_low = a.pitch_misc_half.lo;
    channel->spu_adsr_high = a.pitch_misc_half.hi;
    channel->update_flags |= 0xFF00;
    channel->flags &= static_cast<int32_t>(0xE6FFFFFF);
}
void tesk_seq_op_set_transpose(TeskChannelState *channel, uint32_t) {
    channel->transpose = static_cast<uint16_t>(s8(channel));
}
void tesk_seq_op_add_transpose(TeskChannelState *channel, uint32_t) {
    // The sum is kept modulo 65536, so a transpose below zero is stored as its 16-bit pattern: 0
    // plus -1 is 0xFFFF.
    channel->transpose = static_cast<uint16_t>(channel->transpose + s8(channel));
}
void tesk_seq_op_set_pitch_slide(TeskChannelState *channel, uint32_t) {
    channel->pitch_slide_duration = static_cast<uint16_t>(count(channel));
    channel->pitch_slide_delta = static_cast<uint16_t>(s8(channel));
}
void tesk_seq_op_enable_portamento(TeskChannelState *channel, uint32_t) {
    channel->portamento_speed = u8(channel);
    channel->prev_transpose = 0;
    channel->prev_key = 0;
    // An assignment, not an OR: other note flags that were set are lost, as they are with the note
    // tie and effect gate opcodes.
    channel->note_flags = TeskNoteFlags::kTieNext;
}
void tesk_seq_op_disable_portamento(TeskChannelState *channel, uint32_t) { channel->portamento_speed = 0; }
void tesk_seq_op_set_detune(TeskChannelState *channel, uint32_t) {
    const int8_t v = s8(channel);
    const uint32_t u = static_cast<uint8_t>(v);
    channel->detune = v;
    set_field(channel, channel->detune_pitch_delta, detune_delta(channel->pitch, u, u >= 128), TeskVoiceUpdate::kPitch);
}
void tesk_seq_op_add_detune(TeskChannelState *channel, uint32_t) {
    channel->detune = static_cast<int16_t>(channel->detune + s8(channel));
    // The direction comes from the sign of the running sum, not from bit 7 of the low byte. A sum
    // of 150 therefore still raises the pitch, where the byte alone would read as negative.
    const uint32_t u = static_cast<uint8_t>(channel->detune);
    set_field(channel, channel->detune_pitch_delta, detune_delta(channel->pitch, u, channel->detune < 0),
              TeskVoiceUpdate::kPitch);
}
// The first operand depends on the channel: a delay for a song, a depth for an effect, which
// starts without delay. An effect's depth of 0 keeps the depth it had. Scaling comes after the
// operands because the depth may just have changed.
void tesk_seq_op_start_pitch_lfo(TeskChannelState *channel, uint32_t) {
    const uint8_t d = u8(channel);
    channel->flags |= TeskChannelState::kPitchLfoOn;
    if (sfx(channel)) {
        channel->pitch_lfo_delay = 0;
        if (d != 0) {
            channel->pitch_lfo_depth.raw = static_cast<uint16_t>(d << 8);
        }
    } else {
        channel->pitch_lfo_delay = d;
    }
    start_lfo(channel, channel->pitch_lfo_period, channel->pitch_lfo_waveform, channel->pitch_lfo_cursor);
    tesk_scale_pitch_lfo_depth(channel);
    channel->pitch_lfo_delay_ticks = channel->pitch_lfo_delay;
    channel->pitch_lfo_restart = 1;
}
void tesk_seq_op_set_pitch_lfo_depth(TeskChannelState *channel, uint32_t) {
    channel->pitch_lfo_depth.raw = static_cast<uint16_t>(u8(channel) << 8);
    tesk_scale_pitch_lfo_depth(channel);
}
void tesk_seq_op_slide_pitch_lfo_depth(TeskChannelState *channel, uint32_t) {
    const int32_t t = count(channel);
    start_slide(channel->pitch_lfo_depth_fade_ticks, channel->pitch_lfo_depth_step, t, channel->pitch_lfo_depth.raw,
                u8(channel) * 256);
}
void tesk_seq_op_stop_pitch_lfo(TeskChannelState *channel, uint32_t) {
    // The last offset is zeroed and the pitch group raised, so the voice is rewritten without it
    // instead of staying bent where the LFO stopped.
    channel->pitch_lfo_value = 0;
    switch_flag(channel, TeskChannelState::kPitchLfoOn, false);
    channel->update_flags |= TeskVoiceUpdate::kPitch;
}
void tesk_seq_op_start_volume_lfo(TeskChannelState *channel, uint32_t) {
    const uint8_t d = u8(channel);
    channel->flags |= TeskChannelState::kVolumeLfoOn;
    if (sfx(channel)) {
        channel->volume_lfo_delay = 0;
        if (d != 0) {
            // Volume depth uses 7 bits of the operand: 0x7F gives 0x7F00 and 0x80 gives 0. The
            // opcodes that set or slide this depth mask it the same way.
            channel->volume_lfo_depth = static_cast<uint16_t>((d & 0x7F) << 8);
        }
    } else {
        channel->volume_lfo_delay = d;
    }
    start_lfo(channel, channel->volume_lfo_period, channel->volume_lfo_waveform, channel->volume_lfo_cursor);
    channel->volume_lfo_delay_ticks = channel->volume_lfo_delay;
    channel->volume_lfo_restart = 1;
}
void tesk_seq_op_set_volume_lfo_depth(TeskChannelState *channel, uint32_t) {
    channel->volume_lfo_depth = static_cast<uint16_t>((u8(channel) & 0x7F) << 8);
}
void tesk_seq_op_slide_volume_lfo_depth(TeskChannelState *channel, uint32_t) {
    const int32_t t = count(channel);
    start_slide(channel->volume_lfo_depth_fade_ticks, channel->volume_lfo_depth_step, t, channel->volume_lfo_depth,
                (u8(channel) & 0x7F) * 256);
}
void tesk_seq_op_stop_volume_lfo(TeskChannelState *channel, uint32_t) {
    channel->volume_lfo_value = 0;
    switch_flag(channel, TeskChannelState::kVolumeLfoOn, false);
    channel->update_flags |= TeskVoiceUpdate::kVolumes;
}
void tesk_seq_op_start_pan_lfo(TeskChannelState *channel, uint32_t) {
    channel->flags |= TeskChannelState::kPanLfoOn;
    // `start_lfo` fills a signed period, so a local takes it and is then converted to this field's
    // unsigned type; the largest value, 256, fits both. Unlike the other two LFOs, this one has no
    // delay or depth operand.
    int16_t period = 0;
    start_lfo(channel, period, channel->pan_lfo_waveform, channel->pan_lfo_cursor);
    channel->pan_lfo_period = static_cast<uint16_t>(period);
    channel->pan_lfo_restart = 1;
}
void tesk_seq_op_set_pan_lfo_depth(TeskChannelState *channel, uint32_t) {
    // Shifted by 7, not 8, so the largest depth is 0x7F80. The slide below multiplies by 128 to
    // stay on that scale.
    channel->pan_lfo_depth = static_cast<uint16_t>(u8(channel) << 7);
}
void tesk_seq_op_slide_pan_lfo_depth(TeskChannelState *channel, uint32_t) {
    const int32_t t = count(channel);
    start_slide(channel->pan_lfo_depth_fade_ticks, channel->pan_lfo_depth_step, t, channel->pan_lfo_depth,
                u8(channel) * 128);
}
void tesk_seq_op_stop_pan_lfo(TeskChannelState *channel, uint32_t) {
    channel->pan_lfo_value = 0;
    switch_flag(channel, TeskChannelState::kPanLfoOn, false);
    channel->update_flags |= TeskVoiceUpdate::kVolumes;
}
void tesk_seq_op_enable_noise(TeskChannelState *channel, uint32_t channel_bit) { noise(channel, channel_bit, true); }
void tesk_seq_op_disable_noise(TeskChannelState *channel, uint32_t channel_bit) { noise(channel, channel_bit, false); }
void tesk_seq_op_enable_pitch_modulation(TeskChannelState *channel, uint32_t channel_bit) {
    pitch_modulation(channel, channel_bit, true);
}
void tesk_seq_op_disable_pitch_modulation(TeskChannelState *channel, uint32_t channel_bit) {
    pitch_modulation(channel, channel_bit, false);
}
void tesk_seq_op_enable_reverb(TeskChannelState *channel, uint32_t channel_bit) { reverb(channel, channel_bit, true); }
void tesk_seq_op_disable_reverb(TeskChannelState *channel, uint32_t channel_bit) {
    reverb(channel, channel_bit, false);
}
void tesk_seq_op_enable_note_tie(TeskChannelState *channel, uint32_t) { channel->note_flags = TeskNoteFlags::kTieNext; }
void tesk_seq_op_nop_cd(TeskChannelState *, uint32_t) {}
void tesk_seq_op_nop_d1(TeskChannelState *, uint32_t) {}
void tesk_seq_op_enable_sfx_full_gate(TeskChannelState *channel, uint32_t) {
    if (sfx(channel)) {
        channel->note_flags = TeskNoteFlags::kSfxFullGate;
    }
}
void tesk_seq_op_set_noise_frequency(TeskChannelState *channel, uint32_t) {
    const uint8_t v = u8(channel);
    uint16_t &freq = sfx(channel) ? g_tesk_sfx_control.noise_freq : song().noise_freq;
    // Below 0x40 the operand is the new frequency; from there up it is added, modulo 64. That
    // allows steps down as well: with 10 stored, 0x7F gives (10 + 127) & 0x3F = 9.
    freq = static_cast<uint16_t>(v < 0x40 ? v : (freq + v) & 0x3F);
    g_tesk_driver_flags.update_flags |= TeskDriverFlags::kNoiseClock;
}
void tesk_seq_op_set_adsr_attack(TeskChannelState *channel, uint32_t) {
    // The mask keeps bit 15, the attack mode, and the low byte with decay and sustain level; the
    // rate goes into bits 8 to 14. With 0x80FF stored, an operand of 0x20 gives 0xA0FF. The
    // operand is not masked, so sequence data has to keep it within 0 to 127.
    set_field(channel, channel->spu_adsr_low, u8(channel) << 8 | (channel->spu_adsr_low & 0x80FF), 0x900);
    channel->flags |= TeskChannelFlags::kAttackFixed;
}
void tesk_seq_op_set_adsr_decay(TeskChannelState *channel, uint32_t) {
    set_field(channel, channel->spu_adsr_low, u8(channel) << 4 | (channel->spu_adsr_low & 0xFF0F), 0x1000);
}
void tesk_seq_op_set_adsr_sustain_level(TeskChannelState *channel, uint32_t) {
    set_field(channel, channel->spu_adsr_low, (channel->spu_adsr_low & 0xFFF0) | u8(channel), 0x8000);
}
void tesk_seq_op_set_adsr_sustain_rate(TeskChannelState *channel, uint32_t) {
    // The sustain rate fills bits 6 to 12; the mask keeps the sustain mode bits above and the
    // release part below.
    set_field(channel, channel->spu_adsr_high, u8(channel) << 6 | (channel->spu_adsr_high & 0xE03F), 0x2200);
    channel->flags |= TeskChannelFlags::kSustainFixed;
}
void tesk_seq_op_set_adsr_release_rate(TeskChannelState *channel, uint32_t) {
    set_field(channel, channel->spu_adsr_high, (channel->spu_adsr_high & 0xFFE0) | u8(channel), 0x4400);
    channel->flags |= TeskChannelFlags::kReleaseFixed;
}
void tesk_seq_op_set_adsr_attack_mode(TeskChannelState *channel, uint32_t) {
    const int32_t exponential = u8(channel) == 5 ? 0x8000 : 0;
    set_field(channel, channel->spu_adsr_low, (channel->spu_adsr_low & 0x7FFF) | exponential, 0x100);
}
void tesk_seq_op_set_adsr_sustain_mode(TeskChannelState *channel, uint32_t) {
    static constexpr struct {
        // In the SPU's register bit 15 selects an exponential curve and bit 14 a falling one, so 7
        // is exponential falling, 5 exponential rising and 3 linear falling. Other operands leave
        // both bits clear, which is linear rising.
        uint8_t mode;
        uint16_t bits;
    } kModes[] = {{7, 0xC000}, {5, 0x8000}, {3, 0x4000}};
    const uint8_t m = u8(channel);
    uint16_t bits = 0;
    for (const auto &mode : kModes) {
        bits = mode.mode == m ? mode.bits : bits;
    }
    set_field(channel, channel->spu_adsr_high, (channel->spu_adsr_high & 0x3FFF) | bits, 0x200);
}
void tesk_seq_op_set_adsr_release_mode(TeskChannelState *channel, uint32_t) {
    const int32_t exponential = u8(channel) == 7 ? 0x20 : 0;
    set_field(channel, channel->spu_adsr_high, (channel->spu_adsr_high & ~0x20) | exponential, 0x400);
}
void tesk_seq_op_allocate_reserved_voices(TeskChannelState *channel, uint32_t) {
    song().voice_alloc_base = u8(channel);
}
void tesk_seq_op_free_reserved_voices(TeskChannelState *, uint32_t) { song().voice_alloc_base = 0; }
void tesk_seq_op_loop_start(TeskChannelState *channel, uint32_t) {
    // The level is entered before it is filled, so the surrounding loop's slot stays untouched.
    // The cursor already stands behind this opcode, so a repeat starts with the loop's first
    // opcode and doesn't run the start again.
    const unsigned level = (channel->loop_depth + 1u) & 3;
    channel->loop_depth = static_cast<uint16_t>(level);
    channel->loop_cursor[level] = channel->seq_cursor;
    channel->loop_count[level] = 0;
    channel->loop_opcode_count[level] = channel->opcode_count;
}
void tesk_seq_op_loop_end(TeskChannelState *channel, uint32_t) {
    const int32_t n = count(channel);
    // The finished pass is counted first, then compared: a count of 3 plays the body three times.
    // On the last pass the cursor stays where it is, just past the count.
    if (++level_count(channel) == n) {
        leave_level(channel);
    } else {
        back_to_loop_start(channel);
    }
}
void tesk_seq_op_branch_on_loop_last(TeskChannelState *channel, uint32_t) { branch_on_last(channel); }
void tesk_seq_op_branch_and_end_loop(TeskChannelState *channel, uint32_t) {
    if (branch_on_last(channel)) {
        // The branch skips the loop's end, which would have left the level, so it is left here.
        // The plain branch above keeps the level in place.
        leave_level(channel);
    }
}
void tesk_seq_op_repeat_loop(TeskChannelState *channel, uint32_t) {
    // This loop has no count of its own and repeats without end. Passes are still counted so that
    // a branch on the last pass can leave it.
    ++level_count(channel);
    back_to_loop_start(channel);
}
void tesk_seq_op_set_note_duration(TeskChannelState *channel, uint32_t) {
    const uint8_t v = u8(channel);
    channel->note_duration_adjust = 0;
    // The byte is used as it stands: 0 remains 0 here and does not become 256.
    channel->gate_ticks = channel->note_ticks = v;
    channel->note_duration = v;
}
void tesk_seq_op_adjust_note_duration(TeskChannelState *channel, uint32_t) {
    const int8_t v = s8(channel);
    if (v == 0) {
        channel->note_duration_adjust = 0;
        return;
    }
    // What is stored is the adjusted length itself, not the difference. It is held within 1 to
    // 255, as 0 stands for no adjustment: 10 with -20 gives 1, and 250 with 20 gives 255.
    const int32_t n = channel->note_duration + v;
    channel->note_duration_adjust = static_cast<uint16_t>(n <= 0 ? 1 : std::min(n, 255));
}
void tesk_seq_op_enable_drum_mode(TeskChannelState *channel, uint32_t) {
    // Drum mode needs the song's note table. Without one the opcode does nothing and the channel
    // plays on as before.
    if (song().note_table != nullptr) {
        channel->flags = (channel->flags & TeskChannelFlags::kArticulationKeep) | TeskChannelFlags::kDrumMode;
    }
}
void tesk_seq_op_disable_drum_mode(TeskChannelState *channel, uint32_t) {
    channel->spu_volume_scale = 0;
    switch_flag(channel, TeskChannelFlags::kDrumMode, false);
}
void tesk_seq_op_set_time_signature(TeskChannelState *channel, uint32_t) {
    TeskSongState &s = song();
    s.ticks_per_beat = u8(channel);
    s.beats_per_measure = u8(channel);
    // Position within the measure starts over, since the old tick and beat belong to the old
    // signature. The measure number is left alone.
    s.tick = s.beat = 0;
}
void tesk_seq_op_set_measure(TeskChannelState *channel, uint32_t) { song().measure = static_cast<uint16_t>(u16(channel)); }
void tesk_seq_op_set_adsr_decay_sustain_level(TeskChannelState *channel, uint32_t) {
    const uint8_t d = u8(channel);
    const uint8_t s = u8(channel);
    // Both fields are written at once, so the flags join the decay group 0x1000 with the sustain
    // level group 0x8000. The attack byte above them is kept.
    set_field(channel, channel->spu_adsr_low, d << 4 | (channel->spu_adsr_low & 0xFF00) | s, 0x9000);
}
void tesk_seq_op_enable_noise_then_toggle(TeskChannelState *channel, uint32_t channel_bit) {
    noise(channel, channel_bit, true);
    channel->noise_toggle_ticks = toggle_ticks(channel);
}
void tesk_seq_op_schedule_noise_toggle(TeskChannelState *channel, uint32_t) {
    channel->noise_toggle_ticks = toggle_ticks(channel);
}
void tesk_seq_op_enable_pitch_mod_then_toggle(TeskChannelState *channel, uint32_t channel_bit) {
    pitch_modulation(channel, channel_bit, true);
    // The count is read and armed even when an effect channel was refused the modulation, so the
    // operand is consumed either way.
    channel->pitch_mod_toggle_ticks = toggle_ticks(channel);
}
void tesk_seq_op_schedule_pitch_mod_toggle(TeskChannelState *channel, uint32_t) {
    channel->pitch_mod_toggle_ticks = toggle_ticks(channel);
}
void tesk_seq_op_reset_effects(TeskChannelState *channel, uint32_t channel_bit) {
    // Keeps bits 3, 6 and 7 of the flags and clears the rest.
    channel->flags &= 0xC8;
    for (auto [song_mask, sfx_mask] : {std::pair{&TeskSongState::noise_mask, &SfxControl::noise_mask},
                                       std::pair{&TeskSongState::pitch_mod_mask, &SfxControl::pitch_mod_mask},
                                       std::pair{&TeskSongState::reverb_mask, &SfxControl::reverb_mask}}) {
        // The masks are cleared directly, not through `switch_mask`, and the driver's flags are
        // raised once after the loop for all three.
        mask_of(channel, song_mask, sfx_mask) &= ~channel_bit;
    }
    channel->noise_toggle_ticks = 0;
    channel->pitch_mod_toggle_ticks = 0;
    g_tesk_driver_flags.update_flags |= kEffectVoiceUpdate;
    channel->note_flags &= static_cast<uint16_t>(~(TeskNoteFlags::kTieNext | TeskNoteFlags::kSfxFullGate));
}
void tesk_seq_op_enable_pitch_sidechain(TeskChannelState *channel, uint32_t) {
    switch_flag(channel, TeskChannelState::kPitchFollowsPrevious, true);
}
void tesk_seq_op_disable_pitch_sidechain(TeskChannelState *channel, uint32_t) {
    switch_flag(channel, TeskChannelState::kPitchFollowsPrevious, false);
}
void tesk_seq_op_enable_pitch_volume_sidechain(TeskChannelState *channel, uint32_t) {
    switch_flag(channel, TeskChannelState::kVolumeFollowsPrevious, true);
}
void tesk_seq_op_disable_pitch_volume_sidechain(TeskChannelState *channel, uint32_t) {
    switch_flag(channel, TeskChannelState::kVolumeFollowsPrevious, false);
}
void tesk_seq_op_play_sfx(TeskChannelState *channel, uint32_t) {
    const uint8_t *at = channel->seq_cursor;
    const uint32_t a = u16(channel);
    const uint32_t b = u16(channel);
    // The effect's sequences lie in the data this channel plays; one outside it is not played.
    const TeskDataExtent data = tesk_channel_data(channel);
    // Offsets are unsigned, so they reach forward, and each counts from the byte after itself.
    // With operands at 1000, a first offset of 10 gives 1012 and a second of 10 gives 1014. Zero
    // means no sequence. The sum is formed on integers, so the range check comes before the place
    // is used as a pointer into the data.
    const auto sequence = [&](uint32_t offset, uint32_t from) -> const uint8_t * {
        if (offset == 0) {
            return nullptr;
        }
        const auto *place = reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(at) + from + offset);
        if (!data.holds(place)) {
            tesk_seq_report_bad_data(channel, at, "effect sequence");
            return nullptr;
        }
        return place;
    };
    const uint8_t *first = sequence(a, 2);
    const uint8_t *second = sequence(b, 4);
    g_tesk_seq_sfx_params[TESK_SEQ_SFX_ID].value = 0;
    g_tesk_seq_sfx_params[TESK_SEQ_SFX_TAG].value = 0;
    // The effect takes over the channel's present pan and expression, each brought back to operand
    // size. These parameters are global, so they have to be filled before the call that reads
    // them.
    g_tesk_seq_sfx_params[TESK_SEQ_SFX_PAN_BIAS].value = (channel->pan >> 8) & 0xFF;
    g_tesk_seq_sfx_params[TESK_SEQ_SFX_VOLUME_SCALE].value = channel->expression >> 23;
    tesk_sfx_play(g_tesk_seq_sfx_params, first, second, 0);
}
void tesk_seq_op_set_pan_bias(TeskChannelState *channel, uint32_t channel_bit) {
    channel->pan_bias = static_cast<uint16_t>(u8(channel) << 8);
    channel->pan_bias_fade_ticks = 0;
    channel->flags |= TeskChannelFlags::kPanBias;
    // A pan bias also switches the channel's reverb on, and the slide does too; switching reverb
    // off again takes a separate opcode.
    reverb(channel, channel_bit, true);
}
void tesk_seq_op_slide_pan_bias(TeskChannelState *channel, uint32_t channel_bit) {
    const int32_t t = count(channel);
    const int32_t c = (channel->pan_bias >> 8) & 0xFF;
    // The fraction is dropped so that the field starts at the same value the step is worked out
    // from.
    channel->pan_bias = static_cast<uint16_t>(c << 8);
    start_slide(channel->pan_bias_fade_ticks, channel->pan_bias_step, t, c << 8,
                static_cast<int16_t>(u8(channel) << 8));
    channel->flags |= TeskChannelFlags::kPanBias;
    reverb(channel, channel_bit, true);
}
void tesk_seq_op_enable_deferred_stop(TeskChannelState *channel, uint32_t) {
    channel->flags |= TeskChannelFlags::kDeferredStop;
}
// The call is made for its side effect of moving the cursor; the byte itself is dropped.
void tesk_seq_op_skip_operand_byte(TeskChannelState *channel, uint32_t) { u8(channel); }
void tesk_seq_op_ignore_voice_reserve(TeskChannelState *, uint32_t channel_bit) {
    song().masks.voice_alloc_low_mask |= channel_bit;
}
void tesk_seq_op_obey_voice_reserve(TeskChannelState *, uint32_t channel_bit) {
    song().masks.voice_alloc_low_mask &= ~channel_bit;
}
void tesk_seq_op_set_pitch_jitter_depth(TeskChannelState *channel, uint32_t) { channel->pitch_scale = u8(channel); }
void tesk_seq_op_disable_pitch_jitter(TeskChannelState *channel, uint32_t) { channel->pitch_scale = 0; }

namespace {

// The handlers the lookahead follows by number read operands of their own: a loop count, a jump's offset
// and what comes before it. Every other handler reads its length less the opcode (or code) byte.
constexpr struct {
    TeskOpcodeHandler handler;
    uint8_t operands;
} kFlowOperands[] = {
    {tesk_seq_op_loop_end, 1},           {tesk_seq_op_jump, 2},
    {tesk_seq_op_cond_jump, 3},          {tesk_seq_op_branch_on_loop_last, 3},
    {tesk_seq_op_branch_and_end_loop, 3}, {tesk_seq_op_call, 2},
};

// A length of 3 gives 2 operands. With length 0 the handler decides, and one not listed above
// counts as reading none. A new handler with length 0 that reads operands therefore needs a row in
// that table.
constexpr uint8_t operands_of(TeskOpcodeHandler handler, uint8_t length) {
    if (length != 0) {
        return static_cast<uint8_t>(length - 1);
    }
    for (const auto &flow : kFlowOperands) {
        if (flow.handler == handler) {
            return flow.operands;
        }
    }
    return 0;
}

// The included list is expanded with these two macros, which differ only in the extended flag. The
// name in a row has to match a handler's name after `tesk_seq_op_`, as it forms both the function
// and the printed text.
constexpr TeskOpcodeAssignment kAssignment[] = {
#define TESK_OPCODE(number, name, length) \
    {number, false, length, operands_of(tesk_seq_op_##name, length), tesk_seq_op_##name, "tesk_seq_op_" #name},
#define TESK_OPCODE_EXT(number, name, length) \
    {number, true, length, operands_of(tesk_seq_op_##name, length), tesk_seq_op_##name, "tesk_seq_op_" #name},
#include "game/src/main/audio/tesk_opcode_assignment.inc"
#undef TESK_OPCODE
#undef TESK_OPCODE_EXT
};

// The tables refer to the length arrays in the same object, so a copy would still point into the
// original. The one instance is therefore a static that is handed out by reference.
struct AssignedTables {
    TeskOpcodeTables tables{};
    uint8_t length[96]{};
    uint8_t ext_length[32]{};

    AssignedTables() {
        // Numbers the assignment leaves free do nothing.
        std::fill(std::begin(tables.main), std::end(tables.main), tesk_seq_op_nop_cd);
        std::fill(std::begin(tables.ext), std::end(tables.ext), tesk_seq_op_nop_cd);
        for (const TeskOpcodeAssignment &row : kAssignment) {
            if (row.extended) {
                tables.ext[row.number] = row.handler;
                ext_length[row.number] = row.length;
                tables.ext_operands[row.number] = row.operands;
            } else {
                // Main opcodes start at `TESK_OP_RELEASE`, which becomes entry 0; extended codes
                // index their table directly. Numbers without a row keep a length and operand
                // count of 0.
                tables.main[row.number - TESK_OP_RELEASE] = row.handler;
                length[row.number - TESK_OP_RELEASE] = row.length;
                tables.operands[row.number - TESK_OP_RELEASE] = row.operands;
            }
        }
        tables.length = length;
        tables.ext_length = ext_length;
    }
};

// The image's tables hold a handler in every entry the interpreter dispatches, or they are not used.
bool image_tables_complete() {
    // Checks the first 80 of the main table's 96 entries; the rest may be null without the image
    // being turned down. Every entry of the extended table has to be filled.
    for (unsigned i = 0; i < 0x50; ++i) {
        if (g_tesk_opcode_handlers[i] == nullptr) {
            return false;
        }
    }
    return std::all_of(std::begin(g_tesk_opcode_handlers_ext), std::end(g_tesk_opcode_handlers_ext),
                       [](KeshUnitCode code) { return code != nullptr; });
}

}  // namespace

// The image's tables win when complete, otherwise the built-in assignment is used. Completeness is
// tested on each call, so the choice can change between calls. Callers get a reference to a shared
// table, and a later call may rewrite the image one in place.
const TeskOpcodeTables &tesk_opcode_tables() {
    static const AssignedTables s_assigned;
    if (!image_tables_complete()) {
        return s_assigned.tables;
    }
    // The image's entries are looked up again only when they change.
    static TeskOpcodeTables s_image;
    static KeshUnitCode s_main[96];
    static KeshUnitCode s_ext[32];
    // The saved copies start out null, so the first complete image always differs and fills the
    // table. After that the operand search, which walks the whole assignment for each entry, runs
    // again only after a change.
    if (!std::equal(std::begin(s_main), std::end(s_main), g_tesk_opcode_handlers) ||
        !std::equal(std::begin(s_ext), std::end(s_ext), g_tesk_opcode_handlers_ext)) {
        std::copy(std::begin(g_tesk_opcode_handlers), std::end(g_tesk_opcode_handlers), s_main);
        std::copy(std::begin(g_tesk_opcode_handlers_ext), std::end(g_tesk_opcode_handlers_ext), s_ext);
        for (unsigned i = 0; i < 96; ++i) {
            s_image.main[i] = reinterpret_cast<TeskOpcodeHandler>(s_main[i]);
            s_image.operands[i] = tesk_opcode_operands(s_image.main[i]);
        }
        for (unsigned i = 0; i < 32; ++i) {
            s_image.ext[i] = reinterpret_cast<TeskOpcodeHandler>(s_ext[i]);
            s_image.ext_operands[i] = tesk_opcode_operands(s_image.ext[i]);
        }
    }
    // These refer to the image's own tables, so changes to the lengths show up without the
    // comparison above.
    s_image.length = g_tesk_opcode_len_table;
    s_image.ext_length = g_tesk_opcode_len_table_ext;
    return s_image;
}

// Finds the count by handler, not by number, because the image may put a handler at another
// number. A handler without a row, null included, gives 0.
uint8_t tesk_opcode_operands(TeskOpcodeHandler handler) {
    for (const TeskOpcodeAssignment &row : kAssignment) {
        if (row.handler == handler) {
            return row.operands;
        }
    }
    return 0;
}

std::span<const TeskOpcodeAssignment> tesk_opcode_assignment() { return kAssignment; }
