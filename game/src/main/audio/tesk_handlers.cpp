// The command handlers and the internal operations of songs and effects.
#include "game/src/main/audio/tesk_handlers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "game/src/main/audio/tesk_banks.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_image.h"
#include "game/src/main/audio/tesk_registers.h"
#include "game/src/main/audio/tesk_sequencer.h"
#include "game/src/main/audio/tesk_tick.h"

namespace {

// Carries out the driver's commands: a 256-entry table leads from a command value to its handler,
// which reads numbered parameter slots and edits the current song, an optional second song, the
// effect channels or the master values. Most handlers change only masks, channel fields and update
// flags, which the tick acts on later; pausing, stopping and the stream's pitch also write voice
// registers at once. Songs, effects and the stream share the hardware voices, so starts and stops
// consult each other's masks. The pause bits of the mode flags outlive a command: a song or effect
// started under them is parked, not played.
constexpr uint32_t kAllVoices = 0xFFFFFF;
// Effect channel k owns bit 12 + k of the effect masks. The key-off and busy masks mix these bits
// with voice bits, so the two numberings must stay the same.
constexpr unsigned kFirstSfxBit = 12;
constexpr uint32_t kAllSongChannels = 0xFFFFFFFF;

// Song flags the start and the resume set from the song's match value.
constexpr uint32_t kSongMatched = 0x40;
constexpr uint32_t kSongUnmatched = 0x20;
constexpr uint32_t kSongStartClears = 0x01 | 0x02 | kSongMatched | kSongUnmatched;

// What the tick rewrites (driver update flags).
constexpr uint32_t kSongStarted = 0x100;
constexpr uint32_t kSongResumed = 0x190;
constexpr uint32_t kEffectsChanged = 0x110;
constexpr uint32_t kResumed = 0x100;

// Channel update flags.
constexpr int32_t kSilencedChannel = 0x4400;
constexpr int32_t kResumedSong = 0x1FF93;
constexpr int32_t kResumedChannel = 0x2B13;
constexpr int32_t kPairSecond = 0x10000;

// A stopped song's voices and an effect's voice release at rate 5 with mode bits 3.
constexpr uint32_t kStopRelease = 5;
constexpr uint32_t kStopReleaseMode = 3;
constexpr uint16_t kReleaseRateBits = 0x1F;

// System-sound defaults of the play-as-sound command and the untagged defaults of the raw play.
constexpr int32_t kSystemTag = static_cast<int32_t>(TeskChannelState::kSystemSound);
constexpr int32_t kCentrePan = 0x80;
constexpr int32_t kFullVolume = 0x7F;
constexpr int32_t kDefaultId = 0x400;
constexpr int32_t kDefaultTag = 0x1000000;

// Channel 0 gives 0x1000 and channel 3 gives 0x8000.
constexpr uint32_t sfx_bit(unsigned k) { return 1u << (kFirstSfxBit + k); }
// Whole value to 16.16: 0x40 becomes 0x400000 and -1 becomes 0xFFFF0000. The shift is done
// unsigned, so negative or large input wraps without signed overflow.
constexpr int32_t fixed(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) << 16); }

// A 16.16 fade step: the distance over n steps (n of 0 counts as 1), truncated toward zero.
int32_t step_towards(int32_t target, int32_t current, int32_t n) {
    // The subtraction is 64-bit because two 16.16 values can lie further apart than 32 bits hold.
    // From 0 to 0x10000 in 3 steps gives 21845, so the three steps end at 65535, one short of the
    // target.
    return static_cast<int32_t>((int64_t{target} - current) / (n != 0 ? n : 1));
}
// Callers store this count and divide by the same one, so a fade over 0 steps becomes a single
// step of the whole distance.
int32_t fade_steps(int32_t n) { return n != 0 ? n : 1; }

bool is_system(const TeskChannelState &c) { return (c.sfx_tag & TeskChannelState::kSystemSound) != 0; }

TeskSongState &current() { return *g_tesk_seq_channel0; }
TeskSongState *second() { return g_tesk_seq_channel1; }

// The channel is not switched off: it gets a short remaining note and gate, then reads the silent
// sequence. Its old cursor is lost, so whoever needs it must copy the channel first.
void silence(TeskChannelState &c, uint16_t note_ticks, uint16_t gate_ticks) {
    c.seq_cursor = g_tesk_silent_sequence;
    c.note_ticks = note_ticks;
    c.gate_ticks = gate_ticks;
}

// Visits the set bits from low to high. The mask is a copy, so the callback may change the mask it
// was taken from.
template <typename Each>
void for_each_bit(uint32_t mask, Each each) {
    for (unsigned i = 0; i < 32; ++i) {
        if ((mask & (1u << i)) != 0) {
            each(i);
        }
    }
}

// The effect channels in `mask`, by channel number.
template <typename Each>
void for_each_effect(uint32_t mask, Each each) {
    // The mask came in by value, so a callback that stops or parks its channel, and thereby edits
    // the active mask, does not disturb the walk.
    for (unsigned k = 0; k < kTeskSfxChannels; ++k) {
        if ((mask & sfx_bit(k)) != 0) {
            each(g_sfx_channels[k], sfx_bit(k));
        }
    }
}

// The voices a new or resumed song may key off: all but the second song's `kept` channels', the active
// effects' and the stream's.
void key_off_free_voices(uint32_t kept_mask) {
    // Channel bits and voice bits differ for songs, so the kept channels are first turned into the
    // voices they hold now. Without a second song nothing is kept for it.
    uint32_t kept = 0;
    if (second() != nullptr && g_tesk_pending_channels != nullptr) {
        kept = tesk_collect_voice_mask(g_tesk_pending_channels, kept_mask);
    }
    SfxControl &f = g_tesk_sfx_control;
    // Bits are only added, so key-offs already waiting survive. Leaving out the active effects and
    // the stream is what lets them sound on across a song change.
    f.key_off_mask |= kAllVoices & ~kept & ~f.active_mask & ~static_cast<uint32_t>(g_tesk_xa_tracker.voice_mask);
}

// A song's bytes: its header's length, kept to what its image holds.
size_t song_bytes(const TeskSongDescriptor *song) {
    // The length comes from the data itself, so it is capped by the bytes really left in the
    // image; the later bounds checks rely on this number.
    return std::min<size_t>(song->header.length, tesk_image_bytes_left(song));
}

// `base` + the offset stored at `field`, when that lies inside the song's first `size` bytes; else null.
const uint8_t *inside(const TeskSongDescriptor *song, size_t size, const void *field, int64_t offset) {
    const auto *start = reinterpret_cast<const uint8_t *>(song);
    // The offset counts from the field that stores it, not from the song's start: a field at byte
    // 0x20 holding 0x100 names byte 0x120, accepted only when size is above 0x120. Signed 64-bit
    // arithmetic lets a negative position be seen and refused.
    const int64_t at = static_cast<const uint8_t *>(field) - start + offset;
    return at >= 0 && static_cast<uint64_t>(at) < size ? start + at : nullptr;
}

// Gives exactly one of the two flags. Callers clear both bits first, otherwise the answer for an
// earlier song would stay beside the new one.
uint32_t match_flag(const TeskSongDescriptor *song) {
    return song->match_value == static_cast<int32_t>(g_tesk_song_match_words[1]) ? kSongMatched : kSongUnmatched;
}

// Puts a song channel at its first sequence byte with full volume, centred pan (0x8000) and no
// fade, slide or modulation running. Fields that are not set here keep what the previous song
// left. A channel with a static voice starts without the full-gate flag.
void start_channel(TeskChannelState &c, const uint8_t *sequence, bool static_voice) {
    c.seq_cursor = sequence;
    c.note_ticks = 4;
    c.gate_ticks = 2;
    c.volume = 0x7F00;
    c.expression = 0x3FFF0000;
    c.volume_scale = 0x4000;
    c.transpose = 0;
    c.detune = 0;
    c.pitch_slide_acc = 0;
    c.pitch_slide_delta = 0;
    c.pan_fade_ticks = 0;
    c.pitch_slide_ticks = 0;
    c.portamento_speed = 0;
    c.note_flags = 0;
    c.detune_pitch_delta = 0;
    c.expression_fade_ticks = 0;
    c.note_expression_ticks = 0;
    c.volume_scale_fade_ticks = 0;
    c.pan = 0x8000;
    c.pan_lfo_value = 0;
    c.loop_depth = 0;
    c.pitch_scale = 0;
    c.note_duration = 0;
    c.note_duration_adjust = 0;
    c.pan_lfo_depth = 0;
    c.pan_lfo_depth_fade_ticks = 0;
    c.volume_lfo_depth = 0;
    c.volume_lfo_depth_fade_ticks = 0;
    c.pitch_lfo_depth.raw = 0;
    c.pitch_lfo_depth_fade_ticks = 0;
    c.noise_toggle_ticks = 0;
    c.pitch_mod_toggle_ticks = 0;
    c.flags = static_voice ? 0 : TeskChannelFlags::kFullGate;
    tesk_channel_set_articulation(&c, 0);
}

// The song a song-volume command names: slot 0 of 0 or the current song's id, else the second song's id.
struct SongTarget {
    TeskSongState *song;
    TeskChannelState *channels;
};
// Handle 0 means the current song, and the current song also wins when both have the same id. Any
// other unknown id gives nulls, which callers must test before they touch the song.
SongTarget song_named(int32_t handle) {
    TeskSongState &s = current();
    if (handle == 0 || handle == s.song_id) {
        return {&s, g_tesk_seq_channels};
    }
    if (second() != nullptr && handle == second()->song_id) {
        return {second(), g_tesk_pending_channels};
    }
    return {nullptr, nullptr};
}

// Silences a voice that no effect or stream holds: volume, pitch and envelope to nothing.
void silence_voice(uint32_t voice) {
    spu_set_voice_volume(voice, 0, 0, 0);
    spu_set_voice_pitch(voice, 0);
    spu_set_voice_attack(voice, 0x7F, 1);
    spu_set_voice_sustain_mode(voice, 0x7F, 3);
}

// With `deferrable` set, an effect that carries kDeferredStop is only marked and keeps its
// channel, so a caller can't count on the channel being free afterwards. Otherwise the voice is
// keyed off, the channel released and its flags cleared, in that order.
void stop_effect(TeskChannelState &c, uint32_t b, bool deferrable) {
    if (deferrable && (c.flags & TeskChannelFlags::kDeferredStop) != 0) {
        c.flags |= TeskChannelFlags::kStopRequested;
        return;
    }
    g_tesk_sfx_control.key_off_mask |= b;
    tesk_sfx_release_channels(&c, b);
    c.flags = 0;
}

// Paused effects count as well: they still own their channels and can be stopped while they are
// parked.
uint32_t effect_candidates() { return g_tesk_sfx_control.paused_mask | g_tesk_sfx_control.active_mask; }

// Adds the stream's voices to the effects' channels, so a new effect is never placed on a voice
// the stream holds.
uint32_t busy_voices() {
    const SfxControl &f = g_tesk_sfx_control;
    return f.paused_mask | f.active_mask | static_cast<uint32_t>(g_tesk_xa_tracker.voice_mask);
}

// The lowest channel of the highest free run of `width` effect channels; -1 when there is none.
int free_channels(uint32_t busy, unsigned width) {
    // With channels 10 and 11 busy (0xC00000) and a width of 2, the runs at 10 and 9 collide and
    // the run at 8 (0x300000) is free, so 8 is returned. The search starts at kTeskSfxChannels -
    // width, so a run can't reach past the last channel.
    for (int k = static_cast<int>(kTeskSfxChannels - width); k >= 0; --k) {
        const uint32_t run = ((1u << width) - 1) << (kFirstSfxBit + static_cast<unsigned>(k));
        if ((busy & run) == 0) {
            return k;
        }
    }
    return -1;
}

// ---- The effect set and fade families ----

struct Quantity {
    // One row of operations for each property of an effect, so that the commands by id, by tag and
    // for all effects share the same scaling and fade arithmetic.
    int32_t (*target)(int32_t value);           // the value as the channel holds it
    void (*set)(TeskChannelState &, int32_t);   // the set form
    void (*fade)(TeskChannelState &, int32_t step, uint16_t n);
    uint16_t (*now)(const TeskChannelState &);  // the current 16-bit value
};

// Values of 0 to 0x7F are held times 256. Setting also zeroes the fade count, or a running fade
// would move the value away again; starting a fade only records step and count and leaves the
// update flag alone.
const Quantity kVolume{
    [](int32_t v) { return (v & 0x7F) << 8; },
    [](TeskChannelState &c, int32_t t) {
        c.volume_scale = static_cast<uint16_t>(t);
        c.volume_scale_fade_ticks = 0;
        c.update_flags |= TeskVoiceUpdate::kVolumes;
    },
    [](TeskChannelState &c, int32_t step, uint16_t n) {
        c.volume_scale_step = static_cast<uint16_t>(step);
        c.volume_scale_fade_ticks = n;
    },
    [](const TeskChannelState &c) { return c.volume_scale; },
};
// The value isn't masked here; the casts on storing and fading keep its low 16 bits, so 0x80
// becomes 0x8000, the centre.
const Quantity kPan{
    [](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 8); },
    [](TeskChannelState &c, int32_t t) {
        c.pan_bias = static_cast<uint16_t>(t);
        c.pan_bias_fade_ticks = 0;
        c.update_flags |= TeskVoiceUpdate::kVolumes;
    },
    [](TeskChannelState &c, int32_t step, uint16_t n) {
        c.pan_bias_step = static_cast<int16_t>(step);
        c.pan_bias_fade_ticks = n;
    },
    [](const TeskChannelState &c) { return c.pan_bias; },
};
// The byte acts as signed once it is fading: 0xFF is held as 0xFF00, which reads as -256 in 16
// bits, just below no bend.
const Quantity kBend{
    [](int32_t v) { return (v & 0xFF) << 8; },
    [](TeskChannelState &c, int32_t t) {
        c.sfx_pitch_bend = static_cast<uint32_t>(t);
        c.sfx_pitch_bend_fade_ticks = 0;
        c.update_flags |= TeskVoiceUpdate::kPitch;
    },
    [](TeskChannelState &c, int32_t step, uint16_t n) {
        c.sfx_pitch_bend_step = static_cast<uint32_t>(step);
        c.sfx_pitch_bend_fade_ticks = n;
    },
    [](const TeskChannelState &c) { return static_cast<uint16_t>(c.sfx_pitch_bend); },
};

void fade_effect(const Quantity &q, TeskChannelState &c, int32_t ticks, int32_t value) {
    int32_t n = static_cast<int16_t>(ticks & 0xFFFF);
    n = n != 0 ? n : 1;
    // The distance is taken in signed 16 bits, so pan and bend fade the short way round: from
    // 0x1000 to 0xF000 it is -0x2000, down through zero. Volumes stay at or below 0x7F00 and don't
    // wrap; 0x7F00 to 0 over 127 steps gives -256 a step.
    const auto distance = static_cast<int16_t>(static_cast<int16_t>(q.target(value)) - static_cast<int16_t>(q.now(c)));
    q.fade(c, distance / n, static_cast<uint16_t>(n));
}

// The effects slot 0 (id) and slot 1 (tag mask) name: by id when the mask is 0.
template <typename Each>
void matching_effects(const TeskCommandParam *p, Each each) {
    // A mask other than 0 makes the id irrelevant, and one shared tag bit is enough to match.
    // Paused effects are not in the active mask, so these commands do not reach them.
    const auto mask = static_cast<uint32_t>(p[1].value);
    for_each_effect(g_tesk_sfx_control.active_mask, [&](TeskChannelState &c, uint32_t) {
        if (mask == 0 ? c.sfx_id == static_cast<uint32_t>(p[0].value) : (c.sfx_tag & mask) != 0) {
            each(c);
        }
    });
}

// Every active effect that is not a system sound.
template <typename Each>
void unsuppressed_effects(Each each) {
    // System sounds keep their own volume, pan and bend when a command addresses all effects at
    // once.
    for_each_effect(g_tesk_sfx_control.active_mask, [&](TeskChannelState &c, uint32_t) {
        if (!is_system(c)) {
            each(c);
        }
    });
}

void play_program(TeskCommandParam *p) {
    const uint8_t *first = nullptr;
    const uint8_t *second_sequence = nullptr;
    const auto id = static_cast<uint32_t>(p[0].value);
    // Either pointer may come back null; tesk_sfx_play starts whatever is left, and nothing when
    // both are null.
    tesk_resolve_program_data(&first, &second_sequence, id);
    const uint32_t program = id & kTeskSfxIdMask;
    // Slot 4 carries the bank slot to the channel's sfx_bank. The program number is checked
    // against the table's size before it is used as an index, and an unknown program or bank falls
    // back to slot 0.
    p[4].value = g_tesk_bank_region_b != nullptr && program < TeskEffectBankLayout::kPrograms
                     ? tesk_bank_find_slot(g_tesk_bank_region_b[program])
                     : 0;
    tesk_sfx_play(p, first, second_sequence, 0);
}

// Master values: the low byte of a slot as a signed byte.
int32_t signed_byte(const TeskCommandParam &p) { return static_cast<int8_t>(p.value & 0xFF); }

// Points at the accumulator, step and step count of one driver-wide value, so that the tempo
// modifier and the master volume share three functions. These act on globals directly and raise no
// update flag.
struct SlowValue {
    int32_t *acc;
    int32_t *step;
    int16_t *fade_ticks;
};
const SlowValue kTempoModifier{&g_tesk_master_tempo_modifier_acc, &g_tesk_master_tempo_modifier_step,
                               &g_tesk_master_tempo_modifier_fade_ticks};
const SlowValue kMasterVolume{&g_tesk_mastervol_acc, &g_tesk_mastervol_step, &g_tesk_mastervol_fade_ticks};

void set_master(const SlowValue &v, const TeskCommandParam *p) {
    *v.fade_ticks = 0;
    *v.acc = fixed(signed_byte(p[0]));
}
void fade_master(const SlowValue &v, const TeskCommandParam *p) {
    // The step starts from the accumulator as it stands, so a fade begun in the middle of another
    // goes on from the value reached so far without a jump.
    const int32_t n = fade_steps(p[0].value);
    *v.fade_ticks = static_cast<int16_t>(n);
    *v.step = step_towards(fixed(signed_byte(p[1])), *v.acc, n);
}
void fade_master_from(const SlowValue &v, const TeskCommandParam *p) {
    // Slot 1 is the start and slot 2 the target, both signed bytes: 0xFF means -1 and 0x80 means
    // -128. The accumulator takes the start value at once.
    const int32_t n = fade_steps(p[0].value);
    *v.fade_ticks = static_cast<int16_t>(n);
    *v.acc = fixed(signed_byte(p[1]));
    *v.step = step_towards(fixed(signed_byte(p[2])), fixed(signed_byte(p[1])), n);
}

void xa_pitch(uint16_t pitch) {
    const TeskXaTracker &t = g_tesk_xa_tracker;
    // The stream plays on two neighbouring voices. With an empty voice mask it has none, and
    // first_voice must not be used, because that voice may belong to something else.
    if (t.voice_mask != 0) {
        spu_set_voice_pitch(static_cast<uint32_t>(t.first_voice), pitch);
        spu_set_voice_pitch(static_cast<uint32_t>(t.first_voice) + 1, pitch);
    }
}

void select_output(uint32_t mode) {
    // The mode alone changes no voice, so both songs and the active effects are flagged to have
    // their volumes written again under the new mode.
    g_tesk_driver_flags.output_mode = mode;
    tesk_seq_flag_volume_update(&g_tesk_seq_master_state, g_tesk_seq_channels);
    if (second() != nullptr && g_tesk_pending_channels != nullptr) {
        tesk_seq_flag_volume_update(second(), g_tesk_pending_channels);
    }
    tesk_sfx_flag_volume_update();
}

struct HandlerTable {
    std::array<TeskCommandHandler, 256> entries;
    HandlerTable() {
        // Filling first gives each of the 256 values a callable entry, so dispatch needs no null
        // test.
        entries.fill(tesk_ignore_command);
// The binding list is expanded once more, now into assignments. Composite commands expand to
// nothing and keep the ignoring handler in this table.
#define TESK_COMMAND(value, name, handler) entries[value] = handler;
#define TESK_COMPOSITE(value, name)
#include "game/src/main/audio/tesk_command_binding.inc"
#undef TESK_COMMAND
#undef TESK_COMPOSITE
    }
};

}  // namespace

const TeskCommandHandler *tesk_command_handlers() {
    // Built on the first call and unchanged after that; the pointer stays valid for the program's
    // life. It covers indices 0 to 255, and keeping within them is the caller's duty.
    static const HandlerTable s_table;
    return s_table.entries.data();
}

// ---- Internal operations ----

uint32_t tesk_collect_voice_mask(const TeskChannelState *channels, uint32_t channel_mask) {
    // A channel without a voice holds a number outside the voice range; skipping it also keeps the
    // shift below within its width. Two channels on one voice give one bit.
    uint32_t voices = 0;
    for_each_bit(channel_mask, [&](unsigned i) {
        if (channels[i].voice < kTeskVoiceCount) {
            voices |= 1u << channels[i].voice;
        }
    });
    return voices;
}

void tesk_seq_flag_volume_update(TeskSongState *song, TeskChannelState *channels) {
    // Only active channels are flagged. Those of a parked song get their update flags from the
    // resume instead.
    for_each_bit(song->masks.active_mask, [&](unsigned i) { channels[i].update_flags |= TeskVoiceUpdate::kVolumes; });
}

void tesk_sfx_flag_volume_update() {
    for_each_effect(g_tesk_sfx_control.active_mask,
                    [](TeskChannelState &c, uint32_t) { c.update_flags |= TeskVoiceUpdate::kVolumes; });
}

// Starts the channels that both have data and are named in `start_mask`, on the current song's
// state. The id and the song's volume are left alone: callers stamp the id afterwards, and a
// volume set earlier carries over.
void tesk_seq_start_song(const TeskSongDescriptor *song, uint32_t start_mask) {
    TeskSongState &s = current();
    const auto channels_with_data = static_cast<uint32_t>(song->channel_mask);
    const uint32_t starting = channels_with_data & start_mask;
    s.song_data = song;
    // The voices must be worked out before the loop below resets the channels, and the second
    // song's active channels keep theirs.
    if (second() != nullptr) {
        key_off_free_voices(second()->masks.active_mask);
    } else {
        key_off_free_voices(0);
    }
    s.key_off_mask = 0;
    // Under a song pause the new channels go into the parked mask and wait for the resume command.
    // Otherwise they join the active mask; bits of an earlier song stay set there, and the loop
    // below sends those channels to the silent sequence.
    if ((g_tesk_driver_mode_flags & kTeskSongPaused) != 0) {
        s.masks.active_mask = 0;
        s.parked_mask = static_cast<int32_t>(static_cast<uint32_t>(s.parked_mask) | starting);
    } else {
        s.parked_mask = 0;
        s.masks.active_mask |= starting;
    }
    s.masks.voice_alloc_low_mask = static_cast<uint32_t>(song->voice_alloc_low_mask);
    s.masks.static_voice_mask = static_cast<uint32_t>(song->static_voice_mask);
    s.flags = (s.flags & ~kSongStartClears) | match_flag(song);

    // Everything the song's channels and tables point to lies inside the song.
    const size_t size = song_bytes(song);
    // An offset of 0 means the song has no such table, and one that leads outside the song is
    // treated the same way, so users of these pointers must expect null.
    s.key_map_base = song->key_map_offset != 0 ? inside(song, size, &song->key_map_offset, song->key_map_offset) : nullptr;
    s.note_table =
        song->note_table_offset != 0 ? inside(song, size, &song->note_table_offset, song->note_table_offset) : nullptr;
    s.voice_alloc_base = 0;

    // The offset table is packed: it has an entry only for channels with data. With a channel mask
    // of 0b101, channel 0 reads entry 0 and channel 2 reads entry 1, which is why `entry` advances
    // apart from `i`, even for channels that `start_mask` leaves out.
    const uint16_t *entry = song->channel_offsets;
    for (unsigned i = 0; i < kTeskSongChannels; ++i) {
        const uint32_t b = 1u << i;
        TeskChannelState &c = g_tesk_seq_channels[i];
        const uint8_t *sequence = nullptr;
        if ((channels_with_data & b) != 0) {
            // Tests the entry's last byte, so both bytes are known to lie inside the song before
            // they are copied. memcpy is used because song data need not be aligned.
            if (inside(song, size, entry, sizeof *entry - 1) != nullptr) {
                uint16_t offset = 0;
                std::memcpy(&offset, entry, sizeof offset);
                sequence = inside(song, size, entry, offset);
            }
            ++entry;
        }
        // A channel whose offset leads outside the song is silenced like one without data, though
        // its bit may stay in the active mask.
        if ((starting & b) != 0 && sequence != nullptr) {
            start_channel(c, sequence, (s.masks.static_voice_mask & b) != 0);
        } else {
            silence(c, 3, 1);
            c.update_flags |= kSilencedChannel;
            c.spu_adsr_high = static_cast<uint16_t>((c.spu_adsr_high & ~kReleaseRateBits) | kStopRelease);
        }
        // No song channel keeps a voice over a start; a stale number here would let this channel
        // claim a voice that now belongs to something else.
        c.voice = kTeskNoVoice;
    }
    s.tempo = 0xFFFF0000;
    s.tempo_acc = 1;
    s.reverb_depth_fade_ticks = 0;
    s.tempo_fade_ticks = 0;
    s.reverb_depth_step = 0;
    s.beat = 0;
    s.ticks_per_beat = 0;
    s.tick = 0;
    s.measure = 0;
    s.noise_mask = 0;
    s.reverb_mask = 0;
    s.pitch_mod_mask = 0;
    s.reverb_depth = 0;
    s.condition = 0;
    s.masks.key_on_mask = 0;
    s.note_on_mask = 0;
    g_tesk_driver_flags.update_flags = kSongStarted;
}

// Copies the whole saved state and all saved channels back over the current song, then repairs
// what may differ now: the match flag, the pointers into the song data, the voices and the pause.
void tesk_seq_resume_song(const TeskSongDescriptor *song) {
    TeskSongState &s = g_tesk_seq_master_state;
    s = g_tesk_suspended_song;
    std::memcpy(g_tesk_seq_channels, g_tesk_suspended_channels, sizeof g_tesk_seq_channels);
    s.flags = (s.flags & ~(kSongMatched | kSongUnmatched)) | match_flag(song);
    // The song's data may lie elsewhere now: every pointer into it moves by the same distance. A channel
    // that runs out on the silent sequence, or a loop level left from before, points elsewhere and stays.
    const auto from = reinterpret_cast<uintptr_t>(s.song_data);
    // The difference is unsigned and may wrap, which still gives the right address when the song
    // now lies lower in memory than before.
    const uintptr_t delta = reinterpret_cast<uintptr_t>(song) - from;
    const size_t size = song_bytes(song);
    auto moved = [from, delta, size](auto *pointer) {
        using P = decltype(pointer);
        // One unsigned comparison checks both ends. With the old song at 0x1000 and a size of
        // 0x200, 0x1100 gives 0x100 and is moved; 0x0F00 wraps to a huge number and stays, as does
        // 0x1200.
        const auto at = reinterpret_cast<uintptr_t>(pointer);
        return pointer != nullptr && at - from < size ? reinterpret_cast<P>(at + delta) : pointer;
    };
    // Must come after `from` was read: the old base is what tells which pointers belong to the
    // song.
    s.song_data = song;
    s.key_map_base = moved(s.key_map_base);
    s.note_table = moved(s.note_table);
    // The saved notes lost their voices, so those that were on are keyed on again.
    s.masks.key_on_mask = s.note_on_mask;
    for (unsigned i = 0; i < kTeskSongChannels; ++i) {
        TeskChannelState &c = g_tesk_seq_channels[i];
        if ((s.masks.active_mask & (1u << i)) != 0) {
            c.seq_cursor = moved(c.seq_cursor);
            for (const uint8_t *&loop : c.loop_cursor) {
                loop = moved(loop);
            }
            c.return_cursor = moved(c.return_cursor);
            c.key_map = moved(c.key_map);
            // Two ticks are added to note and gate alike, so the saved length of the note relative
            // to its gate is unchanged.
            c.note_ticks = static_cast<uint16_t>(c.note_ticks + 2);
            c.gate_ticks = static_cast<uint16_t>(c.gate_ticks + 2);
            c.update_flags |= kResumedSong;
        } else {
            silence(c, 4, 2);
        }
        c.voice = kTeskNoVoice;
    }
    // Unlike a fresh start, this keeps only those active channels of the second song that are also
    // in its low allocation mask.
    key_off_free_voices(second() != nullptr ? second()->masks.voice_alloc_low_mask & second()->masks.active_mask : 0);
    s.key_off_mask = 0;
    // Clearing the id marks the saved copy as used up: a later reload of the same id starts from
    // the beginning, and tesk_seq_switch_song may store a song there again.
    g_tesk_suspended_song.song_id = 0;
    g_tesk_driver_flags.update_flags |= kSongResumed;
    // Comes last because the active mask restored above is what gets parked; the resume command
    // moves it back.
    if ((g_tesk_driver_mode_flags & kTeskSongPaused) != 0) {
        s.parked_mask = static_cast<int32_t>(s.masks.active_mask);
        s.masks.active_mask = 0;
    }
}

// Stops a song when `key` is 0 or its own id. The active mask is left set: the channels run out on
// the silent sequence while their voices release.
void tesk_seq_stop_song(TeskSongState *song, TeskChannelState *channels, int32_t key) {
    if (song->masks.active_mask == 0 || (key != 0 && key != song->song_id)) {
        return;
    }
    song->key_off_mask = kAllSongChannels;
    for (unsigned i = 0; i < kTeskSongChannels; ++i) {
        silence(channels[i], 3, 1);
    }
    // With the id gone, volume commands and stops by id no longer find this song, and the second
    // slot counts as free when it was this one.
    song->song_id = 0;
    song->masks.key_on_mask = 0;
    song->note_on_mask = 0;
    // Only voices this song owns are released, so a stop leaves the other song's voices untouched.
    // Giving up ownership and setting the release go together.
    for (uint32_t v = 0; v < kTeskVoiceCount; ++v) {
        if (g_tesk_voice_owners[v] == song) {
            g_tesk_voice_owners[v] = nullptr;
            spu_set_voice_release_mode(v, kStopRelease, kStopReleaseMode);
        }
    }
}

// Shared starting values of a channel's sequence state. It clears `flags`, so any flag a caller
// wants on the channel must be set after this call.
void tesk_channel_init_state(TeskChannelState *channel, const uint8_t *sequence) {
    TeskChannelState &c = *channel;
    c.volume = 0x6E00;
    c.expression = 0x32000000;
    c.seq_cursor = sequence;
    c.transpose = 0;
    c.detune = 0;
    c.portamento_speed = 0;
    c.note_flags = 0;
    c.pitch_slide_acc = 0;
    c.flags = 0;
    c.pitch_slide_delta = 0;
    c.pitch_slide_ticks = 0;
    c.note_duration = 0;
    c.note_duration_adjust = 0;
    c.expression_fade_ticks = 0;
    c.detune_pitch_delta = 0;
    c.pan_lfo_value = 0;
    c.spu_volume_scale = 0;
    c.pitch_lfo_depth = {};
    c.pitch_lfo_depth_fade_ticks = 0;
    c.volume_lfo_depth = 0;
    c.volume_lfo_depth_fade_ticks = 0;
    c.pan_lfo_depth = 0;
    c.pan_lfo_depth_fade_ticks = 0;
    c.noise_toggle_ticks = 0;
    c.pitch_mod_toggle_ticks = 0;
    c.loop_depth = 0;
    c.pitch_scale = 0;
    c.articulation = 0;
    c.opcode_count = 0xFFFF;
    tesk_channel_set_articulation(channel, 0);
}

// Fills a channel from the five slots (id, tag, pan, volume, bank slot) and claims it in the
// active mask. Pan 0x80 is held as 0x8000 and volume 0x7F as 0x7F00. Whatever effect was there is
// overwritten, so the caller picks a channel that is free.
void tesk_sfx_start_channel(TeskChannelState *channel, TeskCommandParam *params, uint32_t channel_bit,
                            const uint8_t *sequence) {
    TeskChannelState &c = *channel;
    c.sfx_id = static_cast<uint32_t>(params[0].value);
    c.sfx_tag = static_cast<uint32_t>(params[1].value);
    c.pan_bias = static_cast<uint16_t>(params[2].value << 8);
    c.pan_bias_fade_ticks = 0;
    c.pan = 0x8000;
    c.pan_fade_ticks = 0;
    c.volume_scale = static_cast<uint16_t>((params[3].value & 0x7F) << 8);
    c.volume_scale_fade_ticks = 0;
    c.sfx_bank = params[4].value;
    c.gate_ticks = 1;
    c.is_sfx_channel = 1;
    c.note_ticks = 2;
    c.sfx_pitch_bend = 0;
    c.sfx_pitch_bend_fade_ticks = 0;
    c.expression_fade_ticks = 0;
    tesk_channel_init_state(channel, sequence);
    // The search for the oldest untagged effect begins at age 0, so an effect is not a candidate
    // while its age is below that; a new effect can't be pushed out at once by the next.
    c.sfx_age = -2;
    // The voice's former owner loses it and the old sound gets a quick release before the new
    // sequence keys it.
    if (c.voice < kTeskVoiceCount) {
        g_tesk_voice_owners[c.voice] = nullptr;
        spu_set_voice_release_mode(c.voice, kStopRelease, kStopReleaseMode);
    }
    SfxControl &f = g_tesk_sfx_control;
    // Bits the channel's last user left in the key, noise, reverb and modulation masks would apply
    // to the new effect, so they go before the channel becomes active.
    f.key_on_mask &= ~static_cast<int32_t>(channel_bit);
    f.note_on_mask &= ~channel_bit;
    f.key_off_mask |= channel_bit;
    f.noise_mask &= ~channel_bit;
    f.reverb_mask &= ~channel_bit;
    f.pitch_mod_mask &= ~channel_bit;
    f.active_mask |= channel_bit;
    // Under an effect pause the new effect is moved straight to the paused mask and waits with the
    // others. System sounds are exempt and play through the pause.
    if ((g_tesk_driver_mode_flags & kTeskSfxPaused) != 0) {
        for_each_effect(f.active_mask, [](TeskChannelState &e, uint32_t b) {
            if (!is_system(e)) {
                g_tesk_sfx_control.active_mask &= ~b;
                g_tesk_sfx_control.paused_mask |= b;
            }
        });
    }
}

// A song channel that loses its voice to an effect must also lose its note-on bit, or the song
// would go on treating the note as sounding. The bits cleared are those of the master song state.
void tesk_unassign_voice(TeskChannelState *channels, uint32_t voice) {
    for (unsigned i = 0; i < kTeskSongChannels; ++i) {
        if (channels[i].voice == voice) {
            channels[i].voice = kTeskNoVoice;
            g_tesk_seq_master_state.note_on_mask &= ~(1u << i);
        }
    }
}

// Finds room for one sequence or for a pair on neighbouring channels, making room if needed, and
// starts them with the same slots. When no room can be made the effect is dropped without any sign
// to the caller.
void tesk_sfx_play(TeskCommandParam *params, const uint8_t *first, const uint8_t *second_sequence, int32_t skip_stop) {
    if (first == nullptr && second_sequence == nullptr) {
        return;
    }
    // Stops earlier effects that share a tag bit before the search, so their channels can be used
    // again. Effects without a tag may overlap; a list skips this after its first effect, or each
    // entry would cut off the one before.
    if (skip_stop == 0 && params[1].value != 0) {
        tesk_sfx_stop_channels(0, params[1].value);
    }
    const bool pair = first != nullptr && second_sequence != nullptr;
    const unsigned width = pair ? 2 : 1;
    int k = -1;
    // Each round frees the oldest untagged effects and looks again, as a pair may need several
    // rounds until two neighbouring channels are free.
    for (;;) {
        const uint32_t busy = busy_voices();
        k = free_channels(busy, width);
        if (k >= 0) {
            break;
        }
        tesk_sfx_stop_channels(0, kTeskStopOldest);
        // No change means nothing could be stopped, for example because the rest are tagged or
        // only took a deferred stop. Without this test the loop would never end.
        if (busy_voices() == busy) {
            return;
        }
    }
    auto start = [params](unsigned channel, const uint8_t *sequence) {
        TeskChannelState &c = g_sfx_channels[channel];
        tesk_sfx_start_channel(&c, params, sfx_bit(channel), sequence);
        tesk_unassign_voice(g_tesk_seq_channels, c.voice);
    };
    const auto low = static_cast<unsigned>(k);
    if (first != nullptr) {
        start(low, first);
    }
    if (pair) {
        start(low + 1, second_sequence);
        // Set after the start, which clears the channel's flags.
        g_sfx_channels[low + 1].flags |= kPairSecond;
    } else if (first == nullptr) {
        start(low, second_sequence);
    }
    g_tesk_driver_flags.update_flags |= kEffectsChanged;
}

// `mode` chooses how effects are named: any of the low 28 bits is a tag mask, bit 31 alone with
// them clear means a channel number, kTeskStopOldest or more means the oldest untagged effects,
// and the rest an id. The tests run in this order, so a tag mask wins over bit 31.
void tesk_sfx_stop_channels(int32_t id_or_channel, int32_t mode) {
    const auto bits = static_cast<uint32_t>(mode);
    if ((bits & 0x0FFFFFFF) != 0) {
        for_each_effect(effect_candidates(), [bits](TeskChannelState &c, uint32_t b) {
            if ((c.sfx_tag & bits) != 0) {
                stop_effect(c, b, true);
            }
        });
    } else if ((bits & 0x80000000) != 0) {
        // Stopping by channel stops that channel's effect and the effect of the channel above it, which a
        // pair effect holds; channel 11 has none above.
        const int32_t x = id_or_channel;
        // The channel's effect is stopped by its id, so other channels with the same id stop too.
        // The candidates are read afresh for the channel above, since this first stop may already
        // have released it.
        if (x >= 0 && x < static_cast<int32_t>(kTeskSfxChannels) && (effect_candidates() & sfx_bit(x)) != 0) {
            tesk_sfx_stop_channels(static_cast<int32_t>(g_sfx_channels[x].sfx_id), 0);
        }
        if (x >= 0 && x < static_cast<int32_t>(kTeskSfxChannels) - 1 && (effect_candidates() & sfx_bit(x + 1)) != 0) {
            tesk_sfx_stop_channels(static_cast<int32_t>(g_sfx_channels[x + 1].sfx_id), 0);
        }
    } else if (mode >= kTeskStopOldest) {
        // All untagged effects that share the highest age stop together, which takes both halves
        // of a pair. If their ages are all below 0, none matches and nothing stops.
        int32_t oldest = 0;
        for_each_effect(effect_candidates(), [&oldest](TeskChannelState &c, uint32_t) {
            if (c.sfx_tag == 0) {
                oldest = std::max(oldest, c.sfx_age);
            }
        });
        for_each_effect(effect_candidates(), [oldest](TeskChannelState &c, uint32_t b) {
            if (c.sfx_tag == 0 && c.sfx_age == oldest) {
                stop_effect(c, b, true);
            }
        });
    } else {
        for_each_effect(effect_candidates(), [id_or_channel](TeskChannelState &c, uint32_t b) {
            // An id of -1 is a wildcard for every effect whose id has its top bit set; any other
            // value must match exactly.
            const bool match = id_or_channel == -1 ? static_cast<int32_t>(c.sfx_id) < 0
                                                   : c.sfx_id == static_cast<uint32_t>(id_or_channel);
            if (match) {
                stop_effect(c, b, true);
            }
        });
    }
    g_tesk_driver_flags.update_flags |= kEffectsChanged;
}

void tesk_resolve_program_data(const uint8_t **first, const uint8_t **second_sequence, uint32_t program) {
    *first = nullptr;
    *second_sequence = nullptr;
    const uint32_t id = program & kTeskSfxIdMask;
    // Ids from 384 to 1023 fit the id's bits but not the program table.
    if (g_tesk_bank_prog_base == nullptr || id >= TeskEffectBankLayout::kPrograms) {
        return;
    }
    const size_t room = tesk_image_bytes_left(g_tesk_bank_region_c);
    auto sequence = [room](uint16_t offset) -> const uint8_t * {
        // The table holds two 16-bit offsets for each program, so program 5 uses entries 10 and
        // 11. An offset that marks no sequence, or that points past the image, gives null for that
        // half only.
        return offset != TeskEffectBankLayout::kNoSequence && offset < room ? g_tesk_bank_region_c + offset : nullptr;
    };
    *first = sequence(g_tesk_bank_prog_base[2 * id]);
    *second_sequence = sequence(g_tesk_bank_prog_base[2 * id + 1]);
}

// Searches from the last slot down to 1, so the highest slot wins if a key is present twice. Slot
// 0 is the answer both for key 0 and for a bank that isn't loaded, so it can't be told apart from
// a miss.
int32_t tesk_bank_find_slot(int32_t key) {
    if (key == 0) {
        return 0;
    }
    for (int32_t slot = static_cast<int32_t>(kTeskBankSlots) - 1; slot >= 1; --slot) {
        if (g_tesk_bank_slot_keys[slot] == key) {
            return slot;
        }
    }
    return 0;
}

// ---- Song handlers ----

void tesk_ignore_command(TeskCommandParam *) {}

void tesk_seq_reload_song(TeskCommandParam *p) {
    const auto *song = static_cast<const TeskSongDescriptor *>(p[0].buffer);
    // The saved song goes on where it was suspended if its id is the one asked for, and the id
    // returns with the saved state. Otherwise the song starts from the beginning and gets its id
    // here.
    if (g_tesk_suspended_song.song_id != 0 && g_tesk_suspended_song.song_id == p[2].value) {
        tesk_seq_resume_song(song);
    } else {
        tesk_seq_start_song(song, kAllSongChannels);
        current().song_id = static_cast<uint16_t>(p[2].value);
    }
}

namespace {
// The tick on which the song starts counts as one: 10 gives 9 more, while 1 and 0 both give none.
void set_fast_forward(int32_t ticks) { g_tesk_seq_pending_ticks = ticks != 0 ? ticks - 1 : 0; }
}  // namespace

void tesk_seq_reload_song_with_ticks(TeskCommandParam *p) {
    tesk_seq_reload_song(p);
    set_fast_forward(p[4].value);
}

// Always starts from the beginning, with slot 3 limiting the channels, even when a saved copy of
// the same song exists.
void tesk_seq_start_loaded_song(TeskCommandParam *p) {
    tesk_seq_start_song(static_cast<const TeskSongDescriptor *>(p[0].buffer), static_cast<uint32_t>(p[3].value));
    current().song_id = static_cast<uint16_t>(p[2].value);
    set_fast_forward(p[4].value);
}

// Starts a new song while the current one moves into the second slot and keeps its state there.
void tesk_seq_switch_song(TeskCommandParam *p) {
    TeskSongState &s = current();
    // Happens before the start, which overwrites the current song's channels and uses the second
    // song to decide which voices stay on. If the second slot already holds a song, that one stays
    // and the current song is simply replaced.
    if (s.masks.active_mask != 0 && (second() == nullptr || second()->song_id == 0)) {
        g_tesk_seq_channel1 = &g_tesk_suspended_song;
        g_tesk_pending_channels = g_tesk_suspended_channels;
        g_tesk_suspended_song = s;
        std::memcpy(g_tesk_suspended_channels, g_tesk_seq_channels, sizeof g_tesk_suspended_channels);
    }
    tesk_seq_start_song(static_cast<const TeskSongDescriptor *>(p[0].buffer), kAllSongChannels);
    current().song_id = static_cast<uint16_t>(p[2].value);
}

void tesk_seq_suspend_song(TeskCommandParam *) {
    TeskSongState &s = current();
    // Takes a copy and leaves the song playing. With no active channel nothing is copied, so an
    // earlier saved song is not overwritten by an idle state.
    if (s.masks.active_mask != 0) {
        g_tesk_suspended_song = s;
        std::memcpy(g_tesk_suspended_channels, g_tesk_seq_channels, sizeof g_tesk_suspended_channels);
    }
}

void tesk_seq_stop_song_by_key(TeskCommandParam *p) {
    const int32_t key = p[0].value;
    tesk_seq_stop_song(&current(), g_tesk_seq_channels, key);
    // Key 0 reaches only the current song, where it matches any id. The second song needs its id,
    // or the command that stops all songs.
    if (second() != nullptr && key != 0) {
        tesk_seq_stop_song(second(), g_tesk_pending_channels, key);
    }
}

void tesk_seq_stop_all_songs(TeskCommandParam *) {
    tesk_seq_stop_song(&current(), g_tesk_seq_channels, 0);
    if (second() != nullptr) {
        tesk_seq_stop_song(second(), g_tesk_pending_channels, 0);
    }
}

// The mask replaces the previous one, so channels left out are heard again. All channels are
// flagged, since either change needs their volumes written anew.
void tesk_seq_set_muted_channels(TeskCommandParam *p) {
    for (TeskChannelState &c : g_tesk_seq_channels) {
        c.update_flags |= TeskVoiceUpdate::kVolumes;
    }
    g_tesk_muted_channel_mask = p[0].value;
}

void tesk_seq_set_condition(TeskCommandParam *p) { current().condition = static_cast<uint16_t>(p[0].value); }

void tesk_seq_silence_unused_voices_and_pause(TeskCommandParam *) {
    TeskSongState &s = current();
    // The test protects an existing pause: pausing twice would otherwise replace the parked
    // channels with an empty mask, and the song could not resume.
    if (s.masks.active_mask != 0) {
        // Voices of active effects and of the stream are left to sound; all others are silenced,
        // those that no one uses included.
        const uint32_t held = g_tesk_sfx_control.active_mask | static_cast<uint32_t>(g_tesk_xa_tracker.voice_mask);
        for (uint32_t v = 0; v < kTeskVoiceCount; ++v) {
            if ((held & (1u << v)) == 0) {
                silence_voice(v);
            }
        }
        s.parked_mask = static_cast<int32_t>(s.masks.active_mask);
        s.masks.active_mask = 0;
    }
    // Set even when no song plays, so that a song started later is parked by tesk_seq_start_song.
    g_tesk_driver_mode_flags |= kTeskSongPaused;
}

void tesk_seq_resume_and_apply_pending_voices(TeskCommandParam *) {
    TeskSongState &s = current();
    // The silenced registers must be written again, so each returning channel is flagged before
    // the parked mask becomes the active one.
    if (s.parked_mask != 0) {
        for_each_bit(static_cast<uint32_t>(s.parked_mask),
                     [](unsigned i) { g_tesk_seq_channels[i].update_flags |= kResumedChannel; });
        s.masks.active_mask = static_cast<uint32_t>(s.parked_mask);
        s.parked_mask = 0;
        g_tesk_driver_flags.update_flags |= kResumed;
    }
    g_tesk_driver_mode_flags &= ~kTeskSongPaused;
}

void tesk_seq_set_master_volume(TeskCommandParam *p) {
    const SongTarget t = song_named(p[0].value);
    if (t.song == nullptr) {
        return;
    }
    t.song->volume = fixed(p[1].value & 0x7F);
    // Ends a running fade, which would otherwise pull the volume away from the value just set.
    t.song->volume_fade_ticks = 0;
    tesk_seq_flag_volume_update(t.song, t.channels);
}

void tesk_seq_fade_master_volume(TeskCommandParam *p) {
    const SongTarget t = song_named(p[0].value);
    if (t.song == nullptr) {
        return;
    }
    // From 0x7F to 0 over 127 steps gives -0x10000 a step, exactly one volume unit.
    const int32_t n = fade_steps(p[1].value);
    t.song->volume_fade_ticks = static_cast<uint16_t>(n);
    t.song->volume_step = step_towards(fixed(p[2].value & 0x7F), t.song->volume, n);
    tesk_seq_flag_volume_update(t.song, t.channels);
}

void tesk_seq_fade_master_volume_from(TeskCommandParam *p) {
    const SongTarget t = song_named(p[0].value);
    if (t.song == nullptr) {
        return;
    }
    const int32_t n = fade_steps(p[1].value);
    // The start value must be stored before the step is computed, because the step is measured
    // from the song's volume.
    t.song->volume = fixed(p[2].value & 0x7F);
    t.song->volume_fade_ticks = static_cast<uint16_t>(n);
    t.song->volume_step = step_towards(fixed(p[3].value & 0x7F), t.song->volume, n);
    tesk_seq_flag_volume_update(t.song, t.channels);
}

// ---- Effect handlers ----

void tesk_sfx_play_program_raw(TeskCommandParam *p) { play_program(p); }

// Slot 0 is kept as the program's id and slots 1 to 3 are overwritten, so whatever tag, pan or
// volume the sender left there has no effect. The system tag exempts the sound from pauses and
// from commands for all effects.
void tesk_sfx_play_program(TeskCommandParam *p) {
    p[1].value = kSystemTag;
    p[2].value = kCentrePan;
    p[3].value = kFullVolume;
    play_program(p);
}

// Plays every usable entry of a list with the same tag, pan and volume. Entries are checked one by
// one, and a bad one is skipped without ending the list.
void tesk_sfx_play_list(TeskCommandParam *p) {
    const auto *list = static_cast<const uint8_t *>(p[0].buffer);
    if (list == nullptr) {
        return;
    }
    // The list is disc data: only entries whose offsets and sequences lie inside its image play.
    const size_t size = tesk_image_bytes_left(list);
    TeskSfxListHeader head;
    if (size < sizeof head) {
        return;
    }
    std::memcpy(&head, list, sizeof head);
    // The bank is looked up once from the header, and slot 4 then serves all of the list's
    // effects.
    p[4].value = tesk_bank_find_slot(head.bank_key);
    constexpr size_t kEntriesAt = offsetof(TeskSfxListHeader, entry_offsets);
    constexpr size_t kEntryBase = sizeof(TeskSfxListHeader);
    constexpr size_t kEntryHead = 2 * sizeof(uint16_t);
    bool first_played = true;
    for (int64_t i = 0; i < head.entry_count; ++i) {
        // Runs in 64 bits, so a large entry count can't wrap the position. The first offset beyond
        // the image ends the walk, as those after it lie further out still.
        const uint64_t slot = kEntriesAt + 4 * static_cast<uint64_t>(i);
        if (slot + 4 > size) {
            break;
        }
        int32_t offset = 0;
        std::memcpy(&offset, list + slot, sizeof offset);
        // Entry offsets count from the end of the header and may be negative, hence the signed
        // sum. With an offset of 8 the entry is 8 bytes behind the header and begins with two
        // 16-bit sequence offsets.
        const int64_t entry = static_cast<int64_t>(kEntryBase) + offset;
        if (entry < 0 || static_cast<uint64_t>(entry) + kEntryHead > size) {
            continue;
        }
        uint16_t offsets[2];
        std::memcpy(offsets, list + entry, sizeof offsets);
        const uint8_t *sequences[2] = {};
        for (int s = 0; s < 2; ++s) {
            // Sequence offsets count from behind the entry's 4-byte head: 0x10 means byte 20 of
            // the entry. One bad offset drops only that half of a pair.
            const uint64_t at = static_cast<uint64_t>(entry) + kEntryHead + offsets[s];
            if (offsets[s] != TeskEffectBankLayout::kNoSequence && at < size) {
                sequences[s] = list + at;
            }
        }
        if (sequences[0] == nullptr && sequences[1] == nullptr) {
            continue;
        }
        // The tag's earlier effects stop once, before the list's first effect.
        tesk_sfx_play(p, sequences[0], sequences[1], first_played ? 0 : 1);
        first_played = false;
    }
}

// Both pointers must be read before the slots are refilled, since slots 0 and 1 hold them on entry
// and the id and tag afterwards. The default tag makes each such effect replace the one before it.
void tesk_sfx_play_default(TeskCommandParam *p) {
    const auto *first = static_cast<const uint8_t *>(p[0].buffer);
    const auto *second_sequence = static_cast<const uint8_t *>(p[1].buffer);
    p[0].value = kDefaultId;
    p[1].value = kDefaultTag;
    p[2].value = kCentrePan;
    p[3].value = kFullVolume;
    p[4].value = 0;
    tesk_sfx_play(p, first, second_sequence, 0);
}

void tesk_sfx_stop_channels_from_params(TeskCommandParam *p) { tesk_sfx_stop_channels(p[0].value, p[1].value); }

// Stops even effects that would defer their stop. Only active effects are visited; system sounds
// and paused effects stay.
void tesk_sfx_release_all_channels(TeskCommandParam *) {
    for_each_effect(g_tesk_sfx_control.active_mask, [](TeskChannelState &c, uint32_t b) {
        if (!is_system(c)) {
            stop_effect(c, b, false);
        }
    });
    g_tesk_driver_flags.update_flags |= kEffectsChanged;
}

// The set commands by id or tag take the value from slot 2, the fades their step count from slot 2
// and the target from slot 3.
void tesk_sfx_set_volume_scale(TeskCommandParam *p) {
    matching_effects(p, [p](TeskChannelState &c) { kVolume.set(c, kVolume.target(p[2].value)); });
}
void tesk_sfx_fade_volume_scale(TeskCommandParam *p) {
    matching_effects(p, [p](TeskChannelState &c) { fade_effect(kVolume, c, p[2].value, p[3].value); });
}
void tesk_sfx_set_pan_bias(TeskCommandParam *p) {
    matching_effects(p, [p](TeskChannelState &c) { kPan.set(c, kPan.target(p[2].value)); });
}
void tesk_sfx_fade_pan_bias(TeskCommandParam *p) {
    matching_effects(p, [p](TeskChannelState &c) { fade_effect(kPan, c, p[2].value, p[3].value); });
}
void tesk_sfx_set_pitch_bend(TeskCommandParam *p) {
    matching_effects(p, [p](TeskChannelState &c) { kBend.set(c, kBend.target(p[2].value)); });
}
void tesk_sfx_fade_pitch_bend(TeskCommandParam *p) {
    matching_effects(p, [p](TeskChannelState &c) { fade_effect(kBend, c, p[2].value, p[3].value); });
}
// The forms for all effects have no id or tag, so the value moves to slot 0, and a fade uses slot
// 0 for its steps and slot 1 for its target.
void tesk_sfx_set_volume_scale_unsuppressed(TeskCommandParam *p) {
    unsuppressed_effects([p](TeskChannelState &c) { kVolume.set(c, kVolume.target(p[0].value)); });
}
void tesk_sfx_fade_volume_scale_unsuppressed(TeskCommandParam *p) {
    unsuppressed_effects([p](TeskChannelState &c) { fade_effect(kVolume, c, p[0].value, p[1].value); });
}
void tesk_sfx_set_pan_bias_unsuppressed(TeskCommandParam *p) {
    unsuppressed_effects([p](TeskChannelState &c) { kPan.set(c, kPan.target(p[0].value)); });
}
void tesk_sfx_fade_pan_bias_unsuppressed(TeskCommandParam *p) {
    unsuppressed_effects([p](TeskChannelState &c) { fade_effect(kPan, c, p[0].value, p[1].value); });
}
void tesk_sfx_set_pitch_bend_unsuppressed(TeskCommandParam *p) {
    // Unlike the other all-effects forms, the bend reaches idle channels too.
    for (TeskChannelState &c : g_sfx_channels) {
        if (!is_system(c)) {
            kBend.set(c, kBend.target(p[0].value));
        }
    }
}
void tesk_sfx_fade_pitch_bend_unsuppressed(TeskCommandParam *p) {
    unsuppressed_effects([p](TeskChannelState &c) { fade_effect(kBend, c, p[0].value, p[1].value); });
}

void tesk_sfx_silence_unused_voices_and_pause(TeskCommandParam *) {
    SfxControl &f = g_tesk_sfx_control;
    if (f.active_mask != 0) {
        uint32_t pausing = 0;
        // The channels are collected first, so system sounds stay active and only the voices of
        // the parked effects are silenced.
        for_each_effect(f.active_mask, [&pausing](TeskChannelState &c, uint32_t b) {
            if (!is_system(c)) {
                pausing |= b;
            }
        });
        f.active_mask &= ~pausing;
        f.paused_mask = pausing;
        for_each_effect(pausing, [](TeskChannelState &c, uint32_t) { silence_voice(c.voice); });
    }
    // Set even if nothing was parked, because tesk_sfx_start_channel reads it to park effects that
    // start during the pause.
    g_tesk_driver_mode_flags |= kTeskSfxPaused;
}

void tesk_sfx_resume_and_apply_pending_voices(TeskCommandParam *) {
    SfxControl &f = g_tesk_sfx_control;
    if (f.paused_mask != 0) {
        // The pause wiped volume, pitch and envelope of these voices, so each channel is flagged
        // to have them written again before it becomes active.
        for_each_effect(f.paused_mask, [](TeskChannelState &c, uint32_t) { c.update_flags |= kResumedChannel; });
        f.active_mask |= f.paused_mask;
        f.paused_mask = 0;
        g_tesk_driver_flags.update_flags |= kResumed;
    }
    g_tesk_driver_mode_flags &= ~kTeskSfxPaused;
}

// ---- Output, disc audio, master values, stream pitch ----

void tesk_select_stereo_output(TeskCommandParam *) { select_output(TeskDriverFlags::kStereo); }
void tesk_select_mono_output(TeskCommandParam *) { select_output(TeskDriverFlags::kMono); }

// The volume is not masked to 7 bits as a song's is, and it reaches the sound registers within the
// command instead of waiting for a fade step.
void tesk_cd_set_volume(TeskCommandParam *p) {
    g_tesk_cdvol_fade_ticks = 0;
    g_tesk_cdvol_acc = fixed(p[0].value);
    tesk_apply_cdvol_to_spu();
}

void tesk_cd_fade_volume(TeskCommandParam *p) {
    const int32_t n = fade_steps(p[0].value);
    g_tesk_cdvol_fade_ticks = static_cast<int16_t>(n);
    g_tesk_cdvol_step = step_towards(fixed(p[1].value), g_tesk_cdvol_acc, n);
}

// Sets the accumulator first because the step is measured from it. The start value is not applied
// to the registers here.
void tesk_cd_fade_volume_from(TeskCommandParam *p) {
    g_tesk_cdvol_acc = fixed(p[1].value);
    const int32_t n = fade_steps(p[0].value);
    g_tesk_cdvol_fade_ticks = static_cast<int16_t>(n);
    g_tesk_cdvol_step = step_towards(fixed(p[2].value), g_tesk_cdvol_acc, n);
}

// Slot 0 is read as a signed byte, so 0xFF sets the modifier to -1, held as 0xFFFF0000.
void tesk_master_set_tempo_modifier(TeskCommandParam *p) { set_master(kTempoModifier, p); }
void tesk_master_fade_tempo_modifier(TeskCommandParam *p) { fade_master(kTempoModifier, p); }
void tesk_master_fade_tempo_modifier_from(TeskCommandParam *p) { fade_master_from(kTempoModifier, p); }
void tesk_master_set_volume(TeskCommandParam *p) { set_master(kMasterVolume, p); }
void tesk_master_fade_volume(TeskCommandParam *p) { fade_master(kMasterVolume, p); }
void tesk_master_fade_volume_from(TeskCommandParam *p) { fade_master_from(kMasterVolume, p); }

// Pitch 0 holds the stream's two voices in place without keying them off; the restore command
// brings back the pitch kept in the tracker.
void tesk_xa_silence_voice_pitch(TeskCommandParam *) { xa_pitch(0); }
void tesk_xa_restore_voice_pitch(TeskCommandParam *) { xa_pitch(static_cast<uint16_t>(g_tesk_xa_tracker.pitch)); }
