/*
 * Assembles the save and load screen's image from the invented tables and supplies the file names
 * that go with it. Tables are placed by looking up their row in the generated unit description, so
 * addresses and sizes come from there and not from this code. The names can go two ways: into the
 * bytes of a field image, or into the program's own globals.
 */
#include "tests/support/carda_tables.h"

#include "game/src/overlays/common/save_names.h"
#include "generated/units/carda_globals.h"
#include "generated/units/field_globals.h"
#include "tests/support/card_list_screen.h"
#include "tests/support/card_screen_tables.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <stdexcept>

namespace kesh::test {

namespace {

constexpr size_t kCardTextBytes = 1508;
constexpr int kPortraits = 70;

// A table may be shorter than its row, and the rest of the row is then left as it was; a longer
// one would run into the next row, so it throws.
UnitImage &put(UnitImage &image, const char *row, const Bytes &bytes) {
    const KeshUnitGlobal &global = unit_row(kesh_unit_carda, row);
    if (bytes.size() > global.size) {
        throw std::length_error(std::string("a fixture table is larger than its row ") + row);
    }
    return image.bytes(global.address, bytes.data(), bytes.size());
}

}  // namespace

Bytes carda_card_texts() {
    Bytes texts = card_list_texts();
    if (texts.size() > kCardTextBytes) {
        throw std::length_error("the card texts do not fit the screen's table");
    }
    // The 92 texts and their offsets take 542 bytes; zeros fill the rest.
    texts.resize(kCardTextBytes);
    return texts;
}

UnitImage carda_overlay_image(const std::array<uint8_t, 84> &programs) {
    UnitImage image(kesh_unit_carda.vram, kesh_unit_carda.image_size);
    constexpr uint32_t kCardaId = 12;
    image.u32(kesh_unit_carda.vram, kCardaId);
    put(image, "g_carda_text_checking_card", carda_card_texts());
    put(image, "g_carda_save_title_template", card_title_template());
    put(image, "g_carda_save_icon_offsets", card_icon_block());
    put(image, "g_card_menu_icon_offsets", card_portrait_block(kPortraits));
    // The row is named for the first program but takes all 84 bytes, as the programs lie back to
    // back.
    put(image, "g_card_steps_initial_scan", Bytes(programs.begin(), programs.end()));
    put(image, "g_glyph_single_byte_chart", card_character_chart());
    put(image, "g_glyph_decimal_digits", card_decimal_digits());
    put(image, "g_glyph_hex_digits", card_hex_digits());
    return image;
}

void write_carda_names(UnitImage &field) {
    const std::pair<const char *, std::string_view> names[] = {
        {"g_kesh_save_filename_prefix", kCardSavePrefix},
        {"g_kesh_save_dummy_filename", kCardTemporaryName},
        {"g_kesh_pocketstation_filename_prefix", kCardPocketStationPrefix},
        {"g_kesh_pocketstation_dummy_filename", kCardPocketStationTemporaryName},
        {"g_new_save_entry_prefix", kCardNewSavePrefix},
        {"g_card_full_entry_name", kCardFullEntryName},
    };
    for (const auto &[row, name] : names) {
        const KeshUnitGlobal &global = unit_row(kesh_unit_field, row);
        // A name exactly as long as its global is accepted and then has no zero after it.
        if (name.size() > global.size) {
            throw std::length_error("a fixture name is longer than its global");
        }
        // Writing the global's full size clears whatever followed a shorter name.
        Bytes bytes(global.size, 0);
        std::copy(name.begin(), name.end(), bytes.begin());
        field.bytes(global.address, bytes.data(), bytes.size());
    }
}

void install_carda_names() {
    install_card_names();
    // Clearing first removes the tail of a longer name set before.
    std::memset(g_card_full_entry_name, 0, sizeof g_card_full_entry_name);
    std::memcpy(g_card_full_entry_name, kCardFullEntryName.data(), kCardFullEntryName.size());
}

}  // namespace kesh::test
