// The render pass of a worst-case field frame without a GPU: the 13 map actors moving, each a 16 × 24 sprite
// of two pieces with its footprint and shadow (8-bit and 16-bit sheets), and 256 live effect records of mixed
// kinds (rings, fans, radial lines, markers and records that are advanced but not drawn), and the slot update
// of 61 running slots; and a mesh frame: the same actors beside the three owners' streamed packages, each a
// mesh of 256 faces drawn flat and lit by three records. The target is under 2 ms a frame for each, and the
// primitive bytes are reported against a frame half's smallest primitive area (73,728 bytes); what does not
// fit the area is refused, not written.
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_dispatch.h"
#include "game/src/overlays/field/render/effect_motion.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/core/arena.h"
#include "src/core/random.h"
#include "src/gpu/draw_labels.h"
#include "tests/support/actor_packages.h"
#include "tests/support/animation_blob.h"
#include "tests/support/effect_parts.h"
#include "tests/support/sprite_sheets.h"

namespace {

constexpr size_t kAreaBytes = 73728;
constexpr int kSlot = 3;

struct Frame {
    std::unique_ptr<FieldRenderContext> context = std::make_unique<FieldRenderContext>();
    std::vector<uint8_t> area = std::vector<uint8_t>(2 * kAreaBytes);
    std::deque<std::vector<uint8_t>> sheets;
    std::vector<FieldObjectPart> parts;

    Frame() {
        kesh::test::write_resident_sine_table();
        FieldWorkspace &ws = field_workspace();
        ws.primitive_buffers[0] = area.data();
        ws.primitive_buffers[1] = area.data() + kAreaBytes;
        ws.top = area.data() + 2 * kAreaBytes;
        for (int i = 0; i < kFieldActors; ++i) {
            FieldActor &a = g_field_actors[i];
            a = FieldActor{};
            a.object_index = a.resource_index = static_cast<uint8_t>(i);
            a.owner_slot = static_cast<uint8_t>(48 + i);
            a.animation = i % 2 != 0 ? FieldActor::kMirroredBit : 0;
            a.texture_slot = static_cast<uint32_t>(i);
            g_field_object_parts[i] = FieldObjectPart{};
            g_field_object_parts[i].scale_xz = g_field_object_parts[i].scale_y = FieldObjectPart::kFullSize;
            g_field_object_parts[i].effect_flags = 1u << 20;
            kesh::test::FrameSheetWriter w;
            w.drawn({.x = -8, .y = -24, .width = 16, .height = 24, .tilt = static_cast<uint8_t>(i == 4 ? 8 : 0)})
                .drawn({.x = -4, .y = -8, .width = 8, .height = 8, .flags = 1})
                .control(0, {{-8, 8, -8, 8}, {-24, -24, 0, 0}})
                .footprint(-8, 8);
            std::vector<uint8_t> &kept = sheets.emplace_back(i < 7 ? w.frame8() : w.frame16());
            g_field_resource_entries[i].start = kept.data();
            g_field_resource_entries[i].end = kept.data() + kept.size();
            a.frame_data = reinterpret_cast<uintptr_t>(kept.data()) | (i < 7 ? 0 : FieldActor::kFrame16Bit);
        }
        const auto full = [] { return kesh::test::EffectPartWriter{}.set("scale_xz", 64).set("scale_y", 64); };
        kesh::test::EffectSlotSetup setup;
        setup.slot_index = kSlot;
        setup.target = 2;
        setup.parts = {full().set("tint_red", 200).part(), full().set("effect_animation_active", 6).part(),
                       full().set_bits("behavior_flags", "scale_tracked", 1).set_bits("behavior_flags", "scale_track", 2).part(),
                       full().part()};
        kesh::test::prepare_effect_slot(setup, parts);
        // 8 rings, 16 fans of six, 32 radial lines of eight, 136 markers and 64 records not drawn.
        const struct {
            uint8_t state;
            int count;
            uint8_t part;
            uint8_t animation_active;
        } kinds[] = {{250, 8, 0, 96}, {251, 16, 1, 0}, {246, 32, 2, 8}, {252, 136, 3, 0}, {kFieldEffectHidden, 64, 3, 0}};
        int r = 0;
        for (const auto &kind : kinds) {
            for (int n = 0; n < kind.count; ++n, ++r) {
                FieldMotionRecord &e = g_field_effect_records[r];
                e = FieldMotionRecord{};
                e.state = kind.state;
                e.owner_slot = kSlot;
                e.owner_part = kind.part;
                e.animation_active = kind.animation_active;
                e.color_position.position_source = kind.state == 252 || kind.state == 246 ? 2 : 0;
                e.x = (r % 32) * 10 * 256;
                e.z = (r / 32) * 20 * 512;
            }
        }
    }

    size_t draw(int step) {
        kesh_native_draw_labels_next_frame();
        ClearOTagR(context->ordering_table, kFieldOrderingTableEntries);
        uint8_t *cursor = area.data();
        for (int i = 0; i < kFieldActors; ++i) {
            FieldActor &a = g_field_actors[i];
            a.x = (i * 24 + step % 64) * 256;
            a.z = (40 + i * 4) * 512;
            const auto frame = reinterpret_cast<const uint8_t *>(a.frame_data & ~FieldActor::kFrame16Bit);
            const auto render = (a.frame_data & FieldActor::kFrame16Bit) != 0 ? field_render_effect_frame16
                                                                              : field_render_effect_frame8;
            cursor = render(&a, cursor, context->ordering_table, frame, 0, &g_field_object_parts[i]);
        }
        context->packet_cursor = cursor;
        field_render_effects(context.get());
        return static_cast<size_t>(context->packet_cursor - area.data());
    }
};

// Draws the frame once an iteration from the same random seed, and counts its primitives against the area.
void draw_frames(benchmark::State &state, Frame &frame) {
    kesh_native_srand(7);
    size_t bytes = 0;
    int step = 0;
    for (auto _ : state) {
        bytes = frame.draw(step++);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["primitive_bytes"] = static_cast<double>(bytes);
    state.counters["area_bytes"] = static_cast<double>(kAreaBytes);
    if (bytes > kAreaBytes) {
        state.SkipWithError("the frame's primitives do not fit the primitive area");
    }
}

void BM_RenderPass(benchmark::State &state) {
    Frame frame;
    draw_frames(state, frame);
}
BENCHMARK(BM_RenderPass)->Unit(benchmark::kMicrosecond);

// The mesh frame: the actors as above, and for each owner (objects 0, 1 and 2) a package unpacked into slot
// 20 + owner whose mesh 0 is a 16 × 16 grid of facing flat triangle pairs (256 faces); one record draws it
// unlit and one lit by the records of parts 1-3.
void BM_MeshFrame(benchmark::State &state) {
    Frame frame;
    for (FieldMotionRecord &e : g_field_effect_records) {
        e = FieldMotionRecord{};
        e.state = kFieldEffectFree;
    }
    g_field_actor_heap = kesh_native_arena_place(kFieldActorHeapAddress);
    field_reset_actor_resources();
    kesh::test::StreamedMesh grid;
    for (int16_t row = 0; row < 16; ++row) {
        for (int16_t column = 0; column < 8; ++column) {
            const int16_t x = static_cast<int16_t>(4 * column - 16), y = static_cast<int16_t>(4 * row - 32);
            const kesh::test::MeshVector n{0, -4096, 0};
            const auto a = kesh::test::MeshVector{x, y, 0}, b = kesh::test::MeshVector{static_cast<int16_t>(x + 4), y, 0};
            const auto c = kesh::test::MeshVector{x, static_cast<int16_t>(y + 4), 0};
            const auto d = kesh::test::MeshVector{static_cast<int16_t>(x + 4), static_cast<int16_t>(y + 4), 0};
            grid.faces.push_back(kesh::test::flat_face({a, b, c}, {140, 120, 100}, n));
            grid.faces.push_back(kesh::test::flat_face({b, d, c}, {100, 120, 140}, n));
        }
    }
    const auto part = [](uint8_t light, uint8_t tint) {
        const auto bytes = kesh::test::EffectPartWriter{}
                               .set("scale_xz", 64).set("scale_y", 64).set("linked_part", light)
                               .set("effect_flags", light == 8 ? 0xFFFF : 0x0302)
                               .set("tint_red", tint).set("tint_green", tint).set("tint_blue", tint)
                               .bytes();
        return kesh::test::Bytes(bytes.begin(), bytes.end());
    };
    std::vector<kesh::test::Bytes> packages;
    int r = 0;
    for (int owner = 0; owner < 3; ++owner) {
        kesh::test::StreamedPackage p;
        p.parts = {part(8, 100), part(1, 60), part(8, 20), part(8, 10)};
        p.meshes = {grid};
        p.definition = kesh::test::animation_definition(0);
        packages.push_back(p.bytes());
        const int slot = 20 + owner;
        if (!field_unpack_streamed_package(packages.back(), owner, slot)) {
            state.SkipWithError("a package did not unpack");
            return;
        }
        g_field_actor_slots[slot].owner_object_index = static_cast<uint8_t>(owner);
        g_field_actor_slots[slot].active = 1;
        for (int part_index = 0; part_index < 5; ++part_index) {
            FieldMotionRecord &e = g_field_effect_records[r++];
            e.owner_slot = static_cast<uint8_t>(slot);
            e.owner_part = static_cast<uint8_t>(part_index < 2 ? part_index : part_index - 1);
            e.heading = static_cast<int16_t>(300 * part_index);
            e.state = part_index < 2 ? 249 : kFieldEffectFree;  // the lights are found, not drawn
            e.x = (owner * 100 + part_index * 40) * 256;
            e.z = 60 * 512;
        }
    }
    draw_frames(state, frame);
}
BENCHMARK(BM_MeshFrame)->Unit(benchmark::kMicrosecond);

// The slot update of the same frame: the 48 pool slots and the 13 status slots each run a looping built-in
// animation of one part on 8 targets. The records' own advance (their motion) is in the same call.
void BM_SlotUpdate(benchmark::State &state) {
    kesh::test::BuiltinBlob blob;
    kesh::test::BuiltinAnimation a;
    a.parts = {kesh::test::spawning_part(0)};
    for (int16_t v : {0x40, 0x20, 0x10, 0x30}) a.curves.push_back(kesh::test::curve(v, v, {}));
    a.definition.vibration_curves = 0xFFFF;
    a.definition.flags = static_cast<uint16_t>(FieldAnimationDef::kOwnDurationBit | 0xFF);
    a.definition.duration = 60000;
    a.definition.sync_flags = FieldAnimationDef::kLoopBit;
    blob.animations[1] = a;
    const kesh::test::Bytes bytes = blob.bytes();
    std::memcpy(g_field_resource_blob, bytes.data(), bytes.size());
    field_reset_effect_pool();
    field_initialize_actor_slots();
    field_clear_actor_slots();
    field_bind_builtin_animations();
    const int32_t targets[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int started = 0;
    for (int slot = 0; slot < kFieldActorSlots; ++slot) {
        if (slot >= 48 && slot < 64) continue;  // the objects' own sprite slots
        if (slot >= 64 + kFieldActors) break;
        if (field_start_builtin_animation(slot % kFieldActors, slot, 1) == 1) {
            field_start_actor_animation(slot, 8, targets);
            ++started;
        }
    }
    for (auto _ : state) {
        field_update_actor_animations();
    }
    state.counters["slots"] = started;
}
BENCHMARK(BM_SlotUpdate)->Unit(benchmark::kMicrosecond);

// The advance of one slot's 256 live records, a quarter each: free flights on arcs that collide with the
// map, homing flights on the owner, orbits about a placed point and wander paths.
void BM_EffectAdvance(benchmark::State &state) {
    kesh::test::write_resident_sine_table();
    field_map_bounds() = FieldMapBounds{2000, 2000, 0};
    const auto moving = [] { return kesh::test::EffectPartWriter{}.set("effect_kind", kFieldEffectHidden).set("motion_scale", 256); };
    std::vector<FieldObjectPart> parts;
    kesh::test::EffectSlotSetup setup;
    setup.slot_index = kSlot;
    setup.target = 2;
    setup.parts = {moving().set_bits("orientation_flags", "motion_parameter", 12).set_bits("behavior_flags", "pitch_acceleration", 1)
                       .set("pitch_acceleration", 2).set_bits("effect_flags", "footprint_shadow", 1).placement(54).part(),
                   moving().set_bits("orientation_flags", "motion_parameter", 8).set_bits("behavior_flags", "motion_kind", 1)
                       .set_bits("behavior_flags", "position_source", 2).set("turn_end_age", 255).placement(54).part(),
                   moving().set_bits("orientation_flags", "motion_parameter", 30).set_bits("behavior_flags", "motion_kind", 2)
                       .set_bits("scale_extent_flags", "extent_low", 4).placement(54).part(),
                   moving().set_bits("orientation_flags", "motion_parameter", 1).set_bits("behavior_flags", "motion_kind", 5)
                       .set_bits("scale_extent_flags", "extent_low", 6).placement(54).part()};
    FieldActorSlot &slot = kesh::test::prepare_effect_slot(setup, parts);
    g_field_actors[0].x = 500 * 256;
    g_field_actors[0].z = 500 * 512;
    int live = 0;
    for (int r = 0; r < 256; ++r) {
        g_field_track_index = 0;
        live += field_spawn_actor_effect(&slot, r % 4, 0) >= 0;
    }
    for (auto _ : state) {
        field_advance_actor_effects(&slot);
    }
    state.counters["records"] = live;
    if (live != 256) {
        state.SkipWithError("the pool did not fill");
    }
}
BENCHMARK(BM_EffectAdvance)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
