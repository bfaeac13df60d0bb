// The overlay places and item kinds, as generated from overlay_tables.tsv and item_kinds.tsv.
#include "src/data/overlay_tables.h"

#include "src/data/scene_file.h"

#include <cstring>
#include <iterator>

namespace {

#include "overlay_tables.inc"

}  // namespace

// The text must match an entry of s_serials exactly, case included. The index of the match is
// returned as the KeshGame value, so s_serials has to keep the order of that enum.
int kesh_game_from_serial(const char *serial) {
    if (serial == nullptr) {
        return -1;
    }
    for (int game = 0; game < KESH_GAME_COUNT; ++game) {
        if (std::strcmp(serial, s_serials[game]) == 0) {
            return game;
        }
    }
    return -1;
}

uint32_t kesh_overlay_table_count() { return static_cast<uint32_t>(std::size(s_tables)); }

// Hands out a pointer into the static table itself, so the caller never frees it. Counting up from
// 0 until null visits the whole table.
const KeshOverlayTable *kesh_overlay_table_at(uint32_t index) {
    return index < std::size(s_tables) ? &s_tables[index] : nullptr;
}

const KeshOverlayTable *kesh_overlay_table_find(const char *name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const KeshOverlayTable &table : s_tables) {
        if (std::strcmp(table.name, name) == 0) {
            return &table;
        }
    }
    return nullptr;
}

uint32_t kesh_overlay_field_size(int type) {
    return type == KESH_OVERLAY_U32 ? 4 : type == KESH_OVERLAY_U16 ? 2 : 1;
}

// Chooses the read by width, not by type, so an unknown type falls to a single byte, in step with
// kesh_overlay_field_size. The caller must have that many bytes at the pointer.
uint32_t kesh_overlay_value(const uint8_t *bytes, int type) {
    switch (kesh_overlay_field_size(type)) {
    case 4:
        return kesh_data_u32(bytes);
    case 2:
        return kesh_data_u16(bytes);
    default:
        return bytes[0];
    }
}

const KeshItemNamesPlace *kesh_item_names_place() { return &s_item_names; }
const KeshLandsPlace *kesh_lands_place() { return &s_lands; }
const KeshTextChartPlace *kesh_text_chart_place() { return &s_text_chart; }

uint32_t kesh_item_kind_count() { return static_cast<uint32_t>(std::size(s_item_kinds)); }

const KeshItemKind *kesh_item_kind_at(uint32_t index) {
    return index < std::size(s_item_kinds) ? &s_item_kinds[index] : nullptr;
}

// Scans the ranges in table order, so the first one holding the number would win if two
// overlapped.
const char *kesh_item_kind(uint32_t id) {
    for (const KeshItemKind &kind : s_item_kinds) {
        if (id >= kind.first && id <= kind.last) {
            return kind.kind;
        }
    }
    return nullptr;
}

// The bound is tested first: a number past the table counts as spare and is never used as an
// index.
int kesh_item_spare(uint32_t id) { return id >= std::size(s_spare_items) || s_spare_items[id] != 0; }

int kesh_land_spare(uint32_t land) { return land >= std::size(s_spare_lands) || s_spare_lands[land] != 0; }
