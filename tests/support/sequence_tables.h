#pragma once
// The field image's tables of the actor sequences and the command history, written for a test: a weapon
// type's sequence, and the button codes, hint map, patterns and pattern ids.

#include <cstdint>
#include <vector>

namespace kesh::test {

// Sequence `sequence` of weapon type `weapon`: the bytes, the rest of its 32 bytes END (255).
void write_actor_sequence(int weapon, int sequence, const std::vector<uint8_t> &bytes);
// Every sequence END.
void clear_actor_sequences();

struct CommandTables {
    uint8_t codes[8] = {};      // the history code of button action 0..7
    uint8_t hint_map[8] = {};   // the `button_actions` entry of pad button bit 0..7
    std::vector<std::vector<uint8_t>> patterns;  // up to six, each up to 8 direction nibbles
    uint8_t ids[6] = {};
};
// The tables, and both histories reset.
void write_command_tables(const CommandTables &tables);
// Codes 16, 32, ... 128 for actions 7 .. 0 (code (8 - a) × 16) and the identity hint map.
CommandTables plain_command_tables();

}  // namespace kesh::test
