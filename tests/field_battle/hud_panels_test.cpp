// The battle's HUD panels on the decoded packets: the layouts by the number of members, the percentage
// digits, the enemy panels that follow an enemy, the boss panel and the HP change markers.
#include "tests/field_battle/battle_fixture.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "psrt/gpu.h"
#include "tests/support/frame_reader.h"

#include <memory>

namespace kesh::test {
namespace {

// Draws the battle HUD into a real ordering table and checks the primitives decoded from it. SetUp
// points the workspace at a render half owned by the fixture, member and enemy fill in the
// objects, and draw builds and reads back one frame. Panels are recognised by packet code and
// width, since the packets carry no names. Drawing also moves the displayed hit points and the
// panel timers on, so each call to draw is one frame of the HUD and extra calls change the
// results.
constexpr uint8_t kSprite = 0x64;
constexpr uint8_t kFrame = 0x66;
// In the PlayStation GPU's codes, 0x64 and 0x66 are textured rectangles, the second
// semi-transparent, 0x28 is a flat quad and 0x38 a shaded one.
constexpr uint8_t kMarker = 0x28;
constexpr uint8_t kBar = 0x38;

class HudPanels : public BattlePhaseTest {
protected:
    // Some tests call this again inside a loop to start each case from cleared actors. That
    // replaces half_, so the workspace pointers have to be set here each time.
    void SetUp() override {
        BattlePhaseTest::SetUp();
        half_ = std::make_unique<FieldRenderHalf>();
        FieldWorkspace &ws = field_workspace();
        ws.primitive_buffers[0] = half_->primitive_arena;
        // The second pointer marks the end of the single arena, and top starts there too.
        ws.primitive_buffers[1] = half_->primitive_arena + sizeof half_->primitive_arena;
        ws.top = ws.primitive_buffers[1];
        for (int k = 0; k < 3; ++k) g_field_party_hud_order[k] = k;
        for (int i = 0; i < 8; ++i) g_field_hud_shake_offsets[i] = 0;
        // Five different nonzero colours, 0x10 to 0x50, so no two entries are alike.
        for (int i = 0; i < 5; ++i) g_field_hud_hp_colors[i] = 0x000010u * (i + 1);
        std::fill(std::begin(g_field_pair_indicator_list), std::end(g_field_pair_indicator_list), uint8_t{255});
        std::fill(std::begin(g_field_hud_blink_frames), std::end(g_field_hud_blink_frames), 0);
        g_field_boss_hud_shake_frame = 255;
        g_field_active_group = 1;
        g_field_scene_mode_bit = 1;
    }
    void TearDown() override {
        FieldWorkspace &ws = field_workspace();
        // half_ is freed with the fixture, so the workspace must not keep pointers into it.
        ws.primitive_buffers[0] = ws.primitive_buffers[1] = ws.top = nullptr;
        g_field_scene_mode_bit = 0;
        BattlePhaseTest::TearDown();
    }

    // ClearOTagR links the table from its last entry down to the first, so reading starts at the
    // last entry. Rewinding the cursor lets every frame reuse the arena.
    std::vector<DrawnPrimitive> draw() {
        ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
        half_->primitive_cursor = half_->primitive_arena;
        field_draw_actor_hud(half_.get());
        return read_frame(&half_->ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]);
    }
    // Collects positions in drawing order. A width of -1 accepts any width; otherwise the width
    // tells panels with the same code apart.
    static std::vector<std::pair<int, int>> places(const std::vector<DrawnPrimitive> &prims, uint8_t code, int w = -1) {
        std::vector<std::pair<int, int>> out;
        for (const DrawnPrimitive &p : with_code(prims, code)) {
            if (w < 0 || p.w == w) out.emplace_back(p.x, p.y);
        }
        return out;
    }
    // An enemy of group 1 at object `i` with `hp` hit points, shown as `displayed`.
    static void enemy(int i, uint32_t hp, uint32_t displayed, bool boss = false) {
        actor(i).presence = 0;
        FieldObjectState &o = g_field_object_states[i];
        // The same group as g_field_active_group, so the enemy belongs to the current battle.
        o.group.set_group(1);
        o.maximum_hp = hp;
        o.current_hp.word = hp;
        o.hp_display.word = displayed | (boss ? FieldValueWord::kBossBit : 0);
        o.hud.word = static_cast<int32_t>(static_cast<uint32_t>(i) << 8);
    }
    // Hides the base version and also sets the displayed value, so a new member has no change in
    // progress and draws no marker.
    static void member(int k, uint32_t hp = 100) {
        BattlePhaseTest::member(k, hp);
        g_field_object_states[k].hp_display.word = hp;
    }

    std::unique_ptr<FieldRenderHalf> half_;
};

TEST_F(HudPanels, ThePanelsSitByTheNumberOfMembersShown) {
    struct Case {
        std::vector<int> members;
        std::vector<std::pair<int, int>> frames;
    };
    const Case cases[] = {
        {{1}, {{112, 16}}},
        {{0, 2}, {{56, 16}, {164, 16}}},
        {{0, 1, 2}, {{216, 28}, {112, 4}, {8, 28}}},  // in the order 2, 0, 1: drawn last first
    };
    for (const Case &c : cases) {
        SetUp();
        for (int k : c.members) member(k);
        // The panels go from left to right by this order: with three members, member 2 sits at x
        // 8, member 0 at 112 and member 1 at 216.
        g_field_party_hud_order[0] = 2, g_field_party_hud_order[1] = 0, g_field_party_hud_order[2] = 1;
        const std::vector<DrawnPrimitive> prims = draw();
        std::vector<std::pair<int, int>> frames = places(prims, kFrame);
        std::vector<std::pair<int, int>> portraits = places(prims, kSprite, 24);
        std::vector<std::pair<int, int>> expected = c.frames;
        // The cases with one or two members are listed from left to right and must be reversed
        // into drawing order; the case with three is already written that way.
        if (c.members.size() < 3) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(expected, frames) << c.members.size() << " members";
        EXPECT_EQ(expected, portraits) << "each portrait over its frame";
    }
}

TEST_F(HudPanels, APanelDrawsItsFrameFirstAndItsPortraitLast) {
    member(2);
    g_field_player_records[2].character_id = 3;
    g_field_actors[2].control.word = 5u << 19;  // palette 5
    const std::vector<DrawnPrimitive> prims = draw();
    ASSERT_GE(prims.size(), 4u);
    EXPECT_EQ(kFrame, prims.front().code);
    // The third word of a textured rectangle holds u in its low byte, v in the next and the
    // palette in the upper half, so this reads v.
    EXPECT_EQ(40u, prims.front().words[2] >> 8 & 0xFF) << "the third member's frame row";
    // A palette id is row × 64 + x / 16: 480 × 64 + 256 / 16 = 30736.
    EXPECT_EQ(30736, prims.front().palette) << "row 480, x 256";
    EXPECT_EQ(kSprite, prims.back().code);
    EXPECT_EQ(24, prims.back().w);
    // Member 2 gives row 502, and palette 5 gives x 80, which is 5 in units of 16.
    EXPECT_EQ(502 * 64 + 5, prims.back().palette) << "row 500 + member, x = palette × 16";
    EXPECT_EQ(232u, prims.back().words[2] >> 8 & 0xFF);

    g_field_player_records[2].character_id = 70;  // a golem
    g_field_actors[2].control.set_golem_color(2);
    const std::vector<DrawnPrimitive> golem = draw();
    EXPECT_EQ(16u, golem.front().words[2] >> 8 & 0xFF) << "a golem's frame row";
    EXPECT_EQ(497 * 64 + 16, golem.back().palette) << "row 495 + golem colour, x 256";
}

TEST_F(HudPanels, ThePercentageIsRightAligned) {
    struct Case {
        uint32_t current, maximum;
        std::vector<std::pair<int, int>> digits;  // x, digit (10 the percent sign), drawn last first
    };
    // Digits end at a fixed right edge and grow leftwards in steps of 7 pixels: 174, 167, 160,
    // with the sign at 181. 1 of 1000 is below one percent but shows 1, while 0 stays 0.
    const Case cases[] = {
        {5, 100, {{181, 10}, {174, 5}}},
        {1, 1000, {{181, 10}, {174, 1}}},  // at least 1
        {42, 100, {{181, 10}, {174, 2}, {167, 4}}},
        {100, 100, {{181, 10}, {174, 0}, {167, 0}, {160, 1}}},
        {0, 100, {{181, 10}, {174, 0}}},
    };
    for (const Case &c : cases) {
        SetUp();
        member(0);
        g_field_object_states[0].maximum_hp = c.maximum;
        g_field_object_states[0].current_hp.word = c.current;
        g_field_object_states[0].hp_display.word = c.current;
        std::vector<std::pair<int, int>> digits;
        for (const DrawnPrimitive &p : with_code(draw(), kSprite)) {
            // The 8 by 11 size singles out the digits. Their u starts at 88 and grows by 8 for
            // each digit, so u 168 gives (168 - 88) / 8 = 10, the percent sign.
            if (p.w == 8 && p.h == 11) digits.emplace_back(p.x, static_cast<int>((p.words[2] & 0xFF) - 88) / 8);
        }
        EXPECT_EQ(c.digits, digits) << c.current << " of " << c.maximum;
    }
}

TEST_F(HudPanels, AnEnemyPanelFollowsItsEnemyWithinTheScreenForTwentyFramesAfterAChange) {
    member(0);
    enemy(4, 60, 60);
    EXPECT_TRUE(places(draw(), kFrame, 64).empty()) << "no change, no panel";
    // Both coordinates lie far outside the view, so the expected 4, 208 is the limit the panel is
    // held to, not the enemy's own position.
    g_field_actors[4].x = -200 * 256;  // far left
    g_field_actors[4].z = -300 * 512;  // far down the screen
    g_field_object_states[4].current_hp.word = 59;
    EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 208}}), places(draw(), kFrame, 64));
    // The draw above was the first frame, and these nineteen make twenty. The next draw must have
    // no panel.
    for (int frame = 1; frame < 20; ++frame) {
        EXPECT_EQ(1u, places(draw(), kFrame, 64).size()) << "frame " << frame;
    }
    EXPECT_TRUE(places(draw(), kFrame, 64).empty()) << "20 frames after the last change";
    g_field_battle_entry_state = FIELD_BATTLE_ENTRY_WAIT_SETTLED;
    // A new change would bring the panel back, so its absence comes from the entry state alone.
    g_field_object_states[4].current_hp.word = 30;
    EXPECT_TRUE(places(draw(), kFrame, 64).empty()) << "no enemy panel during the entry";
}

TEST_F(HudPanels, OnlyTheFirstBossGetsTheBossPanel) {
    member(0);
    enemy(5, 800, 800, true);
    enemy(6, 800, 800, true);
    const std::vector<DrawnPrimitive> prims = draw();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{32, 192}}), places(prims, kFrame, 256));
    EXPECT_TRUE(places(prims, kFrame, 64).empty());
    // Only the boss bit is left, which is a displayed value of 0. The current value is cleared
    // too, so nothing remains to be walked down.
    g_field_object_states[5].hp_display.word = FieldValueWord::kBossBit;
    g_field_object_states[5].current_hp.word = 0;
    EXPECT_EQ(1u, places(draw(), kFrame, 256).size()) << "the second boss once the first shows 0";
}

TEST_F(HudPanels, ChangeMarkersWalkTheDisplayedValueToTheCurrentOne) {
    member(0, 100);
    FieldObjectState &o = g_field_object_states[0];
    o.current_hp.word = 50;
    o.hp_display.word = 48;
    std::vector<uint32_t> shown;
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<DrawnPrimitive> markers = with_code(draw(), kMarker);
        // Read after the draw, which has already moved the value: 48 becomes 49 in the first
        // frame.
        shown.push_back(o.hp_display.value());
        if (frame < 2) {
            ASSERT_EQ(1u, markers.size());
            EXPECT_EQ(0xFFFFFFu, markers[0].words[0] & 0xFFFFFF) << "white while rising";
        } else {
            EXPECT_TRUE(markers.empty());
        }
    }
    EXPECT_EQ((std::vector<uint32_t>{49, 50, 50}), shown) << "a heal of 2 in two frames";

    enemy(7, 500, 400);
    // Brings the member to rest, so the markers counted below all belong to the enemy.
    o.current_hp.word = o.hp_display.word = 50;
    // The expected values match steps of a third of the remaining gap, rounded down: 300 / 3 = 100
    // gives 300, 200 / 3 = 66 gives 234, and 134 / 3 = 44 gives 190.
    g_field_object_states[7].current_hp.word = 100;  // a hit of 300 on 100 a bar
    int two_red = 0;
    for (;;) {
        const std::vector<DrawnPrimitive> markers = with_code(draw(), kMarker);
        // The target 100 lies in the layer from 100 to 199. Above it the change spans layers and
        // takes two markers.
        if (g_field_object_states[7].hp_display.value() / 100 == 1) {
            EXPECT_EQ(1u, markers.size()) << "one marker once the displayed value is in the current layer";
            break;
        }
        EXPECT_EQ(2u, markers.size()) << "at " << g_field_object_states[7].hp_display.value();
        for (const DrawnPrimitive &m : markers) EXPECT_EQ(0x0000FFu, m.words[0] & 0xFFFFFF) << "red while falling";
        // The limit ends the test if the displayed value never reaches that layer, as the loop has
        // no other end.
        ASSERT_LT(++two_red, 20);
    }
    EXPECT_EQ(2, two_red) << "400 to 300 to 234, then 190";
}

TEST_F(HudPanels, AKnockedDownMemberShowsItsReviveBar) {
    member(1);
    g_field_actors[1].command = FIELD_ACTOR_COMMAND_KNOCKED_DOWN;
    g_field_object_states[1].current_hp.word = 0;
    g_field_object_states[1].hp_display.word = 0;
    // 30 of 60 is one half, so the 54-pixel bar is 27 pixels wide.
    g_field_player_records[1].revive_delay = 60;
    g_field_player_records[1].revive_time = 30;
    const std::vector<DrawnPrimitive> bars = with_code(draw(), kBar);
    ASSERT_EQ(1u, bars.size());
    // A single member's panel sits at 112, 16, and the bar starts 29 pixels right of and 9 below
    // that corner.
    EXPECT_EQ(112 + 29, bars[0].x);
    EXPECT_EQ(16 + 9, bars[0].y);
    EXPECT_EQ(0x202020u, bars[0].words[0] & 0xFFFFFF);
    // In a shaded quad colours and corners alternate, so the fourth word is the second corner, and
    // its low half is the x of the bar's right edge: 168.
    EXPECT_EQ(static_cast<uint32_t>(112 + 29 + 27), bars[0].words[3] & 0xFFFF) << "half of the 54-pixel bar";
}

}  // namespace
}  // namespace kesh::test
