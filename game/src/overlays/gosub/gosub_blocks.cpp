// The rules of three workshop screens: the logic-block list's exchanges, its sort and discard dialogs and
// the sort; the block components' live preview and the making of a new block; the golem parts' one weapon
// and three pieces of armor. Every change goes at once to the saved game.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/gosub/gosub_state.h"

// Turns row picks and dialog answers on the workshop lists into changes to the saved logic blocks
// and items. The select functions read the picked rows and then swap, publish or wait for more
// picks, while the dialog handlers take an answer, where 0 accepts, plus the choice on the dialog.
// The block preview stores the recipe found for the current pair in these words, and both the
// component selection and the making of the block read them afterwards, so the preview has to run
// first. List rows refer to saved records through their index, so reordering or deleting has to
// keep rows and records in step.
int32_t g_gosub_block_id;
int32_t g_gosub_block_level;
int32_t g_gosub_block_shape;
// Direction of the next sort: 0 for descending, 1 for ascending. It flips after each accepted
// sort, so sorting twice by the same key reverses the list.
int32_t g_gosub_sort_ascending;

namespace {

constexpr int32_t kSortKeys = 3;  // GOSUB_SORT_BY_TYPE, _POWER, _SHAPE
// Direction bit of a sort mode, kept clear of the key in the low four bits: mode 0x81 is ascending
// by key 1.
constexpr int32_t kSortAscending = 0x80;
constexpr int32_t kSortKeyMask = 0xF;
constexpr int32_t kScrollFrames = 4;
constexpr uint32_t kFreeLogicType = 3;

struct Rect {
    int16_t x, y, width, height;
};
// The dialog heights fit 16 per line plus 4: 36 for two choices, 52 for the three sort keys.
constexpr Rect kActionPlace = {128, 112, 128, 36};
constexpr Rect kSortPlace = {128, 112, 128, 52};
constexpr Rect kMessagePlace = {32, 112, 256, 20};
constexpr Rect kConfirmationPlace = {32, 112, 256, 36};

// The sort's copies of the saved blocks and the rows.
struct GosubSortWorkspace {
    // Holds row numbers in bytes, so a sort can cover at most 256 rows.
    uint8_t row_order[256];
    LogicBlock blocks[kGolemMostLogicBlocks];
    GosubListRow rows[kGolemMostLogicBlocks];
};
GosubSortWorkspace s_sort;

SavedGameLayout &saved() { return kesh_saved_game_record(); }

GosubElement &dialog() { return g_gosub_elements[0]; }

// All dialogs here share one element, so placing one replaces the last. The choice goes back to 0,
// so a handler must read it before it opens another dialog.
void place_dialog(const Rect &r, GosubDrawHandler draw) {
    gosub_place_element(dialog(), r.x, r.y, r.width, r.height, draw);
    g_gosub_dialog_choice = 0;
}

int32_t picks() { return std::min<int32_t>(g_gosub_selection_count, kGosubMostPicks); }

bool valid_row(int32_t row) { return row >= 0 && row < g_gosub_row_count; }

// The saved count is capped so that a larger value can't lead past the end of the block array.
int32_t block_count() { return std::min<int32_t>(saved().logic_block_count, kGolemMostLogicBlocks); }

bool valid_block(int32_t index) { return index >= 0 && index < block_count(); }

// Keys compare as signed bytes, so a stored 255 counts as -1 and sorts below 0.
int32_t sort_key(const GosubListRow &row, int32_t key) {
    switch (key) {
    case 0:
        return static_cast<int8_t>(row.detail_group);
    case 1:
        return static_cast<int8_t>(row.detail_id);
    default:
        return static_cast<int8_t>(row.detail_variant);
    }
}

// Falls back to the first pick alone; with nothing picked the count stays 0.
void keep_one_pick() { g_gosub_selection_count = static_cast<uint8_t>(std::min(picks(), 1)); }

// Replaces the results with the two picked components. A row that is out of range gives -1, which
// the make-block handler skips when it empties item slots.
void set_component_results() {
    g_gosub_result_count = 0;
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t row = g_gosub_selected_rows[i];
        gosub_record_result(valid_row(row) ? g_gosub_rows[row].index : -1, row);
    }
}

// The components screen again after a block was made: its list, cursor and scroll from the top.
void reopen_components() {
    gosub_build_equipment_list(3);
    g_gosub_cursor_row = 0;
    g_gosub_scroll_y = 0;
    g_gosub_scroll_target_y = 0;
    g_gosub_scroll_frames_remaining = 0;
    g_gosub_block_id = 0;
    g_gosub_block_level = 0;
    g_gosub_block_shape = 0;
    g_gosub_visible_row_count = 6;
    g_gosub_row_height = 16;
    g_gosub_window_width = 232;
    g_gosub_window_height = 100;
    g_gosub_required_selection_count = 2;
    g_gosub_selection_count = 0;
    gosub_close_dialog();
    // Moves the sequence back to its first components screen, so that the next pair goes through
    // the same steps again. If the sequence has no such screen, its position stays as it is.
    for (int32_t i = 0; i < kGosubSequenceBytes; ++i) {
        if (g_gosub_screen_sequence[i] == GOSUB_SCREEN_BLOCK_COMPONENTS) {
            g_gosub_screen_sequence_index = static_cast<uint8_t>(i);
            break;
        }
    }
}

}  // namespace

void gosub_copy_logic_block(LogicBlock *destination, const LogicBlock *source) { *destination = *source; }

void gosub_copy_list_row(GosubListRow *destination, const GosubListRow *source) { *destination = *source; }

int32_t gosub_select_logic_block() {
    if (picks() < 2) {
        return 0;
    }
    const int32_t a = g_gosub_selected_rows[0];
    const int32_t b = g_gosub_selected_rows[1];
    // Picking the same row twice asks for the actions on that block rather than an exchange, and
    // counts as one pick.
    if (a == b) {
        g_gosub_selection_count = 1;
        gosub_open_block_action_dialog();
        return 0;
    }
    if (valid_row(a) && valid_row(b)) {
        GosubListRow &ra = g_gosub_rows[a];
        GosubListRow &rb = g_gosub_rows[b];
        if (valid_block(ra.index) && valid_block(rb.index)) {
            LogicBlock held{};
            gosub_copy_logic_block(&held, &saved().logic_blocks[ra.index]);
            gosub_copy_logic_block(&saved().logic_blocks[ra.index], &saved().logic_blocks[rb.index]);
            gosub_copy_logic_block(&saved().logic_blocks[rb.index], &held);
        }
        // The rows change places but each keeps its index, which names its position in the saved list.
        const int16_t index_a = ra.index;
        const int16_t index_b = rb.index;
        GosubListRow held_row{};
        gosub_copy_list_row(&held_row, &ra);
        gosub_copy_list_row(&ra, &rb);
        gosub_copy_list_row(&rb, &held_row);
        ra.index = index_a;
        rb.index = index_b;
    }
    g_gosub_selection_count = 0;
    return 0;
}

void gosub_open_block_action_dialog() {
    place_dialog(kActionPlace, gosub_draw_block_action_dialog);
    g_gosub_dialog_handler = gosub_handle_block_action_dialog;
    field_reset_input_repeat();
}

int32_t gosub_handle_block_action_dialog(int32_t answer) {
    if (answer != 0) {
        g_gosub_selection_count = 0;
        gosub_close_dialog();
        return 0;
    }
    // Even choices lead to sorting, odd ones to discarding.
    if (g_gosub_dialog_choice % 2 == 0) {
        gosub_open_sort_dialog();
        return 0;
    }
    const int32_t row = g_gosub_cursor_row;
    if (valid_row(row) && (g_gosub_rows[row].flags & kGosubRowInUse) != 0) {
        g_gosub_dialog_text = gosub_message(GOSUB_MSG_IN_USE_CANNOT_DISCARD);
        place_dialog(kMessagePlace, gosub_draw_message_dialog);
        g_gosub_dialog_accepting_input = 1;
        field_reset_input_repeat();
        g_gosub_result_count = 0;
        g_gosub_selection_count = 0;
        g_gosub_suppress_dialog_sound = 1;
        return 0;
    }
    place_dialog(kConfirmationPlace, gosub_draw_confirmation_prompt);
    g_gosub_dialog_handler = gosub_handle_discard_dialog;
    return 0;
}

void gosub_open_sort_dialog() {
    place_dialog(kSortPlace, gosub_draw_sort_dialog);
    g_gosub_dialog_handler = gosub_handle_sort_dialog;
    field_reset_input_repeat();
}

int32_t gosub_handle_sort_dialog(int32_t answer) {
    if (answer != 0) {
        keep_one_pick();
    } else {
        // The choice wraps over the three keys: with ascending set and choice 4, the mode is 0x80
        // + 1, ascending by key 1.
        gosub_sort_logic_blocks(g_gosub_sort_ascending * kSortAscending + g_gosub_dialog_choice % kSortKeys);
        g_gosub_sort_ascending = g_gosub_sort_ascending == 0 ? 1 : 0;
        g_gosub_selection_count = 0;
    }
    gosub_close_dialog();
    return 0;
}

// Returns 1 when row a belongs after row b in the wanted order. Equal keys, an unknown key or a
// bad row give 0, which ends the insertion scan at that place.
int32_t gosub_compare_logic_blocks(int32_t mode, int32_t a, int32_t b) {
    const int32_t key = mode & kSortKeyMask;
    if (key >= kSortKeys || !valid_row(a) || !valid_row(b)) {
        return 0;
    }
    const int32_t ka = sort_key(g_gosub_rows[a], key);
    const int32_t kb = sort_key(g_gosub_rows[b], key);
    if ((mode & kSortAscending) != 0) {
        return ka > kb ? 1 : 0;
    }
    return kb > ka ? 1 : 0;
}

// Insertion sort on row numbers, after which blocks and rows are moved together. A row stops at
// the first equal key, so ties come out reversed: keys 5, 3, 5 ascending give the row order 1, 2,
// 0.
void gosub_sort_logic_blocks(int32_t mode) {
    const int32_t n = std::min<int32_t>({g_gosub_row_count, block_count(), kGolemMostLogicBlocks});
    int32_t placed = 0;
    for (int32_t r = 0; r < n; ++r) {
        int32_t at = 0;
        while (at < placed && gosub_compare_logic_blocks(mode, r, s_sort.row_order[at]) != 0) {
            ++at;
        }
        std::memmove(s_sort.row_order + at + 1, s_sort.row_order + at, static_cast<size_t>(placed - at));
        s_sort.row_order[at] = static_cast<uint8_t>(r);
        ++placed;
    }
    // Works from copies because the loop below overwrites places whose old contents are still
    // needed for later rows.
    std::copy_n(saved().logic_blocks, kGolemMostLogicBlocks, s_sort.blocks);
    std::copy_n(g_gosub_rows, kGolemMostLogicBlocks, s_sort.rows);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t from = s_sort.row_order[i];
        const int32_t block = std::clamp<int32_t>(s_sort.rows[from].index, 0, kGolemMostLogicBlocks - 1);
        gosub_copy_logic_block(&saved().logic_blocks[i], &s_sort.blocks[block]);
        gosub_copy_list_row(&g_gosub_rows[i], &s_sort.rows[from]);
    }
    // The moved rows still carry the indexes of their old places, so the list is built anew from
    // the sorted blocks.
    gosub_build_logic_block_list();
}

void gosub_delete_logic_block(int32_t index) {
    const int32_t n = block_count();
    if (index < 0 || index >= n) {
        return;
    }
    LogicBlock *blocks = saved().logic_blocks;
    // Closes the gap and clears the freed last place: with 5 blocks and index 1, blocks 2 to 4
    // move to 1 to 3 and place 4 is emptied. The forward copy suits the overlap because the target
    // starts before the source.
    std::copy(blocks + index + 1, blocks + n, blocks + index);
    blocks[n - 1] = {};
    saved().logic_block_count = static_cast<uint8_t>(n - 1);
}

void gosub_delete_list_row(int32_t row) {
    if (!valid_row(row)) {
        return;
    }
    std::copy(g_gosub_rows + row + 1, g_gosub_rows + g_gosub_row_count, g_gosub_rows + row);
    --g_gosub_row_count;
    for (int32_t i = 0; i < g_gosub_row_count; ++i) {
        if (g_gosub_rows[i].index > row) {
            --g_gosub_rows[i].index;
        }
    }
}

int32_t gosub_handle_discard_dialog(int32_t answer) {
    gosub_close_dialog();
    // The choice is read after the dialog was closed, so gosub_close_dialog must leave it
    // unchanged.
    if (answer != 0 || g_gosub_dialog_choice % 2 != 0) {
        keep_one_pick();
        return 0;
    }
    const int32_t row = g_gosub_cursor_row;
    if (valid_row(row)) {
        // The block goes first, since deleting the row overwrites the index that names it.
        gosub_delete_logic_block(g_gosub_rows[row].index);
        gosub_delete_list_row(row);
    }
    g_gosub_selection_count = 0;
    // An emptied list has no row for the cursor, so this returns 1 before the clamping below could
    // set it to -1.
    if (g_gosub_row_count <= 0) {
        return 1;
    }
    g_gosub_cursor_row = std::min(g_gosub_cursor_row, g_gosub_row_count - 1);
    // Furthest useful scroll: 10 rows of 16 in a window of 100 give 160 - 100 + 4 = 64. A short
    // list gives a negative value, which becomes 0.
    const int32_t bottom = g_gosub_row_count * g_gosub_row_height - g_gosub_window_height + 4;
    g_gosub_scroll_target_y = std::max(0, std::min(g_gosub_scroll_y, bottom));
    g_gosub_scroll_frames_remaining = kScrollFrames;
    return 0;
}

uint8_t *gosub_draw_block_preview(OT_TYPE *entry, uint8_t *cursor, int32_t x_offset, int32_t y_offset) {
    // Cleared on every call, so a pair without a recipe, or no full pair, leaves 0, which
    // gosub_select_block_component takes as nothing to make.
    g_gosub_block_id = 0;
    // The pair is the pick and the row under the cursor; once both are picked, the two picks, so that the
    // confirmation shows, and the yes makes, the block they were accepted for.
    const int32_t first = g_gosub_selected_rows[0];
    const int32_t second = picks() == 2 ? g_gosub_selected_rows[1] : g_gosub_cursor_row;
    if ((picks() == 1 || picks() == 2) && first != second && valid_row(first) && valid_row(second)) {
        const int32_t records[2] = {g_gosub_rows[first].index, g_gosub_rows[second].index};
        g_gosub_block_id = golem_find_logic_block_recipe(records, &g_gosub_block_level, &g_gosub_block_shape);
    }
    if (g_gosub_block_id == 0) {
        return cursor;
    }
    cursor = gosub_draw_composite_icon(cursor, entry, 12 - x_offset, -y_offset, g_gosub_block_id, g_gosub_block_shape);
    uint8_t name[kGosubTextBufferBytes];
    gosub_compose_block_name(name, sizeof name, g_gosub_block_id, g_gosub_block_level);
    return gosub_draw_text(cursor, entry, name, kGosubColourNormal, 76 - x_offset, 10 - y_offset, kFieldTextLeft);
}

int32_t gosub_select_block_component() {
    if (picks() != 2) {
        return 0;
    }
    if (g_gosub_block_id == 0) {
        // No recipe fits the pair, so the second pick is dropped and the first stays for another
        // try.
        g_gosub_selection_count = 1;
        return 0;
    }
    set_component_results();
    return 1;
}

int32_t gosub_publish_block_components() {
    if (picks() != 2) {
        return 0;
    }
    set_component_results();
    return 1;
}

int32_t gosub_handle_make_block_dialog(int32_t answer) {
    if (answer != 0 || g_gosub_dialog_choice % 2 != 0) {
        keep_one_pick();
        // Refusing steps back one screen in the sequence, with the first component still picked.
        if (g_gosub_screen_sequence_index > 0) {
            --g_gosub_screen_sequence_index;
        }
        gosub_close_dialog();
        return 0;
    }
    SavedGameLayout &s = saved();
    // With no room left, this whole part is skipped: no block is made and the components stay in
    // the inventory.
    if (s.logic_block_count < kGolemMostLogicBlocks) {
        LogicBlock block{};
        block.set_logic_type(kFreeLogicType);
        block.set_id(static_cast<uint32_t>(g_gosub_block_id));
        block.set_level(static_cast<uint32_t>(g_gosub_block_level));
        block.set_shape(static_cast<uint32_t>(g_gosub_block_shape));
        s.logic_blocks[s.logic_block_count] = block;
        ++s.logic_block_count;
        const int32_t results = std::clamp(g_gosub_result_count, 0, 2);
        for (int32_t i = 0; i < results; ++i) {
            const int32_t slot = g_gosub_result_values[i];
            if (slot >= 0 && slot < static_cast<int32_t>(SavedGameLayout::kItems)) {
                // An empty name marks the slot as free. Both slots are emptied before the
                // compaction, because their numbers refer to the inventory as it was when they
                // were picked.
                s.items[slot].name[0] = 0;
            }
        }
        field_compact_inventory();
        // Tested again after the count went up: if the new block took the last place, control
        // falls through to the message that the list is full.
        if (s.logic_block_count < kGolemMostLogicBlocks) {
            reopen_components();
            // With no components left to list, the run ends here instead of showing an empty
            // screen.
            if (g_gosub_row_count > 0) {
                return 0;
            }
            g_field_gosub_state = 0;
            gosub_end_run();
            return 1;
        }
    }
    gosub_close_elements();
    g_field_gosub_state = 0;
    gosub_open_message_dialog(gosub_message(GOSUB_MSG_LOGIC_BLOCKS_FULL));
    return 0;
}

int32_t gosub_select_golem_part() {
    const int32_t n = std::min(g_gosub_row_count, kGosubRows);
    // Colours are worked out afresh on each call, so rows dimmed earlier become normal again once
    // a pick is taken back.
    for (int32_t i = 0; i < n; ++i) {
        g_gosub_rows[i].text_color = kGosubColourNormal;
    }
    if (picks() == 0) {
        return 0;
    }
    int32_t weapons = 0;
    int32_t armor = 0;
    for (int32_t i = 0; i < picks(); ++i) {
        const int32_t row = g_gosub_selected_rows[i];
        if (valid_row(row)) {
            (g_gosub_rows[row].equipment_kind == 0 ? weapons : armor) += 1;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        GosubListRow &row = g_gosub_rows[i];
        const bool weapon = row.equipment_kind == 0;
        // Dims the unpicked rows of a group that is complete. With one weapon and two pieces of
        // armor picked, the other weapons dim while armor stays normal; a third piece completes
        // the set and publishes it.
        if (gosub_is_row_unselected(i) != 0 && ((weapon && weapons >= 1) || (!weapon && armor == 3))) {
            row.text_color = kGosubColourDim;
        }
    }
    if (armor == 3 && weapons >= 1) {
        return gosub_publish_selection();
    }
    return 0;
}

int32_t gosub_publish_golem_parts() { return gosub_publish_selection(); }
