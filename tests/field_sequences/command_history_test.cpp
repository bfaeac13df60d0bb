// The pads' command history: what a frame of pad input records, how the matcher reads a history (against a
// Python model on random pad streams), and the pair list's reset.
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/run_program.h"
#include "tests/support/sequence_tables.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace kesh::test {
namespace {

using History = std::vector<uint8_t>;

constexpr uint32_t kSquare = 0x0010;  // pad button bit 4
constexpr uint32_t kCross = 0x0020;   // bit 5
constexpr uint32_t kRight = PAD_BTN_RIGHT;
constexpr uint32_t kLeft = PAD_BTN_LEFT;

// Copies the player's entries, oldest first, up to the stored count. Because it is a copy, a
// history taken before a match still holds its entries after the match has consumed them.
History history(int player = 0) {
    const int32_t n = g_field_command_history_count[player];
    return History(g_field_command_history[player], g_field_command_history[player] + n);
}

// Puts a history in place without going through the pad. No size check is made here, so the caller
// has to stay within what the buffer takes. The idle frame count and the previous buttons keep
// their values.
void set_history(const History &h, int player = 0) {
    std::copy(h.begin(), h.end(), g_field_command_history[player]);
    g_field_command_history_count[player] = static_cast<int32_t>(h.size());
}

class CommandHistory : public ::testing::Test {
public:
    void SetUp() override {
        field_bind_saved_game_context();
        // Saved button action i is made i for each character, so in these tests the code a button
        // records depends on the hint map and the code table alone.
        for (FieldCharacterRecord &c : g_field_game_state->characters) {
            for (int i = 0; i < 8; ++i) {
                c.button_actions[i] = static_cast<uint8_t>(i);
            }
        }
        tables_ = plain_command_tables();
        write_command_tables(tables_);
        publish_pad(0, pad_sample(0));
        publish_pad(1, pad_sample(0));
    }

    // One recorded frame a sample, aged.
    static void play(const std::vector<ControllerSample> &samples, int player = 0) {
        // The sample has to be published first, since the recording step reads the pad's published
        // state. The second argument, 1, makes the frame count towards the history's age.
        for (const ControllerSample &s : samples) {
            publish_pad(player, s);
            field_command_history_record(player, 1);
        }
    }

    // Kept as a member so that a test can change a few entries of the plain tables and write the
    // whole set again. A change has no effect until write_command_tables runs.
    CommandTables tables_;
};

TEST_F(CommandHistory, AButtonPressedWhileHoldingRightFormsPatternZero) {
    // The path of a press is pad bit, hint map, saved action, code. Here bit 4 gives hint_map[4] =
    // 3, the saved action 3 is 3, and codes[3] is 80.
    tables_.codes[3] = 80;  // the action of the square button
    tables_.hint_map[4] = 3;
    tables_.patterns = {{2}, {4, 6, 2}};
    tables_.ids[0] = 41;
    tables_.ids[1] = 42;
    write_command_tables(tables_);
    // Right alone for two frames adds no entry. The press on the third frame writes the held
    // direction first and then the button, which gives 2, 80 in the order the patterns need.
    play(pad_sequence({{kRight, 2}, {kRight | kSquare, 1}}));
    EXPECT_EQ((History{2, 80}), history());
    EXPECT_EQ(41, field_command_history_match(0, 0, 1));
    EXPECT_EQ(2u, history().size()) << "a peek keeps the history";
    EXPECT_EQ(41, field_command_history_match(0, 0, 0));
    EXPECT_EQ(History{}, history());
    // The match before this one consumed both entries, so 255 here is the answer for an empty
    // history, with or without peek.
    EXPECT_EQ(255, field_command_history_match(0, 0, 0));
    EXPECT_EQ(255, field_command_history_match(0, 0, 1));
}

TEST_F(CommandHistory, MatchingReadsTheOldestEntryFirst) {
    struct Case {
        History before;
        int32_t result;
        History after;  // without peek
    };
    // Pattern 0 is up-right then right; pattern 1 down.
    tables_.patterns = {{3, 2}, {4}};
    tables_.ids[0] = 9;
    tables_.ids[1] = 10;
    write_command_tables(tables_);
    // For the button codes listed here, a button without a pattern gives (128 − code) / 16: 80
    // gives 3 and 16 gives 7. In {1, 3, 2, 80} the run of directions has three entries and pattern
    // 0 has two, so the search begins at index 1, where 3, 2 fits, and the leading 1 is consumed
    // with it.
    const Case cases[] = {
        {{}, 255, {}},
        {{3, 2, 80, 16}, 9, {16}},          // a pattern keeps what follows its button
        {{1, 3, 2, 80}, 9, {}},             // found from its last possible start down
        {{2, 80}, 3, {}},                   // no pattern: the button alone gives 3, entries to it consumed
        {{4, 80}, 10, {}},
        {{4, 96, 128}, 2, {128}},           // 96 is no pattern button: scanning goes on at it
        {{5, 7, 16, 2}, 7, {}},             // non-pattern directions skipped; a plain code empties all
        {{112, 4}, 1, {}},
        {{96, 4, 80}, 2, {4, 80}},
        {{1, 2}, 255, {1, 2}},              // a direction run with no button after it
        {{0, 200, 4}, 255, {0, 200, 4}},    // unknown codes skipped, then a run without a button
    };
    // The peek runs first on the same entries. If it changed them, the consuming match after it
    // would start from a different history.
    for (const Case &c : cases) {
        set_history(c.before);
        EXPECT_EQ(c.result, field_command_history_match(0, 0, 1));
        EXPECT_EQ(c.before, history()) << "a peek changes nothing";
        EXPECT_EQ(c.result, field_command_history_match(0, 0, 0));
        EXPECT_EQ(c.after, history());
    }
    EXPECT_EQ(255, field_command_history_match(2, 0, 1)) << "players above 1";
}

TEST_F(CommandHistory, KeepsTheFifteenNewestEntries) {
    std::vector<ControllerSample> s;
    // Alternating the two buttons makes each of the 16 samples a new press against the one before
    // it. That gives one entry more than the history keeps.
    for (int i = 0; i < 8; ++i) {
        s.push_back(pad_sample(kSquare));
        s.push_back(pad_sample(kCross));
    }
    play(s);
    ASSERT_EQ(15u, history().size());
    // Square is action 4 (code 64), cross action 5 (code 48): the first square dropped out.
    EXPECT_EQ(48, history().front());
    EXPECT_EQ(64, history()[1]);
    EXPECT_EQ(48, history().back());
}

TEST_F(CommandHistory, AgedFramesEmptyAnUnchangedHistory) {
    // The direction is written on the frame that lets it go. That frame counts as idle too, so the
    // 13 samples below bring the count to 1 + 13 = 14.
    play(pad_sequence({{kRight, 1}, {0, 1}}));
    ASSERT_EQ((History{2}), history());
    play(pad_sequence({{0, 13}}));
    EXPECT_EQ((History{2}), history()) << "14 idle frames";
    play(pad_sequence({{0, 1}}));
    EXPECT_EQ(History{}, history()) << "the 15th";

    field_command_history_reset();
    play(pad_sequence({{kLeft, 10}}));
    EXPECT_EQ(History{}, history()) << "a held direction adds nothing while it stays";
    // Adding right changes the direction, so the left that was held until now is written as 8. The
    // new combination has not ended yet and leaves no entry.
    play(pad_sequence({{kLeft | kRight, 1}}));
    EXPECT_EQ((History{8}), history());
}

TEST_F(CommandHistory, OnlyAnAnalogPadReadsTheStick) {
    play(analog_sequence({{0, 3, -100, 0}, {0, 1}}));
    EXPECT_EQ((History{8}), history()) << "the stick back at the centre records left";
    field_command_history_reset();
    // Each stick direction is written when the next one replaces it: up (1) on the frame that goes
    // down, down (4) on the frame back at the centre.
    play(analog_sequence({{0, 3, 0, -90}, {0, 1, 0, 90}, {0, 1}}));
    EXPECT_EQ((History{1, 4}), history()) << "up, then down";
    field_command_history_reset();
    play(analog_sequence({{0, 3, -100, 0}, {0, 1}}, CONTROLLER_DEVICE_DIGITAL));
    EXPECT_EQ(History{}, history());
}

TEST_F(CommandHistory, ABadHintMapOrSavedActionRecordsNothing) {
    tables_.hint_map[4] = 8;  // square names no button action
    write_command_tables(tables_);
    g_field_game_state->characters[0].button_actions[5] = 200;  // cross's saved action names no code
    // Three presses are made while right stays held. Hint 8 and saved action 200 both lie outside
    // the eight actions, so the first two add nothing, not even the direction. Bit 6 then gives
    // action 6 and its code 32.
    play(pad_sequence({{kRight | kSquare, 1}, {kRight | kCross, 1}, {kRight | kCross | 0x40, 1}}));
    EXPECT_EQ((History{2, 16 * 2}), history()) << "circle (action 6) alone records, with its direction";
}

TEST_F(CommandHistory, ResetAndClear) {
    play(pad_sequence({{kRight, 1}, {0, 1}}), 1);
    g_field_command_idle_frames[1] = 3;
    // There is no pad 3, so this call has to leave pad 1's entry alone.
    field_command_history_clear(3);
    EXPECT_EQ(1, g_field_command_history_count[1]);
    field_command_history_clear(1);
    EXPECT_EQ(0, g_field_command_history_count[1]);
    field_command_history_reset();
    EXPECT_EQ(16, g_field_command_idle_frames[1]);
    EXPECT_EQ(0u, g_field_command_prev_buttons[1]);

    // The values are made different from the reset state first, so the checks show that the reset
    // writes them.
    g_field_pair_indicator_list[0] = 0;
    g_field_pair_indicator_count = 2;
    g_field_pair_indicators_disabled = 1;
    field_pair_indicators_reset();
    EXPECT_EQ(0xFF, field_pair_indicators_get_list()[0]);
    EXPECT_EQ(0, g_field_pair_indicator_count);
    EXPECT_EQ(0, g_field_pair_indicators_disabled);
    EXPECT_EQ(-2, g_field_pair_indicator_counters[2]);
}

// Random pad streams, recorded frame by frame and matched with or without peek at random; the model reads
// every history the build matched and must give the same command and leave the same history.
TEST_F(CommandHistory, TheMatcherAgreesWithItsModelOnRandomPadStreams) {
    // A fixed seed lets a failing stream come back when the same build runs again.
    std::mt19937 rng(96);
    const uint32_t directions[] = {0, PAD_BTN_UP, kRight, PAD_BTN_DOWN, kLeft, PAD_BTN_UP | kRight,
                                   PAD_BTN_DOWN | kRight, PAD_BTN_DOWN | kLeft, PAD_BTN_UP | kLeft, kLeft | kRight};
    int matched = 0;
    for (int stream = 0; stream < 6; ++stream) {
        tables_ = plain_command_tables();
        for (int a = 0; a < 8; ++a) {
            // Codes are multiples of 16 from 0 to 128, and two actions may share one.
            tables_.codes[a] = static_cast<uint8_t>(rng() % 9 * 16);
        }
        tables_.patterns.clear();
        for (int k = 0; k < 6; ++k) {
            std::vector<uint8_t> p(1 + rng() % 3);
            for (uint8_t &b : p) {
                b = static_cast<uint8_t>(1 + rng() % 12);
            }
            tables_.patterns.push_back(p);
            // Ids 8 to 13 lie above the eight button actions, so a pattern's command can't be
            // mistaken for a button's. They must agree with the ids written into the spec below.
            tables_.ids[k] = static_cast<uint8_t>(8 + k);
        }
        write_command_tables(tables_);
        std::ostringstream spec;
        spec << "{\"patterns\": [";
        for (size_t k = 0; k < tables_.patterns.size(); ++k) {
            spec << (k ? "," : "") << "[";
            for (size_t i = 0; i < tables_.patterns[k].size(); ++i) {
                // The braces turn the byte into an int, because a stream would print a uint8_t as
                // a character.
                spec << (i ? "," : "") << int{tables_.patterns[k][i]};
            }
            spec << "]";
        }
        spec << "], \"ids\": [8, 9, 10, 11, 12, 13], \"cases\": [";
        std::vector<int32_t> built;
        for (int frame = 0; frame < 200; ++frame) {
            const uint32_t buttons = directions[rng() % std::size(directions)] | (rng() % 3 == 0 ? (1u << (rng() % 8)) : 0);
            publish_pad(0, pad_sample(buttons));
            field_command_history_record(0, static_cast<int32_t>(rng() % 2));
            if (rng() % 3 != 0) {
                continue;
            }
            const int32_t peek = static_cast<int32_t>(rng() % 2);
            // Taken before the match, since a match without peek removes entries.
            const History before = history();
            // The count of cases so far decides whether a comma is needed, which is why it goes
            // back to 0 after each stream.
            spec << (matched ? "," : "") << "[" << peek;
            for (uint8_t b : before) {
                spec << "," << int{b};
            }
            spec << "]";
            built.push_back(field_command_history_match(0, 0, peek));
            const History after = history();
            // The size goes in before the entries so that the flat list can be split in one way
            // only. A command 9 that leaves {16} adds 9, 1, 16.
            built.push_back(static_cast<int32_t>(after.size()));
            built.insert(built.end(), after.begin(), after.end());
            ++matched;
        }
        spec << "]}";
        EXPECT_EQ(built, model_numbers(KESH_PYTHON3, "tests/field_sequences/command_history_model.py", spec.str()))
            << "stream " << stream;
        matched = 0;
    }
}

}  // namespace
}  // namespace kesh::test
