// The effect meshes' renderers: a mesh of the owner slot placed at the record, turned, scaled and
// optionally morphed by the owner part, projected obliquely (x = 2X, y = 2Y + Z), culled by its screen
// winding and emitted as textured, flat or gouraud triangles, unlit or lit by up to three effect records.
#include "game/src/overlays/field/render/effect_meshes.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/render/effect_placement.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "src/field/field_math.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace kesh::field_effects;

constexpr uint32_t kMorphTrackMask = field_part_bits("track_flags", "morph_track");
constexpr uint32_t kMorphOnBit = field_part_bits("track_flags", "morph");
constexpr uint32_t kMorphModeMask = field_part_bits("track_flags", "morph_mode");
// Morph modes below this one are the index of the slot mesh to morph toward.
constexpr uint32_t kMorphByOffsets = 3;
constexpr uint32_t kSecondRowBit = field_part_bits("track_flags", "palette_track");
constexpr uint32_t kAxisMask = field_part_bits("track_flags", "rotation_axis");
constexpr uint32_t kScaleModeMask = field_part_bits("behavior_flags", "scale_mode");
constexpr uint32_t kBlendModeMask = field_part_bits("behavior_flags", "blend_mode");
constexpr uint32_t kStretchBit = field_part_bits("placement_flags", "stretch_to_source");
constexpr uint32_t kAimBit = field_part_bits("placement_flags", "aim_at_source");
constexpr uint8_t kNarrowXzBit = static_cast<uint8_t>(field_part_bits("scale_extent_flags", "footprint_narrows_xz"));
constexpr uint8_t kNarrowYBit = static_cast<uint8_t>(field_part_bits("scale_extent_flags", "footprint_narrows_y"));
constexpr uint16_t kEightBitTextureBit = 1u << 6;  // of motion_flags: the spawn word's bit 22

enum RotationMode : uint32_t { kRotationNone, kRotationTrack, kRotationHeading, kRotationSpin };
enum MeshAxis : uint32_t { kAxisX, kAxisY, kAxisZ, kAxisAll };
// As used in field_build_part_matrix, kScaleZ applies the track to x and z, kScaleX to y,
// kScaleUniform to all three, and kScaleZThenX one track to x and z and the following track to y.
enum ScaleMode : uint32_t { kScaleZ, kScaleX, kScaleUniform, kScaleZThenX };
// The order matters: the value comes straight from bits 1-4 of a face's kind and also indexes
// kCodes. A kind byte of 0x04 gives 2, gouraud.
enum FaceKind : uint8_t { kTextured, kFlat, kGouraud };
constexpr uint8_t kKindMask = 0x1E;
constexpr uint8_t kCodes[3] = {0x24, 0x20, 0x34};
constexpr uint8_t kSemiTransparentCode = 0x02;
// A light's part number from 8 up means that the light is not used.
constexpr uint8_t kNoLight = 8;

// Keeps the low four bits of the track number, so asking for the track after 15 reads track 0.
int32_t track(FieldActorSlot *slot, uint32_t c, int32_t age) {
    return field_evaluate_parameter_track_at_time(slot, static_cast<int32_t>(c & 15), age);
}

// Factors are fixed point with 4096 as 1.0, and they multiply whatever scale the matrix already
// has.
void scale(MATRIX *m, int32_t x, int32_t y, int32_t z) {
    const VECTOR v{x, y, z, 0};
    ScaleMatrix(m, &v);
}

// The mesh's own axis meanings: x turns about y, y about z, z about x, all about z, y and x.
void turn_about(uint32_t axis, int32_t a, MATRIX *m) {
    switch (axis) {
    case kAxisX: RotMatrixY(a, m); break;
    case kAxisY: RotMatrixZ(a, m); break;
    case kAxisZ: RotMatrixX(a, m); break;
    // Rotations do not commute, so the order of these three calls is part of the result.
    default:
        RotMatrixZ(a, m);
        RotMatrixY(a, m);
        RotMatrixX(a, m);
        break;
    }
}

// Starts from the record's own position, so a record without a source gets a target at distance
// zero.
VECTOR target_of(FieldMotionRecord *e, FieldObjectPart *part) {
    VECTOR t{e->x, e->y, e->z, 0};
    field_resolve_effect_position(e, part, &t);
    return t;
}

// Shrinks s by a tenth for each full 64 that strength lies below 256. With s = 100, a strength of
// 128 gives k = 2 and 80, a strength of 0 gives k = 4 and 60, and 200 leaves 100 unchanged.
int32_t narrowed(int32_t s, int32_t strength) {
    const int32_t k = (256 - strength) >> 6;
    return s - (k * s) / 10;
}

}  // namespace

// Copies the 3 by 3 part alone; the destination keeps its translation.
void field_copy_matrix_rotation(MATRIX *destination, const MATRIX *source) {
    std::memcpy(destination->m, source->m, sizeof destination->m);
}

// Builds the mesh's matrix in a fixed order: rotations, then the copy to base, then the scales. m
// ends up with both and no translation, while base receives the rotation part and its translation
// is left as the caller set it.
void field_build_part_matrix(FieldActorSlot *slot, FieldMotionRecord *e, FieldObjectPart *part, MATRIX *m,
                             MATRIX *base) {
    *m = MATRIX{};
    m->m[0][0] = m->m[1][1] = m->m[2][2] = 4096;
    const int32_t age = e->age;
    const uint32_t axis = word_field(part->track_flags, kAxisMask);
    const uint32_t rotation_track = word_field(part->track_flags, kRotationTrackMask);
    switch (word_field(part->track_flags, kRotationModeMask)) {
    // Track values count 256 to a turn, and times 16 they become the 4096 units the rotation calls
    // take. In this mode rotation_track is a track number.
    case kRotationTrack: turn_about(axis, track(slot, rotation_track, age) * 16, m); break;
    case kRotationHeading:
        RotMatrixX(1024, m);
        RotMatrixX(e->heading, m);
        break;
    // Here rotation_track is a speed per frame of age: 3 at age 100 gives 300 % 256 = 44, an angle
    // of 704. The product is unsigned, so even an overflow leaves the remainder by 256 correct.
    case kRotationSpin: turn_about(axis, static_cast<int32_t>((rotation_track * static_cast<uint32_t>(age)) % 256) * 16, m); break;
    default: break;
    }
    // Used directly as an angle in 256ths of a turn and not looked up as a track: 64 gives 1024, a
    // quarter turn.
    if (part->rotation_z_track != 0) {
        RotMatrixZ(part->rotation_z_track * 16, m);
    }
    if ((part->behavior_flags & kOrientedBit) != 0) {
        if ((part->placement_flags & kAimBit) != 0) {
            const VECTOR t = target_of(e, part);
            const int32_t yaw = ratan2(e->z - t.vz, t.vx - e->x);
            // The shift drops the 8 fraction bits to keep the squares small; h * 256 below
            // restores them, so that it can be compared with the unshifted y difference.
            const int32_t dx = (t.vx - e->x) >> 8, dz = (t.vz - e->z) >> 8;
            const int32_t h = SquareRoot0(dx * dx + dz * dz);
            // The angle from the vertical: a target at the same height gives a quarter turn, one
            // straight along smaller y gives 0. It is applied before the yaw, which then swings
            // the tilted mesh toward the target.
            const int32_t pitch = ratan2(h * 256, e->y - t.vy);
            RotMatrixZ(pitch, m);
            RotMatrixY(-yaw, m);
        } else {
            RotMatrixZ(e->pitch, m);
            RotMatrixY(-e->heading, m);
            RotMatrixZ(-e->rotation_z_16 * 16, m);
            RotMatrixY(-e->rotation_y_16 * 16, m);
        }
    }
    // Copied before any scale is applied, because base turns the normals and scaled normals would
    // change the brightness of lit faces.
    field_copy_matrix_rotation(base, m);
    if ((part->placement_flags & kStretchBit) != 0) {
        g_field_track_index = e->track_index;
        const VECTOR t = target_of(e, part);
        const int32_t dx = (t.vx - e->x) >> 8, dy = (t.vy - e->y) >> 8, dz = (t.vz - e->z) >> 8;
        int32_t dist = SquareRoot0(dx * dx + dy * dy + dz * dz);
        // At least 1, so a target on the record itself does not flatten the mesh to nothing.
        dist = dist < 2 ? 1 : dist;
        // A distance of 64 whole units gives 4096, or 1.0, so a mesh 64 units long in y just spans
        // the way to its target; at 128 it is stretched to twice its length.
        scale(m, 4096, dist * 64, 4096);
    }
    int32_t s_xz = part->scale_xz;
    int32_t s_y = part->scale_y;
    const int32_t owner = slot->owner_object_index;
    // An owner that is not a map actor gets 256, the strength at which narrowed changes nothing.
    const int32_t strength = owner < kFieldActors ? g_field_object_states[owner].effect_footprint_strength : 256;
    if ((part->scale_extent_flags & kNarrowXzBit) != 0) s_xz = narrowed(s_xz, strength);
    if ((part->scale_extent_flags & kNarrowYBit) != 0) s_y = narrowed(s_y, strength);
    // A stored scale of 64 is the mesh's own size, since 64 * 64 is 4096.
    scale(m, s_xz * 64, s_y * 64, s_xz * 64);
    if ((part->behavior_flags & kScaleTrackedBit) != 0) {
        const uint32_t c = word_field(part->behavior_flags, kScaleTrackMask);
        // A track value of 256 means 1.0. This scale comes on top of the part's fixed scale and
        // does not replace it.
        const int32_t v = track(slot, c, age) * 16;
        switch (word_field(part->behavior_flags, kScaleModeMask)) {
        case kScaleZ: scale(m, v, 4096, v); break;
        case kScaleX: scale(m, 4096, v, 4096); break;
        case kScaleUniform: scale(m, v, v, v); break;
        default: scale(m, v, track(slot, c + 1, age) * 16, v); break;
        }
    }
}

namespace {

// The mesh `mode` of the slot to morph toward, when it has the faces to.
const FieldMeshResource *morph_target(const FieldMeshResource *meshes, const FieldMeshResource &mesh, uint32_t mode) {
    // Guards the index into the slot's meshes. The target also needs at least as many faces as the
    // mesh, because the transforms read its corners with the mesh's own face numbers.
    if (mode >= kFieldMeshesPerSlot) {
        return nullptr;
    }
    const FieldMeshResource &t = meshes[mode];
    return t.face_count >= mesh.face_count && t.vertices != nullptr ? &t : nullptr;
}

// When on is false the mesh is drawn in its plain shape and the other members are not used. The
// unit of m depends on the mode: 256 is one full offset, 4096 a complete change into the target.
struct Morph {
    bool on = false;
    uint32_t mode = 0;
    int32_t m = 0;
    const FieldMeshResource *target = nullptr;
};

Morph morph_of(FieldActorSlot *slot, FieldMotionRecord *e, FieldObjectPart *part, const FieldMeshResource *meshes,
               const FieldMeshResource &mesh) {
    Morph out;
    if ((part->track_flags & kMorphOnBit) == 0) {
        return out;
    }
    out.mode = word_field(part->track_flags, kMorphModeMask);
    out.target = out.mode == kMorphByOffsets ? nullptr : morph_target(meshes, mesh, out.mode);
    if (out.mode != kMorphByOffsets && out.target == nullptr) {
        // With no usable target the mesh is still drawn, just without morphing.
        return out;
    }
    out.on = true;
    out.m = track(slot, word_field(part->track_flags, kMorphTrackMask), e->age);
    return out;
}

// At m = 0 the result is v and at 4096 it is t; v = 100, t = 300 and m = 2048 give 200.
int16_t toward(int16_t v, int16_t t, int32_t m) { return static_cast<int16_t>(v + (((t - v) * m) >> 12)); }

bool mesh_fits(const FieldMeshResource &mesh) {
    if (mesh.face_count > FieldMeshResource::kMostFaces) {
        static int32_t s_refused_frame = -1;
        // At most one diagnostic per frame is recorded, for the first oversized mesh; others in
        // the same frame are refused without a record of their own.
        if (s_refused_frame != g_frame_counter) {
            s_refused_frame = g_frame_counter;
            record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_MESH_FACES, mesh.face_count, FieldMeshResource::kMostFaces);
        }
        return false;
    }
    // All four tables are required, even the offsets that just one morph mode reads, so the
    // transforms can index them without tests.
    return mesh.faces != nullptr && mesh.vertices != nullptr && mesh.normals != nullptr && mesh.offsets != nullptr;
}

}  // namespace

// Fills the shared screen-vertex and depth arrays, which hold one mesh at a time. The caller must
// have loaded the rotation and translation and checked the mesh and its index, as draw_mesh does.
void field_transform_mesh_vertices(FieldActorSlot *slot, FieldMotionRecord *e, FieldObjectPart *part, int32_t index) {
    const auto *meshes = static_cast<const FieldMeshResource *>(slot->meshes);
    const FieldMeshResource &mesh = meshes[index];
    const Morph morph = morph_of(slot, e, part, meshes, mesh);
    for (int k = 0; k < mesh.face_count; ++k) {
        int32_t z_first = 0, z_last = 0;
        for (int c = 0; c < 3; ++c) {
            SVECTOR v = mesh.vertices[3 * k + c];
            if (morph.on && morph.mode == kMorphByOffsets) {
                // One offset serves all three corners, so the face moves as a whole and keeps its
                // shape. At m = 256 it has moved by the full offset.
                const SVECTOR &o = mesh.offsets[k];
                v.vx = static_cast<int16_t>(v.vx + ((o.vx * morph.m) >> 8));
                v.vy = static_cast<int16_t>(v.vy + ((o.vy * morph.m) >> 8));
                v.vz = static_cast<int16_t>(v.vz + ((o.vz * morph.m) >> 8));
            } else if (morph.on) {
                const SVECTOR &t = morph.target->vertices[3 * k + c];
                v.vx = toward(v.vx, t.vx, morph.m), v.vy = toward(v.vy, t.vy, morph.m), v.vz = toward(v.vz, t.vz, morph.m);
            }
            VECTOR r{};
            int32_t flag = 0;
            RotTrans(&v, &r, &flag);
            const uint16_t sx = static_cast<uint16_t>(2 * r.vx);
            const uint16_t sy = static_cast<uint16_t>(2 * r.vy + r.vz);
            // Packs x in the low half and y in the high half, the form NormalClip takes. A turned
            // vertex of (10, -3, 4) gives x = 20 and y = -2, stored as 0xFFFE0014.
            g_field_mesh_screen_vertices[3 * k + c] = sx | static_cast<uint32_t>(sy) << 16;
            (c == 0 ? z_first : z_last) = r.vz;
        }
        // The face's depth comes from its third corner, or from its first while a morph is on. It
        // counts two entries per unit, as e->z >> 7 does for a position with 8 fraction bits.
        g_field_mesh_depth_offsets[k] = -2 * (morph.on ? z_first : z_last);
    }
}

// rotation should carry no scale, which is why draw_mesh passes base. The morph is worked out
// again from the same inputs, so normals and vertices agree.
void field_transform_mesh_normals(FieldActorSlot *slot, FieldMotionRecord *e, FieldObjectPart *part, int32_t index,
                                  const MATRIX *rotation) {
    const auto *meshes = static_cast<const FieldMeshResource *>(slot->meshes);
    const FieldMeshResource &mesh = meshes[index];
    const Morph morph = morph_of(slot, e, part, meshes, mesh);
    for (int k = 0; k < mesh.face_count; ++k) {
        SVECTOR n = mesh.normals[k];
        // Moving a face by an offset does not turn it, so its normal stays as stored in that mode.
        if (morph.on && morph.mode != kMorphByOffsets) {
            const SVECTOR &t = morph.target->normals[k];
            n.vx = toward(n.vx, t.vx, morph.m), n.vy = toward(n.vy, t.vy, morph.m), n.vz = toward(n.vz, t.vz, morph.m);
        }
        VECTOR r{};
        ApplyMatrix(rotation, &n, &r);
        g_field_mesh_transformed_normals[k] = {static_cast<int16_t>(r.vx), static_cast<int16_t>(r.vy),
                                               static_cast<int16_t>(r.vz), 0};
    }
}

namespace {

uint8_t clamp_byte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Shared by both mesh renderers: checks the mesh, builds the matrix, transforms the whole mesh
// into the shared arrays, loads the lights if asked, then writes the visible faces. Nothing may
// refill those arrays between the transform and the face loop.
uint8_t *draw_mesh(FieldMotionRecord *e, uint8_t *cursor, OT_TYPE *table, int32_t index, bool lit) {
    FieldActorSlot *slot = slot_of(*e);
    FieldObjectPart *part = part_of(*e);
    if (slot == nullptr || part == nullptr || slot->meshes == nullptr || index < 0 || index >= kFieldMeshesPerSlot) {
        return cursor;
    }
    const FieldMeshResource &mesh = static_cast<const FieldMeshResource *>(slot->meshes)[index];
    if (mesh.face_count == 0 || !mesh_fits(mesh)) {
        return cursor;
    }
    // The kind of the first face decides for the whole mesh, so each face is written with the same
    // primitive and size.
    const uint8_t kind = static_cast<uint8_t>((mesh.faces[0].kind & kKindMask) >> 1);
    if (kind > kGouraud) {
        return cursor;
    }
    MATRIX m{}, base{};
    field_build_part_matrix(slot, e, part, &m, &base);
    // The mesh is projected around the origin; the record's screen position is added to each
    // corner later, from o.
    m.t[0] = m.t[1] = m.t[2] = 0;
    FieldPrimitiveColor b{};
    field_resolve_effect_part_color(slot, reinterpret_cast<FieldActor *>(e), part, &b);
    SetRotMatrix(&m);
    SetTransMatrix(&m);
    // Has to run while m is loaded, so it comes before the normals and the lights, which work with
    // other matrices.
    field_transform_mesh_vertices(slot, e, part, index);
    if (lit) {
        field_transform_mesh_normals(slot, e, part, index, &base);
        // Three part numbers: linked_part and the two low bytes of effect_flags. Each names the
        // part of this same slot whose record acts as a light.
        const uint8_t lights[3] = {part->linked_part, static_cast<uint8_t>(part->effect_flags),
                                   static_cast<uint8_t>(part->effect_flags >> 8)};
        MATRIX light{}, color{};
        for (int i = 0; i < 3; ++i) {
            if (lights[i] >= kNoLight) continue;
            const FieldMotionRecord *found = nullptr;
            for (int r = 0; r < 256 && found == nullptr; ++r) {
                const FieldMotionRecord &l = g_field_effect_records[r];
                // The first record in table order that matches the slot and part is taken. If
                // there is none, the light's row and column stay zero and it adds nothing.
                if (l.owner_slot == e->owner_slot && l.owner_part == lights[i]) found = &l;
            }
            const FieldObjectPart *lp = found != nullptr ? part_of(*found) : nullptr;
            if (lp == nullptr) continue;
            const SVECTOR angles{found->rotation_x, found->heading, found->pitch, 0};
            MATRIX r{};
            RotMatrix_gte(&angles, &r);
            // The light's own angles are followed by the drawn record's turns, so the light
            // direction follows the drawn effect.
            RotMatrixZ(e->rotation_z_16 * 16, &r);
            RotMatrixY(e->rotation_y_16 * 16, &r);
            const SVECTOR down{0, -4096, 0, 0};
            VECTOR d{};
            ApplyMatrix(&r, &down, &d);
            // Light i fills row i of the direction matrix but column i of the colour matrix. A
            // tint of 128 becomes 2048, half of the 4096 that stands for 1.0.
            light.m[i][0] = static_cast<int16_t>(d.vx), light.m[i][1] = static_cast<int16_t>(d.vy),
            light.m[i][2] = static_cast<int16_t>(d.vz);
            color.m[0][i] = static_cast<int16_t>(lp->tint_red * 16);
            color.m[1][i] = static_cast<int16_t>(lp->tint_green * 16);
            color.m[2][i] = static_cast<int16_t>(lp->tint_blue * 16);
        }
        SetLightMatrix(&light);
        SetColorMatrix(&color);
        // The part's colour is the base to which the lights add. Flat faces replace it one by one
        // in the loop below.
        SetBackColor(b.r, b.g, b.b);
    }
    const FieldScreenPoint o = field_screen_point(e->x, e->y, e->z);
    const int32_t group = std::min<int32_t>(slot->owner_object_index, 2);
    // A palette word is the row times 64 plus the column in 16-colour steps: 0x7B80 is row 494,
    // 128 more is row 496 for object 1, and 0x7C80 is row 498 for the shared group.
    uint16_t clut = group < 2 ? static_cast<uint16_t>((part->palette_selector & 63) + 0x7B80 + 128 * group)
                              : static_cast<uint16_t>((part->palette_selector & 63) | 0x7C80);
    // Moves to the next row and drops the column, so the selector no longer counts: 0x7B85 becomes
    // 0x7BC0.
    if ((part->track_flags & kSecondRowBit) != 0) clut = static_cast<uint16_t>((clut & ~63u) + 64);
    const uint32_t blend = word_field(part->behavior_flags, kBlendModeMask) * 32 +
                           ((part->motion_flags & kEightBitTextureBit) != 0 ? 128 : 0);
    // Pages 13 and 14 in the lower half lie at x 832 and 896, y 256, and page 5 at x 320, y 0,
    // where the mesh textures are uploaded.
    const uint16_t page = static_cast<uint16_t>(blend + (group < 2 ? (((group + 13) & 15) | 16) : 5));
    const uint8_t code = static_cast<uint8_t>(kCodes[kind] + ((e->flags & kRecordSemitransparentBit) != 0 ? kSemiTransparentCode : 0));
    // A flat triangle has no texture page word to hold its blending, so it is written with a draw
    // mode behind it and needs room for both.
    const size_t bytes = kind == kTextured ? sizeof(POLY_FT3) : kind == kGouraud ? sizeof(POLY_GT3) : sizeof(POLY_F3) + sizeof(DR_TPAGE);
    for (int k = 0; k < mesh.face_count; ++k) {
        const uint32_t *s = &g_field_mesh_screen_vertices[3 * k];
        // Drops faces seen from behind and those with no area on screen; they use no packet space.
        if (NormalClip(static_cast<int32_t>(s[0]), static_cast<int32_t>(s[1]), static_cast<int32_t>(s[2])) <= 0) continue;
        // Room is tested face by face, so a mesh that runs out of space keeps the faces already
        // written.
        if (!field_primitive_fits(cursor, bytes)) break;
        // Clamped so that a face near either end of the depth range stays inside the table. With
        // e->z = 6400 and an offset of -20 the entry is 50 - 20 = 30.
        OT_TYPE *entry = &table[std::clamp(g_field_mesh_depth_offsets[k] + (e->z >> 7), 0, kFieldWorldDepthEntries - 1)];
        int16_t x[3], y[3];
        for (int c = 0; c < 3; ++c) {
            // The inner cast restores the sign of the packed half before the record's position is
            // added.
            x[c] = static_cast<int16_t>(static_cast<int16_t>(s[c] & 0xFFFF) + o.x);
            y[c] = static_cast<int16_t>(static_cast<int16_t>(s[c] >> 16) + o.y);
        }
        const FieldMeshFace &f = mesh.faces[k];
        // Unlit faces keep this part colour. Gouraud faces take their colours from the face data
        // even when lit.
        CVECTOR lit_color{b.r, b.g, b.b, code};
        if (lit && kind != kGouraud) {
            if (kind == kFlat) {
                // Flat faces keep a colour in the first three texture bytes. It is shifted by the
                // part's colour with 128 as neutral: a face value of 100 with b.r = 128 gives 100.
                SetBackColor(f.texture[0] + b.r - 128, f.texture[1] + b.g - 128, f.texture[2] + b.b - 128);
            }
            Psrt_GteNormalColor(&g_field_mesh_transformed_normals[k], &lit_color);
        }
        if (kind == kTextured) {
            auto *p = reinterpret_cast<POLY_FT3 *>(cursor);
            SetPolyFT3(p);
            p->r0 = lit_color.r, p->g0 = lit_color.g, p->b0 = lit_color.b;
            // Written after SetPolyFT3, which puts in its own command byte and would otherwise
            // clear the semi-transparency.
            p->code = code;
            p->x0 = x[0], p->y0 = y[0], p->x1 = x[1], p->y1 = y[1], p->x2 = x[2], p->y2 = y[2];
            p->u0 = f.texture[0], p->v0 = f.texture[1], p->u1 = f.texture[2], p->v1 = f.texture[3];
            p->u2 = f.texture[4], p->v2 = f.texture[5];
            p->clut = clut;
            p->tpage = page;
            field_link_primitive(entry, p);
        } else if (kind == kGouraud) {
            auto *p = reinterpret_cast<POLY_GT3 *>(cursor);
            SetPolyGT3(p);
            // 128 in the part's colour leaves the vertex colour as it is. The sum is held to a
            // byte: 200 + 200 - 128 = 272 becomes 255.
            const auto channel = [&](int c, int ch, uint8_t base) { return clamp_byte(base + f.vertex_colors[3 * c + ch] - 128); };
            p->r0 = channel(0, 0, b.r), p->g0 = channel(0, 1, b.g), p->b0 = channel(0, 2, b.b);
            p->r1 = channel(1, 0, b.r), p->g1 = channel(1, 1, b.g), p->b1 = channel(1, 2, b.b);
            p->r2 = channel(2, 0, b.r), p->g2 = channel(2, 1, b.g), p->b2 = channel(2, 2, b.b);
            p->code = code;
            p->x0 = x[0], p->y0 = y[0], p->x1 = x[1], p->y1 = y[1], p->x2 = x[2], p->y2 = y[2];
            p->u0 = f.texture[0], p->v0 = f.texture[1], p->u1 = f.texture[2], p->v1 = f.texture[3];
            p->u2 = f.texture[4], p->v2 = f.texture[5];
            p->clut = clut;
            p->tpage = page;
            field_link_primitive(entry, p);
        } else {
            auto *p = reinterpret_cast<POLY_F3 *>(cursor);
            SetPolyF3(p);
            if (lit) {
                p->r0 = lit_color.r, p->g0 = lit_color.g, p->b0 = lit_color.b;
            } else {
                // Adding 128 gives the same byte as subtracting it: 100 + 100 + 128 = 328 is
                // stored as 72. The sum wraps here, while the gouraud channels are clamped.
                p->r0 = static_cast<uint8_t>(b.r + f.texture[0] + 128);
                p->g0 = static_cast<uint8_t>(b.g + f.texture[1] + 128);
                p->b0 = static_cast<uint8_t>(b.b + f.texture[2] + 128);
            }
            p->code = code;
            p->x0 = x[0], p->y0 = y[0], p->x1 = x[1], p->y1 = y[1], p->x2 = x[2], p->y2 = y[2];
            // Lies directly behind the triangle, inside the bytes counted for this face, and is
            // linked at the same depth.
            auto *mode = reinterpret_cast<DR_TPAGE *>(cursor + sizeof(POLY_F3));
            SetDrawTPage(mode, 0, 0, static_cast<int>(blend));
            field_link_primitive(entry, p);
            field_link_primitive(entry, mode);
        }
        // Moves on for written faces alone, so the packets stay without gaps.
        cursor += bytes;
    }
    return cursor;
}

}  // namespace

// Draws with the part's colour and no lights; the render pass picks it when linked_part is above
// 7.
uint8_t *field_render_effect_mesh(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table, int32_t mesh) {
    return draw_mesh(record, cursor, ordering_table, mesh, false);
}

// Same drawing with the slot's light records applied to textured and flat faces.
uint8_t *field_render_lit_effect_mesh(FieldMotionRecord *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                      int32_t mesh) {
    return draw_mesh(record, cursor, ordering_table, mesh, true);
}
