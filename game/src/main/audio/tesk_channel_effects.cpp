// Channel effects and voice parameters: slides, LFOs and toggles, and the volume, pan and pitch images.
#include "game/src/main/audio/tesk_channel_effects.h"

#include <iterator>

#include "game/src/main/audio/tesk_sequencer.h"

namespace {

constexpr uint16_t kVolumeChangeBits = 0x7F00;          // bits 8-14 of a channel's volume
constexpr uint32_t kExpressionChangeBits = 0xFFE00000;  // bits 21 and up of the expression
constexpr uint16_t kPanChangeBits = 0xFF00;
constexpr uint32_t kSlideChangeBits = 0xFFFF0000;
constexpr uint16_t kDepthRelativeToPitch = 0x8000;
constexpr unsigned kMonoGainEntry = 128;
constexpr uint32_t kCentrePan = 0x80;
constexpr uint32_t kNoiseUpdate = TeskDriverFlags::kNoiseClock | TeskDriverFlags::kEffectMasks;

// ---- Waveform cursors ----

struct Span {
    const int16_t *begin = nullptr;
    const int16_t *end = nullptr;

    bool holds(const int16_t *p, std::ptrdiff_t count = 1) const {
        return p >= begin && p < end && end - p >= count;
    }
};

// The data a cursor lies in; outside every object the driver knows there is nothing to read.
Span data_holding(const int16_t *cursor) {
    const TeskDataExtent data = tesk_data_holding(cursor);
    const auto *begin = reinterpret_cast<const int16_t *>(data.begin);
    return {begin, begin + (data.end - data.begin) / static_cast<std::ptrdiff_t>(sizeof(int16_t))};
}

// Where the sample under the cursor is read: the cursor itself, or an end mark's loop target. An end mark
// that is cut off or leads out of the data holds the sample before it (or the mark's own 0 at its start).
const int16_t *sample_place(const int16_t *cursor, const Span &data) {
    if (cursor[0] != 0 || !data.holds(cursor, 2) || cursor[1] != 0) {
        return cursor;
    }
    const int16_t *target = data.holds(cursor, 3) ? cursor + cursor[2] : nullptr;
    if (target != nullptr && data.holds(target)) {
        return target;
    }
    return cursor > data.begin ? cursor - 1 : cursor;
}

// ---- Arithmetic of the images ----

int16_t high_s16(int32_t value) { return static_cast<int16_t>(value >> 16); }

// A pitch scaled by a modifier byte: 0 leaves it, 1-127 raise it by f/128, 128-255 make it f/256 of itself.
int32_t modified_pitch(int32_t pitch, int32_t factor) {
    if (factor == 0) {
        return pitch;
    }
    return factor < 128 ? pitch + (factor * pitch >> 7) : factor * pitch >> 8;
}

// Stores an LFO's new value when it changed, with the update flags that follow it.
void store_lfo(TeskChannelState &c, int16_t &value, int32_t v, int32_t flags) {
    if (v != value) {
        value = static_cast<int16_t>(v);
        c.update_flags |= flags;
    }
}

// The pitch LFO's value is kept doubled when it is not negative.
void store_pitch_lfo(TeskChannelState &c, int32_t v) {
    if (v != c.pitch_lfo_value) {
        c.pitch_lfo_value = static_cast<int16_t>(v >= 0 ? 2 * v : v);
        c.update_flags |= TeskVoiceUpdate::kPitch;
    }
}

// One LFO's countdown: true when it runs out, which reloads it from the period.
bool lfo_due(uint16_t &restart, int32_t period) {
    restart = static_cast<uint16_t>(restart - 1);
    if (restart != 0) {
        return false;
    }
    restart = static_cast<uint16_t>(period);
    return true;
}

// The channel before this one in its array; none for the first record of an array.
const TeskChannelState *channel_before(const TeskChannelState *c) {
    struct Array {
        const TeskChannelState *first;
        unsigned count;
    };
    const Array arrays[] = {{g_tesk_seq_channels, kTeskSongChannels},
                            {g_tesk_suspended_channels, kTeskSongChannels},
                            {g_sfx_channels, kTeskSfxChannels},
                            {g_tesk_pending_channels, kTeskSongChannels}};
    for (const Array &a : arrays) {
        if (a.first != nullptr && c >= a.first && c < a.first + a.count) {
            return c == a.first ? nullptr : c - 1;
        }
    }
    return nullptr;
}

struct VoiceRules {
    bool sfx;
    bool system_sound;
};

// The steps both kinds of channel share; the rules say where an effect channel differs.
void update_voice(TeskChannelState &c, const VoiceRules rules) {
    const int32_t vol = c.volume >> 8;
    const int32_t e = high_s16(c.expression);
    const TeskChannelState *before = channel_before(&c);
    const int32_t flags = before != nullptr ? c.flags
                                            : c.flags & ~(TeskChannelState::kPitchFollowsPrevious |
                                                          TeskChannelState::kVolumeFollowsPrevious);

    // 1. Pitch LFO.
    if ((flags & TeskChannelState::kPitchLfoOn) != 0 && (rules.sfx || c.pitch_lfo_delay_ticks == 0) &&
        lfo_due(c.pitch_lfo_restart, c.pitch_lfo_period)) {
        const int32_t s = tesk_lfo_sample(&c.pitch_lfo_cursor, true);
        store_pitch_lfo(c, c.pitch_lfo_depth.scaled * s >> 16);
    }
    // 2 and 3. Volume LFO around the channel's base level.
    int32_t base = e * vol >> 7;
    if ((flags & TeskChannelState::kVolumeLfoOn) != 0 && (rules.sfx || c.volume_lfo_delay_ticks == 0) &&
        lfo_due(c.volume_lfo_restart, c.volume_lfo_period)) {
        const int32_t s = tesk_lfo_sample(&c.volume_lfo_cursor, true);
        const auto depth = static_cast<int16_t>((c.volume_lfo_depth >> 8) * base >> 7);
        store_lfo(c, c.volume_lfo_value, s * depth >> 15, TeskVoiceUpdate::kVolumes);
    }
    // 4. Pan LFO.
    if ((flags & TeskChannelState::kPanLfoOn) != 0 && lfo_due(c.pan_lfo_restart, c.pan_lfo_period)) {
        const int32_t s = tesk_lfo_sample(&c.pan_lfo_cursor, true);
        store_lfo(c, c.pan_lfo_value, (c.pan_lfo_depth >> 8) * s >> 15, TeskVoiceUpdate::kVolumes);
    }
    // 5. Volumes.
    const bool follows_volume = (flags & TeskChannelState::kVolumeFollowsPrevious) != 0;
    if (follows_volume) {
        base = static_cast<int16_t>(2 * before->spu_pitch) * vol >> 7;
        c.update_flags |= TeskVoiceUpdate::kVolumes;
    }
    if (follows_volume || (c.update_flags & TeskVoiceUpdate::kVolumes) != 0) {
        int32_t v = base + c.volume_lfo_value;
        uint32_t p = kCentrePan;
        if (!rules.sfx) {
            v = ((g_tesk_seq_channel0->volume >> 16) & 0x7F) * v >> 7;
            p = ((c.pan >> 8) + c.pan_lfo_value) & 0xFF;
        } else if (!rules.system_sound) {
            v = static_cast<int8_t>(c.volume_scale >> 8) * v >> 7;
            p = ((((c.pan_bias + c.pan) >> 8) + c.pan_lfo_value) & 0xFF) ^ kCentrePan;
        }
        // The gains are unsigned products kept to 16 bits.
        const auto gained = [v](int16_t gain) { return static_cast<int16_t>(static_cast<uint32_t>(gain * v) >> 15); };
        if ((g_tesk_driver_flags.output_mode & TeskDriverFlags::kMono) != 0) {
            c.spu_volume_left = c.spu_volume_right = gained(g_tesk_pan_gain_table[kMonoGainEntry]);
        } else {
            c.spu_volume_left = gained(g_tesk_pan_gain_table[p]);
            c.spu_volume_right = gained(g_tesk_pan_gain_table[p ^ 0xFF]);
        }
    }
    // 6. Pitch.
    const bool follows_pitch = (flags & TeskChannelState::kPitchFollowsPrevious) != 0;
    if (follows_pitch || (c.update_flags & TeskVoiceUpdate::kPitch) != 0) {
        int32_t p = follows_pitch ? c.pitch_lfo_value + before->spu_pitch + (c.pitch_slide_acc >> 16)
                                  : (c.pitch_slide_acc >> 16) + c.pitch_lfo_value + c.pitch;
        if (!rules.sfx) {
            p = modified_pitch(p, (g_tesk_mastervol_acc >> 16) & 0xFF);
        } else if (!rules.system_sound) {
            p = modified_pitch(p, static_cast<int32_t>((c.sfx_pitch_bend >> 8) & 0xFF));
        }
        c.spu_pitch = static_cast<uint16_t>((p + static_cast<int16_t>(c.detune_pitch_delta)) & 0x3FFF);
        if (follows_pitch) {
            c.update_flags |= TeskVoiceUpdate::kPitch;
        }
    }
}

// A fade step of a 16-bit value: true when the bits that matter changed.
bool fade16(uint16_t &value, int32_t step, uint32_t bits) {
    const uint16_t old = value;
    value = static_cast<uint16_t>(value + step);
    return ((old ^ value) & bits) != 0;
}

bool fade32(int32_t &value, int32_t step, uint32_t bits) {
    const auto old = static_cast<uint32_t>(value);
    const uint32_t now = old + static_cast<uint32_t>(step);
    value = static_cast<int32_t>(now);
    return ((old ^ now) & bits) != 0;
}

bool count_down(uint16_t &ticks) {
    if (ticks == 0) {
        return false;
    }
    --ticks;
    return true;
}

}  // namespace

void tesk_scale_pitch_lfo_depth(TeskChannelState *channel) {
    TeskPitchLfoDepth &depth = channel->pitch_lfo_depth;
    const int32_t range = (depth.raw & kDepthRelativeToPitch) != 0 ? channel->pitch : channel->pitch * 15 >> 8;
    depth.scaled = static_cast<uint16_t>(range * ((depth.raw >> 8) & 0x7F) >> 7);
}

int16_t tesk_lfo_sample(const int16_t **cursor, bool advance) {
    // A cursor that holds a console address is kept translated.
    *cursor = reinterpret_cast<const int16_t *>(tesk_console_cursor(reinterpret_cast<const uint8_t *>(*cursor)));
    const int16_t *c = *cursor;
    const Span data = data_holding(c);
    if (!data.holds(c)) {
        return 0;
    }
    const int16_t *place = sample_place(c, data);
    const int16_t sample = *place;
    if (advance) {
        *cursor = data.holds(place + 1) ? place + 1 : place;
    }
    return sample;
}

void tesk_tick_channel_effects(TeskChannelState *channel, uint32_t channel_bit, int32_t is_sfx) {
    TeskChannelState &c = *channel;
    // 1-3. Volume, expression and pan slides.
    if (is_sfx == 0 && count_down(c.volume_fade_ticks) && fade16(c.volume, c.volume_step, kVolumeChangeBits)) {
        c.update_flags |= TeskVoiceUpdate::kVolumes;
    }
    if (count_down(c.expression_fade_ticks) && fade32(c.expression, c.expression_step, kExpressionChangeBits)) {
        c.update_flags |= TeskVoiceUpdate::kVolumes;
    }
    if (count_down(c.pan_fade_ticks) && fade16(c.pan, c.pan_step, kPanChangeBits)) {
        c.update_flags |= TeskVoiceUpdate::kVolumes;
    }
    // 4. LFO delays.
    count_down(c.pitch_lfo_delay_ticks);
    count_down(c.volume_lfo_delay_ticks);
    // 5 and 6. Noise and pitch modulation on a timer.
    uint32_t &noise = is_sfx != 0 ? g_tesk_sfx_control.noise_mask : g_tesk_seq_channel0->noise_mask;
    uint32_t &pitch_mod = is_sfx != 0 ? g_tesk_sfx_control.pitch_mod_mask : g_tesk_seq_channel0->pitch_mod_mask;
    if (count_down(c.noise_toggle_ticks) && c.noise_toggle_ticks == 0) {
        noise ^= channel_bit;
        g_tesk_driver_flags.update_flags |= kNoiseUpdate;
    }
    if (count_down(c.pitch_mod_toggle_ticks) && c.pitch_mod_toggle_ticks == 0) {
        pitch_mod ^= channel_bit;
        g_tesk_driver_flags.update_flags |= TeskDriverFlags::kEffectMasks;
    }
    // 7. Pitch LFO depth fade, with the value at the cursor under the new depth.
    if (count_down(c.pitch_lfo_depth_fade_ticks)) {
        TeskPitchLfoDepth &depth = c.pitch_lfo_depth;
        depth.raw = static_cast<uint16_t>(depth.raw + c.pitch_lfo_depth_step);
        tesk_scale_pitch_lfo_depth(&c);
        if (c.pitch_lfo_delay_ticks == 0 && c.pitch_lfo_restart != 1) {
            store_pitch_lfo(c, tesk_lfo_sample(&c.pitch_lfo_cursor, false) * depth.scaled >> 16);
        }
    }
    // 8. Volume LFO depth fade.
    if (count_down(c.volume_lfo_depth_fade_ticks)) {
        c.volume_lfo_depth = static_cast<uint16_t>(c.volume_lfo_depth + c.volume_lfo_depth_step);
        if (c.volume_lfo_delay_ticks == 0 && c.volume_lfo_restart != 1) {
            const int32_t level = (c.volume >> 8) * high_s16(c.expression) >> 7;
            const auto depth = static_cast<int16_t>((c.volume_lfo_depth >> 8) * level >> 7);
            store_lfo(c, c.volume_lfo_value, tesk_lfo_sample(&c.volume_lfo_cursor, false) * depth >> 15,
                      TeskVoiceUpdate::kVolumes);
        }
    }
    // 9. Pan LFO depth fade.
    if (count_down(c.pan_lfo_depth_fade_ticks)) {
        c.pan_lfo_depth = static_cast<uint16_t>(c.pan_lfo_depth + c.pan_lfo_depth_step);
        if (c.pan_lfo_restart != 1) {
            store_lfo(c, c.pan_lfo_value, tesk_lfo_sample(&c.pan_lfo_cursor, false) * (c.pan_lfo_depth >> 8) >> 15,
                      TeskVoiceUpdate::kVolumes);
        }
    }
    // 10. Pitch slide.
    if (count_down(c.pitch_slide_ticks) && fade32(c.pitch_slide_acc, c.pitch_slide_step, kSlideChangeBits)) {
        c.update_flags |= TeskVoiceUpdate::kPitch;
    }
}

void tesk_update_sequence_channel_voice(TeskChannelState *channel) { update_voice(*channel, {false, false}); }

void tesk_update_sfx_channel_voice(TeskChannelState *channel) {
    update_voice(*channel, {true, (channel->sfx_tag & TeskChannelState::kSystemSound) != 0});
}
