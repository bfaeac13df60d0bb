/*
 * Puts the field's global state into one known shape for a test and gives it the means to draw and
 * read back. SetUp resets the actors, objects, parts, slots, resource entries and effect records,
 * then builds an empty ordering table and a primitive area whose two halves the workspace points
 * to. A test registers a sheet's bytes, has a renderer write packets from the cursor on, and reads
 * the linked primitives back. SetUp can be called again inside a test to start a fresh case.
 */
#pragma once
// The renderers' tests: a frame half's ordering table and primitive area, the 13 map objects at rest, sprite
// sheets in resource entries, and the frame read back through the console layer's ordering-table walk.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "tests/support/effect_parts.h"
#include "tests/support/frame_reader.h"
#include "tests/support/sprite_sheets.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

class RenderTest : public ::testing::Test {
public:
    static constexpr size_t kHalfBytes = 1 << 16;
    static constexpr int kSpriteSlot = 48;  // object 0's own sprite slot

    void SetUp() override {
        kesh::test::write_resident_sine_table();
        for (int i = 0; i < kFieldActors; ++i) {
            g_field_actors[i] = FieldActor{};
            g_field_object_states[i] = FieldObjectState{};
            g_field_object_parts[i] = FieldObjectPart{};
            g_field_actors[i].object_index = static_cast<uint8_t>(i);
            g_field_actors[i].resource_index = static_cast<uint8_t>(i);
            g_field_actors[i].owner_slot = static_cast<uint8_t>(kSpriteSlot + i);
            g_field_actors[i].x = 100 * 256;
            g_field_actors[i].z = 40 * 512;
            g_field_object_parts[i].scale_xz = g_field_object_parts[i].scale_y = FieldObjectPart::kFullSize;
        }
        for (FieldActorSlot &slot : g_field_actor_slots) {
            slot = FieldActorSlot{};
        }
        // Ties the link both ways: actor 3 names slot 51 and slot 51 names object 3. It must
        // follow the loop that clears the slots, which would wipe the owner again.
        for (int i = 0; i < kFieldActors; ++i) {
            g_field_actor_slots[kSpriteSlot + i].owner_object_index = static_cast<uint8_t>(i);
        }
        for (FieldResourceEntry &entry : g_field_resource_entries) {
            entry = FieldResourceEntry{};
        }
        for (FieldMotionRecord &r : g_field_effect_records) {
            r = FieldMotionRecord{};
            r.state = kFieldEffectFree;
        }
        g_field_view_offset_x = g_field_view_offset_y = g_field_view_offset_z = 0;
        g_field_builtin_track_data = nullptr;
        context_ = std::make_unique<FieldRenderContext>();
        ClearOTagR(context_->ordering_table, kFieldOrderingTableEntries);
        area_.assign(2 * kHalfBytes, 0);
        FieldWorkspace &ws = field_workspace();
        ws.primitive_buffers[0] = area_.data();
        ws.primitive_buffers[1] = area_.data() + kHalfBytes;
        ws.top = area_.data() + 2 * kHalfBytes;
        context_->packet_cursor = area_.data();
    }

    void TearDown() override {
        // The workspace outlives the fixture, whose area is freed with it, so the pointers are
        // dropped and none dangles.
        FieldWorkspace &ws = field_workspace();
        ws.primitive_buffers[0] = ws.primitive_buffers[1] = ws.top = nullptr;
    }

    // The sheet becomes resource entry `entry`'s data; the frame's first byte.
    const uint8_t *sheet(const std::vector<uint8_t> &bytes, int entry = 0) {
        // A deque keeps references to its elements valid as it grows at the end, so frames handed
        // out earlier still point into live bytes after another sheet is added.
        std::vector<uint8_t> &kept = sheets_.emplace_back(bytes);
        g_field_resource_entries[entry].start = kept.data();
        g_field_resource_entries[entry].end = kept.data() + kept.size();
        return kept.data();
    }

    uint8_t *cursor() const { return context_->packet_cursor; }
    OT_TYPE *table() const { return context_->ordering_table; }
    // ClearOTagR links the entries backwards, each to the one before it, so the walk starts at the
    // last one.
    const OT_TYPE *head() const { return &context_->ordering_table[kFieldOrderingTableEntries - 1]; }
    std::vector<kesh::test::DrawnPrimitive> drawn() const { return kesh::test::read_frame(head()); }
    // The place in the area where only `bytes` are left.
    uint8_t *with_room(size_t bytes) { return area_.data() + kHalfBytes - bytes; }

    std::unique_ptr<FieldRenderContext> context_;
    std::vector<uint8_t> area_;
    std::deque<std::vector<uint8_t>> sheets_;
};

// A packed screen word's halves.
inline int16_t word_x(uint32_t w) { return static_cast<int16_t>(w & 0xFFFF); }
// The y half is signed: 0xFFF80103 gives x 259 and y -8.
inline int16_t word_y(uint32_t w) { return static_cast<int16_t>(w >> 16); }
