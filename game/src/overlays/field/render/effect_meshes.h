#pragma once
// The meshes of streamed animation packages: their records in the block heap, their faces, the parts of
// the owner's texture page they draw from, and the work buffers the mesh transform fills.

#include "psrt/geometry_types.h"

#include <cstddef>
#include <cstdint>

// One part of a mesh's texture: its place in the owner's texture page and its pixels.
struct FieldMeshTexturePart {
    uint8_t x;
    uint8_t y;
    uint8_t width;
    uint8_t height;
    const uint16_t *pixels;
};

static_assert(offsetof(FieldMeshTexturePart, pixels) == 8 && sizeof(FieldMeshTexturePart) == 16);

// A triangle, as the package stores it and as it stays in memory.
struct FieldMeshFace {
    uint8_t texture[6];  // three u/v words (textured kinds) or one r, g, b (flat kind)
    uint8_t kind;
    uint8_t vertex_colors[9];
};

static_assert(offsetof(FieldMeshFace, kind) == 6 && sizeof(FieldMeshFace) == 16);

// One mesh of an animation slot (an array of three, in the block heap).
struct FieldMeshResource {
    static constexpr int kMostFaces = 256;  // what the work buffers hold

    uint16_t face_count;
    uint8_t texture_part_count;
    FieldMeshTexturePart *texture_parts;
    SVECTOR *vertices;  // 3 a face, corners unshared
    SVECTOR *normals;   // 1 a face
    SVECTOR *offsets;   // 1 a face
    FieldMeshFace *faces;
};

inline constexpr int kFieldMeshesPerSlot = 3;
inline constexpr int kFieldMeshTextureOwners = 3;  // owners 0, 1 and every other
inline constexpr int kFieldMeshTextureParts = 9;   // an owner's parts, shared by its package's meshes

extern FieldMeshTexturePart g_field_mesh_texture_parts[kFieldMeshTextureOwners][kFieldMeshTextureParts];
// The transform's work buffers, taken at the heap's start at every reset of the actor resources.
extern SVECTOR *g_field_mesh_transformed_normals;
extern uint32_t *g_field_mesh_screen_vertices;
extern int32_t *g_field_mesh_depth_offsets;

struct FieldMotionRecord;
struct OT_TYPE;

// Draw mesh `mesh` (0..2) of the record's owner slot, flat-shaded or lit; the advanced cursor.
uint8_t *field_render_effect_mesh(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table, int32_t mesh);
uint8_t *field_render_lit_effect_mesh(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                      int32_t mesh);

struct FieldActorSlot;
struct FieldObjectPart;

// The mesh's transform into `matrix` (turns, orientation, stretch, scale) and its pure rotation into `base`.
void field_build_part_matrix(FieldActorSlot *slot, FieldMotionRecord *record, FieldObjectPart *part, MATRIX *matrix,
                             MATRIX *base);
void field_copy_matrix_rotation(MATRIX *destination, const MATRIX *source);
// The mesh's screen words and depth offsets, through the loaded transform; its normals turned by `rotation`.
void field_transform_mesh_vertices(FieldActorSlot *slot, FieldMotionRecord *record, FieldObjectPart *part,
                                   int32_t mesh);
void field_transform_mesh_normals(FieldActorSlot *slot, FieldMotionRecord *record, FieldObjectPart *part,
                                  int32_t mesh, const MATRIX *rotation);

// The end of a slot's effect advance: palette cycling of the slot's owner group, then texture scrolling and
// frame flipping of the slot's mesh parts.
void field_update_actor_palette_animation(FieldActorSlot *slot);
void field_animate_mesh_textures(FieldActorSlot *slot, FieldObjectPart *parts, int32_t part_count);
