/*
 * Builds in memory the packages that tests feed to loaders, from plain descriptions of their
 * contents. The two table formats work out their offsets ahead from the section sizes. A streamed
 * package instead writes a header with zeros, appends its sections in order and patches each
 * offset once the section's position is known. The face makers share one base face, and the box
 * builder combines them into a mesh that can go straight into a streamed package.
 */
#include "tests/support/actor_packages.h"

#include <algorithm>
#include <stdexcept>

namespace kesh::test {

namespace {

constexpr size_t kDefinitionFlagsAt = 12;
// The duration starts where the short form ends, so only the long form has room for it.
constexpr size_t kDefinitionDurationAt = 18;
constexpr size_t kShortDefinition = 18;
constexpr size_t kLongDefinition = 28;
constexpr size_t kPartBytes = 72;
constexpr size_t kOrientationAt = 20;
constexpr uint16_t kTextureWidth = 64;
constexpr uint16_t kTextureColours = 256;

void vector(ByteWriter &w, const MeshVector &v) {
    w.u16le(static_cast<uint16_t>(v.x)).u16le(static_cast<uint16_t>(v.y)).u16le(static_cast<uint16_t>(v.z));
}

// Data is grouped by field, not by face: all corners, then all normals, offsets and records. After
// the 8-byte head a face takes 18 + 6 + 6 + 16 = 46 bytes, so twelve faces fill 560 bytes before
// the texture parts.
void mesh(ByteWriter &w, const StreamedMesh &m) {
    // An override changes this word alone; the arrays below still follow the real faces, which
    // lets a test make the two disagree.
    w.u16le(m.face_count.value_or(static_cast<uint16_t>(m.faces.size())))
        .u16le(0)
        .u8(static_cast<uint8_t>(m.texture_parts.size()))
        .fill(3);
    for (const StreamedMesh::Face &f : m.faces) {
        for (const MeshVector &c : f.corners) {
            vector(w, c);
        }
    }
    for (const StreamedMesh::Face &f : m.faces) {
        vector(w, f.normal);
    }
    for (const StreamedMesh::Face &f : m.faces) {
        vector(w, f.offset);
    }
    for (const StreamedMesh::Face &f : m.faces) {
        w.bytes(f.record.data(), f.record.size());
    }
    for (const StreamedMesh::TexturePart &p : m.texture_parts) {
        w.u8(p.x).u8(p.y).u8(p.width).u8(p.height);
    }
}

uint16_t offset16(size_t at) {
    // Throwing keeps a too large package from being written with a wrapped offset: 0xFFFF passes,
    // 0x10000 does not.
    if (at > 0xFFFF) {
        throw std::length_error("streamed package: an offset past 64 KiB");
    }
    return static_cast<uint16_t>(at);
}

}  // namespace

Bytes actor_package(const std::vector<Bytes> &tims, const Bytes &data) {
    ByteWriter w;
    // The table has one entry for each TIM and one for the data. TIMs of 100 and 50 bytes give 12,
    // 112 and 162, without padding between sections.
    size_t at = 4 * (tims.size() + 1);
    for (const Bytes &tim : tims) {
        w.u32le(static_cast<uint32_t>(at));
        at += tim.size();
    }
    w.u32le(static_cast<uint32_t>(at));
    for (const Bytes &tim : tims) {
        w.bytes(tim);
    }
    return w.bytes(data).take();
}

Bytes portraits_resource(const std::vector<Bytes> &portraits) {
    ByteWriter w;
    w.u32le(static_cast<uint32_t>(portraits.size()));
    // The count takes the first word, so two portraits of 1,184 bytes start at 12 and 1196.
    size_t at = 4 * (portraits.size() + 1);
    for (const Bytes &portrait : portraits) {
        w.u32le(static_cast<uint32_t>(at));
        at += portrait.size();
    }
    for (const Bytes &portrait : portraits) {
        w.bytes(portrait);
    }
    return w.take();
}

Bytes StreamedPackage::bytes(StreamedLayout *layout) const {
    StreamedLayout where;
    ByteWriter w;
    const bool has_track = track_data.has_value();
    w.u16le(0).u16le(has_track ? 1 : 0).u16le(0).u16le(0);
    if (has_track) {
        w.u16le(0);
    }
    const size_t mesh_offsets = w.size();
    // The mesh count follows the fixed words, and track data adds one word before it: count at 8
    // and mesh offsets from 10 with a track, 6 and 8 without.
    w.put_u16le(has_track ? 8 : 6, static_cast<uint16_t>(meshes.size()));
    w.fill(2 * meshes.size());

    w.u16le(duration).u8(static_cast<uint8_t>(curves.size() / 6)).bytes(curves).u8(static_cast<uint8_t>(segments.size()));
    for (uint16_t s : segments) {
        w.u16le(s);
    }
    // Parts take the low six bits and sounds the top two: 3 parts and 2 sounds give 0x83. More
    // than 63 parts or 3 sounds do not fit.
    w.u8(counts.value_or(static_cast<uint8_t>(parts.size() | sounds.size() << 6)));
    where.parts = w.size();
    for (const Bytes &p : parts) {
        w.bytes(p);
    }
    w.bytes(definition).bytes(sequence);
    for (size_t i = 0; i < sounds.size(); ++i) {
        w.align(4);
        where.sounds.push_back(w.size());
        // An override replaces the length word but not the data, and may be negative: -1 is
        // written as 0xFFFFFFFF.
        const auto length = sound_lengths.find(i);
        w.u32le(static_cast<uint32_t>(length != sound_lengths.end() ? length->second
                                                                     : static_cast<int32_t>(sounds[i].size())))
            .bytes(sounds[i]);
    }
    for (size_t i = 0; i < meshes.size(); ++i) {
        w.align(4);
        where.meshes.push_back(w.size());
        // Patched after the alignment, so the offset points at the mesh and not at its padding.
        w.put_u16le(mesh_offsets + 2 * i, offset16(w.size()));
        mesh(w, meshes[i]);
    }
    if (has_track) {
        where.track = w.size();
        // The second size is read after the track bytes are appended, as C++17 evaluates the
        // object of a call before its arguments. Track data of 0x30 bytes at 0x200 thus stores
        // 0x200 at 4 and its end, 0x230, at 6.
        w.put_u16le(4, offset16(w.size())).bytes(*track_data).put_u16le(6, offset16(w.size()));
    }
    if (texture) {
        w.align(4);
        where.texture = w.size();
        // With the texture last, only its start has to fit in 16 bits, whatever its size.
        w.put_u16le(0, offset16(w.size())).bytes(tim_bytes(*texture));
    }
    if (layout != nullptr) {
        *layout = where;
    }
    return w.take();
}

Bytes animation_definition(uint16_t flags, uint16_t duration) {
    // The qualified name is the flag 0x8000, the plain one the size, 28 bytes.
    const size_t size = flags & StreamedPackage::kLongDefinition ? kLongDefinition : kShortDefinition;
    ByteWriter w;
    for (size_t i = 0; i < size; ++i) {
        // Position i holds i + 1, so a misplaced read shows up as a wrong number.
        w.u8(static_cast<uint8_t>(i + 1));
    }
    w.put_u16le(kDefinitionFlagsAt, flags);
    if (size == kLongDefinition) {
        w.put_u16le(kDefinitionDurationAt, duration);
    }
    return w.take();
}

Bytes object_part(uint8_t seed, uint8_t mode) {
    Bytes part(kPartBytes);
    for (size_t i = 0; i < part.size(); ++i) {
        // The count wraps at 256: with seed 200, position 56 holds 0.
        part[i] = static_cast<uint8_t>(seed + i);
    }
    part[kOrientationAt] = static_cast<uint8_t>(mode << 4);
    return part;
}

TimImage mesh_texture(uint16_t height, uint16_t seed) { return indexed_tim(8, kTextureWidth, height, kTextureColours, seed); }

namespace {

constexpr size_t kKindAt = 6;
// Nine colour bytes from 7 fill the 16-byte record exactly to its end.
constexpr size_t kVertexColorsAt = 7;

StreamedMesh::Face face_of(const MeshCorners &corners, uint8_t kind, MeshVector normal) {
    StreamedMesh::Face f;
    f.corners = corners;
    f.normal = normal;
    // The kind sits above bit 0, which stays clear: kind 2 is stored as 4.
    f.record[kKindAt] = static_cast<uint8_t>(kind << 1);
    return f;
}

void put_uv(StreamedMesh::Face &f, const std::array<uint16_t, 3> &uv) {
    for (size_t c = 0; c < uv.size(); ++c) {
        f.record[2 * c] = static_cast<uint8_t>(uv[c]);
        f.record[2 * c + 1] = static_cast<uint8_t>(uv[c] >> 8);
    }
}

}  // namespace

StreamedMesh::Face textured_face(const MeshCorners &corners, const std::array<uint16_t, 3> &uv, MeshVector normal) {
    StreamedMesh::Face f = face_of(corners, 0, normal);
    put_uv(f, uv);
    return f;
}

StreamedMesh::Face flat_face(const MeshCorners &corners, const std::array<uint8_t, 3> &rgb, MeshVector normal) {
    StreamedMesh::Face f = face_of(corners, 1, normal);
    std::copy(rgb.begin(), rgb.end(), f.record.begin());
    return f;
}

StreamedMesh::Face gouraud_face(const MeshCorners &corners, const std::array<uint16_t, 3> &uv,
                                const std::array<uint8_t, 9> &rgb, MeshVector normal) {
    StreamedMesh::Face f = face_of(corners, 2, normal);
    put_uv(f, uv);
    std::copy(rgb.begin(), rgb.end(), f.record.begin() + kVertexColorsAt);
    return f;
}

StreamedMesh box_mesh(int16_t half, uint8_t kind) {
    StreamedMesh mesh;
    // Each side: its axis and sign; its square's corners run counter-clockwise seen from outside.
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign : {1, -1}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto corner = [&](int a, int b) {
                int16_t p[3];
                p[axis] = static_cast<int16_t>(sign * half);
                p[u] = static_cast<int16_t>(a * half);
                // The sign also mirrors v, because seen from the opposite side the same corner
                // order would run clockwise.
                p[v] = static_cast<int16_t>(sign * b * half);
                return MeshVector{p[0], p[1], p[2]};
            };
            int16_t n[3] = {0, 0, 0};
            n[axis] = static_cast<int16_t>(sign * 4096);
            const MeshVector normal{n[0], n[1], n[2]};
            const MeshCorners halves[2] = {{corner(-1, -1), corner(1, -1), corner(1, 1)},
                                           {corner(-1, -1), corner(1, 1), corner(-1, 1)}};
            for (const MeshCorners &c : halves) {
                const auto i = static_cast<uint8_t>(mesh.faces.size());
                if (kind == 1) {
                    mesh.faces.push_back(flat_face(c, {i, 128, 128}, normal));
                } else if (kind == 2) {
                    mesh.faces.push_back(gouraud_face(c, {i, i, i}, {128, 128, 128, 128, 128, 128, 128, 128, 128}, normal));
                } else {
                    mesh.faces.push_back(textured_face(c, {i, i, i}, normal));
                }
                // Matters for a kind other than 0, 1 or 2: it gets a textured face, yet its own
                // number is stored, 3 as 6.
                mesh.faces.back().record[kKindAt] = static_cast<uint8_t>(kind << 1);
            }
        }
    }
    return mesh;
}

Bytes constant_curve(int16_t value) {
    ByteWriter w;
    // Six bytes, the size by which the package writer counts its curves; the value appears twice.
    w.u8(0).u8(0).u16le(static_cast<uint16_t>(value)).u16le(static_cast<uint16_t>(value));
    return w.take();
}

}  // namespace kesh::test
