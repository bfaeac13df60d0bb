// The effect source: follows the sound driver's 12 effect channels each output frame, plays the remaster's
// recording of every sound that has one (resampled to 44,100 Hz, at the channel's volume and pan) and
// mutes the console voices of the channels it follows. Runs on the audio thread alone.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "game/src/main/audio/tesk_state.h"
#include "src/core/diag.h"
#include "src/remaster/effect_blocks.h"
#include "src/remaster/effect_recordings.h"
#include "src/remaster/music_conversion.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remastered_sound.h"

using namespace kesh::remaster;

namespace {

constexpr int kPlayingSlots = 16;
constexpr int kFadeFrames = 441;
constexpr int64_t kOne = 65536;  // 1.0 in 16.16
constexpr uint32_t kFirstNumberedId = 1, kFirstDataId = kBankEffects;
// The gain scale: volume 127 × 29 at full pan (128) brings a full-scale sample to 95,024.
constexpr int kGainPerVolume = 29;
constexpr int64_t kGainDivisor = 162560;
constexpr int kCentre = 128;

// A decoded MS-ADPCM block.
struct HeldBlock {
    int64_t block;  // -1: none
    int16_t samples[kBlockSamples];
};

struct Playing {
    const Effect *effect;  // null: a free slot
    uint32_t channels;     // bit i: effect channel i follows it
    uint32_t stops;        // the stop count when it last had a following channel
    int fading;
    int fade;              // frames left of the fade-out
    int64_t position;      // frames, 16.16
    int64_t step;          // 16.16
    uint32_t sound_id;     // the driver's id of the sound it started for
    uint64_t started;      // the output frame it started in
    HeldBlock held[2];     // the current MS-ADPCM block and the one after it
    int volume;            // 0 to 127
    int pan;               // 0 to 255
};

struct ChannelSeen {
    int live;
    uint32_t id;
    int32_t age;
};

Playing s_playing[kPlayingSlots];
ChannelSeen s_seen[kTeskSfxChannels];
std::atomic<uint32_t> s_stops{0};
bool s_was_enabled = false;
uint64_t s_frame = 0;

void clear_all() {
    for (Playing &p : s_playing) {
        p.effect = nullptr;
        p.channels = 0;
    }
    for (ChannelSeen &c : s_seen) {
        c = {};
    }
}

// The block that holds `block`, decoding it into the one that does not hold `keep` when neither does.
const int16_t *block_samples(Playing &p, int64_t block, int64_t keep) {
    for (HeldBlock &h : p.held) {
        if (h.block == block) {
            return h.samples;
        }
    }
    HeldBlock &into = p.held[0].block == keep ? p.held[1] : p.held[0];
    decode_adpcm_block(*p.effect, block, into.samples);
    into.block = block;
    return into.samples;
}

// Sample `frame` of side `side` (a mono recording gives its one channel to both).
int32_t sample(Playing &p, int64_t frame, int side, int64_t keep_block) {
    const Effect &e = *p.effect;
    const int channel = e.channels == 2 ? side : 0;
    if (e.pcm != 0) {
        const uint8_t *at = e.data + (frame * e.channels + channel) * 2;
        return static_cast<int16_t>(at[0] | at[1] << 8);
    }
    const int64_t block = frame / e.block_frames;
    return block_samples(p, block, keep_block)[(frame % e.block_frames) * e.channels + channel];
}

// The recording a newly started sound plays, or null.
const Effect *recording_for(int channel, uint32_t id, Playing **join) {
    *join = nullptr;
    if (id >= kFirstNumberedId && id < kFirstDataId) {
        const Effect *e = bank_effect(static_cast<int>(id));
        if (effect_log()) {
            kesh_native_diag("effect %u of set %d on channel %d%s", id, current_effect_bank(), channel,
                             e != nullptr ? ", the Remaster's" : "");
        }
        return e;
    }
    if (id >= kFirstDataId) {
        if (const Effect *e = take_pending_effect(id); e != nullptr) {
            return e;
        }
        // Two channels that start the same block in one frame: the first took the queued recording.
        for (Playing &p : s_playing) {
            if (p.effect != nullptr && p.started == s_frame && p.sound_id == id && (p.channels & (1u << channel)) == 0) {
                *join = &p;
            }
        }
    }
    return nullptr;
}

void start_sound(int channel, uint32_t id) {
    Playing *join = nullptr;
    const Effect *e = recording_for(channel, id, &join);
    const uint32_t bit = 1u << channel;
    for (Playing &p : s_playing) {
        p.channels &= ~bit;
    }
    if (join != nullptr) {
        join->channels |= bit;
        return;
    }
    if (e == nullptr) {
        return;
    }
    for (Playing &p : s_playing) {
        if (p.effect == e && p.position == 0 && p.started == s_frame && p.channels != 0) {
            p.channels |= bit;
            return;
        }
    }
    for (Playing &p : s_playing) {
        if (p.effect == nullptr) {
            p.effect = e;
            p.channels = bit;
            p.stops = s_stops.load(std::memory_order_relaxed);
            p.fading = 0;
            p.fade = kFadeFrames;
            p.position = 0;
            p.step = int64_t{e->rate} * kOne / kOutputRate;
            p.sound_id = id;
            p.started = s_frame;
            p.held[0].block = -1;
            p.held[1].block = -1;
            return;
        }
    }
}

bool channel_live(int channel) {
    const uint32_t bit = 1u << (kTeskFirstSfxVoice + channel);
    return ((g_tesk_sfx_control.active_mask | g_tesk_sfx_control.paused_mask) & bit) != 0;
}

bool channel_paused(int channel) {
    return (g_tesk_sfx_control.paused_mask & (1u << (kTeskFirstSfxVoice + channel))) != 0;
}

void follow_channels() {
    for (int i = 0; i < static_cast<int>(kTeskSfxChannels); ++i) {
        ChannelSeen &seen = s_seen[i];
        if (!channel_live(i)) {
            seen.live = 0;
            continue;
        }
        const TeskChannelState &c = g_sfx_channels[i];
        if (seen.live == 0 || c.sfx_id != seen.id || c.sfx_age < seen.age) {
            start_sound(i, c.sfx_id);
        }
        seen = {1, c.sfx_id, c.sfx_age};
    }
}

// One slot's frame: the voices it replaces, its gain and pan from the channels that follow it, and one frame
// of its recording unless every such channel is paused; the slot is freed at its end or when faded out.
void mix_slot(Playing &p, int32_t frame[2], uint32_t *muted) {
    const uint32_t stops = s_stops.load(std::memory_order_relaxed);
    bool live = false, all_paused = true;
    for (int i = 0; i < static_cast<int>(kTeskSfxChannels); ++i) {
        if ((p.channels & (1u << i)) == 0 || !channel_live(i)) {
            continue;
        }
        const TeskChannelState &c = g_sfx_channels[i];
        if (c.voice < kTeskVoiceCount) {
            *muted |= 1u << c.voice;
        }
        p.volume = (c.volume_scale >> 8) & 127;
        p.pan = c.pan_bias >> 8;
        live = true;
        all_paused = all_paused && channel_paused(i);
    }
    if (!live) {
        // A recording that does not loop plays on to its end after its channel ended, unless the game
        // stopped effects meanwhile.
        if (p.fading == 0 && (p.effect->loops != 0 || stops != p.stops)) {
            p.fading = 1;
        }
    } else {
        p.stops = stops;
        if (all_paused) {
            return;
        }
    }
    const Effect &e = *p.effect;
    const int64_t count = e.frame_count();
    const int64_t n = p.position / kOne;
    if (n < count && (p.fading == 0 || p.fade > 0)) {
        const int64_t n2 = n + 1 < count ? n + 1 : n;
        const int64_t fraction = p.position % kOne;
        const int64_t block = e.pcm != 0 ? -1 : n / std::max(e.block_frames, 1);
        int64_t gain = int64_t{p.volume} * kGainPerVolume;
        if (p.fading != 0) {
            gain = gain * p.fade / kFadeFrames;
            p.fade -= 1;
        }
        const int64_t left_pan = p.pan <= kCentre ? kCentre : 255 - p.pan;
        const int64_t right_pan = std::min(p.pan, kCentre);
        for (int side = 0; side < 2; ++side) {
            const int64_t a = sample(p, n, side, -1);
            const int64_t b = sample(p, n2, side, block);
            // Rounded down, as a shift does.
            const int64_t s = a + (((b - a) * fraction) >> 16);
            // L × g × s reaches 15,447,150,208: 64 bits.
            frame[side] += static_cast<int32_t>((side == 0 ? left_pan : right_pan) * gain * s / kGainDivisor);
        }
        p.position += p.step;
        if (p.position / kOne < count) {
            return;
        }
    }
    if (e.loops != 0 && p.fading == 0) {
        p.position = 0;
        return;
    }
    p.effect = nullptr;
    p.channels = 0;
}

}  // namespace

void kesh_remaster_effects_stopped() { s_stops.fetch_add(1, std::memory_order_relaxed); }

int effect_frame(int32_t frame[2], uint32_t *muted) {
    const bool enabled = effects_enabled();
    if (enabled != s_was_enabled) {
        clear_all();
        s_was_enabled = enabled;
    }
    if (!enabled || !effect_banks_loaded()) {
        return 0;
    }
    s_frame += 1;
    follow_channels();
    bool handled = false;
    for (Playing &p : s_playing) {
        if (p.effect != nullptr) {
            mix_slot(p, frame, muted);
            handled = true;
        }
    }
    return handled ? 1 : 0;
}
