// The name entry's frame loop over its two frame records, and the companion's name carried into its record.
#include <cstring>

#include "game/src/main/controllers.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/gname/name_text.h"
#include "game/src/overlays/title/screen_routines.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/overlay_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"

namespace {

// Runs the name-entry screen in its own loop until a result is set, then returns that result. The
// arguments are placed in the globals that the screen's steps share, and gname_init prepares the
// edit state. Two frame records take turns: each pass builds one record's primitive list, waits,
// then shows one buffer while the list is drawn into the other. After the loop, a name entered
// with the history source may be copied on to the golem or pet it belongs to.
constexpr int32_t kFadeSteps = 20;
constexpr int32_t kFrameBlanks = 2;
constexpr size_t kCompanion = 2;  // the third character record

// The three rectangles belong to different moments: a record's clear is used when its own list is
// drawn, while its display and draw are used during the other record's pass.
void set_record(RenderContext &r, RECT clear, RECT shown, RECT drawn, int32_t parity) {
    r.clear = clear;
    kesh_graphics_default_display(&r.display, shown.x, shown.y, shown.w, shown.h);
    kesh_graphics_default_drawing(&r.draw, drawn.x, drawn.y, drawn.w, drawn.h);
    r.draw.dtd = 0;
    r.frame_parity = parity;
}

const uint8_t *packets_end(const RenderContext &r) {
    return reinterpret_cast<const uint8_t *>(r.packets + RenderContext::kPacketWords);
}

// A companion named from the field: its name goes into the golem or pet record the save says joined, when
// that index names a record.
void store_companion_name(const uint8_t *active_name) {
    SavedGameLayout &save = kesh_saved_game_record();
    const FieldCharacterRecord &companion = save.characters[kCompanion];
    // Compares addresses, not text: only a name edited directly in the third character record is
    // carried on.
    if (active_name != companion.name) {
        return;
    }
    if (companion.info.type() == FieldCharacterRecord::kTypeGolem) {
        // The negative test comes first because the cast would turn -1 into a huge index. On a bad
        // index the character record keeps the new name and only the copy is skipped.
        if (save.joined_golem < 0 || static_cast<size_t>(save.joined_golem) >= SavedGameLayout::kGolems) {
            kesh_native_diag("The golem's new name isn't kept: the saved game's joined golem %d names no golem record.",
                             save.joined_golem);
            return;
        }
        std::memcpy(save.golem_records[save.joined_golem].name, active_name, kNameBufferBytes);
    } else {
        if (save.joined_pet < 0 || static_cast<size_t>(save.joined_pet) >= SavedGameLayout::kPets) {
            kesh_native_diag("The pet's new name isn't kept: the saved game's joined pet %d names no pet record.",
                             save.joined_pet);
            return;
        }
        std::memcpy(save.pets[save.joined_pet].name, active_name, kNameBufferBytes);
    }
}

}  // namespace

int32_t gname_run(RenderContext *render_buffers, const uint8_t *initial_name, uint8_t *active_name,
                  int32_t source_mode, int32_t history_index, const uint8_t *custom_name, int32_t allow_empty_cancel) {
    g_active_name = active_name;
    g_name_source_mode = source_mode;
    g_history_name_idx = history_index;
    g_allow_empty_cancel = allow_empty_cancel;
    // Both copies take 48 bytes whatever the source mode, so both pointers must have that many
    // readable bytes.
    std::memcpy(g_initial_name, initial_name, sizeof g_initial_name);
    std::memcpy(g_custom_name_buf, custom_name, sizeof g_custom_name_buf);

    RenderContext *records[2] = {&render_buffers[0], &render_buffers[1]};
    // Record 0 clears the buffer at y 8, and record 1 draws into that same buffer; the buffer at y
    // 240 is paired the other way. The shown areas start 8 lines higher, at 0 and 232, so the 224
    // drawn lines sit 8 below the top in both.
    set_record(*records[0], {0, 8, 320, 224}, {0, 0, 320, 240}, {0, 240, 320, 224}, 0);
    set_record(*records[1], {0, 240, 320, 224}, {0, 232, 320, 240}, {0, 8, 320, 224}, 1);
    g_overlay_result = GNAME_RESULT_PENDING;

    // The fade starts from black with its target left as it is, so the screen comes in over 20
    // steps.
    g_fade_current.red = g_fade_current.green = g_fade_current.blue = 0;
    screen_set_fade_target(kFadeUnchanged, kFadeUnchanged, kFadeUnchanged, kFadeSteps);

    gname_init();
    kesh_native_gname_ClearOTagR(records[0]->ot, RenderContext::kOrderingTableEntries);
    kesh_native_gname_ClearOTagR(records[1]->ot, RenderContext::kOrderingTableEntries);
    kesh_time_wait(0);
    kesh_graphics_set_display(&records[0]->display);
    update_controllers();
    kesh_graphics_show(1);
    field_reset_input_repeat();

    for (size_t r = 0;; r ^= 1) {
        RenderContext &frame = *records[r];
        RenderContext &other = *records[r ^ 1];
        kesh_native_gname_ClearOTagR(frame.ot, RenderContext::kOrderingTableEntries);
        // Rewinds the packet buffer along with the emptied ordering table, whose old links would
        // otherwise point at packets being overwritten.
        frame.prim_cursor = reinterpret_cast<uint8_t *>(frame.packets);
        field_text_reset_scratch();
        field_update_input_repeat();
        // The fade goes into entry 0, and drawing starts from the last entry, so it covers the
        // rest of the screen. The returned cursor is where gname_tick's packets begin.
        frame.prim_cursor = screen_fade_step(&frame.ot[0], frame.prim_cursor, packets_end(frame));
        gname_tick(&frame);
        kesh_native_draw_label_part("GNAME", 0, frame.packets, frame.prim_cursor);
        field_text_upload_immediate_cache();
        // A result ends the loop before this pass's list is drawn. It is tested again after the
        // wait, so one set in the meantime does the same.
        if (g_overlay_result != GNAME_RESULT_PENDING) {
            break;
        }
        field_update_audio_timer();
        kesh_graphics_wait(0);
        set_controller_vsync_interval(kFrameBlanks);
        kesh_time_wait(kFrameBlanks);
        if (g_overlay_result != GNAME_RESULT_PENDING) {
            break;
        }
        // With r = 0 this clears the buffer at y 8, shows the one at y 240 and draws record 0's
        // list at y 8. Taking display and draw from the same record as the list would draw into
        // the uncleared buffer.
        kesh_graphics_fill(&frame.clear, 0, 0, 0);
        kesh_graphics_set_display(&other.display);
        kesh_graphics_set_drawing(&other.draw);
        kesh_native_gname_DrawOTag(&frame.ot[RenderContext::kOrderingTableEntries - 1]);
        update_controllers();
        cdrom_process_state();
    }
    kesh_graphics_wait(0);
    kesh_time_wait(0);
    field_reset_input_repeat();

    // The copy depends on the source mode alone, not on which result ended the loop.
    if (source_mode == GNAME_SRC_HISTORY) {
        store_companion_name(active_name);
    }
    return g_overlay_result;
}
