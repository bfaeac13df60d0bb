// What the menu operations share, and the sub-screen and selection operations. The dispatch the script
// machine calls is menu_dispatch.cpp; the golem and logic-block operations are golem_ops.cpp.
#include "game/src/overlays/field/ui/menu_ops.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/menu_vars.h"
#include "game/src/overlays/field/ui/modal_runtime.h"

#include <algorithm>
#include <cstring>

namespace {

// Texts published into the macro slots, each copied with its end so that a name that fills its record's
// bytes is read no further.
uint8_t s_published[kFieldMenuMacroSlots][kFieldMenuPublishedBytes];

}  // namespace

void field_menu_refuse(int32_t operation, int32_t value, int32_t detail) {
    record_game_diagnostic(FIELD_MENU_DIAG_STATUS, operation, value, detail);
}

void field_menu_publish(int32_t slot, const uint8_t *text, size_t bytes) {
    if (slot < 0 || slot >= kFieldMenuMacroSlots) {
        return;
    }
    uint8_t *copy = s_published[slot];
    std::memset(copy, 0, kFieldMenuPublishedBytes);
    std::memcpy(copy, text, std::min(bytes, kFieldMenuPublishedBytes - 1));
    field_set_text_macro(slot, copy, FieldTextMacro::kNoLimit);
}

// ---- Sub-screens and selections.

void field_menu_clear_gosub_request() { g_field_gosub_state = 0; }

void field_menu_open_save_screen() { field_open_carda(0); }

void field_menu_open_carda() {
    g_field_gosub_state = 0;
    field_open_carda(field_menu_local<uint8_t, 1>());
}

void field_menu_restore_field_mode() {
    const uint8_t mode = field_menu_local<uint8_t, 30>();
    g_field_niki_state = mode;
    field_open_niki(mode);
}

void field_menu_read_ring_selection() {
    const int32_t chosen = field_get_ring_result();
    int16_t &open = field_menu_local<int16_t, 22>();
    int16_t &entry = field_menu_local<int16_t, 20>();
    if (chosen >= 0) {
        open = 0;
        entry = static_cast<int16_t>(chosen);
    } else {
        open = 1;
        entry = static_cast<int16_t>(field_get_ring_cursor_entry());
    }
}

void field_menu_choose_golem_parts() { field_open_gosub_screen_sequence(&g_field_gosub_golem_parts_sequence); }

void field_menu_choose_block_components() {
    field_open_gosub_screen_sequence(&g_field_gosub_block_components_sequence);
}

void field_menu_choose_logic_blocks() { field_open_gosub_screen_sequence(&g_field_gosub_logic_blocks_sequence); }

void field_menu_choose_color_material() {
    field_open_gosub_screen_sequence(&g_field_gosub_color_material_sequence);
}

void field_menu_edit_new_golem_logic() { field_run_golem(); }

void field_menu_edit_golem_logic() { field_run_golem(); }
