// The partner exchange: the card screen that takes the four items waiting in another player's save into the
// running game's shared items (mode 0) and gives the shared items back into that save (mode 1).
#include "game/src/overlays/niki/niki.h"

#include "game/src/overlays/common/card_exchange.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/niki/niki_unit.h"
#include "src/gpu/draw_hooks.h"

#include <algorithm>
#include <cstring>

namespace {

// Values for g_field_niki_state, the outcome the field reads back. Giving back is 0, so it returns
// that variable to zero, while taking and abandoning leave it nonzero.
constexpr int32_t kTaken = 1, kGivenBack = 0, kAbandoned = 2;
// Goes into g_field_niki_addhero_state, a different variable from the three outcomes above.
constexpr int32_t kLeft = 3;

// Points the shared card code at this screen's own copies of the library's variables, so its state
// stays in the niki globals. Both event arrays use the same order (io complete, error, timeout,
// new card); an entry out of order would make one event be taken for another.
void library_globals(CardLibraryGlobals &g) {
    g.software_events[0] = &g_niki_card_software_event_io_complete;
    g.software_events[1] = &g_niki_card_software_event_error;
    g.software_events[2] = &g_niki_card_software_event_timeout;
    g.software_events[3] = &g_niki_card_software_event_new_card;
    g.hardware_events[0] = &g_niki_card_hardware_event_io_complete;
    g.hardware_events[1] = &g_niki_card_hardware_event_error;
    g.hardware_events[2] = &g_niki_card_hardware_event_timeout;
    g.hardware_events[3] = &g_niki_card_hardware_event_new_card;
    g.slot = &g_niki_card_slot;
    g.progress_bar_active = &g_niki_card_menu_progress_bar_active;
    g.entry_scan_active = &g_niki_card_menu_entry_scan_active;
    g.step = &g_niki_card_step;
    g.glyph_cache = g_niki_glyph_cache;
    g.raster_buffer = g_niki_glyph_raster_buffer;
    g.raster_cursor = &g_niki_glyph_raster_cursor;
    g.cursor_x = &g_niki_glyph_cursor_x;
    g.cursor_y = &g_niki_glyph_cursor_y;
    g.line_start_x = &g_niki_glyph_line_start_x;
    g.upload_x = &g_niki_glyph_upload_x;
    g.upload_y = &g_niki_glyph_upload_y;
    g.decimal_digits = g_niki_glyph_decimal_digits;
    g.hex_digits = g_niki_glyph_hex_digits;
    g.character_chart = g_niki_glyph_single_byte_chart;
}

// Tests the count that give_items writes, not the item records themselves.
bool has_items_waiting(const SavedGameLayout &head) { return head.summary_slot_count != 0; }

// Mode 0's transfer. Besides the items it remembers the partner's two ids, the card slot and the
// path; is_partner later compares against those ids. The save is const here, so its pending items
// are not cleared by this step.
void take_items(const SaveFile &save) {
    g_field_niki_state = kTaken;
    g_field_niki_partner_game_id = save.saved_game.identity.ids.game_id;
    g_field_niki_partner_save_id = save.saved_game.identity.ids.save_id;
    g_field_niki_card_slot = g_niki_card_slot;
    const char *path = g_niki_card_screen.selected_save_path;
    // At most size - 1 bytes are copied and the whole buffer is zeroed first, so the stored path
    // is terminated even when cut, and no tail of a longer earlier path remains.
    const size_t length = strnlen(path, sizeof g_field_niki_save_path - 1);
    std::memset(g_field_niki_save_path, 0, sizeof g_field_niki_save_path);
    std::memcpy(g_field_niki_save_path, path, length);
    static_assert(sizeof g_field_shared_items == sizeof save.saved_game.pending_items);
    std::memcpy(g_field_shared_items, save.saved_game.pending_items, sizeof g_field_shared_items);
}

// Both ids must match. The casts compare the remembered ids as unsigned 16-bit values, so an id of
// 65535 kept in a signed variable still matches.
bool is_partner(const SavedGameLayout &head) {
    return head.identity.ids.game_id == static_cast<uint16_t>(g_field_niki_partner_game_id) &&
           head.identity.ids.save_id == static_cast<uint16_t>(g_field_niki_partner_save_id);
}

// Replaces every pending record in the loaded save, then counts those whose name has a nonzero
// first byte. Names in slots 0 and 2 alone give a count of 2; the records keep their slots. With
// no named item the count is 0, and has_items_waiting then turns the save down.
void give_items(SaveFile &save) {
    std::memcpy(save.saved_game.pending_items, g_field_shared_items, sizeof g_field_shared_items);
    save.saved_game.summary_slot_count = static_cast<uint8_t>(std::count_if(
        std::begin(g_field_shared_items), std::end(g_field_shared_items),
        [](const FieldItemRecord &item) { return item.name[0] != 0; }));
}

void items_given() { g_field_niki_state = kGivenBack; }
void left() { g_field_niki_addhero_state = kLeft; }
void abandoned() { g_field_niki_state = kAbandoned; }
int32_t ended() { return 1; }

// The initialiser is positional. has_items_waiting and is_partner share one signature, as do
// items_given, left and abandoned, so swapping two of them still compiles but changes what the
// exchange does.
const CardExchange kPartnerExchange = {
    "NIKI frame or cursor missing",
    &g_niki_card_screen,
    g_niki_entry_file,
    g_niki_save_blob,
    {g_niki_card_programs, sizeof g_niki_card_programs},
    {g_niki_card_menu_text_table, sizeof g_niki_card_menu_text_table},
    {g_niki_card_menu_location_names, sizeof g_niki_card_menu_location_names},
    {g_niki_card_menu_icon_offsets, sizeof g_niki_card_menu_icon_offsets},
    library_globals,
    &g_niki_work_buffer,
    &g_niki_items,
    true,
    false,
    has_items_waiting,
    take_items,
    is_partner,
    give_items,
    items_given,
    left,
    abandoned,
    ended,
    {53, 56},
    57,
};

}  // namespace

// Any nonzero mode takes the second branch. Both branches set the look, so a give-back run does
// not inherit the cards begun by an earlier pick.
void niki_init(void *work, int32_t mode) {
    // The HD card look belongs to picking a partner; the give-back page keeps the console's.
    if (mode == 0) {
        kesh_draw_cards_begin();
    } else {
        kesh_draw_cards_end();
    }
    card_exchange_init(kPartnerExchange, work, mode);
}

// Passes no exchange along, so niki_init must have run first to choose it.
int32_t niki_update_frame(FieldRenderHalf *render) { return card_exchange_frame(render); }
