// Any bytes as the mesh records and parts of a streamed package, unpacked for the owner the input's head
// chooses into a fresh actor heap; whatever the unpacking's checks let through is drawn by both mesh
// renderers, from records set by the head and lit by the records of the slot's parts, into a primitive area
// of the head's room, and then animated (palette cycling, texture scrolling and frame flips). The area is a
// buffer of its own, so AddressSanitizer sees any write past it; the returned cursors stay inside it.
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "tests/support/actor_packages.h"
#include "tests/support/fuzz_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kSlot = 20;
constexpr size_t kPartBytes = 72;
constexpr size_t kFaceBytes = 46;  // three corners, a normal, an offset and the face record
constexpr size_t kMostFaces = 300;  // past the renderers' 256

kesh::test::MeshVector vector_of(const uint8_t *p) {
    return {kesh::le::read_s16(p), kesh::le::read_s16(p + 2), kesh::le::read_s16(p + 4)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    kesh::test::FuzzReader in{input, size};
    const uint8_t owner = in.byte() % 4;
    const uint16_t room = in.u16() & 0x3FFF;
    const uint8_t shape = in.byte();  // bit 0 a texture, bits 1-2 the meshes less one, bit 3 a face count of its own
    const uint8_t frame = in.byte();
    uint8_t record_bytes[16] = {};
    in.fill(record_bytes, sizeof record_bytes);

    kesh::test::StreamedPackage p;
    for (int i = 0; i < 4; ++i) {
        kesh::test::Bytes part(kPartBytes);
        in.fill(part.data(), part.size());
        p.parts.push_back(part);
    }
    p.curves = kesh::test::Bytes(36);
    in.fill(p.curves.data(), p.curves.size());
    p.definition = kesh::test::animation_definition(in.u16());
    if ((shape & 1) != 0) {
        p.texture = kesh::test::mesh_texture(64, frame);
    }
    const int meshes = 1 + ((shape >> 1) & 3) % 3;
    for (int m = 0; m < meshes; ++m) {
        kesh::test::StreamedMesh mesh;
        const size_t faces = std::min<size_t>(in.u16() % (kMostFaces + 1), (size - std::min(in.at, size)) / kFaceBytes);
        if ((shape & 8) != 0) {
            mesh.face_count = in.u16();
        }
        for (size_t k = 0; k < faces; ++k) {
            uint8_t face[kFaceBytes] = {};
            in.fill(face, sizeof face);
            kesh::test::StreamedMesh::Face f;
            for (int c = 0; c < 3; ++c) f.corners[c] = vector_of(face + 6 * c);
            f.normal = vector_of(face + 18);
            f.offset = vector_of(face + 24);
            std::memcpy(f.record.data(), face + 30, f.record.size());
            mesh.faces.push_back(f);
        }
        const int texture_parts = in.byte() % 10;
        for (int t = 0; t < texture_parts; ++t) {
            mesh.texture_parts.push_back({in.byte(), in.byte(), in.byte(), in.byte()});
        }
        p.meshes.push_back(mesh);
    }
    kesh::test::Bytes package;
    try {
        package = p.bytes();
    } catch (const std::length_error &) {
        return 0;  // past the 16-bit offsets: no such package
    }

    g_field_actor_heap = kesh_native_arena_place(kFieldActorHeapAddress);
    field_reset_actor_resources();
    for (FieldMotionRecord &e : g_field_effect_records) {
        e = FieldMotionRecord{};
        e.state = kFieldEffectFree;
    }
    if (!field_unpack_streamed_package(package, owner, kSlot)) {
        return 0;
    }
    FieldActorSlot &slot = g_field_actor_slots[kSlot];
    slot.owner_object_index = owner;
    slot.active = 1;
    slot.track_frames[0] = frame;

    static auto context = std::make_unique<FieldRenderContext>();
    std::vector<uint8_t> area(room + 1u);
    FieldWorkspace &ws = field_workspace();
    ws.primitive_buffers[0] = area.data();
    ws.primitive_buffers[1] = area.data() + room;
    ws.top = area.data() + room + 1;
    // The records of every part, lights for one another; record 0 draws.
    for (int i = 0; i < slot.part_count; ++i) {
        FieldMotionRecord &e = g_field_effect_records[i];
        e.owner_slot = kSlot;
        e.owner_part = static_cast<uint8_t>(i);
        e.x = kesh::le::read_s16(record_bytes) * 64;
        e.y = kesh::le::read_s16(record_bytes + 2) * 64;
        e.z = kesh::le::read_s16(record_bytes + 4) * 64;
        e.heading = kesh::le::read_s16(record_bytes + 6);
        e.pitch = static_cast<int16_t>(record_bytes[8] * 16 + i);
        e.rotation_x = static_cast<int16_t>(record_bytes[9] * 16);
        e.rotation_z_16 = record_bytes[10];
        e.rotation_y_16 = record_bytes[11];
        e.age = record_bytes[12];
        e.flags = static_cast<uint32_t>(record_bytes[13]) << 16;
        e.track_index = record_bytes[14] & 7;
        e.color_position.position_source = record_bytes[15] & 3;
    }
    FieldMotionRecord &drawn = g_field_effect_records[0];
    drawn.owner_part = static_cast<uint8_t>(record_bytes[15] >> 2) % std::max<uint8_t>(slot.part_count, 1);
    for (int mesh = 0; mesh < kFieldMeshesPerSlot; ++mesh) {
        for (const bool lit : {false, true}) {
            ClearOTagR(context->ordering_table, kFieldOrderingTableEntries);
            drawn.state = static_cast<uint8_t>(249 - mesh);
            uint8_t *end = lit ? field_render_lit_effect_mesh(&drawn, area.data(), context->ordering_table, mesh)
                               : field_render_effect_mesh(&drawn, area.data(), context->ordering_table, mesh);
            if (end < area.data() || end > area.data() + room) {
                __builtin_trap();
            }
        }
    }
    field_update_actor_palette_animation(&slot);
    field_animate_mesh_textures(&slot, slot.parts, slot.part_count);
    ws.primitive_buffers[0] = ws.primitive_buffers[1] = ws.top = nullptr;
    return 0;
}
