#pragma once
// The ring selection menu the field scripts open: a few icons of one icon sheet on a turning ellipse, opened
// with two spins, turned by the pad one entry at a time, confirmed with a shrink; the script reads back the
// icon under the cursor. Its state is the field image's ring words; the frame driver runs it once a frame
// (field_update_ring_menu, ui/field_menus.h).

#include <cstdint>

enum FieldRingState : int32_t {
    FIELD_RING_CLOSED = 0,
    FIELD_RING_SELECTING = 1,
    FIELD_RING_OPENING = 2,
    FIELD_RING_CLOSING = 3,
};

enum FieldRingPosition : int32_t {
    FIELD_RING_AT_SCREEN_CENTER = 0,
    FIELD_RING_AT_PLAYER = 1,
};

inline constexpr int32_t kFieldRings = 32;
inline constexpr int32_t kFieldRingMostEntries = 32;
inline constexpr int32_t kFieldRingSheetFirstResource = 3048;  // ring m's icon sheet is resource 3048 + m
// The diagnostic (status 0x8001) of a ring that cannot open: arg0 the ring, arg1 its icon count.
inline constexpr int32_t FIELD_DIAG_RING_MENU = 640;

// The ring words of the field image.
extern int32_t g_field_ring_menu_state;
extern int32_t g_field_ring_menu_id;
extern uint8_t g_field_ring_saved_selections[kFieldRings];
extern uint8_t g_field_ring_entries[kFieldRingMostEntries];
extern int32_t g_field_ring_entry_count;
extern int32_t g_field_ring_icon_count;
extern uint16_t g_field_ring_excluded_mask;
extern int32_t g_field_ring_cancel_index;  // -1: none
extern int32_t g_field_ring_cursor;
extern int32_t g_field_ring_icon_width;
extern int32_t g_field_ring_icon_height;
extern int32_t g_field_ring_center_x;
extern int32_t g_field_ring_center_y;
extern int32_t g_field_ring_radius;
extern int32_t g_field_ring_target_radius;
extern int32_t g_field_ring_radius_steps;
extern int32_t g_field_ring_angle;
extern int32_t g_field_ring_start_angle;
extern int32_t g_field_ring_target_angle;
extern int32_t g_field_ring_step;
extern int32_t g_field_ring_brightness;
extern int32_t g_field_ring_semi_trans;

// Opens ring `menu` (0..31) unless one is up: its icons less those of `excluded_mask`, around the screen
// centre or over the hero (a FieldRingPosition; any other mode keeps the last centre). A ring id outside the
// tables, or a sheet that leaves no entry, opens nothing (diagnostic) and reads 0 as its result.
void field_open_ring_menu(int32_t mode, int32_t menu, int32_t excluded_mask, int32_t cancel_index);
// -1 while the ring is up; once closed, the icon under the cursor.
int32_t field_get_ring_result();
// The icon under the cursor at any time.
int32_t field_get_ring_cursor_entry();
