/*
 * Advances one channel's sequence to its next note, tie or rest, and turns that event into pitch,
 * envelope, gate length and key-on or key-off bits. A step runs opcodes through the dispatch
 * tables until an event turns up, walks ahead without moving the cursor to see what follows, sets
 * the gate from that, then starts or continues the note. The functions here leave their results in
 * the channel's fields and update flags and in the masks of the song, the effect control and the
 * driver flags, instead of writing registers. Song channels use the masks of g_tesk_seq_channel0,
 * effect channels those of g_tesk_sfx_control. Sequence reads are checked against the extent of
 * the data the channel plays, found by the lookups at the end and kept in small caches.
 */
#include "game/src/main/audio/tesk_sequencer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/src/main/audio/tesk_channel_effects.h"
#include "game/src/main/audio/tesk_opcodes.h"
#include "generated/units/slus_globals.h"
#include "src/audio/tesk_host.h"
#include "src/core/arena.h"
#include "src/core/unit.h"

namespace {

// Bounds both the opcode loop and the lookahead, so a sequence that loops without reaching a note
// ends in a report instead of hanging the tick.
constexpr uint32_t kGuardSteps = 65536;
constexpr uint32_t kLastRealVoice = 23;
constexpr int32_t kArticulationUpdate = 0x1FF80;
constexpr int32_t kNoteUpdate = TeskVoiceUpdate::kVolumes | TeskVoiceUpdate::kPitch;
constexpr int32_t kReleaseRateUpdate = 0x4000;
constexpr uint16_t kNoKey = 255;
// The size of the console's main memory, 2 MB: a nonzero cursor below it is taken as a console
// address, anything else as a host pointer.
constexpr uintptr_t kConsoleAddressLimit = 0x200000;
constexpr size_t kReportedBytes = 4;  // the runaway report shows the bytes at the cursor

bool is_sfx(const TeskChannelState &c) { return c.is_sfx_channel != 0; }
// The pointer is not checked, so the song has to be set before one of its channels is stepped or
// released.
TeskSongState &song() { return *g_tesk_seq_channel0; }

// Event bytes are ordered: pitched notes, then ties, then rests. The tests here and in the
// lookahead are plain range comparisons that depend on that order.
bool is_tie(uint8_t event) { return event >= TESK_NOTE_FIRST_TIE && event < TESK_NOTE_FIRST_REST; }
bool is_rest_or_end(uint8_t event) { return event >= TESK_NOTE_FIRST_REST; }
bool tie_or_full_gate(const TeskChannelState &c) {
    return (c.note_flags & (TeskNoteFlags::kTieNext | TeskNoteFlags::kSfxFullGate)) != 0;
}
void cancel_tie(TeskChannelState &c) {
    c.note_flags &= static_cast<uint16_t>(~(TeskNoteFlags::kTieNext | TeskNoteFlags::kSfxFullGate));
}

// Little-endian and signed, so the bytes FE FF read as -2 and a jump can go backwards.
int16_t read_s16(const uint8_t *p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// ---- The data a channel plays ----

// Data whose header gives its length: that many bytes, never past the object holding it. Data in no
// object the driver knows (a test's buffer) is taken at its header's word. The last few answers are kept:
// the interpreter asks for its song's data at every event.
TeskDataExtent sized_data(const uint8_t *begin, uint16_t length) {
    struct Known {
        const uint8_t *begin;
        uint16_t length;
        TeskDataExtent data;
    };
    static Known s_known[4];
    static unsigned s_next;
    for (const Known &k : s_known) {
        // Both the start and the length have to match, so a new length at the same address gets
        // its own entry. Unused slots have a null start, and the null test keeps a null query from
        // matching them. Entries are not dropped, only overwritten in turn.
        if (k.begin == begin && k.length == length && begin != nullptr) {
            return k.data;
        }
    }
    TeskDataExtent data{begin, begin + length};
    const TeskDataExtent holder = tesk_data_holding(begin);
    if (holder.begin != nullptr) {
        // A header length that reaches past the row, image or arena holding the data is cut back
        // to that object's end.
        data.end = std::min(data.end, holder.end);
    }
    s_known[s_next++ % std::size(s_known)] = {begin, length, data};
    return data;
}

// The effect bank the commands registered: its header sits before its program table.
TeskDataExtent registered_effect_bank() {
    if (g_tesk_bank_prog_base == nullptr) {
        return {};
    }
    const auto *bank = reinterpret_cast<const uint8_t *>(g_tesk_bank_prog_base) - sizeof(TeskHeader);
    return sized_data(bank, reinterpret_cast<const TeskHeader *>(bank)->length);
}

// Where an effect's sequence lies: in a song's data, in the registered effect bank, or in some object.
TeskDataExtent effect_data(const uint8_t *cursor) {
    // The songs and the bank come before the general lookup because their headers give closer
    // limits; tesk_data_holding may answer with a whole memory arena.
    for (const TeskSongState *s : {g_tesk_seq_channel0, g_tesk_seq_channel1}) {
        if (s != nullptr) {
            const TeskDataExtent data = tesk_song_data(*s);
            if (data.holds(cursor)) {
                return data;
            }
        }
    }
    const TeskDataExtent bank = registered_effect_bank();
    return bank.holds(cursor) ? bank : tesk_data_holding(cursor);
}

// The data each effect channel's sequence started in, found at its first step and forgotten when it ends.
TeskDataExtent s_sfx_data[kTeskSfxChannels];

TeskDataExtent *kept_sfx_data(const TeskChannelState *channel) {
    // The addresses are compared as integers because the channel may lie outside the array. Inside
    // it, the byte offset divided by the element size is the index; elsewhere the result is null
    // and nothing is kept.
    const auto at = reinterpret_cast<uintptr_t>(channel);
    const auto first = reinterpret_cast<uintptr_t>(std::begin(g_sfx_channels));
    if (at < first || at >= reinterpret_cast<uintptr_t>(std::end(g_sfx_channels))) {
        return nullptr;
    }
    return &s_sfx_data[(at - first) / sizeof(TeskChannelState)];
}

// The interpreter's reads of a channel's sequence: the cursor is translated when it holds a console
// address, and nothing is read outside the channel's data.
class SequenceReader {
public:
    // The extent is fetched once per step, while the cursor stays in the channel, where handlers
    // can move it. A jump out of the data is therefore caught by the next has().
    explicit SequenceReader(TeskChannelState &c) : c_(c), data_(tesk_channel_data(&c)) {}
    bool has(size_t count) {
        c_.seq_cursor = tesk_console_cursor(c_.seq_cursor);
        // A count of 0 passes even at the very end of the data, so an opcode without operands may
        // be the last byte. next() does no check of its own and has to follow a has() that covers
        // it.
        return count == 0 || data_.holds(c_.seq_cursor, count);
    }
    uint8_t next() { return *c_.seq_cursor++; }

private:
    TeskChannelState &c_;
    TeskDataExtent data_;
};

// The gate rule: two ticks shorter before a rest, an end, or a pitched note that is not tied to this one.
void shorten_gate(TeskChannelState &c, uint8_t next) {
    if (is_rest_or_end(next) || (next <= TESK_NOTE_LAST_PITCH && !tie_or_full_gate(c))) {
        c.gate_ticks = static_cast<uint16_t>(c.gate_ticks - 2);
    }
}

void end_song_voice(TeskChannelState &c, uint32_t bit) {
    if (!is_sfx(c)) {
        song().key_off_mask |= bit;
    }
}

// The channel's cursor left its data: the channel ends as at an end of channel.
void ran_past_data(TeskChannelState &c, uint32_t bit) {
    // The report comes first because releasing an effect channel forgets its kept extent and
    // clears its ids. The key-off comes after the release, which leaves key_off_mask alone.
    tesk_seq_report(&c, c.seq_cursor, "read past its data");
    tesk_release_channels(&c, bit);
    end_song_voice(c, bit);
}

const TeskArticulation *articulation_of(uint32_t index) {
    return index < kTeskArticulationSlots ? &g_tesk_articulation_slots[index] : nullptr;
}

// The envelope words of a drum slot or key-map entry over the articulation's own mode bits; the bits an
// opcode fixed are kept.
void bind_envelope(TeskChannelState &c, const TeskArticulation &a, uint32_t attack, uint32_t sustain_rate,
                   uint32_t sustain_mode, uint32_t release) {
    // The entry gives the attack rate; the articulation gives the attack mode in bit 15 and the
    // decay and sustain level in bits 0-7. Attack 0x0A over 0x80FF gives 0x8AFF. If an opcode
    // fixed the attack, bits 8-14 of the channel's word stay instead.
    uint32_t low = (c.flags & TeskChannelFlags::kAttackFixed) != 0 ? c.spu_adsr_low & 0x7F00u : attack << 8;
    low |= a.pitch_misc_half.lo & 0x80FFu;
    // Both branches clear bits 14-15 and bit 5, since the sustain mode and the release mode are
    // ORed in below. A fixed sustain therefore keeps its rate but still takes its mode from the
    // entry.
    uint32_t high = (c.flags & TeskChannelFlags::kSustainFixed) == 0 ? (c.spu_adsr_high & 0x201Fu) | sustain_rate << 6
                                                                    : c.spu_adsr_high & 0x3FDFu;
    static constexpr struct {
        uint8_t mode;
        uint16_t bits;
    } kSustainModes[] = {{3, 0x4000}, {7, 0xC000}, {5, 0x8000}};
    // The table matches the (mode >> 1) & 3 rule of spu_set_voice_sustain_mode for 3, 5 and 7; any
    // other value leaves the two top bits clear.
    for (const auto &m : kSustainModes) {
        if (sustain_mode == m.mode) {
            high |= m.bits;
        }
    }
    if ((c.flags & TeskChannelFlags::kReleaseFixed) == 0) {
        high = (high & ~0x1Fu) | (release & 0x1F);
    }
    high |= a.pitch_misc_half.hi & 0x20u;
    c.spu_adsr_low = static_cast<uint16_t>(low);
    c.spu_adsr_high = static_cast<uint16_t>(high);
}

void restart_lfo(const int16_t *&cursor, uint16_t waveform, uint16_t &delay_ticks, uint16_t delay, uint16_t &restart) {
    // A waveform number of 16 or more leaves the old cursor in place, but the delay and the
    // restart mark are still set.
    if (waveform < 16) {
        cursor = g_tesk_lfo_waveforms[waveform];
    }
    delay_ticks = delay;
    restart = 1;
}

void start_pitched_note(TeskChannelState &c, uint32_t bit, uint8_t event) {
    // An event byte packs a semitone and a length: event / 11 is the semitone and event % 11
    // indexes the duration table. Event 25 in octave 4 is key 50 with length 3.
    const uint32_t key = c.octave * 12u + event / 11u;
    // This is the state the previous note left behind. It has to be read before continue_note
    // moves the tie on to the following note.
    const bool tied = (c.note_flags & TeskNoteFlags::kTied) != 0;
    int32_t pitch;
    // Drum mode does not look at the tie: the table slot chosen by the key gives the sample and
    // pitch, and the voice is keyed on each time.
    if ((c.flags & TeskChannelFlags::kDrumMode) != 0) {
        pitch = tesk_channel_start_note(&c, bit, key);
    } else {
        if (!tied) {
            if (is_sfx(c)) {
                g_tesk_sfx_control.key_on_mask |= static_cast<int32_t>(bit);
            } else {
                TeskSongState &s = song();
                // The binding must come before the pitch is computed, which uses the articulation
                // it selects, and before note_key is rewritten, because it compares the new key
                // with the previous one.
                if ((c.flags & TeskChannelFlags::kKeyMap) != 0) {
                    tesk_bind_articulation_for_key(&c, key);
                }
                s.masks.key_on_mask |= bit;
                // A note that is still on gets a key-off as well as its key-on. The test has to
                // come before this note sets its own note_on_mask bit further down.
                if ((s.note_on_mask & bit) != 0 && c.voice <= kLastRealVoice) {
                    s.key_off_mask |= bit;
                }
                if (c.note_expression_ticks != 0) {
                    c.expression_fade_ticks = c.note_expression_ticks;
                    c.expression = c.expression_preset;
                    c.expression_step = c.expression_preset_step;
                }
            }
            c.pitch_slide_ticks = 0;
        }
        int32_t sounded = static_cast<int32_t>(key) + static_cast<int16_t>(c.transpose);
        // With portamento the note starts at the previous pitch and leaves the distance for
        // continue_note. Previous key 60, transpose then 0 and now 2, new key 64: the target is
        // 66, the delta 6 and note_key 58, which continue_note brings back to 64. A prev_key of 0
        // means there is nothing to slide from.
        if (c.portamento_speed != 0 && c.prev_key != 0) {
            const int32_t previous = c.prev_key + c.prev_transpose;
            c.pitch_slide_duration = c.portamento_speed;
            c.pitch_slide_delta = static_cast<uint16_t>(sounded - previous);
            c.note_key = static_cast<uint16_t>(previous - static_cast<int16_t>(c.transpose));
            sounded = previous;
        } else {
            c.note_key = static_cast<uint16_t>(key);
        }
        pitch = tesk_compute_pitch(c.articulation, sounded, c.detune, &c.detune_pitch_delta);
    }
    if (c.pitch_scale != 0) {
        // The tick picks a table value that bends the pitch up below 128 and down, four times more
        // weakly, from 128. Pitch 4096 with pitch_scale 16 gives a base of 256: a value of 64 adds
        // 128, a value of 128 subtracts 64.
        const uint32_t j = g_tesk_pitch_jitter_table[g_tesk_cdvol_tick & 0xFF];
        const uint32_t d = ((c.pitch_scale * static_cast<uint32_t>(pitch)) >> 8) * j;
        pitch = j < 128 ? pitch + static_cast<int32_t>(d >> 7) : pitch - static_cast<int32_t>(d >> 9);
    }
    c.pitch = pitch;
    if (is_sfx(c)) {
        g_tesk_sfx_control.note_on_mask |= bit;
    } else {
        song().note_on_mask |= bit;
    }
    c.update_flags |= kNoteUpdate;
    // The pitch depth is scaled again for tied notes too, but the waveforms restart on untied
    // notes alone, so vibrato and tremolo run on through a tie.
    if ((c.flags & TeskChannelState::kPitchLfoOn) != 0) {
        tesk_scale_pitch_lfo_depth(&c);
        if (!tied) {
            restart_lfo(c.pitch_lfo_cursor, c.pitch_lfo_waveform, c.pitch_lfo_delay_ticks, c.pitch_lfo_delay,
                        c.pitch_lfo_restart);
        }
    }
    if ((c.flags & TeskChannelState::kVolumeLfoOn) != 0 && !tied) {
        restart_lfo(c.volume_lfo_cursor, c.volume_lfo_waveform, c.volume_lfo_delay_ticks, c.volume_lfo_delay,
                    c.volume_lfo_restart);
    }
    c.pitch_lfo_value = 0;
    c.volume_lfo_value = 0;
    c.pitch_slide_acc = 0;
}

// Every pitched note and tie: the tie state moves on, a pending slide starts.
void continue_note(TeskChannelState &c) {
    // This relies on kTied being the bit just above kTieNext: the old kTied is cleared and
    // kTieNext is copied into its place, so the next pitched note finds itself tied.
    c.note_flags = static_cast<uint16_t>((c.note_flags & ~TeskNoteFlags::kTied) |
                                         ((c.note_flags & TeskNoteFlags::kTieNext) << 1));
    if (c.pitch_slide_delta != 0) {
        // note_key takes the slide's destination at once, so prev_key below and the next note's
        // portamento start from where the slide will end.
        c.note_key = static_cast<uint16_t>(c.note_key + c.pitch_slide_delta);
        // The target's detune delta goes into a scratch variable, so the channel keeps the one
        // computed for the sounding pitch.
        int32_t scratch = 0;
        const int32_t target =
            tesk_compute_pitch(c.articulation, c.note_key + static_cast<int16_t>(c.transpose), c.detune, &scratch);
        c.pitch_slide_ticks = c.pitch_slide_duration;
        c.pitch_slide_delta = 0;
        const int32_t from = static_cast<int32_t>(static_cast<uint32_t>(c.pitch) << 16) + c.pitch_slide_acc;
        const int32_t duration = c.pitch_slide_duration != 0 ? c.pitch_slide_duration : 1;
        const auto to = static_cast<int32_t>(static_cast<uint32_t>(target) << 16);
        // Pitches are held with 16 fraction bits: from 0x1000 to 0x1200 in 16 ticks gives a step
        // of 0x200000. The difference is taken unsigned because signed overflow would be
        // undefined, and a zero duration counts as one tick.
        c.pitch_slide_step = static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from)) / duration;
    }
    c.prev_key = c.note_key;
    c.prev_transpose = static_cast<int16_t>(c.transpose);
}

}  // namespace

void tesk_seq_report(const TeskChannelState *channel, const uint8_t *cursor, const char *walk) {
    // The cursor is passed on only when all the bytes the report shows lie inside the channel's
    // data; otherwise the report gets null.
    const bool shown = channel != nullptr && tesk_channel_data(channel).holds(cursor, kReportedBytes);
    kesh_native_tesk_runaway(channel, shown ? cursor : nullptr, walk);
}

void tesk_seq_report_bad_data(const TeskChannelState *channel, const uint8_t *cursor, const char *what) {
    static constexpr const char *kKinds[] = {"extended code", "articulation", "note table key", "waveform",
                                             "key map", "effect sequence"};
    // Each listed kind is reported once, whatever the channel, since a bad value in a loop would
    // otherwise be reported again and again. A kind missing from the list is reported every time.
    static bool s_reported[std::size(kKinds)];
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        if (std::strcmp(kKinds[i], what) == 0) {
            if (s_reported[i]) {
                return;
            }
            s_reported[i] = true;
        }
    }
    tesk_seq_report(channel, cursor, what);
}

// Consumes bytes up to and including one note, tie or rest. It returns without setting a note when
// the channel ends, its data runs out or the guard expires.
void tesk_seq_step_opcode(TeskChannelState *channel, uint32_t channel_bit) {
    TeskChannelState &c = *channel;
    const TeskOpcodeTables &tables = tesk_opcode_tables();
    SequenceReader in(c);
    uint8_t event = 0;
    bool found = false;
    for (uint32_t guard = kGuardSteps; guard > 0 && !found; --guard) {
        if (!in.has(1)) {
            ran_past_data(c, channel_bit);
            return;
        }
        const uint8_t *at = c.seq_cursor;
        uint8_t b = in.next();
        if (b < TESK_OP_RELEASE) {
            event = b;
            found = true;
        } else if (b == TESK_OP_EXTENDED) {
            if (!in.has(1)) {
                ran_past_data(c, channel_bit);
                return;
            }
            const uint8_t e = in.next();
            if (e >= kTeskExtendedCodes) {
                // A code past the table cannot be followed: the channel ends.
                tesk_seq_report_bad_data(channel, at, "extended code");
                tesk_release_channels(channel, channel_bit);
                end_song_voice(c, channel_bit);
                return;
            }
            // Operands are checked before the handler runs, since the handler reads them from the
            // cursor itself.
            if (!in.has(tables.ext_operands[e])) {
                ran_past_data(c, channel_bit);
                return;
            }
            tables.ext[e](channel, channel_bit);
            ++c.opcode_count;
        } else if (b >= TESK_OP_LENGTH_NOTE_C && b <= TESK_OP_LENGTH_REST) {
            if (!in.has(1)) {
                ran_past_data(c, channel_bit);
                return;
            }
            // These opcodes carry their length in the next byte. Multiplying by 11 rebuilds the
            // ordinary event code with length index 0: the third one gives 22, and 22 / 11 is
            // semitone 2 again.
            event = static_cast<uint8_t>((b - TESK_OP_LENGTH_NOTE_C) * 11);
            c.note_ticks = in.next();
            found = true;
        } else {
            if (b == TESK_OP_END) {
                b = TESK_OP_RELEASE;
            }
            // An endless loop is where a requested stop takes effect: the pass finishes, then the
            // repeat is run as a release and the voice is keyed off.
            if (b == TESK_OP_REPEAT_LOOP && (c.flags & TeskChannelFlags::kStopRequested) != 0) {
                b = TESK_OP_RELEASE;
                g_tesk_sfx_control.key_off_mask |= channel_bit;
            }
            if (!in.has(tables.operands[b - TESK_OP_RELEASE])) {
                ran_past_data(c, channel_bit);
                return;
            }
            tables.main[b - TESK_OP_RELEASE](channel, channel_bit);
            ++c.opcode_count;
            // The release handler has ended the channel, so no note may be read after it.
            if (b == TESK_OP_RELEASE) {
                end_song_voice(c, channel_bit);
                return;
            }
        }
    }
    // The channel is not released here: its voice is keyed off, and the next step goes on from the
    // cursor where this one gave up.
    if (!found) {
        tesk_seq_report(channel, c.seq_cursor, "opcode step");
        end_song_voice(c, channel_bit);
        return;
    }
    ++c.opcode_count;
    // The lookahead can cancel the tie flags, so it has to run before the gate is worked out and
    // before continue_note copies kTieNext.
    const uint8_t next = tesk_seq_skip_to_next_note(channel);
    // A fixed duration wins over a length given by an opcode, and that wins over the table, which
    // is used when note_ticks is 0. A table length of 48 gives a gate of 46, or 48 when the note
    // runs into the next.
    if (c.note_duration_adjust != 0) {
        c.note_ticks = c.gate_ticks = c.note_duration_adjust;
        shorten_gate(c, next);
    } else if (c.note_ticks != 0) {
        shorten_gate(c, next);
    } else {
        c.note_ticks = g_tesk_note_duration_table[event % 11];
        c.gate_ticks = (is_tie(next) || tie_or_full_gate(c)) ? c.note_ticks : static_cast<uint16_t>(c.note_ticks - 2);
    }
    // This has to come last, as it undoes whatever shortening was applied above. It holds for song
    // channels alone.
    if (!is_sfx(c) && (c.flags & TeskChannelFlags::kFullGate) != 0) {
        c.gate_ticks = c.note_ticks;
    }
    c.note_duration = static_cast<int16_t>(c.note_ticks);
    c.update_flags |= kReleaseRateUpdate;
    if (is_rest_or_end(event)) {
        if (!is_sfx(c)) {
            song().note_on_mask &= ~channel_bit;
            if (c.voice <= kLastRealVoice) {
                song().key_off_mask |= channel_bit;
            }
        }
        // A rest breaks the line: portamento is switched off, and with kTied cleared the next
        // pitched note keys on afresh.
        c.portamento_speed = 0;
        c.pitch_lfo_value = 0;
        c.volume_lfo_value = 0;
        c.note_flags &= static_cast<uint16_t>(~TeskNoteFlags::kTied);
        return;
    }
    // A tie skips the start, so there is no key-on and the pitch stays, but continue_note still
    // runs and can begin a pending slide.
    if (!is_tie(event)) {
        start_pitched_note(c, channel_bit, event);
    }
    continue_note(c);
}

// Follows the sequence as the interpreter would, on a local cursor and loop depth. In the channel
// it changes just the tie flags. The answer is the next event, or TESK_LOOKAHEAD_END where the
// path stops.
uint8_t tesk_seq_skip_to_next_note(TeskChannelState *channel) {
    TeskChannelState &c = *channel;
    const TeskOpcodeTables &tables = tesk_opcode_tables();
    const TeskDataExtent data = tesk_channel_data(channel);
    const uint8_t *p = c.seq_cursor;
    // What lies outside the channel's data cannot be followed; the interpreter reports it when it gets there.
    const auto has = [&](size_t count) {
        p = tesk_console_cursor(p);
        return data.holds(p, count);
    };
    unsigned depth = c.loop_depth & 3;
    // The channel's counter holds the passes already finished: with a count of 3, a counter of 2
    // means this is the last pass. A count byte of 0 stands for 256. The lookahead reads the
    // counter but does not advance it.
    const auto last_pass = [&](uint8_t count) { return c.loop_count[depth] + 1u == (count != 0 ? count : 256u); };
    for (uint32_t steps = 0; steps < kGuardSteps; ++steps) {
        if (!has(1)) {
            return TESK_LOOKAHEAD_END;
        }
        const uint8_t b = *p;
        if (b < TESK_NOTE_FIRST_REST) {
            return b;
        }
        if (b < TESK_NOTE_LIMIT) {
            cancel_tie(c);
            return b;
        }
        if (b < TESK_OP_RELEASE) {
            return TESK_LOOKAHEAD_END;
        }
        // The caller needs just the kind of event, so any pitched note with its own length is
        // answered with one value from the pitched range.
        if (b >= TESK_OP_LENGTH_NOTE_C && b <= TESK_OP_LENGTH_NOTE_B) {
            return TESK_NOTE_LAST_PITCH;
        }
        if (b == TESK_OP_LENGTH_TIE) {
            return TESK_NOTE_FIRST_TIE;
        }
        if (b == TESK_OP_LENGTH_REST) {
            return TESK_NOTE_FIRST_REST;
        }
        if (b == TESK_OP_EXTENDED) {
            if (!has(2)) {
                return TESK_LOOKAHEAD_END;
            }
            const uint8_t e = p[1];
            if (e >= kTeskExtendedCodes) {
                cancel_tie(c);
                return TESK_LOOKAHEAD_END;
            }
            // Extended lengths count from the code byte, so 1 is added for the prefix: a length of
            // 3 moves on by 4. A length of 0 marks the codes handled one by one below.
            if (tables.ext_length[e] != 0) {
                p += 1 + tables.ext_length[e];
            } else if (e == TESK_EXT_JUMP || e == TESK_EXT_CALL) {
                if (!has(4)) {
                    return TESK_LOOKAHEAD_END;
                }
                // The offset counts from its own first byte, two past the opcode: an offset of -6
                // lands 4 bytes before the opcode.
                p += 2 + read_s16(p + 2);
            } else if (e == TESK_EXT_COND_JUMP) {
                if (!has(5)) {
                    return TESK_LOOKAHEAD_END;
                }
                p = song().condition >= p[2] ? p + 3 + read_s16(p + 3) : p + 5;
            } else if (e == TESK_EXT_BRANCH_ON_LOOP_LAST || e == TESK_EXT_BRANCH_AND_END_LOOP) {
                if (!has(5)) {
                    return TESK_LOOKAHEAD_END;
                }
                // On the last pass the branch is taken and the loop level is dropped; on earlier
                // passes the whole five-byte opcode is stepped over.
                if (last_pass(p[2])) {
                    p += 3 + read_s16(p + 3);
                    depth = (depth - 1) & 3;
                } else {
                    p += 5;
                }
            } else if (e == TESK_EXT_RETURN) {
                p = c.return_cursor;
            } else {
                p += 1;
            }
            continue;
        }
        // Main lengths include the opcode byte. Opcodes with length 0 depend on the channel's
        // state, cancel the tie or end the walk.
        if (tables.length[b - TESK_OP_RELEASE] != 0) {
            p += tables.length[b - TESK_OP_RELEASE];
        } else if (b == TESK_OP_LOOP_END) {
            if (!has(2)) {
                return TESK_LOOKAHEAD_END;
            }
            if (last_pass(p[1])) {
                p += 2;
                depth = (depth - 1) & 3;
            } else {
                p = c.loop_cursor[depth];
            }
        } else if (b == TESK_OP_REPEAT_LOOP) {
            // Mirrors the interpreter, which turns this opcode into a release once a stop is
            // requested, so no note follows.
            if ((c.flags & TeskChannelFlags::kStopRequested) != 0) {
                cancel_tie(c);
                return TESK_LOOKAHEAD_END;
            }
            p = c.loop_cursor[depth];
        } else if (b == TESK_OP_RESET_EFFECTS || b == TESK_OP_NOP_CD || b == TESK_OP_NOP_D1 ||
                   b == TESK_OP_PORTAMENTO_OFF) {
            cancel_tie(c);
            p += 1;
        } else {
            cancel_tie(c);
            return TESK_LOOKAHEAD_END;
        }
    }
    tesk_seq_report(channel, p, "note lookahead");
    return TESK_LOOKAHEAD_END;
}

// Works with 8 fraction bits. The returned pitch leaves the detune out; its share, shifted by the
// same octaves, goes back through detune_pitch_delta.
uint16_t tesk_compute_pitch(uint32_t articulation, int32_t note, int32_t detune, int32_t *detune_pitch_delta) {
    const TeskArticulation &a = g_tesk_articulation_slots[articulation % kTeskArticulationSlots];
    const int32_t root = a.adsr_half.hi;
    const uint32_t fine = static_cast<uint16_t>(a.adsr_half.lo);
    // The remainder is negative below the root, hence the second + 12: note 58 against root 60
    // gives index 10, and one halving below brings it into the right octave.
    const int32_t index = ((note - root) % 12 + 12) % 12;
    const uint32_t base = g_tesk_pitch_table[index];
    // Below 0x8000 the fine value raises the pitch by fine / 0x8000; from 0x8000 up it lowers it
    // to fine / 0x10000. For a base of 0x1000, 0x4000 gives 1.5 times the base and 0xC000 gives
    // 0.75.
    uint32_t p = fine == 0 ? base << 8 : fine >= 0x8000 ? (fine * base) >> 8 : (base << 8) + ((fine * base) >> 7);
    int32_t delta = *detune_pitch_delta;
    const uint32_t d = static_cast<uint32_t>(detune) & 0xFF;
    if (d != 0) {
        // The low byte of the detune works the same way: 64 adds half the pitch, 192 takes away a
        // quarter.
        delta = d >= 128 ? static_cast<int32_t>((p * d) >> 8) - static_cast<int32_t>(p) : static_cast<int32_t>((p * d) >> 7);
    }
    int32_t sp = static_cast<int32_t>(p);
    if (note < root) {
        while (note < root) {
            sp >>= 1;
            delta >>= 1;
            note += 12;
        }
    } else if (note - root >= 12) {
        const int32_t shift = (note - root) / 12;
        // Shifting a 32-bit value by 32 or more is undefined, so a note that far above the root
        // gives 0.
        sp = shift < 32 ? static_cast<int32_t>(static_cast<uint32_t>(sp) << shift) : 0;
        delta = shift < 32 ? static_cast<int32_t>(static_cast<uint32_t>(delta) << shift) : 0;
    }
    *detune_pitch_delta = delta >> 8;
    return static_cast<uint16_t>(static_cast<uint32_t>(sp) >> 8);
}

void tesk_bind_articulation_for_key(TeskChannelState *channel, uint32_t key) {
    TeskChannelState &c = *channel;
    if (c.key_map == nullptr) {
        return;
    }
    // The map lies in the song's data: an entry past it ends the map.
    const TeskDataExtent data = tesk_song_data(song());
    const auto *map = reinterpret_cast<const TeskKeyMapEntry *>(c.key_map);
    if (!data.holds(map, sizeof *map)) {
        tesk_seq_report_bad_data(channel, c.seq_cursor, "key map");
        return;
    }
    // The map has no count: it ends before an entry whose sustain_mode is 0, or where the song's
    // data ends.
    const auto is_last = [&](const TeskKeyMapEntry *e) {
        return !data.holds(e + 1, sizeof *e) || e[1].sustain_mode == 0;
    };
    const uint32_t previous = c.note_key;
    const TeskKeyMapEntry *entry = map;
    // The direction from the previous key decides which of two overlapping ranges wins. With
    // ranges 36-50 and 48-72, key 49 reached from 40 stays in the first, but reached from 60 it
    // takes the second. The same key again keeps the binding it has.
    if (previous == kNoKey || key > previous) {
        while (entry->key_high < key && !is_last(entry)) {
            ++entry;
        }
    } else if (key == previous) {
        return;
    } else {
        while (!is_last(entry) && key >= entry[1].key_low) {
            ++entry;
        }
    }
    const TeskArticulation *a = articulation_of(entry->articulation);
    c.articulation = entry->articulation;
    c.spu_sample_addr = static_cast<int32_t>(a->sample_addr);
    c.spu_loop_addr = static_cast<int32_t>(a->loop_addr);
    bind_envelope(c, *a, entry->attack_rate, entry->sustain_rate, entry->sustain_mode, entry->release_rate);
    c.spu_volume_scale = entry->volume_scale;
}

int32_t tesk_channel_start_note(TeskChannelState *channel, uint32_t channel_bit, uint32_t key) {
    TeskChannelState &c = *channel;
    TeskSongState &s = song();
    s.masks.key_on_mask |= channel_bit;
    if ((s.note_on_mask & channel_bit) != 0) {
        s.key_off_mask |= channel_bit;
    }
    // The table runs to the end of the song's data.
    const auto *slots = reinterpret_cast<const TeskNoteArticulationSlot *>(s.note_table);
    // Without a slot for the key the channel keeps its articulation and pitch, though its key-on
    // bit is already set.
    if (slots == nullptr || !tesk_song_data(s).holds(slots + key, sizeof *slots)) {
        tesk_seq_report_bad_data(channel, c.seq_cursor, "note table key");
        return c.pitch;
    }
    const TeskNoteArticulationSlot &slot = slots[key];
    const TeskArticulation &a = g_tesk_articulation_slots[slot.articulation];
    c.articulation = slot.articulation;
    c.spu_sample_addr = static_cast<int32_t>(a.sample_addr);
    c.spu_loop_addr = static_cast<int32_t>(a.loop_addr);
    bind_envelope(c, a, slot.attack_rate, slot.sustain_rate, slot.sustain_mode, slot.release_rate);
    // The played key just selects the slot; the pitch comes from the slot's own key, without the
    // channel's transpose.
    const int32_t pitch = tesk_compute_pitch(slot.articulation, slot.key, c.detune, &c.detune_pitch_delta);
    c.spu_volume_scale = slot.volume_scale;
    // The low seven bits are the pan, so 64 becomes 0x8000; bit 7 switches reverb for this
    // channel.
    c.pan = static_cast<uint16_t>(((slot.pan_and_reverb & 0x7F) << 8) + 0x4000);
    if ((slot.pan_and_reverb & 0x80) != 0) {
        s.reverb_mask |= channel_bit;
    } else {
        s.reverb_mask &= ~channel_bit;
    }
    g_tesk_driver_flags.update_flags |= TeskDriverFlags::kEffectMasks;
    return pitch;
}

void tesk_channel_set_articulation(TeskChannelState *channel, uint32_t index) {
    const TeskArticulation *a = articulation_of(index);
    if (a == nullptr) {
        tesk_seq_report_bad_data(channel, channel->seq_cursor, "articulation");
        return;
    }
    channel->articulation = static_cast<uint16_t>(index);
    channel->spu_sample_addr = static_cast<int32_t>(a->sample_addr);
    channel->spu_loop_addr = static_cast<int32_t>(a->loop_addr);
    // Both envelope words are replaced whole, including any part an opcode had fixed. An index out
    // of range has returned above with the channel unchanged.
    channel->spu_adsr_low = a->pitch_misc_half.lo;
    channel->spu_adsr_high = a->pitch_misc_half.hi;
    channel->update_flags |= kArticulationUpdate;
}

void tesk_sfx_release_channels(TeskChannelState *channel, uint32_t mask) {
    // Forgetting the extent makes the next effect on this channel look up its own data. This, the
    // tag and the id are reset for the given channel alone, while the mask may cover more bits.
    if (TeskDataExtent *kept = kept_sfx_data(channel)) {
        *kept = {};
    }
    SfxControl &f = g_tesk_sfx_control;
    for (uint32_t *m : {&f.paused_mask, &f.noise_mask, &f.reverb_mask, &f.pitch_mod_mask, &f.active_mask,
                        &f.note_on_mask}) {
        *m &= ~mask;
    }
    // Handled apart from the loop because this mask is signed.
    f.key_on_mask &= ~static_cast<int32_t>(mask);
    channel->sfx_tag = 0;
    channel->sfx_id = 0;
}

void tesk_release_channels(TeskChannelState *channel, uint32_t mask) {
    if (is_sfx(*channel)) {
        tesk_sfx_release_channels(channel, mask);
    } else {
        TeskSongState &s = song();
        s.masks.active_mask &= ~mask;
        // When the last active channel goes, the song itself is over: its id, flags and pending
        // ticks are cleared.
        if (s.masks.active_mask == 0) {
            g_tesk_seq_pending_ticks = 0;
            s.song_id = 0;
            s.flags = 0;
        }
        for (uint32_t *m : {&s.note_on_mask, &s.masks.voice_alloc_low_mask, &s.masks.static_voice_mask,
                            &s.noise_mask, &s.reverb_mask, &s.pitch_mod_mask}) {
            *m &= ~mask;
        }
    }
    channel->flags = 0;
    g_tesk_driver_flags.update_flags |= TeskDriverFlags::kNoiseClock | TeskDriverFlags::kEffectMasks;
}

uint32_t tesk_remap_sfx_articulation(int32_t bank, uint32_t index) {
    if (bank == 0) {
        return index;
    }
    const uint32_t shift = 16u * static_cast<uint32_t>(bank);
    // Two ranges of 48 indices fold onto the same slots, moved up by 16 per bank. In bank 1, index
    // 130 becomes 146 and 180 becomes 148; indices outside both ranges stay as they are.
    if (index >= 128 && index <= 175) {
        return index + shift;
    }
    if (index >= 176 && index <= 223) {
        return index + shift - 48;
    }
    return index;
}

namespace {

// The row or unit image a pointer lies in, or empty.
TeskDataExtent unit_data_holding(const uint8_t *p) {
    const KeshUnit &unit = kesh_unit_slus;
    if (const size_t left = kesh_unit_host_bytes_left(p); left != 0) {
        // A row of this unit is given from its start, so a cursor that later moves back within it
        // is still inside.
        for (size_t i = 0; i < unit.global_count; ++i) {
            const auto *host = static_cast<const uint8_t *>(unit.globals[i].host);
            if (p >= host && p < host + unit.globals[i].host_size) {
                return {host, host + unit.globals[i].host_size};
            }
        }
        // A row of another unit: from here to its end.
        return {p, p + left};
    }
    const uint32_t address = kesh_unit_ps1_address(p);
    if (address >= unit.vram && address - unit.vram < unit.image_size) {
        // The image's host start is found by stepping back from the pointer by its offset in the
        // image.
        const uint8_t *image = p - (address - unit.vram);
        return {image, image + unit.image_size};
    }
    return {};
}

}  // namespace

TeskDataExtent tesk_data_holding(const void *at) {
    const auto *p = static_cast<const uint8_t *>(at);
    // Rows and unit images stay where they are, and the LFOs ask for theirs at every sample: the last few
    // found are kept. They come before the arenas, which may hold a unit's image.
    static TeskDataExtent s_units[4];
    static unsigned s_next;
    for (const TeskDataExtent &known : s_units) {
        if (known.holds(p)) {
            return known;
        }
    }
    if (const TeskDataExtent unit = unit_data_holding(p); unit.begin != nullptr) {
        s_units[s_next++ % std::size(s_units)] = unit;
        return unit;
    }
    // The last resort is a whole arena, which stops reads outside console memory but not reads
    // past one object within it.
    for (const auto &[base, size] : {std::pair{kesh_native_ram, sizeof kesh_native_ram},
                                     std::pair{kesh_native_scratchpad, sizeof kesh_native_scratchpad}}) {
        if (p >= base && p < base + size) {
            return {base, base + size};
        }
    }
    return {};
}

TeskDataExtent tesk_song_data(const TeskSongState &song) {
    if (song.song_data == nullptr) {
        return {};
    }
    // The length counts from the start of the header, so the extent includes the header itself.
    return sized_data(reinterpret_cast<const uint8_t *>(song.song_data), song.song_data->header.length);
}

TeskDataExtent tesk_channel_data(const TeskChannelState *channel) {
    if (!is_sfx(*channel)) {
        return tesk_song_data(song());
    }
    const uint8_t *cursor = tesk_console_cursor(channel->seq_cursor);
    // Effects keep the extent found at their first step. Without that, a cursor running off its
    // data into a neighbouring object would be accepted as lying in that object.
    TeskDataExtent *kept = kept_sfx_data(channel);
    if (kept == nullptr) {
        return effect_data(cursor);
    }
    // A cursor at the end of the kept data has run past it; anywhere else outside, a new effect started.
    if (kept->begin == nullptr || (!kept->holds(cursor) && cursor != kept->end)) {
        *kept = effect_data(cursor);
    }
    return *kept;
}

const uint8_t *tesk_console_cursor(const uint8_t *cursor) {
    const auto value = reinterpret_cast<uintptr_t>(cursor);
    // Null stays null: no data at all, which every reader stops at.
    return value != 0 && value < kConsoleAddressLimit ? kesh_native_arena_place(static_cast<uint32_t>(value)) : cursor;
}
