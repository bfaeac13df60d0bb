#pragma once
// Writer of the game's compressed disc data for fixtures: a first byte the readers skip, then literal
// runs, byte repeats (opcodes 240 and 241) and back-references (252, 253 and 254), then END (255).
// Hand-made streams with the other opcodes are plain byte lists in the tests.

#include <cstdint>

#include "tests/support/bytes.h"

namespace kesh::test {

// The compressed form of `data`, greedy: at each place the instruction that covers most bytes.
Bytes compress_resource(const Bytes &data, uint8_t first_byte = 0);

}  // namespace kesh::test
