#pragma once
// The game's text shapes for fixtures: text tables (u16 offsets from the table, the first being 2 × count,
// then the strings with their terminators), text resources (a u32 count, then u32 offsets of text tables),
// and a synthetic JP character chart of 33-byte rows in a card-load overlay image.

#include "tests/support/bytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kesh::test {

// The table's bytes; each string is written as given, followed by a zero byte.
Bytes text_table(const std::vector<Bytes> &strings);
// The resource's bytes: the count, the offsets, then the tables in order.
Bytes text_resource(const std::vector<Bytes> &tables);

// The Shift_JIS pair the synthetic chart holds for a code: one-byte code c (0x20-0xFF) is pair c, a two-byte
// code (lead 0x19-0x1F, t) pair 256 + (lead - 0x19) × 256 + t, pair k being lead row k / 189 % 60
// (0x81-0x9F, 0xE0-0xFC) and trail 0x40 + k % 189, so the chart runs through the telling rows and through
// pairs no character is mapped to.
std::array<uint8_t, 2> synthetic_chart_pair(uint32_t index);
// A card-load overlay image of `end` bytes with the synthetic chart's one-byte rows at `chart` and its
// two-byte rows at `double_byte` (16 two-byte characters and one spare byte a row).
Bytes synthetic_chart_image(uint32_t chart, uint32_t double_byte, uint32_t end);

}  // namespace kesh::test
