#include "tests/support/actor_packages.h"

#include <stdexcept>

namespace kesh::test {

namespace {

constexpr size_t kDefinitionFlagsAt = 12;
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

void mesh(ByteWriter &w, const StreamedMesh &m) {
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
    if (at > 0xFFFF) {
        throw std::length_error("streamed package: an offset past 64 KiB");
    }
    return static_cast<uint16_t>(at);
}

}  // namespace

Bytes actor_package(const std::vector<Bytes> &tims, const Bytes &data) {
    ByteWriter w;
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

Bytes StreamedPackage::bytes(StreamedLayout *layout) const {
    StreamedLayout where;
    ByteWriter w;
    const bool has_track = track_data.has_value();
    w.u16le(0).u16le(has_track ? 1 : 0).u16le(0).u16le(0);
    if (has_track) {
        w.u16le(0);
    }
    const size_t mesh_offsets = w.size();
    w.put_u16le(has_track ? 8 : 6, static_cast<uint16_t>(meshes.size()));
    w.fill(2 * meshes.size());

    w.u16le(duration).u8(static_cast<uint8_t>(curves.size() / 6)).bytes(curves).u8(static_cast<uint8_t>(segments.size()));
    for (uint16_t s : segments) {
        w.u16le(s);
    }
    w.u8(counts.value_or(static_cast<uint8_t>(parts.size() | sounds.size() << 6)));
    where.parts = w.size();
    for (const Bytes &p : parts) {
        w.bytes(p);
    }
    w.bytes(definition).bytes(sequence);
    for (size_t i = 0; i < sounds.size(); ++i) {
        w.align(4);
        where.sounds.push_back(w.size());
        const auto length = sound_lengths.find(i);
        w.u32le(static_cast<uint32_t>(length != sound_lengths.end() ? length->second
                                                                     : static_cast<int32_t>(sounds[i].size())))
            .bytes(sounds[i]);
    }
    for (size_t i = 0; i < meshes.size(); ++i) {
        w.align(4);
        where.meshes.push_back(w.size());
        w.put_u16le(mesh_offsets + 2 * i, offset16(w.size()));
        mesh(w, meshes[i]);
    }
    if (has_track) {
        where.track = w.size();
        w.put_u16le(4, offset16(w.size())).bytes(*track_data).put_u16le(6, offset16(w.size()));
    }
    if (texture) {
        w.align(4);
        where.texture = w.size();
        w.put_u16le(0, offset16(w.size())).bytes(tim_bytes(*texture));
    }
    if (layout != nullptr) {
        *layout = where;
    }
    return w.take();
}

Bytes animation_definition(uint16_t flags, uint16_t duration) {
    const size_t size = flags & StreamedPackage::kLongDefinition ? kLongDefinition : kShortDefinition;
    ByteWriter w;
    for (size_t i = 0; i < size; ++i) {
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
        part[i] = static_cast<uint8_t>(seed + i);
    }
    part[kOrientationAt] = static_cast<uint8_t>(mode << 4);
    return part;
}

TimImage mesh_texture(uint16_t height, uint16_t seed) { return indexed_tim(8, kTextureWidth, height, kTextureColours, seed); }

}  // namespace kesh::test
