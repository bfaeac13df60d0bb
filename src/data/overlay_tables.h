#pragma once
// Where the game's tables lie inside the program overlays (field, world map, ring menu, card load) in each
// edition, how their entries are laid out, and the kinds of item numbers. Offsets are byte offsets inside the
// overlay file's unpacked image; every per-edition value is a pair indexed by the edition.

#include <cstddef>
#include <cstdint>

enum KeshGame : int {
    KESH_GAME_US = 0,  // "SLUS-04417"
    KESH_GAME_JP = 1,  // "SLPS-03382"
    KESH_GAME_COUNT = 2,
};

// KESH_GAME_US or KESH_GAME_JP for their exact catalogue numbers, -1 for any other text and for null.
int kesh_game_from_serial(const char *serial);

enum KeshOverlayFieldType : int {
    KESH_OVERLAY_U8 = 0,
    KESH_OVERLAY_U16 = 1,
    KESH_OVERLAY_U32 = 2,
};

struct KeshOverlayField {
    const char *name;
    int type;  // a KeshOverlayFieldType
    uint32_t count;   // values in the field
    uint32_t offset;  // inside the entry
};

struct KeshOverlayTable {
    const char *name;
    const char *path;  // the overlay file on the disc
    uint32_t offset[KESH_GAME_COUNT];
    uint32_t entry_size;
    uint32_t count;
    const KeshOverlayField *fields;
    uint32_t field_count;
};

// A text table of item names.
struct KeshItemNamesPlace {
    const char *path;
    uint32_t offset[KESH_GAME_COUNT];
    uint32_t count;
};

// A text resource of `table_count` tables, of which `artifact_names` holds the land artifacts' names and
// `artifact_help` their help texts, `count` entries each.
struct KeshLandsPlace {
    const char *path;
    uint32_t offset[KESH_GAME_COUNT];
    uint32_t table_count;
    uint32_t artifact_names;
    uint32_t artifact_help;
    uint32_t count;
};

struct KeshTextChartPlace {
    const char *path;
    uint32_t chart[KESH_GAME_COUNT];
    uint32_t double_byte[KESH_GAME_COUNT];
    uint32_t end[KESH_GAME_COUNT];
};

// A range of item numbers, both ends included.
struct KeshItemKind {
    const char *kind;
    uint32_t first;
    uint32_t last;
};

uint32_t kesh_overlay_table_count();
const KeshOverlayTable *kesh_overlay_table_at(uint32_t index);  // null past the last
const KeshOverlayTable *kesh_overlay_table_find(const char *name);  // null for null or an unknown name
// 4 for KESH_OVERLAY_U32, 2 for KESH_OVERLAY_U16, 1 for any other value.
uint32_t kesh_overlay_field_size(int type);
// The unsigned little-endian value of that field size at `bytes`.
uint32_t kesh_overlay_value(const uint8_t *bytes, int type);

const KeshItemNamesPlace *kesh_item_names_place();
const KeshLandsPlace *kesh_lands_place();
const KeshTextChartPlace *kesh_text_chart_place();

uint32_t kesh_item_kind_count();
const KeshItemKind *kesh_item_kind_at(uint32_t index);  // null past the last
const char *kesh_item_kind(uint32_t id);  // the kind of that item number, null from 256 up
// 1 for a number that holds no real item (every number above 255), else 0.
int kesh_item_spare(uint32_t id);
// 1 for a number that holds no real land (every number from 64 up), else 0.
int kesh_land_spare(uint32_t land);
