// The guest-hero import: the card screen that brings the hero of another player's save into the running
// game's guest place (mode 0) and later writes the guest back over that save's hero (mode 1).
#include "game/src/overlays/addhero/addhero.h"

#include "game/src/overlays/addhero/addhero_unit.h"
#include "game/src/overlays/common/card_exchange.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"

#include <cstring>

namespace {

// Fits the guest hero into the shared card exchange. kesh_native_addhero_init hands
// kGuestHeroImport, with its buffers, tables and hooks, to card_exchange_init and must run before
// addhero_state_step, which advances the exchange by a frame. An import copies character 0 of a
// save over character 1 of the running game and notes the save's identity; is_origin later matches
// a save against that note, and return_hero copies the guest back.
constexpr int32_t kImported = 1, kReturned = 2, kUnchanged = 3;
constexpr size_t kSavesHero = 0, kGuestPlace = 1;
constexpr uint8_t kPadControlledBit = FieldCharacterInfo::kPadControlledBit;

// Both event arrays use one order: 0 I/O complete, 1 error, 2 timeout, 3 new card. The entries
// share a type, so a swapped pair would still compile and report the wrong event.
void library_globals(CardLibraryGlobals &g) {
    g.software_events[0] = &g_addhero_card_software_event_io_complete;
    g.software_events[1] = &g_addhero_card_software_event_error;
    g.software_events[2] = &g_addhero_card_software_event_timeout;
    g.software_events[3] = &g_addhero_card_software_event_new_card;
    g.hardware_events[0] = &g_addhero_card_hardware_event_io_complete;
    g.hardware_events[1] = &g_addhero_card_hardware_event_error;
    g.hardware_events[2] = &g_addhero_card_hardware_event_timeout;
    g.hardware_events[3] = &g_addhero_card_hardware_event_new_card;
    g.slot = &g_addhero_card_slot;
    g.progress_bar_active = &g_addhero_card_menu_progress_bar_active;
    g.entry_scan_active = &g_addhero_card_menu_entry_scan_active;
    g.step = &g_addhero_card_step;
    g.glyph_cache = g_addhero_glyph_cache;
    g.raster_buffer = g_addhero_glyph_raster_buffer;
    g.raster_cursor = &g_addhero_glyph_raster_cursor;
    g.cursor_x = &g_addhero_glyph_cursor_x;
    g.cursor_y = &g_addhero_glyph_cursor_y;
    g.line_start_x = &g_addhero_glyph_line_start_x;
    g.upload_x = &g_addhero_glyph_upload_x;
    g.upload_y = &g_addhero_glyph_upload_y;
    g.decimal_digits = g_addhero_glyph_decimal_digits;
    g.hex_digits = g_addhero_glyph_hex_digits;
    g.character_chart = g_addhero_glyph_single_byte_chart;
}

SavedGameLayout &game() { return *g_saved_game_ctx; }
FieldCharacterRecord &guest() { return game().characters[kGuestPlace]; }

bool any_save(const SavedGameLayout &) { return true; }

// The save's hero over the guest place; the place keeps whether a pad controls it.
void import_hero(const SaveFile &save) {
    // Read before the assignment below overwrites the whole record. If the guest's bit is clear
    // and the save's hero has it set, the imported guest ends up with it clear.
    const uint8_t pad_controlled = guest().info.bytes[0] & kPadControlledBit;
    guest() = save.saved_game.characters[kSavesHero];
    guest().info.bytes[0] = static_cast<uint8_t>((guest().info.bytes[0] & ~kPadControlledBit) | pad_controlled);
    // The note that is_origin compares with when the guest is to go back.
    game().guest_origin = save.saved_game.identity;
    game().guest_loaded = 1;
    g_addhero_result = kImported;
}

bool is_origin(const SavedGameLayout &head) { return head.identity.word == game().guest_origin.word; }

// Changes only the save file in memory. The pad bit is set whatever the guest had, because the
// copied record brings along this game's setting for the guest place.
void return_hero(SaveFile &save) {
    FieldCharacterRecord &hero = save.saved_game.characters[kSavesHero];
    hero = guest();
    hero.info.bytes[0] |= kPadControlledBit;
}

// Must follow return_hero, which copies guest(): with the name emptied first, the save would get a
// nameless hero. Only the first name byte is cleared.
void hero_returned() {
    guest().name[0] = 0;
    g_addhero_result = kReturned;
}

// Writes the field's own word, so result() does not show it; unchanged() writes the word that
// result() reads.
void left() { g_field_addhero_cancel_result = kUnchanged; }
void unchanged() { g_addhero_result = kUnchanged; }
int32_t result() { return g_addhero_result; }

// The initialisers go by position and must follow the field order of CardExchange. Neighbours of
// one type, such as left and unchanged, could be swapped without a compile error. any_save goes
// with import_hero, is_origin with return_hero and hero_returned.
const CardExchange kGuestHeroImport = {
    "ADDHERO frame or cursor missing",
    &g_addhero_card_screen,
    g_addhero_entry_file,
    g_addhero_save_file,
    {g_addhero_card_programs, sizeof g_addhero_card_programs},
    {g_addhero_card_menu_text_table, sizeof g_addhero_card_menu_text_table},
    {g_addhero_card_menu_location_names, sizeof g_addhero_card_menu_location_names},
    {g_addhero_card_menu_icon_offsets, sizeof g_addhero_card_menu_icon_offsets},
    library_globals,
    &g_addhero_work_buffer,
    &g_addhero_items,
    false,
    true,
    any_save,
    import_hero,
    is_origin,
    return_hero,
    hero_returned,
    left,
    unchanged,
    result,
    {53, 54},
    55,
};

}  // namespace

void kesh_native_addhero_init(void *work, int32_t mode) {
    // Reset first, so a 1 or 2 from an earlier visit cannot be reported by a visit that changes
    // nothing.
    g_addhero_result = kUnchanged;
    card_exchange_init(kGuestHeroImport, work, mode);
}

int32_t addhero_state_step(FieldRenderHalf *render) { return card_exchange_frame(render); }
