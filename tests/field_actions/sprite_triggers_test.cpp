// The sprite frames' triggers, drawn through the sprite renderers: hit quads against another object's contact
// quad in both frame layouts, the follow-every-target slot with its nine targets, the action quads' latch,
// the grab that waits for its target, and the sound cues.
#include "tests/field_actions/actions_fixture.h"
#include "tests/field_actions/sequence_fakes.h"

#include "game/src/overlays/field/render/sprite_renderers.h"
#include "src/audio/sound_boundary.h"
#include "src/core/boundary.h"

#include <vector>

namespace kesh::test {
namespace {

constexpr uint32_t kHitQuadsBit = 0x00100000;
constexpr uint32_t kFiredLatch = 2;
// Object 0's origin on the screen (x 100, z 40) and a hit quad of 10 pixels square above it.
constexpr int kOriginX = 260;
constexpr int kOriginY = 72;
const SheetPoints kQuad{{-5, 5, -5, 5}, {-12, -12, -2, -2}};

std::vector<uint32_t> s_effects;
void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    if (boundary == KESH_BOUNDARY_SOUND && what == KESH_SOUND_PLAY_EFFECT) {
        s_effects.push_back(a);
    }
}

class SpriteTriggers : public ActionTest {
public:
    void SetUp() override {
        ActionTest::SetUp();
        place(0, 100, 80);
        g_field_actors[0].command = FIELD_ACTOR_COMMAND_ACTION;
        g_field_object_parts[0].effect_flags = kHitQuadsBit;
        object().action_parameter = 5;
        // Object 3 stands in the quad's way: its contact quad overlaps the hit quad on the screen.
        place(3, 100, 80);
        Vec2s *v = g_field_object_states[3].effect_vertices;
        v[0] = {static_cast<int16_t>(kOriginX - 3), static_cast<int16_t>(kOriginY - 9)};
        v[1] = {static_cast<int16_t>(kOriginX + 3), static_cast<int16_t>(kOriginY - 9)};
        v[2] = {static_cast<int16_t>(kOriginX + 3), static_cast<int16_t>(kOriginY - 4)};
        v[3] = {static_cast<int16_t>(kOriginX - 3), static_cast<int16_t>(kOriginY - 4)};
        g_field_object_states[0].collision = {0, 16};
        g_sequence_calls.clear();
        s_effects.clear();
        kesh_native_boundary_set_observer(observe);
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        ActionTest::TearDown();
    }

    FieldObjectState &object() { return g_field_object_states[0]; }

    // Draws object 0's frame holding one control piece of `kind`.
    void draw(uint8_t kind, bool wide, const SheetPoints &points = kQuad) {
        FrameSheetWriter w;
        w.control(kind, points);
        const uint8_t *frame = sheet(wide ? w.frame16() : w.frame8());
        if (wide) {
            field_render_effect_frame16(&g_field_actors[0], cursor(), table(), frame, 0, &g_field_object_parts[0]);
        } else {
            field_render_effect_frame8(&g_field_actors[0], cursor(), table(), frame, 0, &g_field_object_parts[0]);
        }
    }
};

TEST_F(SpriteTriggers, AHitQuadStrikesOnceAndLatches) {
    for (bool wide : {false, true}) {
        SetUp();
        draw(FIELD_FRAME_PIECE_HIT_QUAD, wide);
        EXPECT_EQ(1u, object().contact.target_count()) << wide;
        EXPECT_EQ(3, object().targets[0]) << wide;
        EXPECT_EQ(kFiredLatch, object().movement.sequence()) << wide;
        EXPECT_EQ(0xFFFF, object().action_parameter) << wide;
        draw(FIELD_FRAME_PIECE_HIT_QUAD, wide);
        EXPECT_EQ(1u, object().contact.target_count()) << "the latch holds: " << wide;
        TearDown();
    }
}

// While the object still holds a collected target an 8-bit hit quad of a later animation fires only for a
// technique; a 16-bit one fires regardless.
TEST_F(SpriteTriggers, AHeldTargetLetsOnlyATechniqueStrikeInAnEightBitFrame) {
    struct Case {
        bool wide;
        int16_t command;
        uint32_t count_after;
    };
    const Case cases[] = {{false, FIELD_ACTOR_COMMAND_ACTION, 1},
                          {false, FIELD_ACTOR_COMMAND_TECHNIQUE, 2},
                          {true, FIELD_ACTOR_COMMAND_ACTION, 2}};
    for (const Case &c : cases) {
        SetUp();
        object().contact.set_target_count(1);
        object().targets[0] = 7;
        g_field_actors[0].command = c.command;
        draw(FIELD_FRAME_PIECE_HIT_QUAD, c.wide);
        EXPECT_EQ(c.count_after, object().contact.target_count()) << c.wide << " " << c.command;
        TearDown();
    }
}

// A slot that follows every target keeps testing with a spent request, holds nine targets and lets a tenth
// pass; with hit-test mode 2 a spent request tests nothing.
TEST_F(SpriteTriggers, TheFollowingSlotTracksNineTargets) {
    FieldAnimationDef def{};
    def.hit_test_mode = 3;
    FieldActorSlot &slot = g_field_actor_slots[kSpriteSlot];
    slot.animation = &def;
    object().action_parameter = 0xFFFF;
    draw(FIELD_FRAME_PIECE_HIT_QUAD, false);
    EXPECT_EQ(1, slot.target_count);
    EXPECT_EQ(3, slot.targets[0]);
    EXPECT_EQ(1, slot.track_mask);
    EXPECT_EQ(0xFFFF, object().action_parameter) << "the request stays";

    for (int n = 1; n < 12; ++n) {
        object().movement.clear_sequence();
        object().contact.set_target_count(0);
        g_field_object_states[3].contact.set_targeted(false);
        draw(FIELD_FRAME_PIECE_HIT_QUAD, false);
    }
    EXPECT_EQ(9, slot.target_count) << "no tenth target";
    EXPECT_EQ(0xFF, slot.track_mask) << "no mask bit past the eighth";
    EXPECT_EQ(3, slot.targets[8]);

    SetUp();
    def.hit_test_mode = 2;
    g_field_actor_slots[kSpriteSlot].animation = &def;
    object().action_parameter = 0xFFFF;
    draw(FIELD_FRAME_PIECE_HIT_QUAD, false);
    EXPECT_EQ(0u, object().contact.target_count());
    EXPECT_EQ(0u, object().movement.sequence());
}

TEST_F(SpriteTriggers, AGrabWaitsForItsTargetToStand) {
    object().action_parameter = 36;
    g_field_actors[3].presence = FieldActor::kHidden;
    draw(FIELD_FRAME_PIECE_HIT_QUAD, false);
    EXPECT_EQ(36, object().action_parameter);
    EXPECT_EQ(0u, object().movement.sequence()) << "tried again next frame";
    EXPECT_FALSE(object().contact.linked());
    g_field_actors[3].presence = 0;
    object().contact.set_target_count(0);
    draw(FIELD_FRAME_PIECE_HIT_QUAD, false);
    EXPECT_TRUE(object().contact.linked());
    EXPECT_EQ(3, object().linked_object_index);
    EXPECT_NE(0u, g_field_object_states[3].flags & FIELD_OBJECT_FRAME_HELD);
    EXPECT_EQ(kFiredLatch, object().movement.sequence());
}

TEST_F(SpriteTriggers, AnActionQuadLatchesByItsLayout) {
    struct Case {
        bool wide;
        uint32_t latch;
    };
    for (const Case &c : {Case{false, 1}, Case{true, 2}}) {
        SetUp();
        draw(FIELD_FRAME_PIECE_ACTION_QUAD, c.wide);
        EXPECT_EQ(c.latch, object().movement.sequence()) << c.wide;
        EXPECT_EQ(0xFFFF, object().action_parameter) << c.wide;
        EXPECT_EQ(kQuad.x[0], object().attachment_points[0].x) << c.wide;
        TearDown();
    }
}

TEST_F(SpriteTriggers, SoundCuesPlayOnTheFramesFirstTick) {
    struct Case {
        uint16_t cue;
        std::vector<uint32_t> played;
    };
    const Case cases[] = {{0x0123, {291}}, {0x2005, {}}, {0x1005, {}}};
    for (const Case &c : cases) {
        s_effects.clear();
        g_field_resource_entries[0].sound_cue = c.cue;
        draw(FIELD_FRAME_PIECE_SOUND, false);
        EXPECT_EQ(c.played, s_effects) << std::hex << c.cue;
    }
    g_field_resource_entries[0].sound_cue = 0x0123;
    s_effects.clear();
    g_field_actors[0].frame_ticks = 1;
    draw(FIELD_FRAME_PIECE_SOUND, true);
    EXPECT_TRUE(s_effects.empty()) << "only on the first tick";
}

}  // namespace
}  // namespace kesh::test
