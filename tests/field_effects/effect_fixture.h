/*
 * Gives effect tests a known starting scene and short ways to fill it. SetUp resets the actors,
 * object states and view offsets before each test; a test then builds parts, often from
 * plain_part, and hands them to slot_with, which prepares slot 3. After running the effect code it
 * can count the records in use with live_records.
 */
#pragma once
// The effect tests' scene: three map objects placed at known points and one slot of parts.

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effect_part_bits.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "tests/support/effect_parts.h"

#include <gtest/gtest.h>

#include <vector>

class EffectTest : public ::testing::Test {
public:
    void SetUp() override {
        kesh::test::write_resident_sine_table();
        for (int i = 0; i < kFieldActors; ++i) {
            g_field_actors[i] = FieldActor{};
            g_field_object_states[i] = FieldObjectState{};
            // Pairs each actor with the object state of the same index.
            g_field_actors[i].object_index = static_cast<uint8_t>(i);
        }
        g_field_view_offset_x = g_field_view_offset_y = g_field_view_offset_z = 0;
        g_field_track_index = 0;
        g_field_spawn_ground_point = 0;
    }

    // A part that spawns hidden records (no sprite binding) at its anchor.
    static kesh::test::EffectPartWriter plain_part(uint32_t placement = 38) {
        kesh::test::EffectPartWriter w;
        w.set("effect_kind", kFieldEffectHidden).set("active_frames", 10).placement(placement);
        return w;
    }

    FieldActorSlot &slot_with(std::vector<FieldObjectPart> parts, uint8_t target = 255, uint32_t status_flags = 0) {
        kesh::test::EffectSlotSetup setup;
        setup.slot_index = 3;
        setup.owner = 0;
        // The default 255 is passed on as it is; the owner is always actor 0.
        setup.target = target;
        setup.parts = std::move(parts);
        setup.status_flags = status_flags;
        return kesh::test::prepare_effect_slot(setup, storage_);
    }

    static int live_records() {
        int n = 0;
        for (const FieldMotionRecord &r : g_field_effect_records) {
            // The comparison adds 1 for each record that is not free.
            n += r.state != kFieldEffectFree;
        }
        return n;
    }

    // A member, so the parts last as long as the test rather than ending with slot_with's local
    // setup.
    std::vector<FieldObjectPart> storage_;
};
