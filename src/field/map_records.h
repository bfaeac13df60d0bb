#pragma once
// The native records of a field map file's record graph, as the map decoder leaves them: every console
// address of the file became a native pointer, raw data (images, palettes, tiles, animation frames,
// sequence definitions, points) is pointed at where it lies in the loaded file, and every other byte is
// kept as it stands.

#include <cstddef>
#include <cstdint>

#include "src/core/little_endian.h"

inline constexpr uint32_t kFieldMapBufferAddress = 0x80180000;
inline constexpr uint32_t kFieldMapBufferBytes = 512 * 1024;
inline constexpr uint32_t kFieldMapRecordsAddress = 0x80180024;  // after the file header
inline constexpr size_t kFieldSeqDefBytes = 12;

struct FieldObjDef;
struct FieldPartDef;
struct FieldNodeDef;
struct FieldMarkerDef;
struct FieldHeaderRec;
struct FieldAnimDef;
struct FieldSeqDef;

// One tile of a part's grid, read straight from the file.
struct FieldTileDesc {
    static constexpr uint8_t kPresentBit = 0x80;        // of clut_slot
    static constexpr uint8_t kPageMask = 0x0F;          // of texture_attrs
    static constexpr uint8_t kSemiModeMask = 0x30;      // of texture_attrs
    static constexpr uint8_t kSemiModeShift = 4;
    static constexpr uint8_t kSemiTransparentBit = 0x40;  // of texture_attrs

    uint8_t clut_slot;
    uint8_t texture_attrs;
    uint8_t packed_uv;
    uint8_t color_index;

    bool present() const { return clut_slot & kPresentBit; }
    uint8_t page() const { return texture_attrs & kPageMask; }
    uint8_t semi_mode() const { return (texture_attrs & kSemiModeMask) >> kSemiModeShift; }
    bool semi_transparent() const { return texture_attrs & kSemiTransparentBit; }
};
static_assert(sizeof(FieldTileDesc) == 4);

struct FieldMapColor {
    static constexpr uint8_t kFillBit = 0x1;        // r, g, b give the background colour
    static constexpr uint8_t kBackgroundBit = 0x2;  // the map's background flag

    uint8_t flags;
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// A room variant of the map: what the scene build turns into the scene graph.
struct FieldMapObject {
    FieldObjDef **object_defs;  // null-terminated
    const uint16_t *image;      // image_size palette entries
    FieldNodeDef *node_defs;
    FieldMarkerDef *edge_defs;
    FieldHeaderRec *records;
    FieldAnimDef *anim_defs[4];
    uint8_t spare[2];
    uint16_t built;
    uint16_t image_size;
    uint16_t pixel_count;
    FieldMapColor background;
    uint16_t width;
    uint16_t depth;
};
static_assert(offsetof(FieldMapObject, spare) == 72 && sizeof(FieldMapObject) == 88);

struct FieldObjMotion {
    uint8_t scroll_scale_x;
    uint8_t scroll_scale_y;
    uint8_t drift_speed;
    uint8_t drift_angle;
};

struct FieldObjDef {
    static constexpr uint32_t kEnabledBit = 0x1;  // of flags

    FieldPartDef **part_defs;  // null-terminated
    const uint8_t *shared_source;
    uint8_t spare[4];
    uint32_t flags;
    uint16_t scale_x;  // the object's colour, percent
    uint16_t scale_y;
    uint16_t scale_z;
    int16_t x;
    int16_t y;
    int16_t z;
    FieldObjMotion motion;
};
static_assert(offsetof(FieldObjDef, spare) == 16 && sizeof(FieldObjDef) == 40);

struct FieldPartDef {
    static constexpr uint8_t kVisibleBit = 0x01;      // of flags
    static constexpr uint8_t kKindMask = 0x0E;
    static constexpr uint8_t kKindShift = 1;
    static constexpr uint8_t kDepthMask = 0x30;       // colour depth: 0 4-bit, 1 8-bit, 2 15-bit
    static constexpr uint8_t kDepthShift = 4;
    static constexpr uint8_t kCornerDepthBit = 0x40;  // corners relative to the object's and part's z
    static constexpr uint8_t kUnsharedBit = 0x80;     // never shares tile records, never shared
    static constexpr uint8_t kSingleTileMask = 0x0F;  // of layout: 1 = one tile whatever the grid
    static constexpr uint8_t kPivotShift = 4;         // of layout: the pivot mode

    const FieldTileDesc *tiles;
    uint8_t spare_4[4];
    uint8_t flags;
    uint8_t layout;  // the byte after the flags
    uint8_t cols;
    uint8_t rows;
    int16_t x;
    int16_t y;
    int16_t z;
    uint16_t sweep_period;
    uint8_t spare_20[4];
    int16_t clut_bl;
    int16_t clut_tl;
    int16_t clut_br;
    int16_t clut_tr;

    bool single_tile() const { return (layout & kSingleTileMask) == 1; }
    uint8_t pivot_mode() const { return layout >> kPivotShift; }
    uint8_t kind_bits() const { return (flags & kKindMask) >> kKindShift; }
    uint8_t depth() const { return (flags & kDepthMask) >> kDepthShift; }
    // The descriptors the part's grid holds.
    uint32_t tile_count() const { return single_tile() ? 1u : uint32_t{cols} * rows; }
};
static_assert(offsetof(FieldPartDef, spare_4) == 8 && sizeof(FieldPartDef) == 40);

struct FieldNodeRun {
    static constexpr uint16_t kCountMask = 0x7FFF;

    uint16_t count;
    uint16_t first;
};

struct FieldNodeDef {
    static constexpr int32_t kActiveBit = 0x80;  // of flags
    static constexpr uint8_t kNoOwner = 255;

    FieldNodeDef *next;
    int32_t flags;
    uint8_t obj_index;
    uint8_t part_index;
    uint16_t vertex_c;
    uint16_t vertex_b;
    uint16_t vertex_a;
    int16_t height0;
    int16_t height1;
    int16_t id_min;
    uint8_t spare[2];
    FieldNodeRun runs[1];  // as many as the file gives, the ending 0 word included
};
static_assert(offsetof(FieldNodeDef, runs) == 28);

struct FieldMarkerDef {
    FieldMarkerDef *next;
    uint16_t x0;
    uint16_t y0;
    uint16_t x1;
    uint16_t y1;
    uint16_t offset_x;
    uint16_t offset_y;
    int16_t depth_bias;
    int16_t band_height;
    uint16_t label;
    uint8_t spare[2];
};
static_assert(sizeof(FieldMarkerDef) == 32);

struct FieldHeaderRec {
    FieldHeaderRec *next;
    int16_t body[4];
};
static_assert(sizeof(FieldHeaderRec) == 16);

struct FieldAnimHead {
    static constexpr uint8_t kCountMask = 0x7F;

    uint8_t span_count;
    uint8_t start_frame;
    uint16_t duration;
};

struct FieldAnimDefFlags {
    static constexpr uint8_t kKindMask = 0x07;

    uint8_t kind_flags;
    uint8_t last_frame;
    uint8_t frame_count;
    uint8_t handler_group;

    uint8_t kind() const { return kind_flags & kKindMask; }
};

struct FieldTweenSpan {
    uint8_t count;
    uint8_t range_start;
    uint16_t duration;
};

// Kinds by list.
inline constexpr uint8_t FIELD_TILE_ANIM_BLIT = 0;
inline constexpr uint8_t FIELD_TILE_ANIM_CEL_RECORDS = 1;
inline constexpr uint8_t FIELD_TILE_ANIM_CEL_CYCLE = 2;
inline constexpr uint8_t FIELD_TILE_ANIM_UPLOAD = 3;
inline constexpr uint8_t FIELD_TILE_ANIM_MOVIE = 4;
inline constexpr uint8_t FIELD_TILE_ANIM_TWEEN_PART = 5;
inline constexpr uint8_t FIELD_TILE_ANIM_TWEEN_OBJECT = 6;
inline constexpr uint8_t FIELD_TILE_ANIM_SOUND = 7;
inline constexpr uint8_t FIELD_PALETTE_ANIM_CEL_CLUT = 0;
inline constexpr uint8_t FIELD_PALETTE_ANIM_CEL_LIST_CLUT = 1;
inline constexpr uint8_t FIELD_PALETTE_ANIM_CYCLE = 2;
inline constexpr uint8_t FIELD_PALETTE_ANIM_CLUT_ROW = 3;
inline constexpr uint8_t FIELD_PALETTE_ANIM_CLUT_BLOCK = 4;
inline constexpr uint8_t FIELD_PALETTE_ANIM_BLEND = 5;
inline constexpr uint8_t FIELD_TINT_ANIM_CEL = 0;
inline constexpr uint8_t FIELD_TINT_ANIM_CEL_LIST = 1;

// A tween animation's key, one a frame in its data.
struct FieldTweenKey {
    static constexpr uint16_t kVisibleBit = 0x8000;  // of visibility

    int16_t x;
    int16_t y;
    int16_t z;
    uint16_t visibility;
};
static_assert(sizeof(FieldTweenKey) == 8);

// A sound animation's key, one a frame in its data (the layout to check against disc data).
struct FieldSfxKey {
    static constexpr uint16_t kKindMask = 0x0007;  // of control: 1 marks a sound key
    static constexpr uint16_t kSoundKind = 1;
    static constexpr uint16_t kTagMask = 0x1F00;   // the channel tag, 0 none
    static constexpr uint16_t kTagShift = 8;
    static constexpr uint16_t kFixedBit = 0x4000;  // the key's own pan and volume
    static constexpr uint16_t kPlayBit = 0x8000;   // clear: stop
    static constexpr uint16_t kPanMask = 0x00FF;   // of sound
    static constexpr uint16_t kVolumeMask = 0x7F00;
    static constexpr uint16_t kVolumeShift = 8;
    static constexpr uint16_t kOnceBit = 0x8000;   // plays once, then only follows
    static constexpr uint16_t kSfxIdMask = 0x03FF;  // of sfx_id

    uint16_t control;
    uint16_t sound;
    uint16_t sfx_id;
    uint16_t reserved;
};
static_assert(sizeof(FieldSfxKey) == 8);

struct FieldAnimDef {
    struct TileData {  // lists 0 and 3
        uint8_t rect_x;
        uint8_t rect_y;
        uint8_t rect_width;
        uint8_t rect_height;
    };
    struct PaletteData {  // list 1
        uint8_t clut_mode;
        uint8_t reverse;
        uint8_t clut_slot;
        uint8_t clut_offset;
        uint8_t length;
        uint8_t spare;
        uint16_t pixel_offset;
    };
    struct TintData {  // list 2
        uint8_t first_slot;
        uint8_t last_slot_offset;
        uint8_t spare[2];
    };

    FieldAnimHead head;
    FieldAnimDefFlags flags;
    FieldAnimDef *next;
    union {
        TileData tile;
        PaletteData palette;
        TintData tint;
    };
    void *grid;        // FieldObjDef or FieldPartDef by list and kind; null in list 1
    const void *data;  // frames or raw data; a part or object definition for list 1's cel kinds
    FieldTweenSpan spans[1];  // as many as the frames need
};
static_assert(offsetof(FieldAnimDef, next) == 8 && offsetof(FieldAnimDef, grid) == 24 &&
              offsetof(FieldAnimDef, spans) == 40);

// The decoded file header.
struct FieldResource {
    uint8_t spare_0[8];
    uint16_t format_version;
    uint8_t spare_10[6];  // bytes 12..15 of the file are texture_bytes
    int32_t seq_count;
    void *scene;  // the texture's bytes, over which the scene graph is built
    const FieldSeqDef *seq_defs;  // seq_count definitions
    const int16_t *points;    // x, y pairs
    FieldMapObject **objects;  // null-terminated

    uint32_t texture_bytes() const { return kesh::le::read_u32(spare_10 + 2); }
    uint8_t *texture() const { return static_cast<uint8_t *>(scene); }
};

// A sequence definition of the map header: the bits of start_mask name the map objects whose scene build
// starts it.
struct FieldSeqDef {
    uint8_t fields[10];
    uint16_t start_mask;
};
static_assert(sizeof(FieldSeqDef) == kFieldSeqDefBytes);
