// The world map's model renderer: every face of one model becomes one GPU primitive, linked into the
// current frame's ordering table under the frame's packet budget.
#include "game/src/overlays/wmap/render/wmap_model_render.h"

#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/gpu_types.h"
#include "psrt/gte.h"
#include "src/core/little_endian.h"

#include <iterator>
#include <span>

namespace {

namespace le = kesh::le;

constexpr uint32_t kRtps = 0x180001;   // rotate, translate and project vector 0 into screen slot 2
constexpr uint32_t kRtpt = 0x280030;   // the same for vectors 0 to 2 into screen slots 0 to 2
constexpr uint32_t kNclip = 0x1400006; // the winding of screen slots 0 to 2

// Must be stripped before the mode is used; it counts only when blend_mode is not negative.
constexpr int32_t kBackFaces = 0x1000;         // of `blend_mode`
constexpr int32_t kModeBits = 0xFFF;
constexpr int32_t kOpaqueTextures = 0x10000;  // of `color_scale`
constexpr int32_t kBackFaceEntries = 4;       // how much further back back faces are linked
constexpr uint8_t kSemiTransparent = 0x02;    // of a primitive's code
constexpr int32_t kPageBase = 0x0C;           // the page word of the blending pages, mode in bits 5-6

constexpr size_t kDirectoryHeaderBytes = 4;
constexpr size_t kModelHeaderBytes = 4;
constexpr size_t kVertexBytes = sizeof(WmapMeshVertex);
constexpr size_t kFaceBytes = sizeof(WmapMeshFace);
constexpr size_t kAttributeBytes = sizeof(WmapFaceAttributes);

// One face, ready to be written: its corners on the screen, colours and texture coordinates.
struct Face {
    int32_t screen[4];
    uint8_t rgb[4][3];
    // Points into the model file, not owned; two bytes of u and v for each corner come first.
    const uint8_t *attributes;
    uint8_t code;
    uint16_t tpage;
    uint16_t clut;
};

// One body serves all eight primitive types: the requires tests drop the corners, colours or
// texture fields that a type lacks.
template <typename Prim, void (*Set)(Prim *)>
void emit(const Face &face, int32_t console_bytes, int32_t entry) {
    auto *prim = static_cast<Prim *>(wmap_packet_alloc(console_bytes, sizeof(Prim)));
    // Without packet room the face is dropped; later faces are still tried.
    if (prim == nullptr) {
        return;
    }
    // Set writes the type's default code, so the face's own code has to follow.
    Set(prim);
    prim->code = face.code;
    const auto corner = [&face](int i, int16_t &x, int16_t &y) {
        x = static_cast<int16_t>(face.screen[i]);
        y = static_cast<int16_t>(static_cast<uint32_t>(face.screen[i]) >> 16);
    };
    const auto colour = [&face](int i, uint8_t &r, uint8_t &g, uint8_t &b) {
        r = face.rgb[i][0];
        g = face.rgb[i][1];
        b = face.rgb[i][2];
    };
    const auto texel = [&face](int i, uint8_t &u, uint8_t &v) {
        const uint16_t uv = le::read_u16(face.attributes + 2 * i);
        u = static_cast<uint8_t>(uv);
        v = static_cast<uint8_t>(uv >> 8);
    };
    corner(0, prim->x0, prim->y0);
    corner(1, prim->x1, prim->y1);
    corner(2, prim->x2, prim->y2);
    if constexpr (requires { prim->x3; }) {
        corner(3, prim->x3, prim->y3);
    }
    colour(0, prim->r0, prim->g0, prim->b0);
    // Only gouraud types have a colour per corner; flat ones take corner 0's for the whole face.
    if constexpr (requires { prim->r2; }) {
        colour(1, prim->r1, prim->g1, prim->b1);
        colour(2, prim->r2, prim->g2, prim->b2);
    }
    if constexpr (requires { prim->r3; }) {
        colour(3, prim->r3, prim->g3, prim->b3);
    }
    if constexpr (requires { prim->u0; }) {
        texel(0, prim->u0, prim->v0);
        texel(1, prim->u1, prim->v1);
        texel(2, prim->u2, prim->v2);
        if constexpr (requires { prim->u3; }) {
            texel(3, prim->u3, prim->v3);
        }
        prim->tpage = face.tpage;
        prim->clut = face.clut;
    }
    AddPrim(&g_wmap_current_frame->ordering_table[entry], prim);
}

// The face codes 0x20, 0x24 ... 0x3C in order: F3, FT3, F4, FT4, G3, GT3, G4, GT4.
struct FaceKind {
    // Corners 4 also makes wmap_draw_model project the fourth vertex separately.
    uint8_t corners;
    bool textured;
    bool divides_z;  // the z of its vertices is divided by `z_divisor`
    // Passed to wmap_packet_alloc beside sizeof(Prim).
    int32_t console_bytes;
    void (*emit)(const Face &, int32_t, int32_t);
};
constexpr uint8_t kFirstCode = 0x20;
// The position in this table is the lookup key, so the entries must stay in the order of their
// codes.
constexpr FaceKind kFaceKinds[] = {
    {3, false, false, 20, emit<POLY_F3, SetPolyF3>},   {3, true, true, 32, emit<POLY_FT3, SetPolyFT3>},
    {4, false, false, 24, emit<POLY_F4, SetPolyF4>},   {4, true, true, 40, emit<POLY_FT4, SetPolyFT4>},
    {3, false, true, 28, emit<POLY_G3, SetPolyG3>},    {3, true, true, 40, emit<POLY_GT3, SetPolyGT3>},
    {4, false, false, 36, emit<POLY_G4, SetPolyG4>},   {4, true, true, 52, emit<POLY_GT4, SetPolyGT4>},
};

const FaceKind *face_kind(uint8_t code) {
    // Code 0x2C gives (0x2C - 0x20) >> 2 = 3, the FT4 entry. Codes below 0x20 wrap to a large
    // slot, codes from 0x40 give 8 or more, and set low bits are refused.
    const unsigned slot = (unsigned{code} - kFirstCode) >> 2;
    return (code & 3) == 0 && code >= kFirstCode && slot < std::size(kFaceKinds) ? &kFaceKinds[slot] : nullptr;
}

// The model's bytes when the directory names it and it lies wholly inside the file.
struct Model {
    const uint8_t *vertices;
    const uint8_t *faces;
    const uint8_t *attributes;
    int32_t vertex_count;
    int32_t face_count;
};

// Fills `model` with pointers into the file and returns true only if the whole model fits, so the
// drawing loop reads faces and attributes without further bounds checks.
bool locate(const uint8_t *file, int32_t index, Model &model) {
    const size_t bytes = wmap_bytes_held(file);
    const std::span<const uint8_t> all(file, bytes);
    // The order matters: the header must fit before its count is read, and the index must be below
    // the count before its directory slot is tested.
    if (index < 0 || !le::fits(all, 0, kDirectoryHeaderBytes) || uint32_t(index) >= le::read_u32(file) ||
        !le::fits(all, kDirectoryHeaderBytes + 4 * size_t(index), 4)) {
        return false;
    }
    // Offsets count from the start of the file, not from the end of the directory.
    const size_t offset = le::read_u32(file + kDirectoryHeaderBytes + 4 * size_t(index));
    if (!le::fits(all, offset, kModelHeaderBytes)) {
        return false;
    }
    const uint8_t *start = file + offset;
    model.vertex_count = le::read_s16(start);
    model.face_count = le::read_s16(start + 2);
    // Negative counts are refused before the casts to size_t below, where they would become huge.
    if (model.vertex_count < 0 || model.face_count < 0) {
        return false;
    }
    // Vertices, faces and attributes follow one another, so one size check covers all three.
    const size_t body = size_t(model.vertex_count) * kVertexBytes +
                        size_t(model.face_count) * (kFaceBytes + kAttributeBytes);
    if (!le::fits(all, offset + kModelHeaderBytes, body)) {
        return false;
    }
    model.vertices = start + kModelHeaderBytes;
    model.faces = model.vertices + size_t(model.vertex_count) * kVertexBytes;
    model.attributes = model.faces + size_t(model.face_count) * kFaceBytes;
    return true;
}

// 128 leaves a channel as it is: 200 at 64 gives 100. A product above 255 wraps, as 200 at 256
// gives 400, stored as 144. The opaque-texture bit adds only multiples of 512, which the byte
// drops.
uint8_t scaled(uint8_t channel, int32_t scale) {
    return static_cast<uint8_t>((uint32_t{channel} * static_cast<uint32_t>(scale)) >> 7);
}

constexpr int32_t kOrderingEntries = sizeof(WmapFrame::ordering_table) / sizeof(OT_TYPE);

bool in_table(int32_t entry) {
    return entry >= 0 && entry < kOrderingEntries;
}

}  // namespace

void wmap_draw_model(void *resource_table, int32_t resource_index, int32_t ot_index, int32_t tpage, int32_t clut,
                     int32_t blend_mode, int32_t color_scale, int32_t x_offset, int32_t y_offset,
                     int32_t z_divisor) {
    Model model;
    if (g_wmap_current_frame == nullptr || !locate(static_cast<const uint8_t *>(resource_table), resource_index, model)) {
        wmap_report_error();
        return;
    }
    // A negative mode is the opaque one whatever its bits; only a mode of 0 or more carries the back-face bit.
    const bool back_faces = blend_mode >= 0 && (blend_mode & kBackFaces) != 0;
    const int32_t mode = back_faces ? blend_mode & kModeBits : blend_mode;
    // 0 would divide by zero and is taken as 1; -1 is no divisor but switches the division off
    // below.
    const int32_t divisor = z_divisor == 0 ? 1 : z_divisor;
    for (int32_t f = 0; f < model.face_count; ++f) {
        const uint8_t *record = model.faces + size_t(f) * kFaceBytes;
        const FaceKind *kind = face_kind(record[0]);
        if (kind == nullptr) {
            // An unknown code costs only this face; the rest of the model is still drawn.
            wmap_report_error();
            continue;
        }
        SVECTOR v[4] = {};
        bool vertices_known = true;
        for (int c = 0; c < kind->corners; ++c) {
            const uint16_t n = le::read_u16(record + offsetof(WmapMeshFace, vertex_indices) + 2 * c);
            // Face records may hold any 16-bit index, so each is checked before it reaches vertex
            // memory.
            if (n >= model.vertex_count) {
                vertices_known = false;
                break;
            }
            const uint8_t *p = model.vertices + size_t(n) * kVertexBytes;
            const int16_t z = le::read_s16(p + 4);
            // Division truncates toward zero: z -7 with divisor 2 becomes -3.
            v[c] = {le::read_s16(p), le::read_s16(p + 2),
                    kind->divides_z && z_divisor != -1 ? static_cast<int16_t>(z / divisor) : z, 0};
        }
        if (!vertices_known) {
            wmap_report_error();
            continue;
        }
        Psrt_GteLdv3(&v[0], &v[1], &v[2]);
        Psrt_GteCommand(kRtpt);
        // Reads the three screen slots that the projection has just filled, so it must come
        // directly after it.
        Psrt_GteCommand(kNclip);
        int32_t winding = 0;
        Psrt_GteStopz(&winding);
        // The first three corners decide for a quad as well. Faces seen edge-on, with winding 0,
        // are kept.
        if (winding < 0 && !back_faces) {
            continue;
        }
        const int32_t entry = winding < 0 ? ot_index + kBackFaceEntries : ot_index;
        // Tested after the back-face shift, so near the end of the table front faces may be linked
        // while back faces are left out.
        if (!in_table(entry)) {
            continue;
        }
        Face face;
        // Stored before the fourth vertex is projected, because that projection pushes the screen
        // slots along and loses the first.
        Psrt_GteStsxy3(&face.screen[0], &face.screen[1], &face.screen[2]);
        if (kind->corners == 4) {
            Psrt_GteLdv0(&v[3]);
            Psrt_GteCommand(kRtps);
            Psrt_GteStsxy(&face.screen[3]);
        }
        for (int c = 0; c < kind->corners; ++c) {
            // Each half is added by itself in 16 bits, so an overflow or a negative x cannot carry
            // into y.
            const auto x = static_cast<uint16_t>(face.screen[c] + x_offset);
            const auto y = static_cast<uint16_t>((static_cast<uint32_t>(face.screen[c]) >> 16) + uint32_t(y_offset));
            face.screen[c] = static_cast<int32_t>(uint32_t{x} | uint32_t{y} << 16);
        }
        face.attributes = model.attributes + size_t(f) * kAttributeBytes;
        // A scale of -1 keeps the stored colours, but only on untextured faces.
        const bool scale = kind->textured || color_scale != -1;
        // The attributes hold four colours whatever the face; emit uses those its type has.
        for (int c = 0; c < 4; ++c) {
            const uint8_t *rgb = face.attributes + offsetof(WmapFaceAttributes, colors) + 4 * c;
            for (int k = 0; k < 3; ++k) {
                face.rgb[c][k] = scale ? scaled(rgb[k], color_scale) : rgb[k];
            }
        }
        // Textured faces blend by their own flag unless color_scale forces them opaque; untextured
        // ones blend whenever the call's mode is 0 or more.
        const bool semi = kind->textured ? record[1] != 0 && (color_scale & kOpaqueTextures) == 0 : mode >= 0;
        face.code = static_cast<uint8_t>(record[0] | (semi ? kSemiTransparent : 0));
        face.tpage = static_cast<uint16_t>(tpage);
        face.clut = static_cast<uint16_t>(clut);
        kind->emit(face, kind->console_bytes, entry);
    }
    if (mode >= 0) {
        // Linked last, the pages draw before the faces of their entries and set the untextured faces' blending.
        const int32_t page = (mode & 3) << 5 | kPageBase;
        // Both entries get the page even when no back face was linked there, so it also affects
        // untextured primitives already in those entries.
        for (const int32_t entry : {ot_index, ot_index + kBackFaceEntries}) {
            if (in_table(entry)) {
                wmap_queue_texture_page(page, entry);
            }
        }
    }
}
