#pragma once
// The two pad-controlled party members' recent input: for each pad, up to 15 direction changes and button
// codes, oldest first, and the command they form now: a plain button's action slot, or a special command
// when a run of directions matches one of six patterns before the pattern button. Also the party pairs
// that lend each other abilities (the status tick reads the list, the pair indicators fill it).

#include <cstdint>

inline constexpr int kFieldCommandPlayers = 2;
inline constexpr int kFieldCommandHistoryEntries = 15;
inline constexpr int kFieldCommandPatterns = 6;
inline constexpr int kFieldCommandPatternBytes = 8;
inline constexpr int32_t kFieldNoCommand = 255;

// Field image globals, one entry a pad.
extern uint8_t g_field_command_history[kFieldCommandPlayers][16];
extern int32_t g_field_command_history_count[kFieldCommandPlayers];
extern uint32_t g_field_command_prev_buttons[kFieldCommandPlayers];  // the 16-bit pad word of the last record
extern int32_t g_field_command_idle_frames[kFieldCommandPlayers];
// The history code of each of the eight button actions, and for each pad button (bits 0..7 of the field's
// button word) the entry of the character's `button_actions` it triggers.
extern uint8_t g_field_action_command_codes[8];
extern uint8_t g_field_hint_button_map[8];
// Six zero-terminated strings of direction nibbles, and the command each gives.
extern uint8_t g_field_command_patterns[kFieldCommandPatterns][kFieldCommandPatternBytes];
extern uint8_t g_field_command_pattern_ids[kFieldCommandPatterns];
// Pairs of party slots (a, b) ended by a first byte of 0xFF; at most three.
extern uint8_t g_field_pair_indicator_list[8];
extern int32_t g_field_pair_indicator_count;
extern int32_t g_field_pair_indicator_counters[4];

// Empties the player's history (players above 1 are ignored).
void field_command_history_clear(int32_t player);
// Records one frame of the player's published pad; with `age`, a history left unchanged for 15 frames is
// emptied.
void field_command_history_record(int32_t player, int32_t age);
// The command the history forms: 0..7 a button's action slot, a pattern's command id, or 255 for none;
// with `peek` 0 what matched is consumed. The second argument is not read.
int32_t field_command_history_match(int32_t player, int32_t unused, int32_t peek);
