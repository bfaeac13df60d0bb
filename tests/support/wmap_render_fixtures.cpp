/*
 * Builds model files and sprite banks as little-endian bytes, and puts the world map's globals
 * into a known state so that a drawing routine can be run on its own. Both builders work out every
 * offset in a first pass and write the data in a second, so a change to a record's size has to be
 * made in both. A drawing test begins a camera frame, runs the routine, then walks the ordering
 * table to see what was linked. The set-up helpers restore nothing, so what they write stays for
 * the next caller.
 */
#include "tests/support/wmap_render_fixtures.h"

#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"

#include <cstring>

extern uint8_t g_wmap_actor_motions[256][20];
extern uint8_t g_wmap_animation_bank_0[49152];

namespace kesh::test {

Bytes wmap_model_file(const std::vector<WmapModelMesh> &models) {
    ByteWriter w;
    w.u32le(static_cast<uint32_t>(models.size()));
    size_t at = 4 + 4 * models.size();
    for (const WmapModelMesh &m : models) {
        w.u32le(static_cast<uint32_t>(at));
        // A face takes 34 bytes: 10 for its code, flag and four vertex numbers, and 24 in the
        // attribute records for four texture words and four colours. A single model of 4 vertices
        // and 1 face starts at 8 and ends at 8 + 4 + 32 + 34 = 78.
        at += 4 + 8 * m.vertices.size() + 34 * m.faces.size();
    }
    for (const WmapModelMesh &m : models) {
        w.u16le(static_cast<uint16_t>(m.vertices.size())).u16le(static_cast<uint16_t>(m.faces.size()));
        for (const auto &v : m.vertices) {
            w.u16le(static_cast<uint16_t>(v[0])).u16le(static_cast<uint16_t>(v[1])).u16le(static_cast<uint16_t>(v[2]));
            w.u16le(0);
        }
        for (const WmapModelFace &f : m.faces) {
            w.u8(f.code).u8(f.semi_transparent);
            for (uint16_t n : f.vertices) {
                w.u16le(n);
            }
        }
        // The attributes come after all the faces of the model, so the faces are walked a second
        // time in the same order.
        for (const WmapModelFace &f : m.faces) {
            for (uint16_t uv : f.uv) {
                w.u16le(uv);
            }
            for (const auto &c : f.colors) {
                w.u8(c[0]).u8(c[1]).u8(c[2]).u8(c[3]);
            }
        }
    }
    return w.take();
}

Bytes wmap_sprite_bank(const std::vector<std::vector<WmapScriptEntry>> &sequences,
                       const std::vector<std::vector<WmapSpritePart>> &frames, int part_count) {
    constexpr size_t kSequences = 32;
    // With one sequence of one step and one frame of one part, the offset tables fill 66 bytes,
    // the sequence lies at 66, the frame at 70, and the bank ends at 83.
    size_t at = 2 * (kSequences + frames.size());
    std::vector<uint16_t> offsets;
    for (const auto &s : sequences) {
        offsets.push_back(static_cast<uint16_t>(at));
        at += 4 * s.size();
    }
    ByteWriter w;
    for (size_t s = 0; s < kSequences; ++s) {
        w.u16le(s < offsets.size() ? offsets[s] : offsets.empty() ? 0 : offsets[0]);
    }
    for (const auto &f : frames) {
        w.u16le(static_cast<uint16_t>(at));
        at += 1 + 12 * f.size();
    }
    for (const auto &s : sequences) {
        for (const WmapScriptEntry &e : s) {
            w.u8(e.frame).u8(e.duration).u16le(0);
        }
    }
    for (const auto &f : frames) {
        // The override changes this byte alone; the offsets and the parts written still follow the
        // frame's real size.
        w.u8(static_cast<uint8_t>(part_count >= 0 ? part_count : int(f.size())));
        for (const WmapSpritePart &p : f) {
            w.u8(p.x).u8(p.y).u8(p.u).u8(p.v).u8(p.width).u8(p.height).u8(p.flags);
            w.u8(static_cast<uint8_t>(p.texture)).u8(static_cast<uint8_t>(p.angle));
            w.u8(p.blend).u8(p.x_high).u8(p.y_high);
        }
    }
    return w.take();
}

void wmap_begin_camera_frame(int32_t distance) {
    g_wmap_current_frame = &g_wmap_frames[0];
    ClearOTagR(g_wmap_frames[0].ordering_table, 179);
    g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
    g_wmap_packet_bytes = 0;
    SetGeomOffset(160, 120);
    SetGeomScreen(256);
    MATRIX m = {};
    // 4096 is 1.0 in the geometry unit's fixed point, so the rotation is the identity and only the
    // z translation moves a point.
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 4096;
    m.t[2] = distance;
    SetRotMatrix(&m);
    SetTransMatrix(&m);
}

void wmap_clear_effect_pools() {
    std::memset(g_wmap_actor_motions, 0, sizeof g_wmap_actor_motions);
    for (int i = 0; i < 256; ++i) {
        g_wmap_sprite_actors[i] = {};
        // Only the data pointer of an animation slot is written; its other fields keep what they
        // held.
        g_wmap_actor_animations[i].data = g_wmap_animation_bank_0;
    }
}

std::vector<WmapLinkedPrim> wmap_linked_prims(const WmapFrame &frame) {
    std::vector<WmapLinkedPrim> out;
    const OT_TYPE *ot = frame.ordering_table;
    const auto is_entry = [ot](const void *p) { return p >= static_cast<const void *>(ot) && p < ot + 179; };
    int entry = 178;
    // ClearOTagR links the table from its last entry down to its first, so the walk starts at 178.
    // A pointer inside the table only changes the current entry; one outside it is a packet.
    for (const void *p = NextPrim(&ot[178]); p != nullptr && reinterpret_cast<uintptr_t>(p) != PSRT_PACKET_END;
         p = NextPrim(p)) {
        if (is_entry(p)) {
            entry = static_cast<int>(static_cast<const OT_TYPE *>(p) - ot);
        } else if (IsEndPrim(p) == 0) {  // the table ends in a terminating packet of its own
            out.push_back({entry, static_cast<const P_TAG *>(p)});
        }
    }
    return out;
}

void wmap_fill_sprite_textures() {
    uint16_t *words = &g_wmap_sprite_textures[0][0];
    for (int k = 0; k < kWmapSpriteTextures * kWmapSpriteTextureWords; ++k) {
        words[k] = static_cast<uint16_t>(0x1000 + k);
    }
}

void wmap_fill_quad_scales(int row, int16_t scale) {
    for (WmapQuadScale &q : g_wmap_land_quad_scales[row]) {
        q = {scale, scale, scale, scale, scale, scale, scale, scale};
    }
}

}  // namespace kesh::test
