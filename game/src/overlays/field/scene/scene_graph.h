#pragma once
// The runtime scene graph of the chosen map object: collision nodes with their extents, trigger markers with
// their edge equations, scene objects and parts with tile presence bitmaps and ready-made tile records, the
// four animation lists, the sequences and the in-scene movie tables. It is carved in one forward pass from
// the map texture's bytes (no longer needed once the texture is in video memory) up to the field workspace;
// the field's work area continues after it.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/actors/scene_animation.h"
#include "src/field/map_records.h"

struct FieldObj;
struct FieldPart;

struct FieldNode {
    const FieldNodeDef *def;
    FieldObj *obj;    // the owner, or
    FieldPart *part;  // the owner
    void *spans;
    void *span_flags;
    uint8_t active;
    int16_t x_min;
    int16_t x_max;
    int16_t row_start;
    int16_t row_end;
    int32_t motion_x;
    int32_t motion_height0;
    int32_t motion_height1;
    int32_t motion_z;
    int32_t offset_x;
    int32_t height0_offset;
    int32_t height1_offset;
    int32_t offset_z;
};

struct FieldMarker {
    const FieldMarkerDef *def;
    int32_t x2, y2, x3, y3;
    int32_t x_max, x_min, y_max, y_min;
    int32_t side_dx, side_dy;
    int32_t edge_dx, edge_dy;
    int32_t side_lo, side_hi;
    int32_t edge_lo, edge_hi;
};

struct FieldObjFlags {
    static constexpr uint8_t kEnabledBit = 0x1;
    static constexpr uint8_t kSavedEnabledBit = 0x2;

    uint8_t low_flags;
    uint8_t node_count;
    uint8_t drift_speed;
    uint8_t drift_angle;
};

struct FieldObj {
    const FieldObjDef *def;
    FieldPart *parts;
    uint32_t part_count;
    FieldObjFlags flags;
    int32_t red, green, blue;  // 256 = 100 %
    int32_t red_scale, green_scale, blue_scale;  // 256 = 1
    int32_t x, y, z;  // 256ths
    int32_t drift_x, drift_y;
};

struct FieldPart {
    const FieldPartDef *def;
    FieldPart *shared;  // the part whose tile records this one reuses
    uint32_t *bits;     // tile presence, one bit a tile, row by row
    uint8_t *records;
    uint32_t bits_size;
    uint32_t tpage_word;  // common to all tiles, or 0
    uint32_t code_word;   // common to all tiles, or 0
    uint8_t visible;
    uint8_t kind;
    uint8_t node_count;
    uint32_t instance_count;  // tile records built
    int32_t x, y, z;
    uint16_t sweep_period;
    uint16_t sweep_phase;
    int32_t row_angle, column_angle, rotation_angle;
    int32_t scale_x, scale_y;  // 4096 = 1
    int16_t clut_bl, clut_tl, clut_br, clut_tr;
    FieldObj *object;  // the object it belongs to

    // Bytes of one tile record: the colour word is left out with a common colour, the tail with a common page.
    uint32_t record_bytes() const { return 4 + (code_word != 0 ? 0 : 4) + (tpage_word != 0 ? 0 : 4); }
    bool tile_present(uint32_t tile) const { return bits != nullptr && (bits[tile / 32] >> (tile % 32) & 1u); }
};

struct FieldAnimFlags {
    // Bits of control.
    static constexpr uint8_t kPingPongBit = 0x01;
    static constexpr uint8_t kStopAtKeyframeBit = 0x02;  // stops when keyframe reaches stop_keyframe
    static constexpr uint8_t kBackwardBit = 0x04;        // a ping-pong on its way back
    static constexpr uint8_t kHoldBit = 0x08;            // the next advance is skipped once
    static constexpr uint8_t kSecondHalfBit = 0x10;      // the colour double buffer's half last written
    static constexpr uint8_t kUploadBit = 0x20;          // an upload or palette preparation is pending
    static constexpr uint8_t kRunningBit = 0x40;
    static constexpr uint8_t kSavedRunningBit = 0x80;    // what a scene fade keeps

    uint8_t control;
    uint8_t state;
    uint8_t keyframe;
    uint8_t stop_keyframe;
};

struct FieldAnim {
    FieldAnimDef *def;
    void *cels;   // the part or object it animates
    void *owner;  // its tint source or object
    int32_t tween_x, tween_y, tween_z;
    uint8_t *frame_data;
    FieldAnimFlags flags;
    uint8_t repeat_count;
    uint16_t timer;
    uint32_t frame_tile_count;
    FieldAnim *next;
    // Upload, movie and palette kinds only: the request and the pixels after it.
    FieldImageReq upload;

    // The colours the scene build carved after the request (`colour_room` of them).
    uint16_t *scratch_colours() { return reinterpret_cast<uint16_t *>(&upload + 1); }
};

struct FieldSeq {
    const FieldSeqDef *def;
    uint8_t state;  // 2 bits, saved state in bits 2-3
    uint8_t chain;
    uint16_t phase_frames;
};

struct FieldScene {
    FieldMapObject *header;
    FieldObj *objects;
    uint32_t object_count;
    FieldNode *nodes;
    uint32_t node_count;
    FieldNode *sweep_node;
    FieldMarker *markers;
    uint32_t marker_count;
    FieldSeq *seqs;
    uint32_t seq_count;
    FieldAnim *anims;    // list 0: tile animations
    FieldAnim *strips;   // list 1: palette animations
    FieldAnim *sprites;  // list 2: tint animations
    FieldAnim *effects;  // list 3
    // The path grid, filled by the collision code.
    void *group_work;
    void *group_tiles;
    void *group_work_end;
    int32_t tile_size, group_count, group_stride, group_tile_count, tile_cols, tile_rows;
    int16_t group_ids[10];
    int16_t group_counters[10];
    FieldImageReq *uploads;
    void *vlc_table;  // the in-scene movie decoder's tables, or null
};

// The graph of the loaded map, at the start of its texture's bytes.
FieldScene *field_scene();

// Builds the graph for map object `object_index` of the loaded map (an index past the list takes the last
// object) and sets its `built` to 1; the workspace's top follows the graph. A map that asks for more than
// fits below the field workspace stops the field.
void field_build_render_records(FieldMapObject *map, int32_t object_index);
// Marks the definitions of one list with their handler group and widens the grid parts' presence bitmaps to
// every tile a frame may show.
void field_prepare_animation_definitions(FieldAnimDef *def, int32_t handler_group);
// Fill one tile record of a present tile (or -1 for a missing one); record_flags bit 0: the part has a
// common colour code, bit 1: a common page.
void field_build_sprite_tile_record(const FieldTileDesc *desc, uint8_t *record, int32_t texture_depth,
                                    int32_t record_flags);
void field_build_quad_tile_record(const FieldTileDesc *desc, uint8_t *record, int32_t texture_depth,
                                  int32_t record_flags);
// Bytes an animation of list `group` takes beyond its record up to the upload request (the request and its
// colours).
size_t field_animation_extension_bytes(const FieldAnimDef *def, int32_t group);
// The colours an animation's record holds after its upload request.
uint32_t field_animation_colour_room(const FieldAnimDef *def);
// True when [start, start + bytes) lies inside the loaded map's buffer.
bool field_map_holds(const void *start, uint64_t bytes);
// Fills the tint colour table from the object's palette and colour.
void field_build_object_tints(const FieldObj &obj);
// Builds one animation list from the arena cursor `*arena`; its first animation, or null.
FieldAnim *field_build_animation_list(FieldAnimDef *def, uint8_t **arena, FieldAnim **tail);
// Two operations of the field's function table that do nothing.
void field_scene_stub_0();
void field_scene_stub_1();

// The scene animations' services, with the actors' animation code.
// The duration of the span of `def` that holds `keyframe`; its first keyframe in `*first_out` when given.
int32_t field_find_count_table_span(const FieldAnimDef *def, int32_t keyframe, int32_t *first_out);
// A tween animation's offset at its current keyframe; with `apply`, moves the part or object.
void field_apply_animation_tween(const FieldAnimDef *def, FieldAnim *anim, int32_t apply);
// Copies frame `frame`'s tile records into the cel part.
void field_blit_animation_frame(const FieldAnimDef *def, FieldAnim *anim, int32_t frame);
// The scene animations' step of a frame: node sway, tile, palette and tint animations, sequences.
void field_update_scene_animations();
// The keyframe machine: one advance of the animation's keyframe, with its timer and shown frame.
void field_advance_animation_keyframe(const FieldAnimDef *def, FieldAnim *anim);
// Points the cel's animated tiles at the CLUTs of frame `frame` of the palette animation.
void field_retarget_cel_cluts(const FieldAnimDef *def, FieldPart *cel, int32_t frame);
// Recolours the cel's animated tiles from the tint table built from `tint_source` at `shade`.
void field_tint_animation_cel(const FieldAnimDef *def, FieldPart *cel, FieldObj *tint_source, int32_t shade);
// Recolours the frame records of the tile animations over the object's parts from the tint table built for it.
void field_recolour_animation_frames(const FieldObj &obj);
// Stops the sound a running sound animation's current key plays, when that key plays once.
void field_stop_tile_sound(FieldAnim *anim);
