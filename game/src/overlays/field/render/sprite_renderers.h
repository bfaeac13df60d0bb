#pragma once
// The sprite-frame renderers that draw map actors and sprite effects from their frame records, and while
// they draw publish what the object's sprite means to the game: its contact quads, bounds and footprint
// (with the ground shadow) and the frame's triggers. Also the three operations every effect renderer
// shares: the part matrix, the part colour and the projection of a sprite quad.
//
// Frames come from the disc: pieces are read only inside the resource entry (or the built-in track data)
// that holds the frame, and primitives are written only where the frame half's primitive area has room.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/vectors.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu_types.h"

#include <cstdint>

struct FieldActor;
struct FieldObjectState;

// The r, g, b bytes of a primitive's first word and its command byte.
union FieldPrimitiveColor {
    uint32_t word;
    struct {
        uint8_t r;
        uint8_t g;
        uint8_t b;
        uint8_t code;
    };
};

// The control kinds of a frame's pieces.
inline constexpr uint8_t FIELD_FRAME_PIECE_CONTACT_QUAD = 0;
inline constexpr uint8_t FIELD_FRAME_PIECE_HIT_QUAD = 1;
inline constexpr uint8_t FIELD_FRAME_PIECE_FOOTPRINT = 2;
inline constexpr uint8_t FIELD_FRAME_PIECE_SECOND_CONTACT_QUAD = 3;
inline constexpr uint8_t FIELD_FRAME_PIECE_ACTION_QUAD = 4;
inline constexpr uint8_t FIELD_FRAME_PIECE_SOUND = 5;
inline constexpr uint8_t FIELD_FRAME_PIECE_FRAME_ACTION = 6;

// The scale-track vector of the part matrix built last (4096 = 1), a global of the field image.
extern int16_t g_field_effect_track_scale[3];

// The record's part matrix (rotation, orientation, stretch, scale) into `matrix`; sets
// g_field_effect_track_scale. The caller loads it.
void field_build_effect_part_matrix(FieldActor *record, FieldObjectPart *part, MATRIX *matrix, FieldActorSlot *slot);
// The record's colour into out's r, g, b (with a literal colour the whole word; the caller writes the code).
void field_resolve_effect_part_color(FieldActorSlot *slot, FieldActor *record, FieldObjectPart *part,
                                     FieldPrimitiveColor *out);
// The four corners of a sprite quad at `origin`: width and height are the piece's size minus one, (x, y) its
// corner relative to the origin. Leaves `matrix` loaded.
void field_project_effect_sprite_quad(FieldActor *record, FieldScreenPoint origin, POLY_FT4 *quad, int32_t width,
                                      int32_t height, int32_t x, int32_t y, const uint8_t *piece,
                                      const MATRIX *matrix);

// Draw the frame (8-bit or 16-bit frame layout) into the ordering table at the cursor; the advanced cursor.
// The 16-bit renderer takes the frame with or without its layout bit.
uint8_t *field_render_effect_frame8(FieldActor *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                    const uint8_t *frame, int32_t limit_placements, FieldObjectPart *part);
uint8_t *field_render_effect_frame16(FieldActor *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                     const uint8_t *frame, int32_t limit_placements, FieldObjectPart *part);

// Four signed 16-bit points of a footprint or contact piece.
struct FieldQuadCorners {
    Vec2s c[4];
};
// The footprint of the frame: all corners 0, then each footprint piece in order overwrites them. `end` is
// where the frame's data ends.
void field_extract_effect_quad_corners8(FieldActor *record, const uint8_t *frame, const uint8_t *end,
                                        FieldQuadCorners *corners);
void field_extract_effect_quad_corners16(FieldActor *record, const uint8_t *frame, const uint8_t *end,
                                         FieldQuadCorners *corners);
// One control piece's points as footprint corners (mirrored: the points exchanged left for right).
void field_unpack_effect_quad_corners8(FieldQuadCorners *corners, bool mirrored, const uint8_t *piece);
void field_unpack_effect_quad_corners16(FieldQuadCorners *corners, bool mirrored, const uint8_t *piece);
// A contact piece's four points rotated by the loaded matrix into the object's effect vertices from
// `first_vertex` (0 or 4), at the origin; the rotated points into `rotated`.
void field_transform_effect_quad_vertices8(FieldActor *record, FieldObjectState *object, const uint8_t *piece,
                                           int32_t first_vertex, FieldScreenPoint origin, VECTOR rotated[4]);
void field_transform_effect_quad_vertices16(FieldActor *record, FieldObjectState *object, const uint8_t *piece,
                                            int32_t first_vertex, FieldScreenPoint origin, VECTOR rotated[4]);
// A control piece's four points rotated by the loaded matrix, relative to the record's origin, as the
// triggers read them (nothing is published to the object).
void field_rotate_effect_piece_points(FieldActor *record, const uint8_t *piece, bool wide, VECTOR rotated[4]);
// Mode 0 nothing; mode 1 moves the origin by the footprint's centre; other modes by (c, 0).
void field_apply_effect_quad_center_offset(FieldActor *record, FieldScreenPoint *origin,
                                           const FieldQuadCorners *corners, int32_t c, int32_t mode);
