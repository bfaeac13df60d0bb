// The ring menu run for ten frames over tables, a saved game, a script and pad words taken from the input:
// the content lists with their groups and counts, the text block's head, the picture's header and first
// bytes, the scripts, the saved game's records, the party and the selection state. Then ten more frames with
// windows opened, scrolled and animated and a help line, the icon and action tables, the selected and staged
// records, the shown character, the active node and the focused item, the list rings, the message lines and a
// pad word each frame that the tree, the content and the list pages act on, the windows the equipping and
// skill pages open, the slot they work on and the conflict tables, all from the input. Whatever the
// bytes, nothing is read or written outside the menu's objects (the sanitizers say so) and the run ends.
#include <algorithm>
#include <cstring>
#include <memory>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/menu/menu.h"
#include "psrt/gpu.h"
#include "tests/support/card_field_services.h"
#include "tests/support/fuzz_reader.h"
#include "tests/support/menu_image.h"
#include "tests/support/menu_neighbours.h"
#include "tests/support/recording_renderer.h"

namespace {

constexpr int kFrames = 10;
constexpr size_t kPoolItems = 2 * 256;  // a list starts in the first half, so any count stays in the pool

using Reader = kesh::test::FuzzReader;

MenuContentItem s_pool[kPoolItems];

// The windows that no content page opens: the equipment commands, Change/Cancel, the item actions, the skill
// commands, the techniques and the abilities.
constexpr MenuContentCallback kOwnWindows[] = {menu_equipment_action_callback, menu_equipment_compare_callback,
                                               menu_item_action_callback,      menu_skill_action_callback,
                                               menu_special_technique_list_callback, menu_ability_list_callback};

void stop_after_ten(const OT_TYPE *head) {
    DrawOTag(head);
    DrawSync(0);
    if (kesh::test::menu_neighbours().frames >= kFrames) {
        g_menu_load_request = 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static kesh::test::RecordingRenderer renderer;
    static auto buffers = std::make_unique<RenderContext[]>(2);
    kesh::test::reset_menu_neighbours();
    renderer.clear();
    kesh::test::write_menu_image(kesh::test::MenuImage{});
    Reader in{data, size};

    const uint8_t flags = in.byte();
    kesh::test::MenuNeighbours &fakes = kesh::test::menu_neighbours();
    fakes.columns = flags & 1;
    fakes.menu_text_measures = (flags & 4) != 0;
    fakes.menu_text_width = in.u16();
    fakes.on_frame = stop_after_ten;
    g_active_script = static_cast<int8_t>(in.byte());
    g_script_repeat_count = static_cast<int32_t>(in.u32());
    g_menu_active_item_category = static_cast<int8_t>(in.byte());
    g_menu_inventory_index = static_cast<int32_t>(in.u32());
    for (int f = 0; f <= kFrames; ++f) {
        kesh::test::FieldServices::get().feed_pad({in.u16()});
        fakes.inject.push_back(in.u16());
    }

    // The content table: none, the closing marker or a list in the pool.
    for (size_t i = 0; i < kMenuNodes; ++i) {
        const uint8_t pick = in.byte();
        g_menu_content_table[i] = pick == 0 ? nullptr : pick == 1 ? kMenuContentClosesMenu : &s_pool[pick];
    }
    in.fill(g_menu_content_group_ids, sizeof g_menu_content_group_ids);
    in.fill(g_menu_content_item_counts, sizeof g_menu_content_item_counts);
    g_menu_default_content_count_minus_one = in.byte();
    in.fill(s_pool, sizeof s_pool);
    in.fill(g_menu_state_data, 512);
    in.fill(g_menu_tim, 600);
    in.fill(g_script_table, sizeof g_script_table);
    for (FieldPlayerRecord &r : g_field_player_records) {
        r.head.flags = in.byte();
        r.character_kind = in.byte();
    }
    SavedGameLayout &save = kesh_saved_game_record();
    std::memset(static_cast<void *>(&save), 0, sizeof save);
    in.fill(&save, sizeof save);

    menu_run(buffers.get());

    // Windows of any page, scroll and animation, and a help text of the block, for ten frames more.
    menu_init();
    for (int w = 0; w < 5; ++w) {
        menu_open_content_page(in.byte() % 10);
    }
    for (MenuSlot &slot : g_menu_slots) {
        slot.active = in.byte() % 4;
        slot.anim_frame = in.byte() % 7;
        slot.lerp_target_b = in.u16();
        slot.lerp_steps = in.byte();
        slot.navigation.rows_and_entry = in.u16();
        slot.navigation.selected_index = in.u16();
        slot.has_title = in.byte() & 1;
        // Or one of the windows the pages open themselves.
        if (const uint8_t window = in.byte(); window < std::size(kOwnWindows)) {
            slot.content_cb = kOwnWindows[window];
        }
    }
    // The equipping pages: the slot worked on, the conflicts, the mark and the conflict tables.
    g_menu_active_subtype = static_cast<int8_t>(in.byte());
    g_menu_equipment_conflicts = in.byte();
    g_menu_pending_item_row = in.byte();
    g_menu_compare_window_active = in.byte() & 1;
    in.fill(g_field_weapon_type_conflicts, sizeof g_field_weapon_type_conflicts);
    in.fill(g_field_armor_type_conflicts, sizeof g_field_armor_type_conflicts);
    g_menu_cursor_mode = in.byte() % 3;
    g_menu_content_height = static_cast<int16_t>(in.u16());
    g_menu_layout_end = static_cast<int16_t>(in.u16());
    g_menu_scene_type = static_cast<int8_t>(in.byte());
    const int32_t help_table = in.byte();
    const int32_t help_index = in.u16();
    // The tree, the cursors and the scene over records of the saved game and tables of the input.
    in.fill(g_menu_icon_clut_codes, sizeof g_menu_icon_clut_codes);
    in.fill(g_menu_cursor_icon_ids, sizeof g_menu_cursor_icon_ids);
    in.fill(g_menu_content_action_codes, kMenuContentGroups * kMenuActionCodesPerGroup);
    in.fill(g_menu_action_icon_ids, sizeof g_menu_action_icon_ids);
    in.fill(g_menu_element_icon_ids, sizeof g_menu_element_icon_ids);
    in.fill(g_menu_button_icon_ids, sizeof g_menu_button_icon_ids);
    in.fill(g_field_bare_hands_item, sizeof g_field_bare_hands_item);
    in.fill(g_field_stat_modifier_values, sizeof g_field_stat_modifier_values);
    const auto record = [&]() -> FieldItemRecord * {
        const uint8_t pick = in.byte();
        return pick < SavedGameLayout::kItems ? &save.items[pick] : nullptr;
    };
    g_menu_item_ptr = record();
    g_menu_weapon_item = record();
    g_menu_armor_item = record();
    g_menu_instrument_item = record();
    g_menu_active_equipped_item = record();
    for (size_t k = 0; k < 4; ++k) {
        g_item_slot_flags[k] = in.byte() & 1;
        g_item_slot_data[k] = record();
    }
    g_menu_char_slot = static_cast<int8_t>(in.byte());
    g_menu_active_node = static_cast<int8_t>(in.byte());
    menu_set_active_node();
    g_menu_hit_item_idx = static_cast<int16_t>(in.u16());
    g_menu_help_skill_selection = in.byte();
    g_menu_prev_node = in.byte();
    in.fill(g_menu_button_swap_marker, sizeof g_menu_button_swap_marker);
    g_menu_suppress_cursor = in.byte() % 8;
    g_menu_content_ready = in.byte() & 1;
    g_menu_frame = static_cast<int8_t>(in.byte());
    g_frame_counter = static_cast<int32_t>(in.u32());
    g_menu_page_count = static_cast<int32_t>(in.u32());
    g_script_repeat_last = static_cast<int32_t>(in.u32());
    // Rings whose rows name rows past their lists, and message lines of any text of the block.
    in.fill(g_menu_scroll_nav_entries, 64);
    in.fill(g_menu_item_nav_entries, sizeof g_menu_item_nav_entries);
    const int32_t line_table = in.byte();
    g_menu_message_line1 = menu_text(line_table, in.u16());
    g_menu_message_line2 = menu_text(line_table, in.u16());
    g_menu_scroll_pos = static_cast<int16_t>(in.u16());
    g_menu_prev_node = in.byte();
    g_menu_page_count = static_cast<int8_t>(in.byte());
    for (int f = 0; f < kFrames; ++f) {
        g_pad_input = in.u16();
        RenderContext &frame = buffers[f & 1];
        ClearOTagR(frame.ot, RenderContext::kOrderingTableEntries);
        frame.prim_cursor = frame.packets_begin();
        menu_build_grid(&frame);
        menu_update_slots(&frame);
        frame.prim_cursor = menu_draw_help(frame.prim_cursor, &frame.ot[MENU_OT_SCENE], menu_text(help_table, help_index));
        DrawOTag(&frame.ot[RenderContext::kOrderingTableEntries - 1]);
        DrawSync(0);
    }
    return 0;
}
