// The ground effects under a charging actor: the charge each kind reports frame by frame against a Python
// model, the shapes' primitives read back from the frame half, the drifting, scattered and aimed domes'
// points, and the golem third member whose effect charges without being drawn.
#include "tests/field_actions/actions_fixture.h"

#include "game/src/overlays/field/actors/ground_effects.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "psrt/libgte.h"
#include "src/input/published_state.h"
#include "tests/support/party_fixtures.h"
#include "tests/support/run_program.h"

#include <cmath>
#include <string>

namespace kesh::test {
namespace {

constexpr uint8_t kQuadCode = 0x3A;  // POLY_G4, semi-transparent

class GroundEffects : public ActionTest {
public:
    void SetUp() override {
        ActionTest::SetUp();
        write_resident_normal_table();
        place(0, 160, 100);
        g_field_object_states[0].movement.word = 0;
    }

    FieldActor *actor(int i = 0) { return &g_field_actors[i]; }
    FieldObjectState &object(int i = 0) { return g_field_object_states[i]; }
    uint32_t radius(int i = 0) { return object(i).movement.scale(); }

    void clear_frame() {
        context_->packet_cursor = area_.data();
        ClearOTagR(context_->ordering_table, kFieldOrderingTableEntries);
    }
    // The draw-mode packets the frame's table links (the frame reader hands only primitives on).
    size_t draw_modes() const {
        size_t n = 0;
        for (const OT_TYPE *p = head(); p->tag != PSRT_PACKET_END;) {
            p = reinterpret_cast<const OT_TYPE *>(p->tag);
            const auto *tag = reinterpret_cast<const P_TAG *>(p);
            if (p->len == 1 && tag->code == 0xE1) {
                EXPECT_EQ(0xE1000025u, *reinterpret_cast<const uint32_t *>(&tag->r0));
                ++n;
            }
        }
        return n;
    }
    // One drawn frame of the effect: its quads as the console layer reads them.
    std::vector<DrawnPrimitive> draw(int32_t kind, int i = 0) {
        clear_frame();
        field_draw_object_ground_effect(actor(i), kind);
        return drawn();
    }
};

TEST_F(GroundEffects, EveryKindChargesAsTheModelSays) {
    for (int32_t kind = GROUND_EFFECT_DOME; kind <= GROUND_EFFECT_LAST; ++kind) {
        field_start_object_ground_effect(actor(), kind);
        std::vector<int32_t> charges;
        for (int frame = 0; frame < 130; ++frame) {
            field_draw_object_ground_effect(actor(), kind);
            charges.push_back(object().action_charge);
        }
        const std::string spec = "{\"kind\": " + std::to_string(kind) + ", \"frames\": 130}";
        EXPECT_EQ(model_numbers(KESH_PYTHON3, "tests/field_actions/charge_model.py", spec), charges) << "kind " << kind;
    }
}

TEST_F(GroundEffects, ADomeGrowsFromThirtyToNinetySixAndIsChargedOnTheThirtyFourthDraw) {
    field_start_object_ground_effect(actor(), GROUND_EFFECT_DOME);
    EXPECT_EQ(30u, radius());
    field_draw_object_ground_effect(actor(), GROUND_EFFECT_DOME);
    EXPECT_EQ(0, object().action_charge);
    for (int i = 1; i < 33; ++i) field_draw_object_ground_effect(actor(), GROUND_EFFECT_DOME);
    EXPECT_EQ(96u, radius());
    field_draw_object_ground_effect(actor(), GROUND_EFFECT_DOME);
    EXPECT_EQ(255, object().action_charge);
    EXPECT_EQ(96u, radius()) << "no further";
    // A kind past the table resets the phase and draws nothing; its limits stay as they were.
    object().effect_angle = 77;
    field_start_object_ground_effect(actor(), 7);
    EXPECT_EQ(0, object().effect_angle);
    EXPECT_TRUE(draw(7).empty());
    int32_t low = -1, high = -1;
    field_get_ground_effect_radius_limits(7, &low, &high);
    EXPECT_EQ(-1, low);
    field_get_ground_effect_radius_limits(GROUND_EFFECT_CURVES, &low, &high);
    EXPECT_EQ(30, low);
    EXPECT_EQ(200, high);
}

// The primitive counts of each shape, and the draw modes' additive page.
TEST_F(GroundEffects, EachShapeDrawsItsQuadsAndDrawModes) {
    struct Case {
        int32_t kind;
        size_t quads, modes;
    };
    const Case cases[] = {{GROUND_EFFECT_DOME, 20, 17},         {GROUND_EFFECT_STRIPS, 36, 36},
                          {GROUND_EFFECT_SPIRAL, 36, 1},        {GROUND_EFFECT_SCATTERED_DOMES, 60, 51},
                          {GROUND_EFFECT_DRIFTING_DOME, 20, 17}, {GROUND_EFFECT_AIMED_DOME, 20, 17}};
    for (const Case &c : cases) {
        field_start_object_ground_effect(actor(), c.kind);
        const std::vector<DrawnPrimitive> prims = draw(c.kind);
        EXPECT_EQ(c.quads, with_code(prims, kQuadCode).size()) << "kind " << c.kind;
        EXPECT_EQ(c.modes, draw_modes()) << "kind " << c.kind;
        EXPECT_EQ(c.quads, prims.size()) << "kind " << c.kind;
    }
    // The curves draw up to four loops a side while the extent reaches: 9 quads a loop.
    field_start_object_ground_effect(actor(), GROUND_EFFECT_CURVES);
    EXPECT_EQ(18u, with_code(draw(GROUND_EFFECT_CURVES), kQuadCode).size()) << "radius 30: one loop a side";
    object().movement.set_scale(200);
    EXPECT_EQ(72u, with_code(draw(GROUND_EFFECT_CURVES), kQuadCode).size()) << "radius 200: four a side";
}

// The dome's first wedge starts at (256 r, 0, 0) turned by the phase: its far corner lies r pixels right of
// the centre on screen with the phase 0, its colour the blue of the turned point's depth.
TEST_F(GroundEffects, TheDomesFirstWedgeReachesTheRadius) {
    field_start_object_ground_effect(actor(), GROUND_EFFECT_DOME);
    const std::vector<DrawnPrimitive> quads = with_code(draw(GROUND_EFFECT_DOME), kQuadCode);
    const FieldScreenPoint centre = field_screen_point(actor()->x, actor()->y, actor()->z);
    int wedges = 0;
    for (const DrawnPrimitive &q : quads) {
        if (word_x(q.words[1]) == centre.x + 30 && word_y(q.words[1]) == centre.y && word_x(q.words[3]) == centre.x &&
            word_y(q.words[3]) == centre.y) {
            ++wedges;
            EXPECT_EQ(0u, q.words[0] & 0xFFFF) << "blue of depth 0";
            EXPECT_EQ(160u, (q.words[0] >> 16) & 0xFF);
        }
    }
    EXPECT_EQ(1, wedges);
}

TEST_F(GroundEffects, TheDriftingDomeMovesTwoPixelsAFrameWhileItGrows) {
    actor()->animation = FieldActor::kMirroredBit;
    field_start_object_ground_effect(actor(), GROUND_EFFECT_DRIFTING_DOME);
    std::vector<int> xs;
    for (int frame = 0; frame < 60; ++frame) {
        field_draw_object_ground_effect(actor(), GROUND_EFFECT_DRIFTING_DOME);
        xs.push_back(object().ground_effect_points[0].x);
    }
    EXPECT_EQ(2, xs[0]);
    EXPECT_EQ(100, xs[49]);
    EXPECT_EQ(100, xs[59]) << "no further once grown";
    actor()->animation = 0;
    field_start_object_ground_effect(actor(), GROUND_EFFECT_DRIFTING_DOME);
    field_draw_object_ground_effect(actor(), GROUND_EFFECT_DRIFTING_DOME);
    EXPECT_EQ(-2, object().ground_effect_points[0].x) << "facing left it drifts left";
}

TEST_F(GroundEffects, ScatteredDomesAreNeverCloserThanSixtyFour) {
    for (int start = 0; start < 50; ++start) {
        field_start_object_ground_effect(actor(), GROUND_EFFECT_SCATTERED_DOMES);
        const Vec2s *p = object().ground_effect_points;
        for (int a = 0; a < 3; ++a) {
            for (int b = a + 1; b < 3; ++b) {
                const int32_t dx = p[a].x - p[b].x, dz = p[a].y - p[b].y;
                EXPECT_GE(SquareRoot0(dx * dx + dz * dz), 64) << "start " << start;
            }
        }
    }
}

// The curves' phase runs up by 4 to 80 and back to 0, taken mod 40: the loops start again every 10 frames.
TEST_F(GroundEffects, TheCurvesRestartEveryTenFrames) {
    field_start_object_ground_effect(actor(), GROUND_EFFECT_CURVES);
    std::vector<int32_t> first_x;
    std::vector<int32_t> angles;
    for (int frame = 0; frame < 30; ++frame) {
        object().movement.set_scale(30);
        first_x.push_back(word_x(with_code(draw(GROUND_EFFECT_CURVES), kQuadCode).back().words[1]));
        angles.push_back(object().effect_angle);
    }
    EXPECT_EQ(76, angles[18]);
    EXPECT_EQ(0, angles[19]);
    for (int frame = 0; frame < 20; ++frame) {
        EXPECT_EQ(first_x[frame], first_x[frame + 10]) << frame;
    }
    EXPECT_NE(first_x[0], first_x[5]);
}

// The aimed dome follows the pad, but not off the screen: against the left edge, left moves it no further,
// right brings it back.
TEST_F(GroundEffects, TheAimedDomeStaysOnTheScreenAndComesBack) {
    actor()->x = 0;  // the screen's centre
    publish_pad(0, pad_sample(PAD_BTN_LEFT));
    field_start_object_ground_effect(actor(), GROUND_EFFECT_AIMED_DOME);
    std::vector<int> xs;
    for (int frame = 0; frame < 200; ++frame) {
        field_draw_object_ground_effect(actor(), GROUND_EFFECT_AIMED_DOME);
        xs.push_back(object().ground_effect_points[0].x);
    }
    EXPECT_EQ(-4, xs[0]) << "4,096 >> 10 a frame";
    const int32_t edge = xs.back();
    EXPECT_EQ(edge, xs[150]) << "held at the edge";
    EXPECT_LE(field_screen_point(actor()->x + 256 * edge, 0, actor()->z).x, 4);
    publish_pad(0, pad_sample(PAD_BTN_RIGHT));
    field_draw_object_ground_effect(actor(), GROUND_EFFECT_AIMED_DOME);
    EXPECT_EQ(edge + 4, object().ground_effect_points[0].x);
    publish_pad(0, pad_sample(PAD_BTN_UP | PAD_BTN_RIGHT));
    field_draw_object_ground_effect(actor(), GROUND_EFFECT_AIMED_DOME);
    EXPECT_EQ(edge + 6, object().ground_effect_points[0].x) << "diagonal: 2,896 >> 10";
    EXPECT_EQ(2, object().ground_effect_points[0].y);
    publish_pad(0, pad_sample(0));
}

TEST_F(GroundEffects, AGolemThirdMemberChargesWithoutItsEffect) {
    field_bind_saved_game_context();
    g_field_game_state->characters[2].info.set_type(4);
    place(2, 100, 100);
    field_start_object_ground_effect(actor(2), GROUND_EFFECT_DOME);
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_TRUE(draw(GROUND_EFFECT_DOME, 2).empty());
    }
    EXPECT_EQ(50u, radius(2));
    EXPECT_EQ(69, object(2).action_charge) << "reported from radius 48";
    g_field_game_state->characters[2].info.set_type(1);
    EXPECT_EQ(20u, draw(GROUND_EFFECT_DOME, 2).size()) << "another member's effect shows";
}

}  // namespace
}  // namespace kesh::test
