// The fading afterimages, the ground shadow and the actor queries.
#include "tests/field_render/render_fixture.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/actor_queries.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/render/fade_prims.h"

namespace kesh::test {
namespace {

// Checks the afterimage list, the ground shadow under an actor and the lookups of actors by key.
// Afterimages are added with field_add_fade_prim() and come out as packets when
// field_draw_fade_prims() runs, which also ages and moves them. The list and the screen scroll are
// global, so SetUp() resets both, and loops over cases call it again.
class FadePrimTest : public RenderTest {
public:
    void SetUp() override {
        RenderTest::SetUp();
        field_clear_fade_prims();
        g_field_screen_scroll = 0;
    }

    // The context seen as the frame half it mirrors.
    FieldRenderHalf *half() { return reinterpret_cast<FieldRenderHalf *>(context_.get()); }

    // A grey square of 16 × 16 pixels with corners 0 and 1 on top and 2 and 3 below. SetPolyFT4()
    // sets the packet's length and its opaque code, 0x2C.
    static POLY_FT4 quad(uint8_t level, int16_t x = 10, int16_t y = 20) {
        POLY_FT4 q{};
        SetPolyFT4(&q);
        q.r0 = q.g0 = q.b0 = level;
        q.x0 = q.x2 = x;
        q.x1 = q.x3 = static_cast<int16_t>(x + 16);
        q.y0 = q.y1 = y;
        q.y2 = q.y3 = static_cast<int16_t>(y + 16);
        return q;
    }
};

// Darkening and scrolling come before drawing, so level 40 at (10, 20) is first seen as 24 at (13,
// 18). Level 8 stops at 0 instead of wrapping, is drawn once more as black, and is then gone.
TEST_F(FadePrimTest, AnAfterimageDarkensBySixteenAFrameAndIsDrawnOnceAtBlack) {
    POLY_FT4 q = quad(40);
    // The low half is x and the high half y, both signed: 0x0003 is 3 and 0xFFFE is −2.
    g_field_screen_scroll = 0xFFFE0003;  // x + 3, y - 2 a frame
    field_add_fade_prim(&q, 30);
    std::vector<std::vector<int>> seen;
    for (int frame = 0; frame < 4; ++frame) {
        // Packet area and table start afresh each frame, so drawn() returns this frame's packets
        // alone.
        context_->packet_cursor = area_.data();
        ClearOTagR(context_->ordering_table, kFieldOrderingTableEntries);
        field_draw_fade_prims(half());
        std::vector<int> row;
        for (const DrawnPrimitive &p : drawn()) row.insert(row.end(), {p.r, p.g, p.code, p.x, p.y});
        seen.push_back(row);
    }
    const std::vector<std::vector<int>> expected = {
        {24, 24, 0x2E, 13, 18}, {8, 8, 0x2E, 16, 16}, {0, 0, 0x2E, 19, 14}, {}};
    EXPECT_EQ(expected, seen);
}

// x numbers the afterimages from 0 to 256. The missing one must be 256, so a full list refuses the
// newcomer and keeps the oldest. Level 16 reaches black in the first draw and still counts as
// drawn.
TEST_F(FadePrimTest, TheTwoHundredFiftySeventhAfterimageIsDropped) {
    for (int i = 0; i < 257; ++i) {
        POLY_FT4 q = quad(16, static_cast<int16_t>(i));
        field_add_fade_prim(&q, 1);
    }
    field_draw_fade_prims(half());
    const std::vector<DrawnPrimitive> prims = drawn();
    ASSERT_EQ(256u, prims.size());
    for (const DrawnPrimitive &p : prims) EXPECT_NE(256, p.x);
}

TEST_F(FadePrimTest, AnEntryOutsideTheTableIsKeptWithinIt) {
    struct Case {
        int32_t entry;
        int drawn_at;
    } cases[] = {{-4, 0}, {5000, kFieldOrderingTableEntries - 1}, {4111, 4111}};
    for (const Case &c : cases) {
        SetUp();
        POLY_FT4 q = quad(32);
        field_add_fade_prim(&q, c.entry);
        field_draw_fade_prims(half());
        // The only packet lies at the start of the area, so the entry whose tag holds that address
        // is the one it was linked to.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(area_.data()), context_->ordering_table[c.drawn_at].tag) << c.entry;
    }
}

// Height takes pixels off both sides: 64 map units take 8, leaving half a width of 8, and 128
// units take all 16. Half the height is half of that, 8 → 4 or 14 → 7. A multi-image figure loses
// two more on each side, but its height stays 4. The centre remains at (260, 72) however high the
// figure is.
TEST_F(FadePrimTest, TheShadowNarrowsAsTheFigureRisesAndVanishes) {
    struct Case {
        const char *name;
        int32_t y;
        int8_t height;
        int16_t f0, f1;
        uint8_t multi_image;
        int left, right, top, bottom;  // 0 0 0 0: no shadow
    } cases[] = {
        {"on the ground: 32 wide, 16 high", 0, 0, -16, 16, 0, 260 - 16, 260 + 16, 72 - 8, 72 + 8},
        {"an empty footprint", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"eight pixels up", -8 * 256 * 8, 0, -16, 16, 0, 260 - 16 + 8, 260 + 16 - 8, 72 - 4, 72 + 4},
        {"high enough to lose it", -16 * 256 * 8, 0, -16, 16, 0, 0, 0, 0, 0},
        {"a height byte narrows it", 0, 8, -16, 16, 0, 260 - 16 + 2, 260 + 16 - 2, 72 - 7, 72 + 7},
        {"a multi-image figure", -8 * 256 * 8, 0, -16, 16, 1, 260 - 16 + 10, 260 + 16 - 10, 72 - 4, 72 + 4},
    };
    for (const Case &c : cases) {
        SetUp();
        FieldActor &a = g_field_actors[0];
        a.y = c.y;
        a.height = c.height;
        g_field_resource_entries[0].multi_image = c.multi_image;
        const Vec2s footprint[4] = {{c.f0, 0}, {c.f1, 0}, {c.f0, 0}, {c.f1, 0}};
        uint8_t *end = field_render_actor_ground_shadow(&a, cursor(), table(), footprint);
        const std::vector<DrawnPrimitive> prims = drawn();
        // A right edge of 0 marks the cases without a shadow.
        if (c.right == 0) {
            EXPECT_EQ(cursor(), end) << c.name;
            EXPECT_TRUE(prims.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(1u, prims.size()) << c.name;
        // Word 0 is code and colour; then each corner has a position word and a uv word. Words 1
        // and 7 are thus the top left and bottom right positions, and the upper halves of words 2
        // and 4 hold palette and texture page.
        const std::vector<uint32_t> &w = prims[0].words;
        EXPECT_EQ(0x2E808080u, w[0]) << c.name;
        EXPECT_EQ(c.left, word_x(w[1])) << c.name;
        EXPECT_EQ(c.top, word_y(w[1])) << c.name;
        EXPECT_EQ(c.right, word_x(w[7])) << c.name;
        EXPECT_EQ(c.bottom, word_y(w[7])) << c.name;
        EXPECT_EQ(0x7850u, w[2] >> 16);
        EXPECT_EQ(0x5Fu, w[4] >> 16);
        EXPECT_EQ((80u << 8) | 0u, w[2] & 0xFFFF);
        EXPECT_EQ((112u << 8) | 64u, w[8] & 0xFFFF);
    }
}

// Object states and actors share their index, so the key in state 5 answers for actor 5. A walk
// command or a busy script alone makes it 0, and an unknown key gives −1, which a caller must not
// take for idle.
TEST_F(FadePrimTest, TheActorQueriesAnswerByKey) {
    g_field_object_states[4].key = 77;
    g_field_object_states[5].key = 78;
    g_field_actors[5].command = FIELD_ACTOR_COMMAND_WALK;
    g_field_object_states[6].key = 79;
    g_field_actors[6].script_busy = 1;
    struct Case {
        int32_t key;
        int32_t idle;
    } cases[] = {{77, 1}, {78, 0}, {79, 0}, {5555, -1}};
    for (const Case &c : cases) EXPECT_EQ(c.idle, field_is_actor_idle(c.key)) << c.key;
    field_update_spawned_actor(&g_field_actors[4]);
    EXPECT_EQ(&g_field_actors[4], g_field_updating_actor);
    EXPECT_EQ(g_field_scene_record_table, field_get_scene_record_table());
}

}  // namespace
}  // namespace kesh::test
