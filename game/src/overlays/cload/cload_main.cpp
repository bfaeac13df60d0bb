// The continue screen's entry and frame loop: its backdrop images and icons from disc resource 1508, its
// display, and the double-buffered loop over its own frame halves.
#include "game/src/overlays/cload/cload.h"
#include "game/src/overlays/cload/cload_screen.h"
#include "game/src/overlays/cload/cload_unit.h"

#include "game/src/main/controllers.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/glyph_cache.h"
#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/core/overlay.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace {

// Runs the continue screen from entry to answer. Setup reads the disc resource, hands its bytes to
// the icon code, prepares two render halves, resets the card state and builds the windows. Each
// pass of the loop then builds one half's packets, and shows one part of video memory while that
// list draws into the other. The loop ends when the frame update returns nonzero, and the caller
// gets g_cload_result.
constexpr uint32_t kCloadOverlayId = 18;
constexpr int32_t kIconSetResource = 1508;
constexpr uint32_t kIconSetAddress = 0x80180000;
constexpr size_t kIconSetRoom = 0x80200000 - kIconSetAddress;

constexpr int32_t kPadDirections = 0xF000;
constexpr int32_t kFrameBlanks = 2;
constexpr int kOrderingEntries = FieldRenderHalf::kOrderingTableEntries;

}  // namespace

bool cload_load_icon_resources() {
    uint8_t *place = kesh_native_arena_place(kIconSetAddress);
    const int32_t bytes = cdrom_queue_read_room(kIconSetResource, place, kIconSetRoom);
    cdrom_wait_queue_empty();
    if (bytes <= 0 || cdrom_get_error_status() != 0) {
        kesh_native_diag("The continue screen's disc resource 1508 could not be read whole; its backdrop and icons "
                         "are not shown.");
        // The empty span drops whatever spans an earlier visit left and returns false without a
        // second message.
        return cload_take_icon_set({});
    }
    // The bytes are not copied: the icon code keeps spans into this memory, so it must stay
    // untouched while icons are drawn.
    return cload_take_icon_set({place, static_cast<size_t>(bytes)});
}

void cload_init_display() {
    SetGeomScreen(1500);
    SetGeomOffset(160, 120);
    FieldRenderHalf &upper = g_cload_render_buffers[0];
    FieldRenderHalf &lower = g_cload_render_buffers[1];
    upper.display_rect = {0, 0, 320, 240};
    lower.display_rect = {0, 232, 320, 240};
    kesh_graphics_wait(0);
    kesh_time_wait_menu(0);
    kesh_graphics_default_display(&upper.disp_env, 0, 0, 320, 240);
    kesh_graphics_default_display(&lower.disp_env, 0, 232, 320, 240);
    // The areas are crossed: upper shows rows 0 to 239 but draws into rows 240 to 463. The loop
    // pairs each list with the other half's draw_env, so it lands inside its own display_rect,
    // eight rows below the top.
    kesh_graphics_default_drawing(&upper.draw_env, 0, 240, 320, 224);
    kesh_graphics_default_drawing(&lower.draw_env, 0, 8, 320, 224);
    upper.draw_env.dtd = 0;
    lower.draw_env.dtd = 0;
    field_reset_fade_state();
    field_set_fade_target(256, 256, 256, 20);
}

void cload_run_menu_loop() {
    kesh_graphics_wait(0);
    kesh_time_wait_menu(0);
    // 472 rows reach the end of the lower display, 232 + 240, so neither half starts with old
    // pixels.
    RECT whole{0, 0, 320, 472};
    kesh_graphics_fill(&whole, 0, 0, 0);
    for (FieldRenderHalf &half : g_cload_render_buffers) {
        kesh_graphics_clear_list(half.ordering_table, kOrderingEntries);
    }
    kesh_graphics_set_display(&g_cload_render_buffers[0].disp_env);
    update_controllers();
    kesh_graphics_show(1);
    for (size_t current = 0;; current ^= 1) {
        FieldRenderHalf &half = g_cload_render_buffers[current];
        FieldRenderHalf &other = g_cload_render_buffers[current ^ 1];
        kesh_graphics_clear_list(half.ordering_table, kOrderingEntries);
        kesh_draw_cards_frame();
        half.primitive_cursor = g_cload_primitive_buffers[current];
        field_update_input_repeat();
        // A held direction hides every other button for this pass: 0x4020 becomes 0x4000, so a
        // move cannot also confirm or cancel.
        if ((g_pad_input & kPadDirections) != 0) {
            g_pad_input &= kPadDirections;
        }
        field_update_and_render_fade(&half);
        // A nonzero answer leaves before the list just built is drawn.
        if (cload_update_frame(&half) != 0) {
            break;
        }
        kesh_native_draw_label_part("CLOAD", 0, g_cload_primitive_buffers[current], half.primitive_cursor);
        kesh_graphics_wait(0);
        set_controller_vsync_interval(kFrameBlanks);
        kesh_time_wait_menu(kFrameBlanks);
        kesh_graphics_fill(&half.display_rect, 0, 0, 0);
        kesh_graphics_set_display(&other.disp_env);
        kesh_graphics_set_drawing(&other.draw_env);
        // Drawing starts at the table's last entry, so the index must follow the table's size.
        kesh_graphics_draw_list(&half.ordering_table[kOrderingEntries - 1]);
        update_controllers();
        cdrom_process_state();
    }
    reset_controller_vsync_state();
    kesh_time_wait_menu(0);
}

int32_t cload_main() {
    kesh_overlay_require(kCloadOverlayId, "CLOAD");
    kesh_draw_cards_begin();
    // The video memory beside the frames is cleared before the backdrop's images go there: cleared after
    // them, the screen would draw its backdrop from black.
    RECT area{320, 0, 1024, 256};
    kesh_graphics_fill(&area, 0, 0, 0);
    // The result is ignored on purpose: without the resource the screen still runs, only lacking
    // pictures.
    cload_load_icon_resources();
    cload_init_display();
    g_cload_result = 0;
    // This replaces the whole CardScreen, so the fields set below must come after it.
    cload_init_card_events();
    cload_screen().icon_phase = 0;
    reset_glyph_cache();
    cload_screen().write_in_progress = cload_screen().progress_active = cload_screen().selection_status = cload_screen().io_busy = 0;
    cload_screen().frame_parity = 0;
    cload_screen().exit_requested = 0;
    field_reset_input_repeat();
    cload_build_ui_elements();
    cload_run_menu_loop();
    kesh_draw_cards_end();
    return g_cload_result;
}
