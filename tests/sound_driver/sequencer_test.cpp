// The sequencer: songs assembled through the opcode assignment and driven tick by tick through the driver
// tick, the interpreter's events, lengths and gates, the pitch, the loops and the handlers' edge cases.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_opcodes.h"
#include "game/src/main/audio/tesk_sequencer.h"
#include "game/src/main/audio/tesk_tick.h"
#include "psrt/spu.h"
#include "src/core/unit.h"
#include "tests/sound_driver/driver_fixture.h"
#include "tests/support/tesk_song.h"

namespace sound_driver_test {
namespace {

using kesh::test::TeskSequence;

// Channel masks use one bit per channel: song channels count from bit 0, effect channels from bit
// 12.
constexpr uint32_t bit(uint32_t n) { return 1u << n; }
constexpr uint8_t kEnd = TESK_OP_RELEASE;

constexpr uint32_t kSongAddress = 0x80100000;

class Sequencer : public Driver {
protected:
    // Places a song with these channel sequences in console memory as the current song's data; where each
    // channel's sequence starts.
    static std::map<unsigned, const uint8_t *> load(const std::map<unsigned, std::vector<uint8_t>> &channels) {
        // Each load places its song at the same address and so overwrites the one before. Channels
        // that must play together have to come in a single call, and cursors from an earlier load
        // are stale.
        kesh::test::TeskSongSpec spec;
        spec.channels = channels;
        const kesh::test::TeskSongImage image = kesh::test::tesk_song_image(spec);
        const uint8_t *song = kesh::test::tesk_place_song(image, kSongAddress);
        // The interpreter takes the bounds of its reads from the current song, so the data must be
        // made current before a cursor into it is stepped.
        g_tesk_seq_master_state.song_data = reinterpret_cast<const TeskSongDescriptor *>(song);
        std::map<unsigned, const uint8_t *> at;
        for (const auto &[i, offset] : image.channel_at) {
            at[i] = song + offset;
        }
        return at;
    }
    // Song channel `i` of the current song as a song start leaves it: its first event four steps away, a
    // sequencer step on every tick.
    static TeskChannelState &play(unsigned i, const TeskSequence &sequence) {
        // The upper half of the tempo is added to the accumulator on each tick, and a carry out of
        // 16 bits makes a step. With 0xFFFF in both, the first tick already carries: 0xFFFF +
        // 0xFFFF = 0x1FFFE.
        TeskSongState &song = g_tesk_seq_master_state;
        song.masks.active_mask |= bit(i);
        song.tempo = 0xFFFF0000;
        song.tempo_acc = 0xFFFF;
        TeskChannelState &c = g_tesk_seq_channels[i];
        kesh::test::tesk_rig_start_channel(c, load({{i, sequence.bytes()}})[i]);
        // Octave 4 turns semitone 3 into key 4 * 12 + 3 = 51, the key the pitch values below are
        // worked out for.
        c.octave = 4;
        return c;
    }
    // A channel the interpreter runs directly, its cursor on `sequence`.
    // The sequence is followed by an end, so the lookahead stays inside it.
    static TeskChannelState &channel(const TeskSequence &sequence) {
        std::vector<uint8_t> bytes = sequence.bytes();
        bytes.push_back(kEnd);
        // Sets just the cursor and the active bit. Other fields keep what an earlier step left in
        // them, so a test that loops over cases has to call reset() or clear the fields it checks.
        TeskChannelState &c = g_tesk_seq_channels[0];
        c.seq_cursor = load({{0, bytes}})[0];
        g_tesk_seq_master_state.masks.active_mask |= 1;
        return c;
    }
    // One driver interrupt with its commit, so the register writes have reached the fake processor
    // on return. The result is the time the handler reports for itself.
    int32_t tick() {
        int32_t elapsed = 0;
        committed([&] { elapsed = tesk_irq_handler(); });
        return elapsed;
    }
    // Gives the next case of a loop a new rig. `spu` points to another object afterwards, and a
    // sequence has to be loaded again.
    void reset() {
        TearDown();
        SetUp();
    }
    // One tick, and the first value its commit wrote to each of these registers (kNone where it wrote none).
    static constexpr int kNone = -1;
    // The log is cleared first, so kNone means that this very tick left the register alone. A
    // second write to the same register within the tick does not show in the result.
    std::vector<int> tick_writes(std::initializer_list<unsigned> offsets) {
        spu->clear_writes();
        tick();
        std::vector<int> got;
        for (unsigned offset : offsets) {
            const std::vector<uint16_t> values = spu->writes_to(offset);
            got.push_back(values.empty() ? kNone : values.front());
        }
        return got;
    }
};

// Voice 0's registers, after the two key registers.
constexpr unsigned kLeft = 0x0, kRight = 0x2, kPitch = 0x4, kStart = 0x6, kAdsrLow = 0x8, kAdsrHigh = 0xA,
                   kRepeat = 0xE;

// The index is the remainder of a note byte divided by 11, and the quotient is the semitone: 0x23
// is 35 = 3 * 11 + 2, semitone 3 with length 2.
uint16_t durations(unsigned index) { return resident_tables().note_durations[index]; }

TEST_F(Sequencer, ASongStartInterpretsItsFirstNoteOnTheFourthTickAndKeysItOnOneTickLater) {
    spu->set_envelopes(0);
    play(0, TeskSequence().event(0x21).event(0x8F).event(kEnd));
    struct Tick {
        uint32_t note_on;  // the song's note_on_mask after the tick
        bool keyed_on;     // the tick's commit keyed a voice on
    };
    // The start leaves four steps on the channel, so the fourth tick reads the note and sets the
    // mask. The voice is keyed on by the following tick, after which the mask still reads 1.
    const Tick expected[] = {{0, false}, {0, false}, {0, false}, {1, false}, {1, true}};
    for (const Tick &t : expected) {
        spu->clear_writes();
        tick();
        EXPECT_EQ(t.note_on, g_tesk_seq_master_state.note_on_mask);
        EXPECT_EQ(t.keyed_on, !spu->writes_to(SPU_REG_KEY_ON).empty());
    }
    const TeskChannelState &c = g_tesk_seq_channels[0];
    EXPECT_EQ(durations(0), c.note_duration);
    // With a length of 3 the gate starts at 3 - 2 = 1, and the fifth tick has taken it to 0.
    EXPECT_EQ(durations(0) - 2, c.gate_ticks + 1) << "the gate before a rest is two short, one step gone";
}

TEST_F(Sequencer, ANoteATieARestAndATimedNoteReachTheVoiceRegistersTickByTick) {
    TeskArticulation &a = g_tesk_articulation_slots[5];
    // Slot 5 is the one the sequence selects. The addresses reach the registers in units of 8
    // bytes: 0x2000 becomes 0x400 and 0x2400 becomes 0x480.
    a.sample_addr = 0x2000;
    a.loop_addr = 0x2400;
    a.adsr_half = {0, 84};  // no fine tune, root key 84: the notes below it are three octaves down
    a.pitch_misc_half = {0x80FF, 0x5FC0};
    spu->set_envelopes(0);
    g_tesk_seq_master_state.volume = 0x7F0000;
    // Tempo and start give one step per tick, so the events are read on ticks 4, 7, 10 and 13,
    // each three ticks long, and the timed note of two brings the end on tick 15.
    play(0, TeskSequence()
                .op("set_mapped_articulation", {5})
                .op("set_volume", {0x7F})
                .op("set_pan", {0x40})
                .event(0x21)  // semitone 3 of octave 4, three ticks
                .event(0x84)  // a tie of three
                .event(0x8F)  // a rest of three
                .timed(0xF5, 2)
                .event(kEnd));
    // Worked out from the tables: key 51 is three octaves under the root, pitch word 3 (0x13070) halved
    // three times is 0x260E; key 53 gives word 5 (0x155B8) as 0x2AB7. Volume 0x7F of expression 0x3FFF and
    // song volume 127 is 16128; the pan gains of 128 and 127 (0x4FFF and 0x505F) take it to 0x275F and
    // 0x278E.
    const int _ = kNone;
    // What one tick interprets reaches the registers on the next, so the note of tick 4 is heard
    // on tick 5. A blank demands that nothing was written, which makes a needless rewrite of an
    // unchanged register fail as well.
    const std::vector<int> expected[] = {
        // key on, key off, then voice 0's left, right, pitch, start, ADSR low and high, repeat
        {_, _, _, _, _, _, _, _, _},                                  // 1
        {_, _, _, _, _, _, _, _, _},                                  // 2: the start's gate ends
        {_, _, _, _, _, _, _, _, _},                                  // 3: no voice to key off
        {_, _, _, _, _, _, _, _, _},                                  // 4: the note is interpreted
        {1, _, 0x275F, 0x278E, 0x260E, 0x400, 0x80FF, 0x5FC0, 0x480}, // 5: voice 0 keyed on
        {_, _, _, _, _, _, _, _, _},                                  // 6
        {_, _, _, _, _, _, _, _, _},                                  // 7: the tie, gate 1 before the rest
        {_, _, _, _, _, _, _, _, _},                                  // 8: the gate ends
        {_, 1, _, _, _, _, _, _, _},                                  // 9
        {_, _, _, _, _, _, _, _, _},                                  // 10: the rest
        {_, 1, _, _, _, _, _, _, _},                                  // 11: the rest's key-off
        {_, 1, _, _, _, _, _, _, _},                                  // 12: and its gate's
        {_, _, _, _, _, _, _, _, _},                                  // 13: the timed note
        {1, _, _, _, 0x2AB7, _, _, _, _},                             // 14: only the pitch changed
        {_, _, _, _, _, _, _, _, _},                                  // 15: the end
        {_, 1, _, _, _, _, _, _, _},                                  // 16
    };
    int n = 0;
    for (const std::vector<int> &want : expected) {
        ++n;
        EXPECT_EQ(want, tick_writes({SPU_REG_KEY_ON, SPU_REG_KEY_OFF, kLeft, kRight, kPitch, kStart, kAdsrLow,
                                     kAdsrHigh, kRepeat}))
            << "tick " << n;
        // Offsets from 24 * 16 = 0x180 on lie past the voices, and those below 0x10 belong to
        // voice 0; anything between is a register of voices 1 to 23.
        for (const kesh::test::SpuRegisterWrite &w : spu->writes()) {
            EXPECT_TRUE(w.offset >= 0x180 || w.offset < 0x10) << "tick " << n << " wrote another voice's 0x" << std::hex
                                                               << w.offset;
        }
    }
    EXPECT_EQ(0u, g_tesk_seq_master_state.masks.active_mask);
}

TEST_F(Sequencer, ALoopOfThreePlaysItsNoteThreeTimesAtTheLeftPan) {
    spu->set_envelopes(0);
    g_tesk_seq_master_state.volume = 0x7F0000;
    // The 3 after the loop end is not a note but its count, put in as a raw byte. The count
    // includes the first pass.
    play(0, TeskSequence()
                .op("set_pan", {0})  // the pan byte 0x40
                .op("loop_start")
                .event(0x21)
                .event(TESK_OP_LOOP_END)
                .event(3)
                .event(kEnd));
    // Level 16128 (as above) under the gains of pan 0x40 and 0xBF (0x67FF and 0x385F).
    const int _ = kNone;
    // Each pass lasts three ticks, so the note is read on ticks 4, 7 and 10. The gate of 1 runs
    // out one tick later, and the key-off shows on the tick after that.
    const std::vector<int> expected[] = {
        {_, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _},  // 1-4: the first pass is interpreted
        {1, _, 0x332F, 0x1BBE},                                   // 5: gate 1, the loop's note comes next
        {_, 1, _, _}, {_, _, _, _},                               // 6-7: the second pass
        {1, 1, _, _},                                             // 8: the old note off, the new one on
        {_, 1, _, _}, {_, _, _, _},                               // 9-10: the third and last pass
        {1, 1, _, _},                                             // 11
        {_, 1, _, _}, {_, _, _, _},                               // 12-13: the loop left, the end
        {_, 1, _, _}, {_, _, _, _},                               // 14-15
    };
    int n = 0;
    for (const std::vector<int> &want : expected) {
        ++n;
        EXPECT_EQ(want, tick_writes({SPU_REG_KEY_ON, SPU_REG_KEY_OFF, kLeft, kRight})) << "tick " << n;
    }
    EXPECT_EQ(0u, g_tesk_seq_master_state.masks.active_mask);
}

// The gate is how long the note sounds within its length. To set it, the interpreter has to look
// at the event after the note, which is why each case varies just that byte and the pending tie.
TEST_F(Sequencer, TheGateIsTwoShorterBeforeAPitchedNoteOrARestAndFullBeforeATie) {
    struct Case {
        const char *name;
        bool tie_pending;
        uint8_t next;
        int expected_gate;  // relative to the length
    };
    const Case cases[] = {
        {"pitched note next", false, 0x05, -2}, {"tie next", false, 0x84, 0},     {"rest next", false, 0x8F, -2},
        {"end next", false, kEnd, -2},          {"tied pitched note", true, 0x05, 0}, {"tied rest", true, 0x8F, -2},
    };
    for (const Case &k : cases) {
        // The tie that enable_note_tie leaves pending would otherwise carry over into the next
        // case.
        reset();
        TeskSequence s;
        if (k.tie_pending) {
            s.op("enable_note_tie");
        }
        TeskChannelState &c = channel(s.event(0x23).event(k.next));
        // The second argument is the channel's own bit, here that of song channel 0. One call runs
        // the opcodes up to and including the next note, tie or rest.
        tesk_seq_step_opcode(&c, 1);
        EXPECT_EQ(durations(2), c.note_ticks) << k.name;
        EXPECT_EQ(durations(2) + k.expected_gate, c.gate_ticks) << k.name;
    }
}

TEST_F(Sequencer, EventBytesDecodeIntoSemitoneAndLength) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint16_t note_key;  // octave 0
        uint16_t note_ticks;
        bool note;
    };
    // Below the opcodes, a byte is semitone * 11 + length index: 0x83 is 131 = 11 * 11 + 10.
    // Quotient 12 is a tie (0x84 = 132) and 13 a rest (0x8F = 143). In 0xF3 the low digit is the
    // semitone, and the next byte is the length in ticks.
    const Case cases[] = {
        {{0x21, kEnd}, 3, durations(0), true},
        {{0x83, kEnd}, 11, durations(10), true},
        {{0xF3, 40, kEnd}, 3, 40, true},
        {{0x84, kEnd}, 0, durations(0), false},
        {{0x8F, kEnd}, 0, durations(0), false},
    };
    for (const Case &k : cases) {
        TeskSequence s;
        for (uint8_t b : k.bytes) {
            s.event(b);
        }
        // The cases share one rig, so the mask is cleared by hand; a note left over from the
        // previous case would make a tie or a rest look like a note.
        g_tesk_seq_master_state.note_on_mask = 0;
        TeskChannelState &c = channel(s);
        c.note_ticks = 0;
        c.octave = 0;
        c.note_key = 0;
        tesk_seq_step_opcode(&c, 1);
        EXPECT_EQ(k.note_ticks, c.note_ticks) << int(k.bytes[0]);
        EXPECT_EQ(k.note, g_tesk_seq_master_state.note_on_mask == 1) << int(k.bytes[0]);
        if (k.note) {
            EXPECT_EQ(k.note_key, c.note_key) << int(k.bytes[0]);
        }
    }
}

TEST_F(Sequencer, PitchGoesAnOctaveAtATimeWithTheDetuneDelta) {
    TeskArticulation &a = g_tesk_articulation_slots[1];
    a.adsr_half.lo = 0;
    // Root key 17 with no fine tune makes note 17 use entry 0 of the pitch table unshifted, so the
    // results follow from the one entry set here.
    a.adsr_half.hi = 17;
    const uint32_t kept = g_tesk_pitch_table[0];
    constexpr uint32_t base = 0x1000;
    g_tesk_pitch_table[0] = base;
    struct Case {
        int32_t note;
        int32_t detune;
        uint16_t pitch;
        int32_t delta;
    };
    // The detune delta is taken from the pitch after the octave shift: note 41 is 24 above the
    // root, so 0x1000 becomes 0x4000, and 0x40 adds half of that, 0x2000. Detune 0 instead brings
    // the earlier 0x700 down to 7.
    const Case cases[] = {
        {17, 0, base, 7},              // no detune: the earlier delta, in pitch units
        {5, 0x40, base >> 1, 0x400},   // an octave down halves the pitch and half the pitch as delta
        {41, 0x40, base << 2, 0x2000}, // two octaves up shift both left by 2
        {17, 0xC0, base, -0x400},      // 0xC0 takes a quarter off
    };
    for (const Case &k : cases) {
        int32_t delta = 0x700;
        // These checks do not end the test on a failure, so the table entry is put back below in
        // any case.
        EXPECT_EQ(k.pitch, tesk_compute_pitch(1, k.note, k.detune, &delta)) << k.note;
        EXPECT_EQ(k.delta, delta) << k.note << " detune " << k.detune;
    }
    g_tesk_pitch_table[0] = kept;
}

TEST_F(Sequencer, LoopEndPlaysTheBodyItsCountOfTimesAndZeroMeans256) {
    for (const auto &[n, plays] : {std::pair{3, 3}, std::pair{1, 1}, std::pair{0, 256}}) {
        TeskSequence s;
        s.op("loop_start").event(0x21).event(TESK_OP_LOOP_END).event(static_cast<uint8_t>(n)).event(kEnd);
        TeskChannelState &c = channel(s);
        int notes = 0;
        // The limit of 1000 lies well above the 256 notes of the longest case and keeps a loop
        // that fails to end from hanging the test.
        for (int guard = 0; guard < 1000 && (g_tesk_seq_master_state.masks.active_mask & 1) != 0; ++guard) {
            // Clearing the remaining ticks lets each call read an event at once, and clearing the
            // mask makes each set bit count as one new note.
            c.note_ticks = 0;
            g_tesk_seq_master_state.note_on_mask = 0;
            tesk_seq_step_opcode(&c, 1);
            notes += g_tesk_seq_master_state.note_on_mask & 1;
        }
        EXPECT_EQ(plays, notes) << "count " << n;
    }
}

// A channel has a single return place, so a nested call overwrites the outer one. The return of
// part a therefore goes back to the place after its own call, and the main part's note 0x00 is not
// reached.
TEST_F(Sequencer, AReturnGoesBackToTheLastCallOnly) {
    TeskSequence s;
    const size_t first_call = s.here();
    s.flow("call", {}, 0);  // patched below
    s.event(0x00).event(kEnd);
    const size_t part_a = s.here();
    s.flow("call", {}, 0);
    s.event(0x0B).op("return");
    const size_t part_b = s.here();
    s.event(0x16).op("return");
    std::vector<uint8_t> bytes = s.bytes();
    // A flow opcode takes two bytes, and the 16-bit little-endian offset after them counts from
    // the offset field itself: a field at byte 2 that should lead to byte 6 holds 4.
    const auto patch = [&](size_t at, size_t target) {
        const size_t field = at + 2;
        const auto offset = static_cast<int16_t>(target - field);
        bytes[field] = static_cast<uint8_t>(offset);
        bytes[field + 1] = static_cast<uint8_t>(offset >> 8);
    };
    patch(first_call, part_a);
    patch(part_a, part_b);
    TeskChannelState &c = g_tesk_seq_channels[0];
    c.seq_cursor = load({{0, bytes}})[0];
    g_tesk_seq_master_state.masks.active_mask = 1;
    // In octave 0 the key equals the semitone: 0x16 is 22 = 2 * 11 for part b's note, and 0x0B is
    // 1 * 11 for part a's.
    std::vector<uint16_t> keys;
    for (int i = 0; i < 3; ++i) {
        c.note_ticks = 0;
        tesk_seq_step_opcode(&c, 1);
        keys.push_back(c.note_key);
    }
    EXPECT_EQ((std::vector<uint16_t>{2, 1, 1}), keys) << "part b, then part a's note and part a's again";
}

TEST_F(Sequencer, HandlerEdgeCases) {
    TeskSongState &song = g_tesk_seq_master_state;
    {
        TeskChannelState &c = channel(TeskSequence().op("set_volume", {0x40}).op("slide_volume", {0, 0x40}).event(0));
        // The leftover 0x55 in the low byte must be cleared by set_volume. The slide then has the
        // level it already stands at as its target, hence a step of 0, and its length of 0 counts
        // as 256.
        c.volume = 0x4055;
        tesk_seq_step_opcode(&c, 1);
        EXPECT_EQ(256, c.volume_fade_ticks);
        EXPECT_EQ(0, c.volume_step);
        EXPECT_EQ(0x4000, c.volume);
    }
    // The operand is shifted by 0x40 and kept in the upper byte, so 0x40 is stored as 0x80 and 0
    // as 0x40.
    for (const auto &[operand, pan] : {std::pair{0x40, 0x8000}, std::pair{0, 0x4000}}) {
        TeskChannelState &c = channel(TeskSequence().op("set_pan", {operand}).event(0));
        tesk_seq_step_opcode(&c, 1);
        EXPECT_EQ(pan, c.pan) << operand;
    }
    // The adjusted length is held between 1 and 255: 4 - 5 would be -1 and becomes 1, while 250 +
    // 10 = 260 becomes 255. The second note is the one checked, so the fixed length must also last
    // beyond the first.
    for (const auto &[length, adjust, fixed] : {std::tuple{4, -5, 1}, std::tuple{250, 10, 255}}) {
        TeskChannelState &c = channel(TeskSequence().op("set_note_duration", {length}).op("adjust_note_duration",
                                                                                            {adjust}).event(0x21).event(0x21));
        tesk_seq_step_opcode(&c, 1);
        c.note_ticks = 0;
        tesk_seq_step_opcode(&c, 1);
        EXPECT_EQ(fixed, c.note_ticks) << length << " " << adjust;
    }
    {
        // This operand is added to the current frequency instead of replacing it, and six bits are
        // kept: 0x3E + 0x45 = 0x83, which leaves 0x03.
        song.noise_freq = 0x3E;
        TeskChannelState &c = channel(TeskSequence().op("set_noise_frequency", {0x45}).event(0));
        tesk_seq_step_opcode(&c, 1);
        EXPECT_EQ(0x03, song.noise_freq);
    }
    {
        // An effect channel treats this opcode in its own way, so the channel is wiped and marked
        // as an effect before the depth to be kept is set. Its bit is 12, not 0.
        TeskChannelState &c = g_sfx_channels[0];
        c = TeskChannelState{};
        c.is_sfx_channel = 1;
        c.pitch_lfo_depth.raw = 0x4000;
        c.seq_cursor = load({{0, TeskSequence().op("start_pitch_lfo", {0, 4, 1}).event(0).event(kEnd).bytes()}})[0];
        tesk_seq_step_opcode(&c, bit(12));
        EXPECT_EQ(0x4000, c.pitch_lfo_depth.raw) << "a first operand of 0 keeps the depth";
        EXPECT_EQ(0, c.pitch_lfo_delay_ticks);
    }
}

TEST_F(Sequencer, EveryAssignedHandlerTakesTheOperandsItsLengthSays) {
    const std::array<uint8_t, 8> operands{};
    // A row's length counts the opcode itself, so a handler of length 3 must move the cursor by 2.
    // Rows with length 0 are left out, and the zeroed operands only need to be there to be read.
    for (const TeskOpcodeAssignment &row : tesk_opcode_assignment()) {
        if (row.length == 0) {
            continue;
        }
        reset();
        TeskChannelState c{};
        c.seq_cursor = operands.data();
        row.handler(&c, 1);
        EXPECT_EQ(row.length - 1, c.seq_cursor - operands.data()) << row.name;
    }
}

TEST_F(Sequencer, BadDataEndsTheChannelOrIsIgnored) {
    {
        // Code 40 has no entry in the extended table. Running on would mean calling through a
        // place outside it, so the channel is ended instead.
        TeskChannelState &c = channel(TeskSequence().event(TESK_OP_EXTENDED).event(40).event(0));
        tesk_seq_step_opcode(&c, 1);
        EXPECT_EQ(0u, g_tesk_seq_master_state.masks.active_mask) << "an extended code past the table ends it";
    }
    {
        TeskChannelState &c = channel(TeskSequence().op("start_pitch_lfo", {1, 1, 16}).event(0));
        // A valid waveform is set beforehand, so that an opcode which is ignored can be told from
        // one that falls back to waveform 0.
        c.pitch_lfo_waveform = 3;
        c.pitch_lfo_cursor = g_tesk_lfo_waveforms[3];
        tesk_seq_step_opcode(&c, 1);
        EXPECT_EQ(3, c.pitch_lfo_waveform) << "a waveform past the table is ignored";
    }
}

TEST_F(Sequencer, TheTempoStepUnderTheMasterModifier) {
    struct Case {
        uint32_t modifier;
        uint32_t step;
    };
    // The unmodified step is 0x4000, the tempo's upper half. A modifier below 128 adds that many
    // 128ths, so 64 gives 0x6000; from 128 on it is a factor in 256ths, so 128 gives 0x2000 and
    // 255 gives 0x3FC0.
    const Case cases[] = {{0, 0x4000}, {128, 0x2000}, {64, 0x6000}, {255, 0x3FC0}};
    for (const Case &k : cases) {
        g_tesk_master_tempo_modifier_acc = static_cast<int32_t>(k.modifier << 16);
        g_tesk_seq_master_state.tempo = 0x40000000;
        // Starting from 0 with no carry, the accumulator holds exactly the step of one tick
        // afterwards.
        g_tesk_seq_master_state.tempo_acc = 0;
        tesk_seq_tick_channels(g_tesk_seq_channels, 0);
        EXPECT_EQ(k.step, g_tesk_seq_master_state.tempo_acc) << k.modifier;
    }
}

TEST_F(Sequencer, AHalfTempoStepsOnEverySecondTickAndAFastForwardWithoutMeasuresStops) {
    TeskChannelState &c = play(0, TeskSequence().event(0x21).flow("jump", {}, 0));
    // Half tempo adds 0x8000 per tick, so the accumulator carries on ticks 2 and 4 and the count
    // goes 4, 3, 3, 2.
    g_tesk_seq_master_state.tempo = 0x80000000;
    g_tesk_seq_master_state.tempo_acc = 0;
    std::vector<uint16_t> note_ticks;
    for (int i = 0; i < 4; ++i) {
        tick();
        note_ticks.push_back(c.note_ticks);
    }
    EXPECT_EQ((std::vector<uint16_t>{4, 3, 3, 2}), note_ticks);

    // The note and the jump back repeat without ever passing a measure, so a fast forward that
    // counts measures could not finish here and has to give up within the tick.
    g_tesk_seq_pending_ticks = 5;
    g_tesk_seq_master_state.tempo_acc = 0xFFFF;
    tick();
    EXPECT_EQ(0, g_tesk_seq_pending_ticks) << "the fast forward was stopped";
}

TEST_F(Sequencer, ASecondSongIsDroppedWhenItEndsAndPromotedWhenTheCurrentHasNothingLeft) {
    // These are static because driver globals point at them and would dangle once the test
    // returned. For the same reason the song is cleared by hand before use.
    static TeskSongState second;
    static TeskChannelState second_channels[kTeskSongChannels];
    second = TeskSongState{};
    second.song_id = 9;
    g_tesk_seq_channel1 = &second;
    g_tesk_pending_channels = second_channels;
    tick();
    EXPECT_EQ(nullptr, g_tesk_seq_channel1) << "no active channel: dropped";

    second.masks.active_mask = 1;
    second.song_id = 9;
    g_tesk_seq_channel1 = &second;
    // No channel of the current song is active, but a parked one may still come back, and that
    // alone is enough to hold off the promotion.
    g_tesk_seq_master_state.parked_mask = 1;
    tick();
    EXPECT_EQ(&second, g_tesk_seq_channel1) << "the current song still has a parked channel";
    g_tesk_seq_master_state.parked_mask = 0;
    tick();
    EXPECT_EQ(nullptr, g_tesk_seq_channel1);
    // Promotion moves the second song's state into the master state and clears the source, so the
    // same song cannot be taken up twice.
    EXPECT_EQ(9, g_tesk_seq_master_state.song_id);
    EXPECT_EQ(0, second.song_id);
    EXPECT_EQ(0u, second.masks.active_mask);
}

TEST_F(Sequencer, TheTickTimesItselfAndFadesOnEveryFourthTick) {
    // The counter advances once per fade pass and not once per tick, which is why eight ticks
    // bring it to 2.
    g_tesk_cdvol_tick = 0;
    for (int i = 0; i < 8; ++i) {
        EXPECT_GT(tick(), 0);
    }
    EXPECT_EQ(2, g_tesk_cdvol_tick) << "eight ticks, two fade passes";
    EXPECT_EQ(4 * g_tesk_irq_timing.samples[3], g_tesk_irq_timing_total);
}

TEST_F(Sequencer, WithEffectsPausedOnlyASystemSoundAgesAndSteps) {
    const uint8_t *sequence = load({{0, TeskSequence().event(0x21).flow("jump", {}, 0).bytes()}})[0];
    // Both channels get the same sequence and one tick left on their note, so the system-sound tag
    // set below is the one thing that can make them behave differently.
    for (unsigned k : {0u, 1u}) {
        TeskChannelState &c = g_sfx_channels[k];
        c.is_sfx_channel = 1;
        c.seq_cursor = sequence;
        c.note_ticks = 1;
        c.voice = kTeskFirstSfxVoice + k;
        g_tesk_sfx_control.active_mask |= bit(12 + k);
    }
    // The tag is what exempts a channel while mode flag 0x2 holds the effects back.
    g_sfx_channels[1].sfx_tag = TeskChannelState::kSystemSound;
    g_tesk_sfx_control.tempo = 0xFFFF0000;
    g_tesk_sfx_control.tempo_acc = 0xFFFF;
    g_tesk_driver_mode_flags = 0x2;
    tick();
    EXPECT_EQ(0, g_sfx_channels[0].sfx_age);
    EXPECT_EQ(1, g_sfx_channels[0].note_ticks);
    EXPECT_EQ(1, g_sfx_channels[1].sfx_age);
    EXPECT_EQ(bit(13), g_tesk_sfx_control.note_on_mask) << "the system sound's note started";
    // The key-on follows one tick after the note was read, as it does for songs. Voice 13 is bit
    // 13 of the low half, 0x2000, and the high half stays unwritten.
    EXPECT_EQ((std::vector<int>{0x2000, kNone}), tick_writes({SPU_REG_KEY_ON, SPU_REG_KEY_ON + 2}))
        << "only the system sound's voice 13 is keyed on";
}

TEST_F(Sequencer, AChannelThatOnlyLoopsIsStoppedByItsGuardAndKeepsItsCursor) {
    TeskSequence s;
    // The body has no note in it, so a single call would go round for ever if the interpreter did
    // not limit its own passes.
    s.op("loop_start").op("set_octave", {1}).event(TESK_OP_REPEAT_LOOP);
    TeskChannelState &c = channel(s);
    c.note_ticks = 0;
    tesk_seq_step_opcode(&c, 1);
    EXPECT_EQ(0, c.note_ticks) << "silent for 65,535 steps before it tries again";
    EXPECT_EQ(1u, g_tesk_seq_master_state.key_off_mask & 1);
    EXPECT_EQ(1u, g_tesk_seq_master_state.masks.active_mask) << "the channel goes on";
}

// Counts how often the text occurs. The callers compare with exactly 1, so a walk that reports
// again on a later step fails just like one that stays silent.
size_t reports_of(const std::string &log, const std::string &walk) {
    size_t n = 0;
    for (size_t at = log.find(walk); at != std::string::npos; at = log.find(walk, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(Sequencer, ACursorThatLeavesItsDataEndsTheChannelWithOneReport) {
    // Finds the opcode's number in the assignment by its handler's name, because the cases below
    // are raw bytes that bypass the song builder.
    const uint8_t set_volume = [] {
        for (const TeskOpcodeAssignment &row : tesk_opcode_assignment()) {
            if (std::string_view(row.name) == "tesk_seq_op_set_volume") {
                return row.number;
            }
        }
        return uint8_t{0};
    }();
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;  // the whole of the song's only channel
        bool from_a_return;
    };
    // The jump offsets are little-endian and signed: 0x00, 0x10 is 0x1000 bytes forward and 0x00,
    // 0xF0 is 0x1000 back, both well outside these few bytes of data.
    const Case cases[] = {
        {"an operand cut off by the end", {0x21, set_volume}, false},
        {"notes up to the last byte", {0x21, 0x21}, false},
        {"a jump past the end", {TESK_OP_EXTENDED, TESK_EXT_JUMP, 0x00, 0x10}, false},
        {"a jump back before the song", {TESK_OP_EXTENDED, TESK_EXT_JUMP, 0x00, 0xF0}, false},
        {"a return without a call", {TESK_OP_EXTENDED, TESK_EXT_RETURN}, true},
    };
    for (const Case &k : cases) {
        reset();
        TeskChannelState &c = g_tesk_seq_channels[0];
        // Loads the bytes directly and not through channel(), which would append an end and so
        // supply the very byte that has to be absent.
        c.seq_cursor = load({{0, k.bytes}})[0];
        c.return_cursor = nullptr;
        TeskSongState &song = g_tesk_seq_master_state;
        song.masks.active_mask = 1;
        song.volume = 0x7F0000;
        // A marker value: had set_volume run with a byte from beyond the data, it would have
        // replaced this.
        c.volume = 0x1234;
        testing::internal::CaptureStderr();
        // Four steps are enough for the longest case: two notes play, and the third step finds no
        // data. The loop stops as soon as the channel is ended.
        for (int step = 0; step < 4 && (song.masks.active_mask & 1) != 0; ++step) {
            c.note_ticks = 0;
            tesk_seq_step_opcode(&c, 1);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0u, song.masks.active_mask) << k.name;
        EXPECT_EQ(1u, song.key_off_mask & 1) << k.name;
        EXPECT_EQ(1u, reports_of(log, "read past its data")) << k.name << "\n" << log;
        EXPECT_EQ(0x1234, c.volume) << k.name << ": a handler whose operands are not there does not run";
    }
}

TEST_F(Sequencer, UnderTheImagesTablesAHandlerRunsOnlyWithTheOperandsItReads) {
    // The image binds every entry, and its length table wrongly gives the volume opcode no operand.
    const auto main_kept = std::to_array(g_tesk_opcode_handlers);
    const auto ext_kept = std::to_array(g_tesk_opcode_handlers_ext);
    const auto length_kept = std::to_array(g_tesk_opcode_len_table);
    const auto nop = reinterpret_cast<KeshUnitCode>(tesk_seq_op_nop_cd);
    // Filling with the do-nothing handler leaves no entry unbound. The real handlers then replace
    // it in the main table, while the extended one keeps it throughout.
    std::fill(std::begin(g_tesk_opcode_handlers), std::end(g_tesk_opcode_handlers), nop);
    std::fill(std::begin(g_tesk_opcode_handlers_ext), std::end(g_tesk_opcode_handlers_ext), nop);
    uint8_t set_volume = 0;
    for (const TeskOpcodeAssignment &row : tesk_opcode_assignment()) {
        if (!row.extended) {
            // The main table begins at the release opcode, so its number is subtracted to get the
            // index.
            g_tesk_opcode_handlers[row.number - TESK_OP_RELEASE] = reinterpret_cast<KeshUnitCode>(row.handler);
        }
        if (row.handler == tesk_seq_op_set_volume) {
            set_volume = row.number;
        }
    }
    // Length 1 is the opcode alone, so this table claims there is nothing to read. The handler
    // still needs its operand byte, and the song below ends before it.
    g_tesk_opcode_len_table[set_volume - TESK_OP_RELEASE] = 1;
    ASSERT_EQ(1, tesk_opcode_tables().length[set_volume - TESK_OP_RELEASE]) << "the image's tables are used";
    TeskChannelState &c = g_tesk_seq_channels[0];
    c.seq_cursor = load({{0, {set_volume}}})[0];
    c.volume = 0x1234;
    g_tesk_seq_master_state.masks.active_mask = 1;
    tesk_seq_step_opcode(&c, 1);
    EXPECT_EQ(0x1234, c.volume) << "the operand is not there";
    EXPECT_EQ(0u, g_tesk_seq_master_state.masks.active_mask);
    std::copy(main_kept.begin(), main_kept.end(), g_tesk_opcode_handlers);
    std::copy(ext_kept.begin(), ext_kept.end(), g_tesk_opcode_handlers_ext);
    std::copy(length_kept.begin(), length_kept.end(), g_tesk_opcode_len_table);
}

TEST_F(Sequencer, AnEffectThatRunsPastTheSongItStartedInEnds) {
    // The data is a single note with no end after it, so the first step still has something to
    // play and the second runs out.
    const uint8_t *sequence = load({{0, {0x21}}})[0];
    TeskChannelState &c = g_sfx_channels[2];
    c.is_sfx_channel = 1;
    c.seq_cursor = sequence;
    // Effect channel 2 has bit 12 + 2 = 14, and an effect's masks live in the effect control, not
    // in the song.
    g_tesk_sfx_control.active_mask = bit(14);
    testing::internal::CaptureStderr();
    tesk_seq_step_opcode(&c, bit(14));
    EXPECT_EQ(bit(14), g_tesk_sfx_control.note_on_mask) << "its note plays";
    c.note_ticks = 0;
    tesk_seq_step_opcode(&c, bit(14));
    EXPECT_EQ(1u, reports_of(testing::internal::GetCapturedStderr(), "read past its data"));
    EXPECT_EQ(0u, g_tesk_sfx_control.active_mask);
}

TEST_F(Sequencer, ACursorHoldingAConsoleAddressIsTranslatedIntoTheArena) {
    // The pad bytes put the note on a word of the song: console memory is four times as wide in the arena,
    // so only every fourth byte has an address of its own.
    const uint8_t *note = load({{0, {kEnd, kEnd, 0x21, kEnd}}})[0] + 2;
    const auto *song = reinterpret_cast<const uint8_t *>(g_tesk_seq_master_state.song_data);
    // The division by 4 below must be exact, or the console address would name a neighbouring byte
    // instead of the note.
    ASSERT_EQ(0, (note - song) % 4);
    TeskChannelState &c = g_tesk_seq_channels[0];
    // Builds an address inside the console's 2 MB of memory: the song is at 0x100000 after
    // masking, and a note 8 arena bytes into it would be at 0x100002. As a host pointer such a
    // value would lead nowhere.
    c.seq_cursor = reinterpret_cast<const uint8_t *>(static_cast<uintptr_t>((kSongAddress & 0x1FFFFF) + (note - song) / 4));
    c.octave = 0;
    g_tesk_seq_master_state.masks.active_mask = 1;
    tesk_seq_step_opcode(&c, 1);
    // The cursor has also moved past the one byte of the note, hence the 1.
    EXPECT_EQ(note + 1, c.seq_cursor) << "the cursor holds the translated place";
    EXPECT_EQ(1u, g_tesk_seq_master_state.note_on_mask);
    EXPECT_EQ(3, c.note_key) << "semitone 3 of octave 0";
}

}  // namespace
}  // namespace sound_driver_test
