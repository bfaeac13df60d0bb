// The command-input history of the two pads and the party pair list.
#include "game/src/overlays/field/actors/command_history.h"

#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/main/controllers.h"
#include "src/input/published_state.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr uint8_t kLastConnectedDevice = 0xFD;
constexpr uint32_t kDirectionsMask = 0xF000;
constexpr int kDirectionShift = 12;
constexpr uint32_t kUp = 0x1000;
constexpr uint32_t kRight = 0x2000;
constexpr uint32_t kDown = 0x4000;
constexpr uint32_t kLeft = 0x8000;
constexpr int kButtonBits = 8;
// The idle count passes 15 once and then rests at 16, so a quiet spell empties the history a
// single time.
constexpr int32_t kIdleLimit = 16;
constexpr int32_t kIdleEmpties = 15;
// Direction entries are nibbles below 16, so this one comparison tells them from buttons in the
// shared history.
constexpr uint8_t kFirstButtonCode = 16;
constexpr uint8_t kPatternButton = 80;  // the button code that ends a pattern; alone it gives 3
constexpr uint8_t kSecondButton = 96;   // alone it gives 2
// The directions a pattern may start on: the four and the four diagonals.
constexpr uint8_t kPatternDirections[] = {1, 2, 3, 4, 6, 8, 9, 12};
// Button codes that give 8 minus their high nibble and empty the history.
constexpr uint8_t kPlainButtons[] = {16, 32, 48, 64, 112, 128};
constexpr uint8_t kPairListEnd = 0xFF;
constexpr int32_t kPairCounterIdle = -2;
constexpr int kPairCounters = 3;

// Guards the arrays indexed by player.
bool known_player(int32_t player) { return player == 0 || player == 1; }

template <typename T, size_t N>
bool is_in(const T (&set)[N], T value) {
    return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

// When the history is full, the new value lands one past the last counted entry and the shift then
// drops the oldest, so each player's buffer needs one spare byte. The idle count restarts with
// every entry.
void append(int32_t player, uint8_t value) {
    uint8_t *history = g_field_command_history[player];
    int32_t &count = g_field_command_history_count[player];
    count = std::clamp(count, 0, kFieldCommandHistoryEntries);
    history[count] = value;
    if (count < kFieldCommandHistoryEntries) {
        ++count;
    } else {
        std::memmove(history, history + 1, kFieldCommandHistoryEntries);
    }
    g_field_command_idle_frames[player] = 0;
}

// Drops entries 0..last and moves the later ones to the front.
void consume_through(int32_t player, int32_t last) {
    // With 5 entries and last = 2, entries 3 and 4 move to the front and the count becomes 2.
    uint8_t *history = g_field_command_history[player];
    int32_t &count = g_field_command_history_count[player];
    const int32_t kept = std::max(std::clamp(count, 0, kFieldCommandHistoryEntries) - (last + 1), 0);
    std::memmove(history, history + last + 1, static_cast<size_t>(kept));
    count = kept;
}

// Swaps the two button bytes, which puts the directions in bits 12 to 15 and the other buttons in
// bits 0 to 7: held 0x0010 becomes 0x1000, up. Any stick deflection counts as a direction, so the
// sample has to rest at exactly 0.
uint32_t pad_word(const ControllerSample &sample) {
    uint32_t word = 0;
    if (sample.device_type <= kLastConnectedDevice) {
        word = static_cast<uint32_t>(((sample.held_buttons & 0xFF) << 8) | (sample.held_buttons >> 8));
    }
    if (sample.device_type != CONTROLLER_DEVICE_DIGITAL) {
        if (sample.left_stick_x < 0) word |= kLeft;
        if (sample.left_stick_x > 0) word |= kRight;
        if (sample.left_stick_y < 0) word |= kUp;
        if (sample.left_stick_y > 0) word |= kDown;
    }
    return word;
}

// Up is 1, right 2, down 4 and left 8, and diagonals are sums: down with right gives 6.
uint8_t nibble(uint32_t word) { return static_cast<uint8_t>((word & kDirectionsMask) >> kDirectionShift); }

// The history code of pad button `bit` for the player's character; -1 when the hint map or the saved action
// names no entry of the tables.
int32_t button_code(int32_t player, int bit) {
    // Three lookups in a row: pad bit to map entry, entry to the character's saved action, action
    // to history code. The range checks stop a bad value from indexing the next table.
    const uint8_t entry = g_field_hint_button_map[bit];
    if (g_field_game_state == nullptr || entry >= kButtonBits) {
        return -1;
    }
    const uint8_t action = g_field_game_state->characters[player].button_actions[entry];
    return action < std::size(g_field_action_command_codes) ? g_field_action_command_codes[action] : -1;
}

// Pattern k of the six: its bytes up to the first zero (at most 8).
int32_t pattern_length(int k) {
    const uint8_t *p = g_field_command_patterns[k];
    return static_cast<int32_t>(std::find(p, p + kFieldCommandPatternBytes, 0) - p);
}

// The id of the first pattern that ends inside history[s, v), or -1.
int32_t match_pattern(const uint8_t *history, int32_t s, int32_t v) {
    // Patterns are tried in table order, so a lower index wins even when a later one matches
    // closer to the button. The bytes must be adjacent, but other directions may stand before or
    // after them. The result is a table index, not yet a command id.
    for (int k = 0; k < kFieldCommandPatterns; ++k) {
        const int32_t length = pattern_length(k);
        // An empty pattern would compare equal anywhere, so it is passed over.
        if (length == 0 || v - s < length) {
            continue;
        }
        for (int32_t i = v - length; i >= s; --i) {
            if (std::memcmp(history + i, g_field_command_patterns[k], static_cast<size_t>(length)) == 0) {
                return k;
            }
        }
    }
    return -1;
}

}  // namespace

// With the previous buttons at 0, a button held through the reset counts as newly pressed at the
// next record.
void field_command_history_reset() {
    for (int p = 0; p < kFieldCommandPlayers; ++p) {
        g_field_command_history_count[p] = 0;
        g_field_command_prev_buttons[p] = 0;
        g_field_command_idle_frames[p] = kIdleLimit;
    }
}

// Keeps the previous buttons, so what is still held isn't recorded again.
void field_command_history_clear(int32_t player) {
    if (known_player(player)) {
        g_field_command_history_count[player] = 0;
    }
}

void field_command_history_record(int32_t player, int32_t age) {
    if (!known_player(player)) {
        return;
    }
    const uint32_t word = pad_word(kesh_input_ports()[player].published_sample);
    const uint32_t previous = g_field_command_prev_buttons[player];
    // A direction is logged when it is left, not when it is first pressed. This runs before the
    // buttons so that the entries stay in input order.
    if ((previous & kDirectionsMask) != 0 && (word & kDirectionsMask) != (previous & kDirectionsMask)) {
        append(player, nibble(previous));
    }
    for (int bit = 0; bit < kButtonBits; ++bit) {
        const uint32_t mask = 1u << bit;
        // Only a fresh press counts; holding a button adds nothing.
        if ((word & mask) == 0 || (previous & mask) != 0) {
            continue;
        }
        const int32_t code = button_code(player, bit);
        if (code < 0) {
            continue;
        }
        // The direction still held goes in just ahead of the button. Rolling down, down-right,
        // right and then pressing a button with code 80 records 4, 6, 2, 80.
        if ((word & kDirectionsMask) != 0) {
            append(player, nibble(word));
        }
        append(player, static_cast<uint8_t>(code));
    }
    g_field_command_prev_buttons[player] = word;
    // An age of 0 records input without aging the history. Otherwise the frame of an input already
    // counts as 1, and 14 further quiet frames empty the history.
    if (age != 0) {
        int32_t &idle = g_field_command_idle_frames[player];
        if (idle < kIdleLimit) {
            ++idle;
            if (idle == kIdleEmpties) {
                g_field_command_history_count[player] = 0;
            }
        }
    }
}

// Scans from the oldest entry and returns the first command found. A nonzero `peek` leaves the
// history untouched, so the same command can be read again.
int32_t field_command_history_match(int32_t player, int32_t, int32_t peek) {
    if (!known_player(player)) {
        return kFieldNoCommand;
    }
    const uint8_t *history = g_field_command_history[player];
    const int32_t count = std::clamp(g_field_command_history_count[player], 0, kFieldCommandHistoryEntries);
    int32_t s = 0;
    while (s < count) {
        const uint8_t entry = history[s];
        if (is_in(kPatternDirections, entry)) {
            int32_t v = s + 1;
            while (v < count && history[v] < kFirstButtonCode) {
                ++v;
            }
            // Directions with no button after them yet: nothing is consumed, so the input can be
            // completed in later frames.
            if (v >= count) {
                return kFieldNoCommand;
            }
            if (history[v] == kPatternButton) {
                // For 4, 6, 2, 80 the run is s = 0 to v = 3. A match is consumed together with its
                // button and everything before it; without one the button is read by itself below.
                const int32_t k = match_pattern(history, s, v);
                if (k >= 0) {
                    if (peek == 0) {
                        consume_through(player, v);
                    }
                    return g_field_command_pattern_ids[k];
                }
            }
            // Skips the directions, so the next round judges the button alone: 4, 16 gives the
            // same command as 16.
            s = v;
            continue;
        }
        if (is_in(kPlainButtons, entry)) {
            if (peek == 0) {
                g_field_command_history_count[player] = 0;
            }
            // Code 16 gives 7, 64 gives 4 and 128 gives 0.
            return 8 - (entry >> 4);
        }
        // These two fit the same formula but remove entries only up to the button, so later input
        // survives for the next call.
        if (entry == kPatternButton || entry == kSecondButton) {
            if (peek == 0) {
                consume_through(player, s);
            }
            return entry == kPatternButton ? 3 : 2;
        }
        // Entries of no listed kind, such as the opposite pairs 5 and 10, are stepped over.
        ++s;
    }
    return kFieldNoCommand;
}

// The list is emptied both ways, by its count and by an end mark in its first byte.
void field_pair_indicators_reset() {
    std::fill(g_field_pair_indicator_counters, g_field_pair_indicator_counters + kPairCounters, kPairCounterIdle);
    g_field_pair_indicator_count = 0;
    g_field_pair_indicator_list[0] = kPairListEnd;
    g_field_pair_indicators_disabled = 0;
}

// Gives the live list, not a copy: later changes show through the pointer.
const uint8_t *field_pair_indicators_get_list() { return g_field_pair_indicator_list; }
