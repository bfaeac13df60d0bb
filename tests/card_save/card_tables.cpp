/*
 * Fills the save screen's global tables from fixture bytes, so that card code can run without
 * loading the screen's image. Each table passes through one bounded copy. The controller reset is
 * also defined here, and its only effect is to raise a counter that tests compare before and after
 * a call.
 */
#include "tests/card_save/card_tables.h"

#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/save_names.h"
#include "tests/support/card_screen_tables.h"

#include <cstring>
#include <stdexcept>

namespace card_save_test {

namespace {

// A table longer than its global throws before anything is written. A shorter one is followed by
// zeros, so nothing of the earlier contents remains.
void copy_into(void *destination, size_t room, const kesh::test::Bytes &bytes) {
    if (bytes.size() > room) {
        throw std::length_error("a fixture table is larger than its global");
    }
    std::memset(destination, 0, room);
    std::memcpy(destination, bytes.data(), bytes.size());
}

kesh::test::Bytes text_bytes(std::string_view text) { return kesh::test::Bytes(text.begin(), text.end()); }

}  // namespace

void install_card_tables() {
    copy_into(g_kesh_save_filename_prefix, sizeof g_kesh_save_filename_prefix, text_bytes(kesh::test::kCardSavePrefix));
    copy_into(g_kesh_save_dummy_filename, sizeof g_kesh_save_dummy_filename, text_bytes(kesh::test::kCardTemporaryName));
    copy_into(g_carda_save_title_template, sizeof g_carda_save_title_template, kesh::test::card_title_template());
    copy_into(g_carda_save_icon_offsets, sizeof g_carda_save_icon_offsets, kesh::test::card_icon_block());
    copy_into(g_carda_glyph_single_byte_chart, sizeof g_carda_glyph_single_byte_chart,
              kesh::test::card_character_chart());
    copy_into(g_carda_glyph_decimal_digits, sizeof g_carda_glyph_decimal_digits, kesh::test::card_decimal_digits());
    copy_into(g_carda_glyph_hex_digits, sizeof g_carda_glyph_hex_digits, kesh::test::card_hex_digits());
}

int g_controller_resets = 0;

}  // namespace card_save_test

void reset_controller_vsync_state() { ++card_save_test::g_controller_resets; }
