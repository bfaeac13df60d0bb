/*
 * Offset tables are built in two passes: the first writes offsets computed from the sizes, the
 * second appends the contents in the same order. The chart image is filled from a formula that
 * maps an index to a code pair, so a test can call the same formula for the pair it expects at a
 * cell.
 */
#include "tests/support/game_texts.h"

#include <stdexcept>

namespace kesh::test {

Bytes text_table(const std::vector<Bytes> &strings) {
    ByteWriter w;
    // Strings of 3 and 1 bytes get offsets 4 and 8, counting each terminator, and the table is 10
    // bytes long.
    size_t at = 2 * strings.size();
    for (const Bytes &s : strings) {
        w.u16le(static_cast<uint16_t>(at));
        at += s.size() + 1;
    }
    for (const Bytes &s : strings) w.bytes(s).u8(0);
    return w.take();
}

Bytes text_resource(const std::vector<Bytes> &tables) {
    ByteWriter w;
    w.u32le(static_cast<uint32_t>(tables.size()));
    size_t at = 4 + 4 * tables.size();
    for (const Bytes &t : tables) {
        w.u32le(static_cast<uint32_t>(at));
        at += t.size();
    }
    for (const Bytes &t : tables) w.bytes(t);
    return w.take();
}

std::array<uint8_t, 2> synthetic_chart_pair(uint32_t index) {
    const uint32_t row = index / 189 % 60;
    // Index 5859 is 31 × 189, so its lead jumps from 0x9F to 0xE0.
    const uint32_t lead = row < 31 ? 0x81 + row : 0xE0 + (row - 31);
    return {static_cast<uint8_t>(lead), static_cast<uint8_t>(0x40 + index % 189)};
}

Bytes synthetic_chart_image(uint32_t chart, uint32_t double_byte, uint32_t end) {
    constexpr uint32_t kRow = 33;
    constexpr uint32_t kLead = 16 * kRow;
    if (chart + 14 * kRow > double_byte || double_byte + 7 * kLead > end) {
        throw std::invalid_argument("synthetic chart: the places do not hold the chart");
    }
    Bytes image(end, 0);
    auto put = [&](uint32_t at, uint32_t index) {
        const auto pair = synthetic_chart_pair(index);
        image[at] = pair[0];
        image[at + 1] = pair[1];
    };
    // Code 0x41 lands in row 2, column 1, at byte 2 × 33 + 2 = 68.
    for (uint32_t c = 0x20; c <= 0xFF; ++c) put(chart + ((c - 0x20) >> 4) * kRow + (c & 15) * 2, c);
    for (uint32_t lead = 0x19; lead <= 0x1F; ++lead) {
        for (uint32_t t = 0; t <= 0xFF; ++t) {
            put(double_byte + (lead - 0x19) * kLead + (t >> 4) * kRow + (t & 15) * 2, 256 + (lead - 0x19) * 256 + t);
        }
    }
    return image;
}

}  // namespace kesh::test
