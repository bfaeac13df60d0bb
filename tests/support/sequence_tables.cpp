// The field image's sequence and command tables written for a test.
#include "tests/support/sequence_tables.h"

#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/sequences.h"

#include <algorithm>
#include <cstring>

namespace kesh::test {

void write_actor_sequence(int weapon, int sequence, const std::vector<uint8_t> &bytes) {
    // Sequences lie one weapon after another. Neither index is checked, so the caller must keep
    // both in range.
    uint8_t *at = g_field_actor_sequence_data + (weapon * kFieldSequencesPerWeapon + sequence) * kFieldSequenceBytes;
    // Filling first removes the tail of a longer earlier sequence. Input of 32 bytes or more
    // leaves no END in the slot, and bytes past 32 are dropped.
    std::fill(at, at + kFieldSequenceBytes, FIELD_SEQUENCE_END);
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kFieldSequenceBytes), at);
}

void clear_actor_sequences() {
    std::fill(std::begin(g_field_actor_sequence_data), std::end(g_field_actor_sequence_data), FIELD_SEQUENCE_END);
}

void write_command_tables(const CommandTables &tables) {
    std::memcpy(g_field_action_command_codes, tables.codes, sizeof tables.codes);
    std::memcpy(g_field_hint_button_map, tables.hint_map, sizeof tables.hint_map);
    // Fewer or shorter patterns than the table holds must leave zeros, not remains of the previous
    // ones; anything too long or too many is cut off.
    std::memset(g_field_command_patterns, 0, sizeof g_field_command_patterns);
    for (size_t k = 0; k < tables.patterns.size() && k < kFieldCommandPatterns; ++k) {
        const std::vector<uint8_t> &p = tables.patterns[k];
        std::copy_n(p.begin(), std::min<size_t>(p.size(), kFieldCommandPatternBytes), g_field_command_patterns[k]);
    }
    std::memcpy(g_field_command_pattern_ids, tables.ids, sizeof tables.ids);
    // Reset last, so that no input recorded under the old codes meets the new patterns.
    field_command_history_reset();
}

CommandTables plain_command_tables() {
    CommandTables t;
    for (int a = 0; a < 8; ++a) {
        // Action 0 gets 128 and action 7 gets 16, so no action has code 0.
        t.codes[a] = static_cast<uint8_t>((8 - a) * 16);
        t.hint_map[a] = static_cast<uint8_t>(a);
    }
    return t;
}

}  // namespace kesh::test
