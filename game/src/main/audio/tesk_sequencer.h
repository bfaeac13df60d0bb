#pragma once
// The sequence interpreter: it runs a channel's opcodes up to its next note, tie or rest, sets how long the
// event lasts and when its key-off comes, and prepares the note (articulation, pitch, slides, LFO restarts)
// for the next tick's voice flush. The opcodes themselves are in tesk_opcodes.h.

#include <cstddef>
#include <cstdint>

#include "game/src/main/audio/tesk_state.h"

// Event bytes below 0xA0, and the opcodes the interpreter and its lookahead know by number.
inline constexpr uint8_t TESK_NOTE_LAST_PITCH = 131;
inline constexpr uint8_t TESK_NOTE_FIRST_TIE = 132;
inline constexpr uint8_t TESK_NOTE_FIRST_REST = 143;
inline constexpr uint8_t TESK_NOTE_LIMIT = 154;
inline constexpr uint8_t TESK_LOOKAHEAD_END = 160;
inline constexpr uint8_t TESK_OP_RELEASE = 0xA0;
inline constexpr uint8_t TESK_OP_LOOP_END = 0xC9;
inline constexpr uint8_t TESK_OP_REPEAT_LOOP = 0xCA;
inline constexpr uint8_t TESK_OP_RESET_EFFECTS = 0xCB;
inline constexpr uint8_t TESK_OP_NOP_CD = 0xCD;
inline constexpr uint8_t TESK_OP_NOP_D1 = 0xD1;
inline constexpr uint8_t TESK_OP_PORTAMENTO_OFF = 0xDB;
inline constexpr uint8_t TESK_OP_LENGTH_NOTE_C = 0xF0;
inline constexpr uint8_t TESK_OP_LENGTH_NOTE_B = 0xFB;
inline constexpr uint8_t TESK_OP_LENGTH_TIE = 0xFC;
inline constexpr uint8_t TESK_OP_LENGTH_REST = 0xFD;
inline constexpr uint8_t TESK_OP_EXTENDED = 0xFE;
inline constexpr uint8_t TESK_OP_END = 0xFF;
inline constexpr uint8_t TESK_EXT_JUMP = 6;
inline constexpr uint8_t TESK_EXT_COND_JUMP = 7;
inline constexpr uint8_t TESK_EXT_BRANCH_ON_LOOP_LAST = 8;
inline constexpr uint8_t TESK_EXT_BRANCH_AND_END_LOOP = 9;
inline constexpr uint8_t TESK_EXT_CALL = 14;
inline constexpr uint8_t TESK_EXT_RETURN = 15;
inline constexpr unsigned kTeskExtendedCodes = 32;

// `flags` bits of a channel the interpreter and the opcodes use beside the LFO and sidechain bits.
struct TeskChannelFlags {
    static constexpr int32_t kDrumMode = 0x8;
    static constexpr int32_t kFullGate = 0x40;
    static constexpr int32_t kPanBias = 0x800;
    static constexpr int32_t kKeyMap = 0x1000;
    static constexpr int32_t kPitchModAllowed = 0x10000;
    static constexpr int32_t kDeferredStop = 0x100000;
    static constexpr int32_t kStopRequested = 0x200000;
    static constexpr int32_t kAttackFixed = 0x1000000;
    static constexpr int32_t kSustainFixed = 0x8000000;
    static constexpr int32_t kReleaseFixed = 0x10000000;
    // Drum mode, key map and the three fixed-envelope bits off.
    static constexpr int32_t kArticulationKeep = static_cast<int32_t>(0xE6FFEFF7);
};

// `note_flags` bits.
struct TeskNoteFlags {
    static constexpr uint16_t kTieNext = 0x1;
    static constexpr uint16_t kTied = 0x2;
    static constexpr uint16_t kSfxFullGate = 0x4;
};

// A key map's entry and a drum kit's note slot (the song's key-map area and note table).
struct TeskKeyMapEntry {
    uint8_t articulation;
    uint8_t key_low;
    uint8_t key_high;
    uint8_t attack_rate;
    uint8_t sustain_rate;
    uint8_t sustain_mode;  // 0 ends the map
    uint8_t release_rate;
    uint8_t volume_scale;
};
static_assert(sizeof(TeskKeyMapEntry) == 8, "a key map entry is 8 bytes");
struct TeskNoteArticulationSlot {
    uint8_t articulation;
    uint8_t key;
    uint8_t attack_rate;
    uint8_t sustain_rate;
    uint8_t sustain_mode;
    uint8_t release_rate;
    uint8_t volume_scale;
    uint8_t pan_and_reverb;  // bits 0-6 pan, bit 7 reverb on
};
static_assert(sizeof(TeskNoteArticulationSlot) == 8, "a note slot is 8 bytes");

void tesk_seq_step_opcode(TeskChannelState *channel, uint32_t channel_bit);
// The class of the event after the current one: the byte for 0-153, 131 / 132 / 143 for an explicit-length
// note / tie / rest, 160 for an end or anything that cannot be followed.
uint8_t tesk_seq_skip_to_next_note(TeskChannelState *channel);
uint16_t tesk_compute_pitch(uint32_t articulation, int32_t note, int32_t detune, int32_t *detune_pitch_delta);
void tesk_bind_articulation_for_key(TeskChannelState *channel, uint32_t key);
int32_t tesk_channel_start_note(TeskChannelState *channel, uint32_t channel_bit, uint32_t key);
// Takes articulation `index` whole; an index past the slots leaves the channel as it was (reported once).
void tesk_channel_set_articulation(TeskChannelState *channel, uint32_t index);
void tesk_release_channels(TeskChannelState *channel, uint32_t mask);
void tesk_sfx_release_channels(TeskChannelState *channel, uint32_t mask);
uint32_t tesk_remap_sfx_articulation(int32_t bank, uint32_t index);

// Data the interpreter cannot follow (an extended code past its table, an index past the articulations,
// the note table or the waveforms, a key map or effect sequence outside the song): reported through the
// runaway report, at most once per kind.
void tesk_seq_report_bad_data(const TeskChannelState *channel, const uint8_t *cursor, const char *what);
// A runaway report of a channel's walk; the cursor is shown only where the report's bytes lie in the
// channel's data.
void tesk_seq_report(const TeskChannelState *channel, const uint8_t *cursor, const char *walk);

// The bytes a sequence may be read from: [begin, end).
struct TeskDataExtent {
    const uint8_t *begin = nullptr;
    const uint8_t *end = nullptr;

    bool holds(const void *at, size_t count = 1) const {
        const auto *p = static_cast<const uint8_t *>(at);
        return p >= begin && p < end && static_cast<size_t>(end - p) >= count;
    }
};

// The object a pointer lies in: a row of a loaded unit, the resident image, or one of the arenas; empty
// anywhere else.
TeskDataExtent tesk_data_holding(const void *at);
// A song's data: as many bytes as its header's length says, never past the object it lies in.
TeskDataExtent tesk_song_data(const TeskSongState &song);
// The data a channel plays. A song channel plays its song's (the song g_tesk_seq_channel0 points to); an
// effect channel the data its sequence started in: a song's, the registered effect bank (its header's
// length) or the object holding it (an effect list, whose size the driver is not told). Every read of the
// channel's sequence stays inside it: a read or jump outside ends the channel with one runaway report.
TeskDataExtent tesk_channel_data(const TeskChannelState *channel);
// A cursor below 0x200000 holds a console main-memory address: its place in the console-address arena.
// Any other cursor, null among them, is returned as it is.
const uint8_t *tesk_console_cursor(const uint8_t *cursor);
