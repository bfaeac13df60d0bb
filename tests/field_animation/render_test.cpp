// The slots' part of the actor drawing, read back through the console layer's ordering-table walk: the
// effect records first, full-screen tints with their draw modes and labels, the global colour scale, the
// objects hidden and shown by curves, the camera offsets; and the render-state setters and object resets.
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "src/gpu/draw_labels.h"
#include "tests/field_animation/slot_fixture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

using kesh::test::BuiltinAnimation;
using kesh::test::BuiltinBlob;
using kesh::test::Calls;
using kesh::test::curve;
using kesh::test::CurveSpec;
using kesh::test::FieldFrameHalf;
using kesh::test::g_field_fakes;
using kesh::test::plain_definition;
using kesh::test::spawning_part;

using Lines = std::vector<std::string>;

// Curves 0..5 hold the values 0x40, 0x20, 0x10, 0x30, 11 and 22 throughout.
std::vector<CurveSpec> constant_curves() {
    std::vector<CurveSpec> out;
    for (int16_t v : {0x40, 0x20, 0x10, 0x30, 11, 22}) {
        // A curve without segments yields its start value at every frame, so the expected numbers
        // in these tests don't depend on how many updates have run.
        out.push_back(curve(v, v, {}));
    }
    return out;
}

// Fixture that starts animations in consecutive slots, runs one update, then builds a frame half
// and reads back what its ordering table would draw.
class RenderPass : public kesh::test::AnimationSlots {
protected:
    void SetUp() override {
        AnimationSlots::SetUp();
        // Labels are looked up by the address of a primitive. Each test builds its own frame half,
        // possibly at an address used before, so a label left by an earlier test could otherwise
        // be found.
        kesh_native_draw_labels_clear();
    }

    // Built-in animations 1.. from the definitions, each with the constant curves, started in slots 0.. for
    // owner 0 on target 1.
    void run(const std::vector<FieldAnimationDef> &definitions) {
        BuiltinBlob blob;
        for (size_t i = 0; i < definitions.size(); ++i) {
            BuiltinAnimation a;
            a.parts = {spawning_part(0)};
            a.curves = constant_curves();
            a.definition = definitions[i];
            blob.animations[static_cast<int>(i) + 1] = a;
        }
        // The blob has to be loaded and bound before any slot is started, because starting looks
        // the animation up by its id. Definition i becomes animation i + 1 in slot i.
        load(blob);
        for (size_t i = 0; i < definitions.size(); ++i) {
            start(static_cast<int32_t>(i) + 1, static_cast<int32_t>(i), 0, {1});
        }
        field_update_actor_animations();
    }

    Lines draw() {
        // Emptying the half first makes both the walk and used() cover this draw alone. Its
        // contents stay until the next draw, so a test can still inspect the primitives
        // afterwards.
        half_.clear();
        field_prepare_actor_render_commands(&half_.context);
        return kesh::test::draw_frame_half(half_);
    }

    // The slots' pass, then the actors' sprites (the fakes' tiles, code 0x60): how many sprites were drawn.
    size_t sprites_drawn() {
        half_.clear();
        field_prepare_actor_render_commands(&half_.context);
        field_render_actor_objects(&half_.context);
        const Lines drawn = kesh::test::draw_frame_half(half_);
        // Counting by the code 60 leaves out the tint rectangles, whose code is 62.
        return static_cast<size_t>(std::ranges::count_if(drawn, [](const std::string &l) { return l.starts_with("PushPrim 60"); }));
    }

    FieldFrameHalf half_;
};

// A 30-frame definition with the given tint bits. plain_definition sets the low flag byte to 0xFF,
// meaning no tint curve, so the mask must be cleared first: OR-ing curve 1 into 0xFF would leave
// 0xFF.
FieldAnimationDef tinted(uint16_t flags) {
    FieldAnimationDef d = plain_definition(30);
    d.flags = static_cast<uint16_t>((d.flags & ~FieldAnimationDef::kTintCurveMask) | flags);
    return d;
}

TEST_F(RenderPass, ATintIsAFullScreenRectangleAfterItsDrawMode) {
    struct Case {
        const char *name;
        uint16_t flags;
        Lines drawn;
    };
    // In the draw mode, bits 5 and 6 select the blending: 0x20 adds, 0x40 subtracts. The colour
    // word reads code, blue, green, red, so 62301020 takes red 0x20 from curve 1, green 0x10 from
    // curve 2 and blue 0x30 from curve 3. 00f00140 is 240 high by 320 wide.
    const Case cases[] = {
        {"additive, one curve", 0, {"SetTexpageMode e1000025", "PushPrim 62404040 00000000 00f00140"}},
        {"subtractive, three curves", 0x0300 | 1, {"SetTexpageMode e1000045", "PushPrim 62301020 00000000 00f00140"}},
        {"no tint curve", 0x00FF, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run({tinted(c.flags)});
        // Calls made while loading and starting are dropped, so the comparison below sees those of
        // the draw alone.
        g_field_fakes.calls.clear();
        const Lines drawn = draw();
        EXPECT_EQ(c.drawn, drawn);
        EXPECT_EQ((Calls{{"field_render_effects", {}}}), g_field_fakes.calls) << "the effects first, no scale";
        if (!c.drawn.empty()) {
            // The rectangle is stored first and the draw mode right behind it, although the walk
            // meets the draw mode first. The label hangs on the draw mode, hence the offset of one
            // TILE.
            ASSERT_EQ(sizeof(TILE) + sizeof(DR_TPAGE), half_.used());
            const KeshDrawLabel *label = kesh_native_draw_label_find(half_.primitives.data() + sizeof(TILE));
            ASSERT_NE(nullptr, label);
            EXPECT_EQ(KESH_LABEL_FIELD_TINT, label->kind);
            EXPECT_EQ(0, label->id);
        }
    }
}

TEST_F(RenderPass, TwoTintsDrawTwoRectanglesAndTheLaterColourScaleWins) {
    constexpr uint16_t kScale = FieldAnimationDef::kColorScaleBit;
    // Slots 0 and 2 tint from curves 0 and 3 (0x40 and 0x30); slots 1 and 3 scale from curves 1
    // and 2 (0x20 and 0x10). Both tints are drawn, but just one scale call is made, with slot 3's
    // value.
    run({tinted(0), tinted(kScale | 1), tinted(3), tinted(kScale | 2)});
    g_field_fakes.calls.clear();
    const Lines drawn = draw();
    EXPECT_EQ((Lines{"SetTexpageMode e1000025", "PushPrim 62303030 00000000 00f00140", "SetTexpageMode e1000025",
                     "PushPrim 62404040 00000000 00f00140"}),
              drawn)
        << "the later slot's pair is linked last and drawn first";
    // The scale is twice the curve's value, 2 * 0x10 = 32 here, so a curve value of 0x80 would
    // give the neutral 256.
    EXPECT_EQ((Calls{{"field_render_effects", {}}, {"field_set_color_scale", {-1, 2 * 0x10, 2 * 0x10, 2 * 0x10}}}), g_field_fakes.calls);
    EXPECT_EQ(1, g_field_color_scale_active);

    // The scale goes back to neutral when the last colour-scale slot ends, and is applied once more.
    field_stop_actor_slot(nullptr, &g_field_actor_slots[1], 1);
    field_stop_actor_slot(nullptr, &g_field_actor_slots[3], 1);
    g_field_fakes.calls.clear();
    draw();
    EXPECT_EQ((Calls{{"field_render_effects", {}}, {"field_set_color_scale", {-1, 256, 256, 256}}}), g_field_fakes.calls);
    EXPECT_EQ(0, g_field_color_scale_active);
    g_field_fakes.calls.clear();
    draw();
    EXPECT_EQ(1u, g_field_fakes.calls.size()) << "neutral and applied: nothing more";
}

TEST_F(RenderPass, CurvesHideTheOwnerAndTheTargetsAndTheEndShowsThem) {
    FieldAnimationDef d = plain_definition(3);
    // The owner by curve 4 (11), the targets by curve 6 (5).
    d.sync_flags = FieldAnimationDef::kHideOwnerBit | FieldAnimationDef::kHideTargetsBit | 0x0400 | 0x6000;
    BuiltinBlob blob;
    BuiltinAnimation a;
    a.parts = {spawning_part(0)};
    a.curves = constant_curves();
    // The constant curves take indexes 0 to 5, so this one becomes curve 6, the index in the top
    // nibble of sync_flags.
    a.curves.push_back(curve(5, 5, {}));
    a.definition = d;
    blob.animations[1] = a;
    load(blob);
    for (int i = 0; i < 4; ++i) {
        kesh::test::place_field_actor(i, 20 + i).frame_data = 1;
    }
    // All four actors are drawn before the animation starts, so the later drop to one is due to
    // the hiding.
    ASSERT_EQ(4u, sprites_drawn());
    start(1, 7, 0, {1, 2});
    field_update_actor_animations();
    EXPECT_EQ(1u, sprites_drawn()) << "the owner and both targets hidden";
    for (int object : {0, 1, 2}) {
        EXPECT_EQ(FieldActor::kHidden, g_field_actors[object].presence) << object;
        EXPECT_TRUE(g_field_object_states[object].contact.animation_hidden()) << object;
        // Bits 16 to 23 of the contact word name the slot that hid the object, here 7.
        EXPECT_EQ(7u, (g_field_object_states[object].contact.word >> 16) & 0xFF) << object;
    }
    EXPECT_EQ(1u, g_field_actor_slots[7].status.hiding_objects());

    // A stop without force leaves a slot that hides objects; its end shows them again, except an owner
    // lying defeated with its hit reactions off.
    field_stop_actor_slot(nullptr, &g_field_actor_slots[7], 0);
    EXPECT_EQ(1, g_field_actor_slots[7].active);
    g_field_actors[0].command = FIELD_ACTOR_COMMAND_DEFEATED;
    // One update already ran after the start, so three more are enough to end a duration of 3.
    frames(3);
    EXPECT_EQ(0, g_field_actor_slots[7].active);
    EXPECT_EQ(FieldActor::kHidden, g_field_actors[0].presence) << "lies defeated";
    // The owner's animation-hidden mark is cleared even though its presence stays hidden, so the
    // two must not be treated as one state.
    EXPECT_FALSE(g_field_object_states[0].contact.animation_hidden());
    EXPECT_EQ(0, g_field_actors[1].presence);
    EXPECT_EQ(0, g_field_actors[2].presence);
    EXPECT_FALSE(g_field_object_states[2].contact.animation_hidden());
    EXPECT_EQ(3u, sprites_drawn());
}

TEST_F(RenderPass, CameraOffsetsFollowTheirCurveByMode) {
    struct Case {
        uint16_t mode;
        int32_t x;
        int32_t y;
    };
    // Mode 0 moves x alone, mode 1 y alone, and mode 2 gives both axes the same curve. Mode 3
    // takes y from the following curve, so x is curve 4 (11) and y is curve 5 (22). An expected -1
    // is the preset value, left untouched.
    const Case cases[] = {{0, 11, -1}, {1, -1, 11}, {2, 11, 11}, {3, 11, 22}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        FieldAnimationDef d = plain_definition(2, FieldAnimationDef::kCameraBit | static_cast<uint16_t>(c.mode << 13));
        d.palette_animation = 0x4000;  // curve 4
        run({d});
        g_field_camera_offset_x = g_field_camera_offset_y = -1;
        g_field_camera_offset_z = 5;
        draw();
        EXPECT_EQ(c.x, g_field_camera_offset_x);
        EXPECT_EQ(c.y, g_field_camera_offset_y);
        frames(2);
        EXPECT_EQ(0, g_field_actor_slots[0].active);
        EXPECT_EQ(0, g_field_camera_offset_x + g_field_camera_offset_y + g_field_camera_offset_z) << "the end clears them";
    }
}

TEST_F(RenderPass, RenderStateReachesOneOrAllObjects) {
    // The key differs from the index on purpose: the single-object setter finds its object by key
    // 40, not by position 4.
    g_field_object_states[4].key = 40;
    g_field_actors[4].object_index = 4;
    // The last argument, 6, reads back as blend mode 2, which is 6 with only its low two bits
    // kept.
    field_set_all_actor_render_state(10, 20, 30, 1, 6);
    for (int i : {0, 12}) {
        EXPECT_EQ(20, g_field_object_states[i].tint_green) << i;
        EXPECT_EQ(30, g_field_object_parts[i].tint_blue) << i;
        EXPECT_EQ(2u, g_field_object_parts[i].blend_mode()) << i;
        EXPECT_TRUE(g_field_actors[i].control.semitransparent()) << i;
    }
    EXPECT_EQ(0, field_set_actor_render_state(1, 2, 3, 0, 1, 40));
    EXPECT_EQ(1, g_field_object_states[4].tint_red);
    EXPECT_EQ(1u, g_field_object_parts[4].blend_mode());
    EXPECT_FALSE(g_field_actors[4].control.semitransparent());
    EXPECT_EQ(10, g_field_object_states[3].tint_red) << "the others keep theirs";
    EXPECT_EQ(-1, field_set_actor_render_state(1, 2, 3, 0, 1, 41)) << "no object holds the key";
}

TEST_F(RenderPass, ObjectResetsGiveTheStatesTheirDefaults) {
    FieldObjectState &s = g_field_object_states[6];
    s.maximum_hp = 0x80FF0123;
    s.flags = 0x20;
    s.contact.word = 0xFF;
    s.movement.word = 0xFFFFFFFF;
    s.hud.word = 0x00005502;
    field_reset_object_states();
    EXPECT_EQ(6, s.key);
    EXPECT_EQ(0u, s.flags);
    EXPECT_EQ(0xFF0123u, s.current_hp.word) << "without timer and boss bits";
    EXPECT_EQ(0x0603, s.hud.word);
    EXPECT_EQ(50u, s.movement.word & FieldMovementWord::kScaleMask);
    EXPECT_EQ(0, s.movement.height());
    // 0xFF becomes 0x9E, so bits 0x01, 0x20 and 0x40 are cleared and the other low bits survive
    // the reset.
    EXPECT_EQ(0x9Eu, s.contact.word) << "hidden, no-hit-test and action-pending cleared";
    EXPECT_EQ((Calls{{"field_load_vram_resource", {1498, 960, 256, 16, 480, 0}}}),
              g_field_fakes.named("field_load_vram_resource"));

    g_field_object_parts[6].tint_red = 99;
    s.movement.set_invulnerable(true);
    g_field_player_records[2].hit_state = 3;
    field_reset_object_tints();
    // The object's tint is taken from its part, where 99 was just written, rather than set to a
    // fixed colour.
    EXPECT_EQ(99, s.tint_red);
    EXPECT_FALSE(s.movement.invulnerable());
    // Only 0x80 goes this time, taking 0x9E to 0x1E.
    EXPECT_EQ(0x1Eu, s.contact.word) << "targeted cleared too";
    EXPECT_EQ(255, g_field_player_records[2].hit_state);
    EXPECT_EQ(255, g_field_boss_hud_shake_frame);

    // One entry of one map is changed, but the loop checks every map, since the restore covers
    // them all.
    g_field_action_command_maps[1].disabled[5] = 1;
    field_restore_default_action_animation_mappings();
    for (const FieldActionCommandMap &map : g_field_action_command_maps) {
        EXPECT_EQ(389, map.commands[1]);
        EXPECT_EQ(1413, map.commands[5]);
        EXPECT_EQ(0, map.disabled[5]);
    }
}

}  // namespace
