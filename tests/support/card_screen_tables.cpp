/*
 * Builds the byte tables that fixtures place in an overlay image. Characters go through two-byte
 * Shift-JIS codes, written high byte first, while offsets and palette colours are little-endian.
 * The chart is filled from the two code functions, so a test can compute the character it expects
 * with the same rule that made the table. The hexadecimal digits start from the decimal ones, and
 * the text tables share one builder of offsets and zero-ended texts.
 */
#include "tests/support/card_screen_tables.h"

#include <cstring>

namespace kesh::test {

namespace {

constexpr size_t kTemplateBytes = 24;
// Ten offsets (40 bytes) and ten icons of 288 bytes make 2,920; the last four bytes are filler.
constexpr size_t kIconBlockBytes = 2924;
constexpr size_t kIcons = 10;
constexpr size_t kIconBytes = 288;
constexpr size_t kFirstIcon = 4 * kIcons;
constexpr size_t kChartBytes = 4164;
// A row is sixteen two-byte codes and one more byte, which stays zero. The fourteen rows for 0x20
// to 0xFF take 462 bytes, so the pages can start at 464, and a page of sixteen rows takes 528.
constexpr size_t kChartRow = 33;
constexpr size_t kPageCharts = 464;
constexpr size_t kPageChart = 528;

constexpr uint16_t kIdeographicSpace = 0x8140;
constexpr uint16_t kFullWidthQuestion = 0x8148;
constexpr uint16_t kFullWidthMinus = 0x817C;
constexpr uint16_t kFullWidthZero = 0x824F;
constexpr uint16_t kFullWidthA = 0x8260;
constexpr uint16_t kFullWidthSmallA = 0x8281;
constexpr uint16_t kFullWidthLowLine = 0x8151;
constexpr uint16_t kFirstHiragana = 0x829F;
constexpr uint16_t kHiraganaCount = 83;
constexpr uint16_t kFirstKatakana = 0x8340;
constexpr uint16_t kKatakanaCount = 63;

// The checked access makes a wrong chart position throw instead of writing past the end.
void put_code(Bytes &bytes, size_t at, uint16_t code) {
    bytes.at(at) = static_cast<uint8_t>(code >> 8);
    bytes.at(at + 1) = static_cast<uint8_t>(code);
}

}  // namespace

Bytes shift_jis(std::initializer_list<uint16_t> codes) {
    Bytes bytes;
    for (uint16_t code : codes) {
        bytes.push_back(static_cast<uint8_t>(code >> 8));
        bytes.push_back(static_cast<uint8_t>(code));
    }
    return bytes;
}

Bytes card_title_template() {
    // S A V E (space) D A T A (space)
    Bytes bytes = shift_jis({0x8272, 0x8260, 0x8275, 0x8264, kIdeographicSpace, 0x8263, 0x8260, 0x8273, 0x8260});
    bytes.resize(kTemplateBytes, 0);
    return bytes;
}

Bytes card_icon(int icon) {
    Bytes bytes(kIconBytes);
    for (size_t colour = 0; colour < 16; ++colour) {
        // The icon number is the top hexadecimal digit, so no two icons share a colour: icon 9,
        // colour 15 gives 0x91EF, which still fits 16 bits.
        const auto value = static_cast<uint16_t>(0x1000 * icon + 0x21 * colour);
        bytes[2 * colour] = static_cast<uint8_t>(value);
        bytes[2 * colour + 1] = static_cast<uint8_t>(value >> 8);
    }
    for (size_t n = 32; n < kIconBytes; ++n) {
        bytes[n] = static_cast<uint8_t>(31 * icon + n);
    }
    return bytes;
}

Bytes card_icon_block() {
    ByteWriter block;
    for (size_t i = 0; i < kIcons; ++i) {
        // The stored word is four more than the icon's place in this block: icon 0 lies at byte 40
        // and its word is 44.
        block.u32le(static_cast<uint32_t>(kFirstIcon + kIconBytes * i + 4));
    }
    for (size_t i = 0; i < kIcons; ++i) {
        block.bytes(card_icon(static_cast<int>(i)));
    }
    block.fill(kIconBlockBytes - block.size());
    return block.take();
}

uint16_t card_chart_code(uint8_t byte) {
    if (byte == ' ') {
        return kIdeographicSpace;
    }
    if (byte >= '0' && byte <= '9') {
        return static_cast<uint16_t>(kFullWidthZero + (byte - '0'));
    }
    if (byte >= 'A' && byte <= 'Z') {
        return static_cast<uint16_t>(kFullWidthA + (byte - 'A'));
    }
    if (byte >= 'a' && byte <= 'z') {
        return static_cast<uint16_t>(kFullWidthSmallA + (byte - 'a'));
    }
    if (byte == '-') {
        return kFullWidthMinus;
    }
    // There are more codes here than hiragana, so they wrap: 0x7F and 0xD2 both give 0x829F. Codes
    // below 0x20 fall through to the question mark.
    if (byte >= 0x7F) {
        return static_cast<uint16_t>(kFirstHiragana + (byte - 0x7F) % kHiraganaCount);
    }
    return kFullWidthQuestion;
}

uint16_t card_chart_page_code(uint8_t page, uint8_t second) {
    // Each page starts seven characters after the one before, so a wrong page shows up as a wrong
    // character: page 26, second byte 0 gives 0x8347. Wrapping at 63 keeps the low byte at 0x7E or
    // less, as 0x7F is no valid second byte in Shift-JIS. Pages start at 25.
    return static_cast<uint16_t>(kFirstKatakana + (second + 7 * (page - 25)) % kKatakanaCount);
}

Bytes card_character_chart() {
    Bytes chart(kChartBytes, 0);
    for (unsigned byte = 0x20; byte <= 0xFF; ++byte) {
        // For example 'A' (0x41) is in row 2, column 1, so its code goes to bytes 68 and 69.
        put_code(chart, kChartRow * ((byte - 0x20) / 16) + 2 * (byte % 16), card_chart_code(static_cast<uint8_t>(byte)));
    }
    for (unsigned page = 25; page <= 31; ++page) {
        for (unsigned second = 0; second <= 0xFF; ++second) {
            put_code(chart, kPageCharts + kPageChart * (page - 25) + kChartRow * (second / 16) + 2 * (second % 16),
                     card_chart_page_code(static_cast<uint8_t>(page), static_cast<uint8_t>(second)));
        }
    }
    return chart;
}

Bytes card_decimal_digits() {
    Bytes digits;
    for (uint16_t d = 0; d < 10; ++d) {
        const Bytes one = shift_jis({static_cast<uint16_t>(kFullWidthZero + d)});
        digits.insert(digits.end(), one.begin(), one.end());
    }
    const Bytes ten_eleven = shift_jis({kFullWidthA, kFullWidthA + 1});
    digits.insert(digits.end(), ten_eleven.begin(), ten_eleven.end());
    return digits;
}

Bytes card_hex_digits() {
    Bytes digits = card_decimal_digits();
    // Drops the decimal table's entries 10 and 11, so that the loop adds the letters from 'Ａ' on
    // itself.
    digits.resize(20);
    for (uint16_t d = 0; d < 10; ++d) {
        const Bytes one = shift_jis({d < 6 ? static_cast<uint16_t>(kFullWidthA + d) : kFullWidthLowLine});
        digits.insert(digits.end(), one.begin(), one.end());
    }
    return digits;
}

Bytes overlay_text_table(const std::vector<std::string> &texts) {
    Bytes table(2 * texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The text about to be appended starts at the current end. Two texts "C0" and "C1" get the
        // offsets 4 and 7. Offsets are 16 bits, so every text must start below 65,536.
        const size_t offset = table.size();
        table[2 * i] = static_cast<uint8_t>(offset);
        table[2 * i + 1] = static_cast<uint8_t>(offset >> 8);
        table.insert(table.end(), texts[i].begin(), texts[i].end());
        table.push_back(0);
    }
    return table;
}

namespace {

Bytes numbered_texts(const std::string &letter, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back(letter + std::to_string(i));
    }
    return overlay_text_table(texts);
}

}  // namespace

Bytes card_list_texts() { return numbered_texts("C", 92); }
Bytes card_land_names() { return numbered_texts("L", 190); }

Bytes card_portrait_block(int portraits) {
    constexpr size_t kPortraitBytes = 32 + 48 * 48 / 2;
    Bytes block(4 * static_cast<size_t>(portraits));
    for (int i = 0; i < portraits; ++i) {
        const uint32_t offset = static_cast<uint32_t>(block.size());
        for (int k = 0; k < 4; ++k) {
            block[4 * static_cast<size_t>(i) + k] = static_cast<uint8_t>(offset >> (8 * k));
        }
        // Colours and pixels differ by one, so a mix-up of the two is visible in the bytes. With
        // 70 portraits, portrait 0 starts at byte 280 and portrait 1 at 1,464.
        block.insert(block.end(), 32, static_cast<uint8_t>(i + 1));
        block.insert(block.end(), kPortraitBytes - 32, static_cast<uint8_t>(i));
    }
    return block;
}

}  // namespace kesh::test
