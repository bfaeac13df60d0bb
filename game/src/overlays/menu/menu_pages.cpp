// The ring menu's content pages: the scroll list that moves a list window's cursor over its navigation ring
// and aims the window's scroll, the rings of the lists, the read-only event, item and artifact pages, the
// one- and two-line message pages, the test of whether the item under the content cursor can be acted on,
// and the joining of two encoded texts. A page draws in its window's own coordinates, less the view origin
// of an opening or closing window; the counts and stages it lists come from the saved game, whatever their
// values, and never take more rows than the long ring holds.
#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/hd_text.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/menu/menu_packets.h"

namespace {

using kesh::menu::kColourNormal;

constexpr int32_t kRowPixels = kMenuRowPixels;
constexpr int32_t kWindowBorder = 8;
// The list cursor stands this far into the window, at its left edge with the HD columns.
constexpr int32_t kCursorInset = 4;
// The scroll keeps the selected row this far above the window's bottom.
constexpr int32_t kScrollMargin = 32;
constexpr int32_t kScrollLeftLimit = 4;
constexpr int32_t kScrollLeftBack = -28;
constexpr uint8_t kScrollSteps = 4;

// The events: a 4-bit stage each, eight to a word from word 8 of the saved game's words. An event is listed
// from stage 2, and marked from stage 8: the last stage with its own icon.
constexpr size_t kEventFirstWord = 8;
constexpr size_t kEventWords = 16;
constexpr int32_t kEventsPerWord = 8;
constexpr int32_t kEvents = static_cast<int32_t>(kEventWords) * kEventsPerWord;
constexpr uint32_t kListedStageBits = 0xE;
constexpr uint32_t kMarkedStage = 8;
constexpr uint32_t kLastStage = 15;
constexpr int32_t kEventIcon = 105, kLastStageIcon = 112;

// The item page lists each item id with a count, up to 254; 255 is no item.
constexpr int32_t kItemIds = 256;
constexpr int32_t kNoItem = 255;
constexpr int32_t kShownCountLimit = 99;
// The artifact page lists a land's artifact once obtained, marked once the land is placed.
constexpr int32_t kLands = static_cast<int32_t>(SavedGameLayout::kLands);
constexpr int32_t kPlacedIcon = 44;

// Where the lists put their icons, names and counts.
constexpr int32_t kIconX = 16, kNameX = 32, kItemNameX = 16, kCountX = 192;

// The message pages: their window, their buttons and their lines.
constexpr MenuSlotRect kMessageRect = {16, 96, 288, 32};
constexpr uint32_t kMessageButtons = PAD_BTN_CROSS | PAD_BTN_CIRCLE | PAD_BTN_L3;
constexpr int32_t kMessageCentre = 136;

// The key configuration's scenes and rows.
constexpr int32_t kKeyRowFirst = 17, kKeyRowLast = 24;
// Submenus that act: these for the hero alone, the item rename for anyone.
constexpr int32_t kHeroSubmenuFirst = 1, kHeroSubmenuLast = 10;
constexpr int32_t kRenameSubmenu = 15;
constexpr uint8_t kActingCodes[] = {MENU_ACTION_RENAME,        MENU_ACTION_SOUND_STEREO,    MENU_ACTION_SOUND_MONO,
                                    MENU_ACTION_VIBRATION_ON,  MENU_ACTION_VIBRATION_OFF,   MENU_ACTION_GUEST_PORT_2_ON,
                                    MENU_ACTION_GUEST_PORT_2_OFF};

SavedGameLayout &save() { return kesh_saved_game_record(); }

uint32_t event_stage(int32_t event) {
    const auto word = static_cast<uint32_t>(save().words[kEventFirstWord + static_cast<size_t>(event / kEventsPerWord)]);
    return (word >> (4 * (event % kEventsPerWord))) & 0xF;
}

bool event_listed(int32_t event) { return (event_stage(event) & kListedStageBits) != 0; }

int32_t shown_item_count(int32_t id) {
    return id == kNoItem ? 0 : std::min<int32_t>(save().item_counts[id], kShownCountLimit);
}

bool item_listed(int32_t id) { return shown_item_count(id) != 0; }

bool artifact_listed(int32_t land) { return save().lands[land].flags.artifact_obtained(); }

// The rows of `total` candidates that `listed` keeps, built into the long ring.
int32_t build_rows(int32_t total, bool (*listed)(int32_t)) {
    int32_t rows = 0;
    for (int32_t i = 0; i < total; ++i) {
        rows += listed(i) ? 1 : 0;
    }
    menu_build_nav_ring(g_menu_scroll_nav_entries, kMenuScrollNavEntries, static_cast<uint32_t>(rows));
    return rows;
}

// A row of a list: its candidate, its y in the list, and whether it is the selected one.
struct Row {
    int32_t index;
    int32_t y;
    bool selected;
};

// Where a list draws a label at window position (x, row y).
struct View {
    const MenuSlot &slot;
    int32_t x, y;

    int32_t at_x(int32_t window_x) const { return window_x - x; }
    int32_t at_y(int32_t row_y) const { return row_y - slot.lerp_cur_b - y; }
};

// A read-only list: its candidates, the ones it lists, the table of their names and where the names stand,
// and the table of a selected row's help.
struct ReadOnlyList {
    int32_t candidates;
    bool (*listed)(int32_t);
    int32_t name_table;
    int32_t name_x;
    int32_t help_table;
};

uint8_t *label(uint8_t *prim, OT_TYPE *entry, const uint8_t *text, int32_t x, int32_t y, int32_t alignment) {
    return hd_text_draw(prim, menu_packets_end(), entry, text, kColourNormal, x, y, alignment);
}

// The scroll list, cancel back to the tree (the press taken), then each listed candidate a row: its name and
// what `draw_more` adds drawn while in sight, its help shown while it is selected in the focused list.
template <typename DrawMore>
uint8_t *read_only_list(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, const View &view, int32_t draw_cursor,
                        const ReadOnlyList &list, DrawMore draw_more) {
    prim = scroll_list_draw(prim, entry, slot, g_menu_scroll_nav_entries, kMenuScrollNavEntries, view.x, view.y,
                            draw_cursor);
    if (draw_cursor != 0 && (g_pad_input & PAD_BTN_CIRCLE) != 0) {
        menu_play_se(MENU_SE_BACK, kMenuPan);
        menu_reset_content_view();
        g_pad_input = 0;
    }
    int32_t row = 0;
    for (int32_t i = 0; i < list.candidates; ++i) {
        if (!list.listed(i)) {
            continue;
        }
        const Row r = {i, row * kRowPixels, row == slot->navigation.selected_index};
        if (scroll_list_row_visible(*slot, r.y)) {
            prim = label(prim, entry, menu_text(list.name_table, i), view.at_x(list.name_x), view.at_y(r.y),
                         kFieldTextLeft);
            prim = draw_more(prim, view, r);
        }
        if (draw_cursor != 0 && r.selected) {
            g_menu_help_text = menu_text(list.help_table, i);
        }
        ++row;
    }
    return prim;
}

uint8_t *icon(uint8_t *prim, OT_TYPE *entry, int32_t id, int32_t x, int32_t y) {
    return menu_emit_icon_sprite(prim, entry, id, x, y, 0, 0, 0);
}

// A list's rows, no more than its ring holds, and the ring's entry of a row.
int32_t list_rows(const MenuSlot &slot, size_t capacity) {
    return static_cast<int32_t>(std::min<size_t>(slot.navigation.row_count(), capacity));
}

MenuNavEntry entry_of(const uint32_t *entries, size_t capacity, uint32_t row) {
    return {row < capacity ? entries[row] : 0};
}

uint8_t *message_page(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                      int32_t draw_cursor, std::initializer_list<const uint8_t *> lines) {
    if (draw_cursor != 0 && (g_pad_input & kMessageButtons) != 0) {
        // Closed at once, and the press goes no further: it would act again on the item that opened it.
        slot->active = MENU_SLOT_FREE;
        slot->anim_frame = 0;
        menu_play_se(MENU_SE_MOVE, kMenuPan);
        g_pad_input = 0;
        menu_update_active_slot();
    }
    int32_t y = 0;
    for (const uint8_t *line : lines) {
        if (line != nullptr) {
            prim = label(prim, entry, line, kMessageCentre - view_x, y - view_y, kFieldTextCentred);
        }
        y += kRowPixels;
    }
    return prim;
}

}  // namespace

// ---- The scroll list.

bool scroll_list_row_visible(const ScrollListState &state, int32_t y) {
    const int32_t in_window = y - state.lerp_cur_b;
    return in_window > -kRowPixels && in_window < state.h - kRowPixels;
}

void scroll_list_update_target(ScrollListState *state, const uint32_t *entries, size_t capacity) {
    const int32_t scroll_x = state->lerp_cur_a;
    const int32_t scroll_y = state->lerp_cur_b;
    if (scroll_x > kScrollLeftLimit) {
        state->lerp_target_a = static_cast<uint16_t>(kScrollLeftLimit);
    } else if (kScrollLeftLimit - scroll_x > state->w - kScrollMargin) {
        state->lerp_target_a = static_cast<uint16_t>(kScrollLeftBack - state->w);
    }
    const int32_t y = entry_of(entries, capacity, state->navigation.selected_index).y();
    if (y - scroll_y > state->h - kScrollMargin) {
        state->lerp_target_b = static_cast<uint16_t>(y - state->h + kScrollMargin);
    } else if (y < scroll_y) {
        state->lerp_target_b = static_cast<uint16_t>(y);
    }
    state->lerp_steps = kScrollSteps;
}

uint8_t *scroll_list_draw(uint8_t *prim, OT_TYPE *entry, ScrollListState *state, const uint32_t *entries,
                          size_t capacity, int32_t view_x, int32_t view_y, int32_t draw_cursor) {
    const int32_t rows = list_rows(*state, capacity);
    if (draw_cursor != 0) {
        uint32_t input = static_cast<uint32_t>(g_pad_input);
        // L1 and R1 page up and down: the move repeats a window's height of rows, less one.
        int32_t moves = 1;
        bool page = false;
        if (input & PAD_BTN_R1) {
            input = (input & ~PAD_BTN_R1) | PAD_BTN_DOWN;
            page = true;
        } else if (input & PAD_BTN_L1) {
            input = (input & ~PAD_BTN_L1) | PAD_BTN_UP;
            page = true;
        }
        if (page) {
            moves = (state->h - kRowPixels) >> 4;
        }
        if (input & (PAD_BTN_UP | PAD_BTN_DOWN)) {
            const bool up = (input & PAD_BTN_UP) != 0;
            for (int32_t k = 0; k < moves && rows > 0; ++k) {
                const uint32_t selected = state->navigation.selected_index;
                const MenuNavEntry at = entry_of(entries, capacity, selected < static_cast<uint32_t>(rows) ? selected : 0);
                const uint32_t to = up ? at.previous() : at.next();
                if (to >= static_cast<uint32_t>(rows)) {
                    break;  // a ring that names a row past the list
                }
                state->navigation.selected_index = static_cast<uint16_t>(to);
                scroll_list_update_target(state, entries, capacity);
                // A page stops at either end of the list; from the end it goes round to the other end and stops.
                if (page && (to == 0 || to == static_cast<uint32_t>(rows - 1))) {
                    break;
                }
            }
            menu_play_se(MENU_SE_MOVE, kMenuPan);
        }
        if (g_pad_input & PAD_BTN_LEFT) {
            g_pad_input |= PAD_BTN_CIRCLE;  // Left leaves a list as cancel does
        }
    }
    const int32_t inset = menu_hd_columns() ? 0 : kCursorInset;
    const int32_t x = inset - (state->lerp_cur_a + view_x);
    const int32_t y = entry_of(entries, capacity, state->navigation.selected_index).y() - (state->lerp_cur_b + view_y);
    // An empty list has no row to point at; its place still takes the content cursor when the list is left.
    if (rows > 0) {
        prim = menu_emit_cursor(prim, entry, x, y, draw_cursor);
    }
    g_menu_default_view_pos[0] = static_cast<int16_t>(state->x + kWindowBorder + x);
    g_menu_default_view_pos[1] = static_cast<int16_t>(state->y + kWindowBorder + y);
    return prim;
}

// ---- The rings.

void menu_init_item_nav_entries(int32_t count) {
    menu_build_nav_ring(g_menu_item_nav_entries, kMenuItemNavEntries, static_cast<uint32_t>(std::max(count, 0)));
}

int32_t menu_build_event_nav_entries() { return build_rows(kEvents, event_listed); }

int32_t menu_build_item_nav_entries() {
    save().item_counts[kNoItem] = 0;
    return build_rows(kItemIds, item_listed);
}

int32_t menu_build_artifact_nav_entries() {
    return build_rows(kLands, artifact_listed);
}

// ---- The read-only lists.

uint8_t *menu_event_list_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                  int32_t draw_cursor) {
    const ReadOnlyList list = {kEvents, event_listed, MENU_TEXT_EVENT_NAMES, kNameX, MENU_TEXT_EVENT_HELP};
    return read_only_list(entry, slot, prim, {*slot, view_x, view_y}, draw_cursor, list,
                          [&](uint8_t *at, const View &view, const Row &row) {
                              const uint32_t stage = event_stage(row.index);
                              if (stage < kMarkedStage) {
                                  return at;
                              }
                              return icon(at, entry, stage == kLastStage ? kLastStageIcon : kEventIcon,
                                          view.at_x(kIconX), view.at_y(row.y));
                          });
}

uint8_t *menu_item_list_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                 int32_t draw_cursor) {
    const ReadOnlyList list = {kItemIds, item_listed, MENU_TEXT_ITEM_NAMES, kItemNameX, MENU_TEXT_ITEM_HELP};
    return read_only_list(entry, slot, prim, {*slot, view_x, view_y}, draw_cursor, list,
                          [&](uint8_t *at, const View &view, const Row &row) {
                              return hd_text_number(entry, at, menu_packets_end(), shown_item_count(row.index),
                                                    kColourNormal, view.at_x(kCountX), view.at_y(row.y),
                                                    kFieldTextRight);
                          });
}

uint8_t *menu_artifact_list_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                     int32_t draw_cursor) {
    const ReadOnlyList list = {kLands, artifact_listed, MENU_TEXT_ARTIFACT_NAMES, kNameX, MENU_TEXT_ARTIFACT_HELP};
    return read_only_list(entry, slot, prim, {*slot, view_x, view_y}, draw_cursor, list,
                          [&](uint8_t *at, const View &view, const Row &row) {
                              if (!save().lands[row.index].flags.placed()) {
                                  return at;
                              }
                              return icon(at, entry, kPlacedIcon, view.at_x(kIconX), view.at_y(row.y));
                          });
}

// ---- Messages.

void menu_show_message(int32_t message) {
    g_menu_message_line1 = menu_text(MENU_TEXT_MESSAGES, message);
    for (size_t i = 1; i < kMenuSlots; ++i) {
        g_menu_slots[i].active = MENU_SLOT_FREE;
    }
    g_menu_pending_item_row = kMenuNone;
    // Slot 0 is taken afresh, focused, and open at once.
    g_menu_slots[0].active = MENU_SLOT_FREE;
    MenuSlot &slot = *menu_slot_alloc(MENU_OT_CONTENT_PAGE, kMessageRect);
    slot.active = MENU_SLOT_OPEN;
    slot.anim_frame = MenuSlot::kLastAnimFrame;
    slot.navigation.set_row_count(1);
    slot.content_cb = menu_message_callback;
    g_menu_item_nav_entries[0] = 0;
    g_menu_draw_early_out = 1;
}

uint8_t *menu_message_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                               int32_t draw_cursor) {
    return message_page(entry, slot, prim, view_x, view_y, draw_cursor, {g_menu_message_line1});
}

uint8_t *menu_two_line_message_callback(OT_TYPE *entry, MenuSlot *slot, uint8_t *prim, int32_t view_x, int32_t view_y,
                                        int32_t draw_cursor) {
    return message_page(entry, slot, prim, view_x, view_y, draw_cursor, {g_menu_message_line1, g_menu_message_line2});
}

// ---- Actions.

bool menu_on_key_row() {
    return (g_menu_scene_type == MENU_NODE_BUTTONS_CHARACTER_0 || g_menu_scene_type == MENU_NODE_BUTTONS_CHARACTER_1) &&
           g_menu_hit_item_idx >= kKeyRowFirst && g_menu_hit_item_idx <= kKeyRowLast;
}

uint8_t menu_content_action_code(const MenuContentItem &item) {
    if (g_menu_scene_type < 0 || static_cast<size_t>(g_menu_scene_type) >= kMenuNodes) {
        return MENU_ACTION_NONE;
    }
    const uint8_t index = g_menu_nodes[g_menu_scene_type].self_idx;
    if (index >= kMenuNodes) {
        return MENU_ACTION_NONE;
    }
    const size_t at = size_t{g_menu_content_group_ids[index]} * kMenuActionCodesPerGroup + item.align();
    return at < kMenuContentActionCodeBytes ? g_menu_content_action_codes[at] : static_cast<uint8_t>(MENU_ACTION_NONE);
}

bool menu_item_has_action() {
    if (menu_on_key_row()) {
        return true;
    }
    int32_t count = 0;
    const MenuContentItem *items = menu_scene_items(&count);
    if (items == nullptr || g_menu_hit_item_idx < 0 || g_menu_hit_item_idx >= count) {
        return false;
    }
    const MenuContentItem &item = items[g_menu_hit_item_idx];
    if (item.kind() == MENU_CONTENT_KIND_SUBMENU) {
        g_menu_active_subtype = item.action_type;
        const int32_t subtype = item.action_type;
        return (subtype >= kHeroSubmenuFirst && subtype <= kHeroSubmenuLast && g_menu_char_slot == 0) ||
               subtype == kRenameSubmenu;
    }
    if (item.kind() == MENU_CONTENT_KIND_ACTION) {
        const uint8_t code = menu_content_action_code(item);
        return std::find(std::begin(kActingCodes), std::end(kActingCodes), code) != std::end(kActingCodes);
    }
    return false;
}

// ---- Texts.

void menu_concat_encoded_text(uint8_t *destination, size_t size, const uint8_t *first, const uint8_t *second) {
    if (size == 0) {
        return;
    }
    destination[0] = 0;
    encoded_text_append(destination, size, first);
    encoded_text_append(destination, size, second);
}
