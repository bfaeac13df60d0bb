// The item drop menu: the stackable items the party carries in a window list, and the chosen one put on the
// ground behind the leader as an item actor that the leader can pick up again.
#include "game/src/overlays/field/ui/item_drop.h"

#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "psrt/gpu.h"

#include <algorithm>
#include <array>
#include <span>

// The listed items as (kind, count) pairs, and the field image's item names: u16 offsets from the table's
// first byte, then the encoded names.
extern uint8_t g_field_item_list[128];
extern uint8_t g_field_item_names[2480];

namespace {

// Kinds 96 to 143 are 48 at most, so a full list takes 96 of the 128 bytes in g_field_item_list.
// item_pickup.cpp has its own copy of the first kind, and the two must agree.
constexpr int32_t kFirstKind = 96;
constexpr int32_t kLastKind = 143;
constexpr int32_t kMostListed = 64;
constexpr int32_t kPanCentre = 128;
constexpr int32_t kEmptySound = 120;
constexpr int32_t kOpenSound = 185;
constexpr int32_t kChooseSound = 126;
constexpr int32_t kCancelSound = 127;
constexpr int32_t kMoveSound = 125;

constexpr int32_t kWindowX = 44, kWindowY = 32, kWindowWidth = 232, kWindowHeight = 160;
constexpr int32_t kRowHeight = 16;
constexpr int32_t kScrollTicks = 4;
constexpr int32_t kCountX = 202;
constexpr int32_t kTextStyle = 4;

constexpr uint32_t kConfirmButtons = PAD_BTN_CROSS | PAD_BTN_L3;
constexpr uint32_t kCancelButtons = PAD_BTN_CIRCLE;
constexpr uint32_t kMoveButtons = PAD_BTN_UP | PAD_BTN_RIGHT | PAD_BTN_DOWN | PAD_BTN_LEFT | PAD_BTN_L1 | PAD_BTN_R1;
constexpr uint32_t kNextRowButtons = PAD_BTN_RIGHT | PAD_BTN_DOWN;
constexpr uint32_t kPreviousRowButtons = PAD_BTN_UP | PAD_BTN_LEFT;
// Ten rows of 16 pixels are the window's full height of 160, so L1 and R1 move by one windowful.
constexpr int32_t kPageSteps = 10;

// The cursor bar: half background plus half foreground under the texts.
constexpr uint8_t kBarRed = 240, kBarGreen = 128, kBarBlue = 240;
constexpr int16_t kBarHeight = 14;
constexpr uint32_t kBarDrawMode = 0xE1000005;

// The dropped item's actor.
constexpr int32_t kFirstItemSlot = 3;
constexpr int32_t kLastItemSlot = 12;
constexpr int32_t kItemResourceEntry = 4;
constexpr int32_t kItemKeyBase = 20;
constexpr uint8_t kItemRemovalDelay = 2;
constexpr uint16_t kItemAnimationState = 254;
constexpr int16_t kScriptBusy = 1;
constexpr int32_t kItemAnimation = 175;
constexpr int32_t kDirectionSector = 32;

SavedGameLayout &saved() { return *g_field_game_state; }

// Row 3 has its kind at byte 6 and its count at byte 7. Neither accessor checks the row, so
// callers keep it below listed().
uint8_t &listed_kind(int32_t row) { return g_field_item_list[2 * row]; }
uint8_t &listed_count(int32_t row) { return g_field_item_list[2 * row + 1]; }

// Clamps the stored count so that loops over the rows stay inside the 64 pairs.
int32_t listed() { return std::clamp(g_field_item_list_count, 0, kMostListed); }

// Restarting the input repeat keeps the button that closed the menu, if still down, from giving
// another event at once.
void close_menu() {
    field_reset_input_repeat();
    field_reset_menu_elements();
    g_field_item_drop_menu_open = 0;
}

// Searches from slot 12 down to 3 and returns -1 when all ten are taken. A slot counts as free
// only while its presence is kAbsent, the value field_pick_up_item_actor sets again.
int32_t free_item_slot() {
    for (int32_t slot = kLastItemSlot; slot >= kFirstItemSlot; --slot) {
        if (g_field_actors[slot].presence == FieldActor::kAbsent) {
            return slot;
        }
    }
    return -1;
}

void place_item(int32_t kind) {
    const int32_t slot = free_item_slot();
    if (slot < 0) {
        return;
    }
    // The record is initialized before any field is set, so that this call cannot overwrite the
    // values below.
    field_initialize_actor_record(slot, kItemResourceEntry);
    FieldActor &item = g_field_actors[slot];
    const FieldActor &leader = g_field_actors[0];
    item.x = leader.x;
    item.y = leader.y;
    item.z = leader.z;
    // Each 32 units of direction share one offset, so a direction of 100 uses entry 3. Negating dx
    // and dz turns the step ahead into one behind the leader, and the zero asks for no change in
    // y.
    const FieldDirectionOffset &offset = g_field_direction_offsets[leader.direction / kDirectionSector];
    const Vec3i behind{-offset.dx, 0, -offset.dz};
    field_move_actor_position(&item, &behind);
    item.presence = FieldActor::kHidden;
    item.animation_frame = 0;
    item.script_index = 0;
    item.animation_active = 1;
    item.command = FIELD_ACTOR_COMMAND_HOLD;
    item.removal_delay = kItemRemovalDelay;
    item.animation_state = kItemAnimationState;
    item.control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    item.script_busy = kScriptBusy;
    // The index bits are how the item's kind survives on the ground: kind 100 is stored as 4, and
    // field_pick_up_item_actor adds 96 to get 100 back. The mirrored bit is taken from the
    // leader's own animation.
    item.animation = static_cast<uint8_t>(((kind - kFirstKind) & FieldActor::kAnimationIndexMask) |
                                          (leader.animation & FieldActor::kMirroredBit));
    FieldObjectState &state = g_field_object_states[slot];
    // Slots 3 to 12 give the keys 23 to 32, one for each item actor. The item record is spawned
    // under this key, and the pickup passes the same key with 255 in place of the kind.
    state.key = slot + kItemKeyBase;
    state.interaction_kind = 1;
    state.enabled_events = 0;
    field_restart_actor_animation(&item);
    field_spawn_item_record(state.key, kind);
    // The item is already placed by now; without a free animation slot, or if the animation does
    // not start, only this animation is left out.
    const int32_t animation_slot = field_find_free_actor_slot(slot, 0);
    if (animation_slot >= 0 && field_start_builtin_animation(slot, animation_slot, kItemAnimation) != 0) {
        field_start_actor_animation(animation_slot, 0, nullptr);
    }
}

// The menu closes first, but the row can still be read afterwards because the list and its cursor
// are globals apart from the menu element.
void choose() {
    close_menu();
    field_play_sound(kChooseSound, kPanCentre);
    if (listed() == 0) {
        return;
    }
    // The empty list has returned above, so the upper bound is at least 0, as std::clamp needs.
    const int32_t kind = listed_kind(std::clamp(g_field_item_list_cursor, 0, listed() - 1));
    uint8_t &count = saved().item_counts[kind];
    // The count is an unsigned byte, and taking one from 0 would wrap it to 255.
    if (count > 0) {
        --count;
    }
    place_item(kind);
}

void move_cursor(FieldMenuElement *element, uint32_t event) {
    field_play_sound(kMoveSound, kPanCentre);
    int32_t steps = 1;
    // R1 is tested first and wins over L1, and either replaces the whole event, so directions held
    // with it are dropped.
    if ((event & PAD_BTN_R1) != 0) {
        event = PAD_BTN_DOWN;
        steps = kPageSteps;
    } else if ((event & PAD_BTN_L1) != 0) {
        event = PAD_BTN_UP;
        steps = kPageSteps;
    }
    g_field_buffered_input = static_cast<int32_t>(event);
    const int32_t last = listed() - 1;
    if (last < 0) {
        return;
    }
    int32_t &cursor = g_field_item_list_cursor;
    // Single steps wrap round the ends, but a page stops at the first end it reaches. With 25
    // items, R1 from row 18 stops at 24; the next R1 wraps to 0 and stops there, since the test
    // follows the step.
    for (int32_t step = 0; step < steps; ++step) {
        if ((event & kNextRowButtons) != 0) {
            cursor = cursor >= last ? 0 : cursor + 1;
        }
        if ((event & kPreviousRowButtons) != 0) {
            cursor = cursor <= 0 ? last : cursor - 1;
        }
        if (steps > 1 && (cursor == 0 || cursor == last)) {
            break;
        }
    }
    // Scrolls just far enough to show the whole row. In the 160-pixel window shown is 144, so row
    // 12 at 192 with a target of 0 moves the target to 48, which makes it the bottom row; a row
    // above the target becomes the top one.
    const int32_t top = kRowHeight * cursor;
    const int32_t shown = element->height() - kRowHeight;
    if (top < element->scroll_target) {
        element->scroll_target = static_cast<int16_t>(top);
        element->scroll_ticks = kScrollTicks;
    } else if (top - element->scroll_target > shown) {
        element->scroll_target = static_cast<int16_t>(top - shown);
        element->scroll_ticks = kScrollTicks;
    }
}

// Handles the frame's input; false when the menu closed.
bool handle_input(FieldMenuElement *element) {
    // Input waits until the window is fully open and no scroll is running. The result is still
    // true, so the list is drawn meanwhile.
    if (element->state() != FIELD_MENU_ELEMENT_OPEN || element->scroll_ticks != 0) {
        return true;
    }
    const auto event = static_cast<uint32_t>(g_field_buffered_input);
    if ((event & kConfirmButtons) != 0) {
        choose();
        return false;
    }
    if ((event & kCancelButtons) != 0) {
        close_menu();
        field_play_sound(kCancelSound, kPanCentre);
        return false;
    }
    if ((event & kMoveButtons) != 0) {
        move_cursor(element, event);
    }
    return true;
}

uint8_t *draw_bar(uint8_t *cursor, OT_TYPE *ot, int32_t y) {
    // The bar and its draw mode are written together or not at all: a nonzero room too small for
    // both leaves the cursor where it was.
    const size_t room = field_primitive_room(cursor);
    if (room != 0 && room < sizeof(TILE) + sizeof(DR_TPAGE)) {
        return cursor;
    }
    auto *bar = reinterpret_cast<TILE *>(cursor);
    *bar = TILE{};
    SetTile(bar);
    SetSemiTrans(bar, 1);
    bar->r0 = kBarRed;
    bar->g0 = kBarGreen;
    bar->b0 = kBarBlue;
    bar->x0 = 0;
    bar->y0 = static_cast<int16_t>(y);
    bar->w = static_cast<int16_t>(kWindowWidth);
    bar->h = kBarHeight;
    AddPrim(ot, bar);
    auto *mode = reinterpret_cast<DR_TPAGE *>(bar + 1);
    mode->len = 1;
    mode->code[0] = kBarDrawMode;
    // AddPrim links at the head of the entry, so what is added last is drawn first. The mode
    // therefore takes effect before the bar, and the bar, added after the rows, lies under their
    // text.
    AddPrim(ot, mode);
    return reinterpret_cast<uint8_t *>(mode + 1);
}

}  // namespace

void field_open_item_drop_menu() {
    field_reset_menu_elements();
    int32_t count = 0;
    for (int32_t kind = kFirstKind; kind <= kLastKind; ++kind) {
        const uint8_t held = saved().item_counts[kind];
        if (held != 0) {
            listed_kind(count) = static_cast<uint8_t>(kind);
            listed_count(count) = held;
            ++count;
        }
    }
    // Stored even when 0, so that listed() does not go on reporting an earlier list.
    g_field_item_list_count = count;
    if (count == 0) {
        field_play_sound(kEmptySound, kPanCentre);
        return;
    }
    g_field_item_drop_menu_open = 1;
    field_play_sound(kOpenSound, kPanCentre);
    FieldMenuElement *element = field_claim_menu_element();
    element->set_state(FIELD_MENU_ELEMENT_OPENING);
    element->set_step(1);
    element->set_x(kWindowX);
    element->set_y(kWindowY);
    element->set_width(kWindowWidth);
    element->set_height(kWindowHeight);
    element->set_blink(false);
    element->set_scroll_mode(FIELD_MENU_SCROLL_ARROWS);
    element->set_content_height(kRowHeight * count);
    element->scroll = 0;
    element->draw = field_draw_item_drop_list;
    // The cursor is kept between openings, and the list may have shrunk since: row 4 of a list now
    // four long becomes row 3.
    if (g_field_item_list_cursor >= count || g_field_item_list_cursor < 0) {
        g_field_item_list_cursor = count - 1;
    }
    // Puts the cursor's row at the bottom of the window: row 12 gives 192 - 144 = 48, while rows 0
    // to 9 give 0 or less and leave the list at its top.
    const int32_t target = kRowHeight * g_field_item_list_cursor - (kWindowHeight - kRowHeight);
    element->scroll_target = static_cast<int16_t>(target > 0 ? target : 0);
    element->scroll_ticks = 0;
    field_reset_input_repeat();
}

uint8_t *field_draw_item_drop_list(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                                   FieldMenuElement *element) {
    // Input runs before any drawing, so the rows and bar show this frame's cursor. After a close
    // nothing is drawn, and the cursor goes back unchanged.
    if (!handle_input(element)) {
        return cursor;
    }
    const std::span<const uint8_t> names{g_field_item_names, sizeof(g_field_item_names)};
    for (int32_t row = 0; row < listed(); ++row) {
        const int32_t top = kRowHeight * row - y;
        // Rows cut by an edge are still drawn. With y at 40, row 2 has its top at -8 and stays,
        // while row 1 at -24 is skipped.
        if (top < -(kRowHeight - 1) || top >= height) {
            continue;
        }
        // The name table is indexed by the item's kind, not by its row in the list.
        const uint8_t *name = overlay_text(names, listed_kind(row));
        cursor = field_draw_text(cursor, ot, name, kTextStyle, -x, top, kFieldTextLeft);
        std::array<uint8_t, kFieldNumberTextBytes> number{};
        field_format_number(number.data(), listed_count(row), 0);
        cursor = field_draw_text(cursor, ot, number.data(), kTextStyle, kCountX - x, top, kFieldTextRight);
    }
    return draw_bar(cursor, ot, kRowHeight * g_field_item_list_cursor - y);
}
