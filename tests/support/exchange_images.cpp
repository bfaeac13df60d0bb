/*
 * Builds test images of two overlays that share their table names but differ in unit and id, and a
 * partner's save record with its file bytes. Each table is written at the address that the unit's
 * own row gives for its name, so one routine serves both overlays. The save goes through two
 * steps: a zeroed record that the caller may still change, then the sealing, which has to come
 * last because it reads the record as it stands.
 */
#include "tests/support/exchange_images.h"

#include "generated/units/addhero_globals.h"
#include "generated/units/niki_globals.h"
#include "tests/support/card_list_screen.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/save_file.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace kesh::test {

namespace {

constexpr int kPortraits = 70;

// A table shorter than its row is accepted and only its own bytes are written; a longer one
// throws, as it would spill past the row.
UnitImage &put(UnitImage &image, const KeshUnit &unit, const char *row, const Bytes &bytes) {
    const KeshUnitGlobal &global = unit_row(unit, row);
    if (bytes.size() > global.size) {
        throw std::length_error(std::string("a fixture table is larger than its row ") + row);
    }
    return image.bytes(global.address, bytes.data(), bytes.size());
}

// The row holds the 190 offsets only: land 5's name "L5" lies in the room of the last entries, which no test
// names; every other land's offset is 0, whose bytes read as an empty text.
Bytes exchange_land_names() {
    // 190 offsets of 2 bytes make 380. The name takes bytes 376 to 378, its end being a zero
    // already there, so entries 188 and 189 hold text and not offsets.
    constexpr size_t kBytes = 380, kNameAt = 376;
    Bytes table(kBytes, 0);
    table[2 * kExchangeNamedLand] = static_cast<uint8_t>(kNameAt & 0xFF);
    table[2 * kExchangeNamedLand + 1] = static_cast<uint8_t>(kNameAt >> 8);
    table[kNameAt] = 'L';
    // One digit only, so the named land must be 0 to 9.
    table[kNameAt + 1] = static_cast<uint8_t>('0' + kExchangeNamedLand);
    return table;
}

UnitImage exchange_image(const KeshUnit &unit, uint32_t id, const std::array<uint8_t, 52> *programs) {
    UnitImage image(unit.vram, unit.image_size);
    // The id is the word at the unit's load address.
    image.u32(unit.vram, id);
    const std::array<uint8_t, 52> &chosen = programs != nullptr ? *programs : kCardListPrograms;
    put(image, unit, "g_card_menu_text_table", card_list_texts());
    put(image, unit, "g_card_menu_location_names", exchange_land_names());
    put(image, unit, "g_card_menu_icon_offsets", card_portrait_block(kPortraits));
    put(image, unit, "g_card_steps_initial_scan", Bytes(chosen.begin(), chosen.end()));
    put(image, unit, "g_glyph_single_byte_chart", card_character_chart());
    put(image, unit, "g_glyph_decimal_digits", card_decimal_digits());
    put(image, unit, "g_glyph_hex_digits", card_hex_digits());
    return image;
}

}  // namespace

UnitImage niki_overlay_image(const std::array<uint8_t, 52> *programs) {
    return exchange_image(kesh_unit_niki, 19, programs);
}

UnitImage addhero_overlay_image(const std::array<uint8_t, 52> *programs) {
    return exchange_image(kesh_unit_addhero, 20, programs);
}

::SaveFile exchange_save(uint16_t game_id, uint16_t save_id, uint8_t tag) {
    ::SaveFile save{};
    std::memcpy(save.header.magic, "SC", 2);
    save.header.icon_type = 0x12;
    save.header.block_count = 2;
    SavedGameLayout &game = save.saved_game;
    game.identity.ids.game_id = game_id;
    game.identity.ids.save_id = save_id;
    game.compatibility_tag = tag;
    constexpr uint32_t kEmpty = 127;
    game.spawn.word = 0;  // the hero (icon 0) in the first place
    game.location.set_party_icon_1(kEmpty);
    game.location.set_party_icon_2(kEmpty);
    // 216000 an hour and 3600 a minute mean 60 ticks a second; the sum is 673200.
    game.play_time = 216000 * 3 + 3600 * 7;  // 3:07
    // Copies the seven letters without a terminator; what follows them stays zero from the
    // record's initialization.
    std::memcpy(game.summary_name, "PARTNER", 7);
    return save;
}

// Unqualified SaveFile is the fixture's writer, ::SaveFile the game's record. The record is read
// as raw bytes, so its layout must match the file's.
Bytes sealed_save(const ::SaveFile &save) {
    const auto *raw = reinterpret_cast<const uint8_t *>(&save);
    SaveFile file;
    for (size_t i = 0; i < SaveFile::checksum_offset; ++i) {
        file.byte(i, raw[i]);
    }
    // Resumes after the 4-byte magic. Whatever the record holds from checksum_offset up to there
    // is not copied, which leaves the checksum and magic to the writer.
    for (size_t i = SaveFile::magic_offset + 4; i < SaveFile::file_bytes; ++i) {
        file.byte(i, raw[i]);
    }
    return file.bytes();
}

}  // namespace kesh::test
