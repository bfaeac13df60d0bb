#pragma once
// What a card screen's overlay image and the field's image hold for the save file, invented for fixtures
// (the disc's own are known by their layout only): the file names of the game's saves, the title template,
// the icon block, the character chart and the digit tables. Every character is a Shift-JIS code that Python's
// "cp932" codec decodes.

#include "tests/support/bytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kesh::test {

// The field image's names: the game's save prefix (its 12 characters) and the temporary save name.
inline constexpr std::string_view kCardSavePrefix = "BISLPS-03382";
inline constexpr std::string_view kCardTemporaryName = "BISLPS-03382TEMP";

// The field image's other names: the PocketStation files' prefix and placeholder, and the new-save row's
// prefix (its 8 characters).
inline constexpr std::string_view kCardPocketStationPrefix = "BISLPSP03382";
inline constexpr std::string_view kCardPocketStationTemporaryName = "BISLPSP03382TEMP";
inline constexpr std::string_view kCardNewSavePrefix = "NEW-SAVE";

// A table of texts as the overlays hold them: 16-bit offsets from the table's start, then the texts, each
// ended by a zero byte.
Bytes overlay_text_table(const std::vector<std::string> &texts);
// The list screens' card texts (text n is "C" and n, 92 of them) and land names ("L" and n, 190).
Bytes card_list_texts();
Bytes card_land_names();
// A portrait block of `portraits` 32-bit offsets, then each portrait: 32 bytes of colours (all i + 1) and
// 48 × 48 4-bit pixels (all i).
Bytes card_portrait_block(int portraits);

// Two-byte Shift-JIS characters, lead byte first.
Bytes shift_jis(std::initializer_list<uint16_t> codes);

// 24 bytes: "ＳＡＶＥ　ＤＡＴＡ" (18 bytes; its fifth character, at bytes 8 and 9, is the one that a
// cleared game's sign replaces) and zeros.
Bytes card_title_template();

// 2,924 bytes: ten offsets (icon i at byte 40 + 288 i, so its word is 44 + 288 i) and ten icons whose
// palette and frames are made from their number.
Bytes card_icon_block();
// The 288 bytes (palette, then two frames) of icon i in the block.
Bytes card_icon(int icon);

// 4,164 bytes. Single-byte codes: the space as the ideographic space, digits and letters as their full-width
// forms, '-' as '－', other signs as '？', codes from 0x7F on as hiragana from 'ぁ' on. Page p, second byte
// c: the katakana 0x8340 + (c + 7 × (p − 25)) mod 63.
Bytes card_character_chart();
// The chart's character for a single-byte code and for a page byte's character.
uint16_t card_chart_code(uint8_t byte);
uint16_t card_chart_page_code(uint8_t page, uint8_t second);

// 24 bytes: '０' to '９', then 'Ａ' and 'Ｂ' for the entries 10 and 11.
Bytes card_decimal_digits();
// 40 bytes: '０' to '９', 'Ａ' to 'Ｆ', then four '＿'.
Bytes card_hex_digits();

}  // namespace kesh::test
