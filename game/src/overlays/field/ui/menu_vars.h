#pragma once
// The running script's 32-byte local block as the menu operations see it: the first 32 bytes of the field
// runtime's script words, read and written by the script as its local variables. The operations exchange
// their data with the script there, each through the view that suits it; the views overlap, and an
// operation that the Part names only by offset and width reads the bytes through `field_menu_local`.
// Multi-byte values are little-endian, as the script machine stores them.

#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/runtime/field_runtime.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kFieldMenuLocalBytes = FieldRuntimeContext::kLocalBytes;

// The pet list writes up to two bytes past the block (pet indices from L29 on, five pets); those bytes are
// script word 8, still inside the script words, and the scripts read them there.
static_assert(kFieldMenuLocalBytes + 4 <= sizeof FieldRuntimeContext::script_words);

// The card screen's chosen card ids.
struct FieldMenuCardVars {
    int16_t card_ids[3];
};

// The slot groups' actions.
struct FieldMenuActionVars {
    uint8_t item_counts[8];
    uint16_t item_mask;
    uint8_t owned_count;
    uint8_t used_slots;
    uint8_t group_full;
    uint8_t unused_13[7];
    int16_t selected_item;
};

// The three views placed at the block's start.
union FieldMenuVars {
    FieldGolemMenuVars golem;
    FieldMenuCardVars cards;
    FieldMenuActionVars actions;
    uint8_t bytes[kFieldMenuLocalBytes];
};

// The views placed further in: kPlacement is the block offset of the view's first byte.
struct FieldMenuNamedVars {
    static constexpr size_t kPlacement = 2;
    uint8_t macro_index;
    uint8_t unused_3[13];
    int16_t index;
    uint8_t unused_18[4];
    uint16_t count;
};

struct FieldMenuRecordSelectVars {
    static constexpr size_t kPlacement = 2;
    uint8_t index;
    uint8_t status;
};

struct FieldMenuItemInfoVars {
    static constexpr size_t kPlacement = 4;
    uint8_t kind;
    uint8_t category;
    uint8_t value;
    uint8_t special;
    uint32_t amount;
    uint8_t digits;
};

struct FieldMenuChoiceVars {
    static constexpr size_t kPlacement = 8;
    uint16_t mask;
    uint8_t count;
};

struct FieldMenuSwapVars {
    static constexpr size_t kPlacement = 10;
    int16_t selected_position;
    uint8_t unused_12[16];
    int16_t active_slot;
};

struct FieldMenuObjectVars {
    static constexpr size_t kPlacement = 12;
    int16_t object_id;
    int16_t variant;
    int16_t result;
    int16_t height_offset;
    int16_t target_x;
    int16_t target_z;
    int16_t target_height;
};

struct FieldMenuActionSlotVars {
    static constexpr size_t kPlacement = 13;
    uint8_t action_slot;
    uint8_t unused_14[14];
    uint8_t item_index;
    uint8_t handle;
    uint8_t unused_30;
    uint8_t group;
};

struct FieldMenuResultVars {
    static constexpr size_t kPlacement = 18;
    int16_t index;
    uint8_t unused_20[2];
    uint16_t count;
};

struct FieldMenuRecordVars {
    static constexpr size_t kPlacement = 28;
    int16_t display_id;
    int16_t mode;
};

static_assert(sizeof(FieldMenuVars) == kFieldMenuLocalBytes && offsetof(FieldMenuActionVars, item_mask) == 8 &&
              offsetof(FieldMenuActionVars, group_full) == 12 && offsetof(FieldMenuActionVars, selected_item) == 20);
static_assert(FieldMenuNamedVars::kPlacement + offsetof(FieldMenuNamedVars, index) == 16 &&
              FieldMenuNamedVars::kPlacement + offsetof(FieldMenuNamedVars, count) == 22);
static_assert(FieldMenuItemInfoVars::kPlacement + offsetof(FieldMenuItemInfoVars, amount) == 8 &&
              FieldMenuItemInfoVars::kPlacement + offsetof(FieldMenuItemInfoVars, digits) == 12);
static_assert(FieldMenuChoiceVars::kPlacement + offsetof(FieldMenuChoiceVars, count) == 10);
static_assert(FieldMenuSwapVars::kPlacement + offsetof(FieldMenuSwapVars, active_slot) == 28);
static_assert(FieldMenuObjectVars::kPlacement + offsetof(FieldMenuObjectVars, target_height) == 24);
static_assert(FieldMenuActionSlotVars::kPlacement + offsetof(FieldMenuActionSlotVars, item_index) == 28 &&
              FieldMenuActionSlotVars::kPlacement + offsetof(FieldMenuActionSlotVars, group) == 31);
static_assert(FieldMenuResultVars::kPlacement + offsetof(FieldMenuResultVars, count) == 22);
static_assert(FieldMenuRecordVars::kPlacement + offsetof(FieldMenuRecordVars, mode) == 30);

inline FieldMenuVars &field_menu_vars() { return *reinterpret_cast<FieldMenuVars *>(g_field_runtime_context.locals()); }

// A view placed inside the block.
template <typename View>
View &field_menu_view() {
    static_assert(View::kPlacement + sizeof(View) <= kFieldMenuLocalBytes && View::kPlacement % alignof(View) == 0);
    return *reinterpret_cast<View *>(g_field_runtime_context.locals() + View::kPlacement);
}

// The value of width T at block offset `offset`, for the fields the operations name only by place.
template <typename T, size_t offset>
T &field_menu_local() {
    static_assert(offset + sizeof(T) <= kFieldMenuLocalBytes && offset % alignof(T) == 0);
    return *reinterpret_cast<T *>(g_field_runtime_context.locals() + offset);
}
