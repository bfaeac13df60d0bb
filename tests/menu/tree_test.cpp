// The node tree as the frame reader reads it back: its layout, slide and scroll, the visible-node list,
// the icons with their shadows, the scene's mark and the press, the HD columns, the hand's bob, the tree
// cursor and the gliding content cursor with the help line of every kind of focused item.
#include "tests/menu/menu_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/src/overlays/field/records/equipment.h"
#include "psrt/gpu.h"

namespace menu_test {
namespace {

using kesh::test::DrawnPrimitive;
using kesh::test::menu_item;
using kesh::test::menu_text_name;
using kesh::test::read_frame;

// Copies the used part of the list, in its order. Entries past the count may be left from a longer
// list and are not looked at.
std::vector<int> nav_list() { return {g_menu_nav_nodes, g_menu_nav_nodes + g_menu_nav_count}; }

// The sprites at (x, y), of one icon only when it is given.
std::vector<DrawnPrimitive> sprites_at(const std::vector<DrawnPrimitive> &drawn, int x, int y, int icon = -1) {
    // Without an icon number every sprite at the place counts. The filter is needed where nodes
    // overlap, as a parent and its children do before the children have slid out.
    std::vector<DrawnPrimitive> found;
    for (const DrawnPrimitive &p : sprites_of(drawn)) {
        if (p.x == x && p.y == y && (icon < 0 || sprite_u(p) == icon)) {
            found.push_back(p);
        }
    }
    return found;
}

class MenuTreeTest : public MenuFrameTest {
protected:
    void SetUp() override {
        MenuFrameTest::SetUp();
        // A guest hero and a pet: the roots 0, 3, 9, 18, 29, 30 and 32.
        party_.second = true;
        // Both flags must be set before write() and the tree's setup, because the members of the
        // party decide which roots exist.
        party_.third = true;
        write();
        menu_node_tree_init();
    }
    // Drawing also moves the tree: each call takes the slide and the scroll one step further. The
    // number of calls is therefore part of what a test checks, and an extra one would shift the
    // expected positions.
    void draw_tree() {
        begin(0);
        frame_->prim_cursor = menu_draw_node_tree(frame_->prim_cursor, entry(MENU_OT_SCENE));
    }
};

TEST_F(MenuTreeTest, TheLayoutFollowsTheActiveNodeAndScrollsALongTreeToItsLastLine) {
    struct Case {
        const char *name;
        int32_t active;
        int32_t scroll_from;
        std::vector<int> visible;
        // A visible node takes a row of 19 pixels, so this is 19 times the length of the visible
        // list: 13 nodes give 247, 11 give 209 and 7 give 133.
        int32_t layout_end;
        // Each step is the distance left divided by the frames left of eight: 19 / 8 gives 2, and
        // so on to 9 / 3, which gives 3. That makes five steps of 2 and three of 3. The repeated
        // last value shows that the scroll then rests.
        std::vector<int32_t> scroll;  // the tree's scroll after each of the frames drawn
    } cases[] = {
        {"a weapon's status: the items' subtree ends at 190",
         20,
         0,
         {0, 3, 9, 18, 19, 20, 21, 22, 25, 28, 29, 30, 32},
         247,
         {2, 4, 6, 8, 10, 13, 16, 19, 19}},
        {"the items: their subtree ends at 152 and the scroll stays", 18, 0, {0, 3, 9, 18, 19, 22, 25, 28, 29, 30, 32},
         209, {0, 0}},
        {"a root without children collapses the rest and scrolls back", 29, 19, {0, 3, 9, 18, 29, 30, 32}, 133,
         {17, 15, 13, 11, 9, 6, 3, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a freshly laid out tree, since the case before has moved its
        // nodes.
        menu_node_tree_init();
        // The old scroll and the active node are the inputs of menu_set_active_node, so both are
        // set before it is called. A scroll of 19 in the last case gives the tree something to
        // scroll back from.
        g_menu_content_height = c.scroll_from;
        g_menu_active_node = c.active;
        menu_set_active_node();
        // The layout is final as soon as the active node is set. The scroll gets there over the
        // following frames, so it is collected after each draw.
        EXPECT_EQ(c.layout_end, g_menu_layout_end);
        std::vector<int32_t> scroll;
        for (size_t f = 0; f < c.scroll.size(); ++f) {
            draw_tree();
            scroll.push_back(g_menu_content_height);
        }
        EXPECT_EQ(c.visible, nav_list());
        EXPECT_EQ(c.scroll, scroll);
    }
}

TEST_F(MenuTreeTest, ChildrenSlideFromTheirParentOverFourFrames) {
    g_menu_active_node = MENU_NODE_ITEMS;
    menu_set_active_node();
    // The items' node stands on row 3 (57); its last child is laid out at 133.
    const MenuNode &artifacts = g_menu_nodes[MENU_NODE_ARTIFACTS];
    // Right after the choice the child still stands on its parent's row while its layout position
    // already names the end of the slide. The difference of 76 is what the four frames share out.
    EXPECT_EQ(57, artifacts.nav_y());
    EXPECT_EQ(133, artifacts.layout_y());
    std::vector<int32_t> ys;
    for (int f = 0; f < 5; ++f) {
        draw_tree();
        ys.push_back(artifacts.nav_y());
    }
    // 76 pixels over four frames are 19 in each. The fifth frame repeats 133, so the slide stops
    // at the layout position and does not run past it.
    EXPECT_EQ((std::vector<int32_t>{76, 95, 114, 133, 133}), ys);
}

TEST_F(MenuTreeTest, IconsCarryAShadowTheScenesMarkAndThePress) {
    const MenuNode &items = g_menu_nodes[MENU_NODE_ITEMS];
    // The coordinates below are worked out from this row: the icon is drawn at nav_y - 1 and its
    // copy three pixels right and down from there, at (3, 59).
    ASSERT_EQ(57, items.nav_y());
    // Changed after the tree is built and before the draw, so the node keeps its row and just its
    // picture is missing.
    g_menu_nodes[MENU_NODE_GAME_ENVIRONMENT].icon_id = 150;  // past the image's 113 icons
    draw_tree();
    const std::vector<DrawnPrimitive> drawn = read_frame(head());
    // The hero's node is the scene: its copy beneath is blue. (Its two pages start where it stands.)
    const std::vector<DrawnPrimitive> hero = sprites_at(drawn, 0, -1, 1);
    ASSERT_EQ(1u, hero.size());
    EXPECT_EQ(1, sprite_u(hero[0]));
    EXPECT_EQ(GetClut(16, 498), hero[0].palette);
    const std::vector<DrawnPrimitive> mark = sprites_at(drawn, 3, 2, 1);
    ASSERT_EQ(1u, mark.size());
    EXPECT_EQ(kSpriteCode, mark[0].code);
    // The scene's mark is an opaque sprite tinted blue. Its code and its colour both set it apart
    // from the shadow checked next, which sits at the same offset from its icon.
    EXPECT_EQ((std::vector<int>{0, 0, 160}), (std::vector<int>{mark[0].r, mark[0].g, mark[0].b}));
    // Any other node's copy is a half-transparent shadow.
    const std::vector<DrawnPrimitive> shadow = sprites_at(drawn, 3, 59, 10);
    ASSERT_EQ(1u, shadow.size());
    EXPECT_EQ(kSemiTransparentSpriteCode, shadow[0].code);
    EXPECT_EQ(10, sprite_u(shadow[0]));
    EXPECT_EQ(0, shadow[0].r);
    // The node whose icon the image does not define draws nothing.
    const int env_y = g_menu_nodes[MENU_NODE_GAME_ENVIRONMENT].nav_y();
    // The position is worked out as for a visible icon, one pixel above the row, so an empty
    // result means that the node was skipped and not that the search looked elsewhere.
    EXPECT_TRUE(sprites_at(drawn, 0, env_y - 1).empty());

    // A pressed icon and its copy sit together one pixel in, while the press lasts.
    g_menu_nodes[MENU_NODE_ITEMS].set_anim_frames(2);
    std::vector<size_t> pressed;
    for (int f = 0; f < 3; ++f) {
        // Read before the draw, because drawing may move the node and the scroll. The pressed icon
        // goes one pixel right and down from (0, nav_y - 1), which lands it at (1, y) together
        // with its copy.
        const int y = items.nav_y() - g_menu_content_height;
        draw_tree();
        // Counts two while pressed, the icon and the copy beneath it. In the usual state neither
        // of them stands at this position, hence the final 0.
        pressed.push_back(sprites_at(read_frame(head()), 1, y, 10).size());
    }
    EXPECT_EQ((std::vector<size_t>{2, 2, 0}), pressed);
}

TEST_F(MenuTreeTest, WithTheHdColumnsTheExitIsLastAndTheTreeNeverScrolls) {
    struct Case {
        int32_t active;
        // The items' children 19, 22 and 25 stand ahead of their parent 18 whatever is active. The
        // active node's remaining pages, 1 and 2 for the hero or 28 for the items, come just
        // before the exit, node 32.
        std::vector<int> visible;
    } cases[] = {
        {MENU_NODE_HERO_STATUS, {0, 3, 9, 19, 22, 25, 18, 29, 30, 1, 2, 32}},
        {MENU_NODE_ITEMS, {0, 3, 9, 19, 22, 25, 18, 29, 30, 28, 32}},
        {MENU_NODE_BACKFIELD, {0, 3, 9, 19, 22, 25, 18, 29, 30, 32}},
    };
    // Set ahead of the loop because the column mode has to be known when the active node is chosen
    // and laid out.
    fakes().columns = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.active);
        menu_node_tree_init();
        g_menu_active_node = c.active;
        menu_set_active_node();
        // The scroll words are given leftover values on purpose. With zeros from the start, the
        // checks below would pass even if the drawing never cleared them.
        g_menu_content_height = 10;
        g_menu_scroll_pos = 40;
        g_menu_redraw_state = 8;
        draw_tree();
        EXPECT_EQ(c.visible, nav_list());
        EXPECT_EQ(0, g_menu_content_height);
        EXPECT_EQ(0, g_menu_scroll_pos);
        EXPECT_EQ(0, g_menu_redraw_state);
        EXPECT_EQ(0, g_menu_icon_mirror);
    }
}

TEST_F(MenuTreeTest, TheHandBobsOverThirtyFramesAndAStillHandStaysStill) {
    struct Bob {
        // How far the hand has moved, 0 to 2. The same number picks its picture and shifts its
        // position, so one value describes the whole pose.
        int phase;
        bool shadow;
    };
    const auto bob = [&](int32_t active) {
        begin(0);
        // The test advances the clock itself, before the hand is drawn, so the first pose recorded
        // belongs to frame 1 and not to frame 0.
        ++g_menu_frame;
        frame_->prim_cursor = menu_emit_cursor(frame_->prim_cursor, entry(MENU_OT_CURSORS), 100, 50, active);
        const std::vector<DrawnPrimitive> sprites = sprites_of(read_frame(head()));
        const DrawnPrimitive &hand = sprites.back();  // linked first, drawn last
        // The hand's pictures follow one another from 0x60, so the phase can be read from the
        // sprite. The position is then checked against it: one pixel left and one down for each
        // phase.
        const int phase = sprite_u(hand) - 0x60;
        EXPECT_EQ(100 - phase, hand.x);
        EXPECT_EQ(50 + phase, hand.y);
        // The shadow comes with the moving hand alone, so the number of sprites tells the two
        // apart. It lies two pixels right and down from the hand and follows it through the bob.
        if (sprites.size() == 2) {
            EXPECT_EQ(kSemiTransparentSpriteCode, sprites[0].code);
            EXPECT_EQ(hand.x + 2, sprites[0].x);
            EXPECT_EQ(hand.y + 2, sprites[0].y);
        }
        return Bob{phase, sprites.size() == 2};
    };
    g_menu_frame = 0;
    std::vector<int> phases;
    // Two full rounds of 30 frames and two more, enough to compare the second round with the
    // first.
    for (int f = 0; f < 62; ++f) {
        const Bob b = bob(1);
        EXPECT_TRUE(b.shadow);
        phases.push_back(b.phase);
    }
    std::vector<int> first(phases.begin(), phases.begin() + 31);
    std::vector<int> expected;
    // Frames 1 to 8 rest, 9 to 15 show phase 1, 16 to 22 phase 2 and 23 to 29 phase 1 again. Frame
    // 30 closes the round at rest and frame 31 opens the next, hence the last two zeros.
    expected.insert(expected.end(), 8, 0);
    expected.insert(expected.end(), 7, 1);
    expected.insert(expected.end(), 7, 2);
    expected.insert(expected.end(), 7, 1);
    expected.insert(expected.end(), 2, 0);
    EXPECT_EQ(expected, first);
    // Compares the poses from frame 31 on with those from frame 1 on, which fixes the period at
    // 30. A period of 31 would shift the second round by one and fail here.
    EXPECT_TRUE(std::equal(phases.begin() + 30, phases.end(), phases.begin()));
    g_menu_frame = 0;
    for (int f = 0; f < 40; ++f) {
        const Bob b = bob(0);
        EXPECT_EQ(0, b.phase);
        EXPECT_FALSE(b.shadow);
    }
    // The counter has moved by the test's own 40 steps and nothing else, so drawing a still hand
    // neither advances nor resets it.
    EXPECT_EQ(40, g_menu_frame);
}

TEST_F(MenuTreeTest, TheTreeCursorStaysInsideTheColumnAndNamesTheNode) {
    image_.texts = kesh::test::menu_named_texts({{MENU_TEXT_GENERAL, 30}});
    write();
    struct Case {
        int32_t nav_y, scroll;
        // The hand stands 12 pixels below the node's row on screen: 57 - 19 + 12 gives 50. For the
        // last case 190 - 19 + 12 would be 183, and the expected 163 is the lowest place the hand
        // may take.
        int x, y;
    } cases[] = {{0, 0, 8, 12}, {57, 19, 8, 50}, {190, 19, 8, 163}};
    for (const Case &c : cases) {
        begin(0);
        g_menu_active_node = MENU_NODE_ITEMS;
        // Places the node directly, without layout or slide, so a case can try any row and scroll.
        g_menu_nodes[MENU_NODE_ITEMS].set_nav(0, c.nav_y);
        g_menu_content_height = c.scroll;
        // Emptied first, so that a text found afterwards was set by this draw and not by the case
        // before.
        g_menu_help_text = nullptr;
        frame_->prim_cursor = menu_draw_active_node_cursor(frame_->prim_cursor, entry(MENU_OT_CURSORS), 1);
        const std::vector<DrawnPrimitive> sprites = sprites_of(read_frame(head()));
        ASSERT_FALSE(sprites.empty());
        // The bob's clock is not reset here, so the hand may be in any phase. Taking the phase out
        // of both coordinates gives its resting place.
        const int phase = sprite_u(sprites.back()) - 0x60;
        EXPECT_EQ(c.x - phase, sprites.back().x) << c.nav_y;
        EXPECT_EQ(c.y + phase, sprites.back().y) << c.nav_y;
        ASSERT_NE(nullptr, g_menu_help_text);
        EXPECT_EQ(menu_text_name(MENU_TEXT_GENERAL, g_menu_nodes[MENU_NODE_ITEMS].label_id),
                  reinterpret_cast<const char *>(g_menu_help_text));
    }
}

class MenuContentCursorTest : public MenuTreeTest {
protected:
    // Scene 0 shows `items`, the first focused.
    void show(std::vector<MenuContentItem> items, int32_t scene = MENU_NODE_HERO_STATUS) {
        // The list has to be in the image before write() loads it. The words set after that are
        // the ones the loading would reset.
        image_.lists[scene] = std::move(items);
        write();
        g_menu_scene_type = scene;
        g_menu_nodes[scene].self_idx = static_cast<uint8_t>(scene);
        // Focus goes back to the first item on each call, so a test that wants another row must
        // set the index after show().
        g_menu_hit_item_idx = 0;
        g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT;
    }
    // The cursor's sprites of one frame drawn with the help flag given.
    std::vector<DrawnPrimitive> cursor(int32_t draw_help) {
        begin(0);
        // Cleared for each frame, so a help line left by an earlier call cannot pass for this
        // one's.
        g_menu_help_text = nullptr;
        frame_->prim_cursor = menu_draw_content_cursor(frame_->prim_cursor, entry(MENU_OT_CURSORS), draw_help);
        return sprites_of(read_frame(head()));
    }
};

TEST_F(MenuContentCursorTest, ItBobsOnlyOverWhatAcceptsAConfirm) {
    // Serves twice: it is the alignment that lets the cursor stop on an item, and it is the column
    // in which the cases below store their action code.
    constexpr uint16_t kFocus = MenuContentItem::kFocusableAlign;
    struct Case {
        const char *name;
        MenuContentItem item;
        // 0 is the hero and 1 the guest. The same submenu can accept a confirm for one and refuse
        // it for the other: 5 bobs for the hero alone, while 15, the rename, works for the guest.
        int32_t slot;
        uint8_t action_code;
        int32_t draw_help;
        // Seen by counting sprites: a bobbing hand brings its shadow and makes two, a still hand
        // makes one.
        bool bobs;
    } cases[] = {
        {"submenu 0", menu_item(100, 60, MENU_CONTENT_KIND_SUBMENU, kFocus, 0), 0, 0, 1, false},
        {"submenu 5 of the hero", menu_item(100, 60, MENU_CONTENT_KIND_SUBMENU, kFocus, 5), 0, 0, 1, true},
        {"submenu 5 of the guest", menu_item(100, 60, MENU_CONTENT_KIND_SUBMENU, kFocus, 5), 1, 0, 1, false},
        {"submenu 12 of the hero", menu_item(100, 60, MENU_CONTENT_KIND_SUBMENU, kFocus, 12), 0, 0, 1, false},
        {"the rename of the guest", menu_item(100, 60, MENU_CONTENT_KIND_SUBMENU, kFocus, 15), 1, 0, 1, true},
        {"submenu 5 without the help flag", menu_item(100, 60, MENU_CONTENT_KIND_SUBMENU, kFocus, 5), 0, 0, 0, false},
        {"action rename", menu_item(100, 60, MENU_CONTENT_KIND_ACTION, kFocus, 1), 0, MENU_ACTION_RENAME, 1, true},
        {"action stereo", menu_item(100, 60, MENU_CONTENT_KIND_ACTION, kFocus, 1), 0, MENU_ACTION_SOUND_STEREO, 1, true},
        {"action port 2 off", menu_item(100, 60, MENU_CONTENT_KIND_ACTION, kFocus, 1), 0, MENU_ACTION_GUEST_PORT_2_OFF, 1,
         true},
        {"action code 3", menu_item(100, 60, MENU_CONTENT_KIND_ACTION, kFocus, 1), 0, 3, 1, false},
        {"action code 12", menu_item(100, 60, MENU_CONTENT_KIND_ACTION, kFocus, 1), 0, 12, 1, false},
        {"a message", menu_item(100, 60, MENU_CONTENT_KIND_MESSAGE, kFocus, 1), 0, 0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stored ahead of show(), which writes the image. Kinds other than an action get code 0
        // here.
        image_.action_codes[0][kFocus] = c.action_code;
        show({c.item});
        g_menu_char_slot = c.slot;
        g_menu_active_subtype = -1;
        EXPECT_EQ(c.bobs ? 2u : 1u, cursor(c.draw_help).size());
        // The word follows the kind of the focused item, not the bob: a submenu leaves its number
        // even where the hand stays still or no help is asked for. Other kinds must leave the -1
        // set above.
        EXPECT_EQ(c.item.kind() == MENU_CONTENT_KIND_SUBMENU ? c.item.action_type : -1, g_menu_active_subtype);
    }
    // The key configuration's rows always take a confirm, whatever they are.
    std::vector<MenuContentItem> keys(25, menu_item(100, 60, MENU_CONTENT_KIND_MESSAGE));
    // Submenu 0 is the item that kept the hand still in the first case above. In this scene it has
    // to bob, which shows that the scene and not the item decides.
    keys[17] = menu_item(100, 60, MENU_CONTENT_KIND_SUBMENU, kFocus, 0);
    show(keys, MENU_NODE_BUTTONS_CHARACTER_0);
    g_menu_hit_item_idx = 17;
    g_menu_active_subtype = -1;
    EXPECT_EQ(2u, cursor(1).size());
    // Unlike in the cases above, a focused submenu does not leave its number behind in this scene.
    EXPECT_EQ(-1, g_menu_active_subtype);
}

TEST_F(MenuContentCursorTest, ItGlidesOnTopOfTheWindowsThenSettlesInItsEntry) {
    show({menu_item(100, 58, MENU_CONTENT_KIND_MESSAGE, 0, 1)});
    g_content_cursor_x = g_content_cursor_y = 0;
    // The place the cursor is heading for: the item's x, and its baseline of 58 less the 8 pixels
    // that items are raised.
    g_content_view_x = 100;
    g_content_view_y = 50;
    // The frames left to glide. The distance of (100, 50) is shared out among them, 20 pixels
    // across and 10 down in each.
    g_menu_suppress_cursor = 5;
    std::vector<std::pair<int, int>> places;
    std::vector<bool> on_top;
    for (int f = 0; f < 6; ++f) {
        const std::vector<DrawnPrimitive> sprites = cursor(0);
        ASSERT_EQ(1u, sprites.size());
        places.emplace_back(sprites[0].x, sprites[0].y);
        // Reads from the gliding cursor's own entry of the ordering table. The hand is linked
        // there for the five moving frames and must be gone from it in the sixth, when it has
        // arrived.
        on_top.push_back(!sprites_of(read_frame(entry(MENU_OT_GLIDING_CURSOR))).empty());
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {20, 10}, {40, 20}, {60, 30}, {80, 40}, {100, 50}}), places);
    EXPECT_EQ((std::vector<bool>{true, true, true, true, true, false}), on_top);
    // Handing over between pages hides it.
    g_menu_content_ready = 1;
    // Nothing is drawn, not even a still hand, although the cursor has already settled on a valid
    // item.
    EXPECT_TRUE(cursor(0).empty());
}

TEST_F(MenuContentCursorTest, AMarkedKeyRowShowsTheSwapMarker) {
    show({menu_item(100, 58, MENU_CONTENT_KIND_MESSAGE, 0, 1)});
    // A place away from the focused item, so the sprite found there cannot be the hand.
    g_menu_button_swap_marker[0] = 30;
    g_menu_button_swap_marker[1] = 40;
    // A row number asks for the marker and kMenuNone for its absence. Both run on the same scene,
    // so the marker has to go away again once no row is marked.
    for (uint8_t marked : {uint8_t{18}, kMenuNone}) {
        g_menu_prev_node = marked;
        const std::vector<DrawnPrimitive> marker = sprites_at(cursor(1), 30, 40);
        ASSERT_EQ(marked != kMenuNone ? 1u : 0u, marker.size());
        if (!marker.empty()) {
            EXPECT_EQ(16, marker[0].w);
            EXPECT_EQ(128, sprite_u(marker[0]));
            EXPECT_EQ(0, sprite_v(marker[0]));
            EXPECT_EQ(GetClut(96, 498), marker[0].palette);
            // The marker is drawn darkened.
            EXPECT_EQ(80, marker[0].r);
        }
    }
}

// The focused item's help line, one case for each kind of item the help lines know.
TEST_F(MenuContentCursorTest, TheHelpLineNamesItsTableAndIndex) {
    // The help tables reach up to 256 entries because the action types 240 to 255 are used
    // directly as the index. Names that are reached by small numbers alone get short tables.
    image_.texts = kesh::test::menu_named_texts({
        {MENU_TEXT_GENERAL, 10},         {MENU_TEXT_MESSAGES, 100},      {MENU_TEXT_ARTIFACT_HELP, 256},
        {MENU_TEXT_TECHNIQUE_HELP, 256}, {MENU_TEXT_SPIRIT_HELP, 256},   {MENU_TEXT_ITEM_NAMES, 10},
        {MENU_TEXT_ITEM_HELP, 256},      {MENU_TEXT_MAGIC_SHAPE_HELP, 256}, {MENU_TEXT_ABILITY_HELP, 256},
        {MENU_TEXT_MAGIC_HELP, 256},     {MENU_TEXT_MAGIC_NAMES, 40},    {MENU_TEXT_MONSTER_FAMILIES, 256},
        {MENU_TEXT_MONSTER_TECHNIQUE_HELP, 256}, {MENU_TEXT_ITEM_SPECIAL_HELP, 256},
        {MENU_TEXT_WEAPON_ATTACK_HELP, 256},     {MENU_TEXT_EQUIPMENT_TYPE_NAMES, 20},
        {MENU_TEXT_COMPANION_ABILITY_HELP, 10},
    });
    FieldCharacterRecord &hero = kesh_saved_game_record().characters[0];
    FieldItemRecord selected{};
    std::memcpy(selected.name, "SELECTED", 8);
    // The second special and the second attack are left at 0. The cases ask for the first and the
    // third, so a step of one in the wrong direction would show.
    selected.special_ids[0] = 20, selected.special_ids[2] = 22;
    selected.derived.weapon.stats[2] = 30, selected.derived.weapon.stats[4] = 32;
    // Builds the text that stands for an entry, such as T5:55 for table 5 and index 55. A failure
    // then names the table and the index that were really used.
    const auto t = [](int32_t table, int32_t index) { return menu_text_name(table, index); };
    using T = MenuTextTable;
    constexpr uint16_t kFocus = MenuContentItem::kFocusableAlign;
    // Changes made to the hero's equipment for a single case, after the records have been written
    // afresh.
    enum Tweak { None, BareHandsWeapon, NoWeapon, NoSecondArmor };
    struct Case {
        const char *name;
        uint16_t kind;
        uint8_t action;
        int32_t slot;
        // Matters for help id 248: 255 means no skill and gives no line, 0x80 marks a spell and
        // takes the magic table, and a plain number such as 3 takes the techniques. The id itself
        // stays the index in both.
        int32_t skill_selection;
        Tweak tweak;
        std::string help;  // empty: no help line
    } cases[] = {
        {"help id 240", MENU_CONTENT_KIND_ACTION, 240, 0, 255, None, t(T::MENU_TEXT_MONSTER_FAMILIES, 240)},
        {"help id 241", MENU_CONTENT_KIND_ACTION, 241, 0, 255, None, t(T::MENU_TEXT_ARTIFACT_HELP, 241)},
        {"help id 242", MENU_CONTENT_KIND_ACTION, 242, 0, 255, None, t(T::MENU_TEXT_MAGIC_SHAPE_HELP, 242)},
        {"help id 243", MENU_CONTENT_KIND_ACTION, 243, 0, 255, None, t(T::MENU_TEXT_SPIRIT_HELP, 243)},
        {"help id 244", MENU_CONTENT_KIND_ACTION, 244, 0, 255, None, t(T::MENU_TEXT_MAGIC_HELP, 244)},
        {"help id 245", MENU_CONTENT_KIND_ACTION, 245, 0, 255, None, t(T::MENU_TEXT_ITEM_SPECIAL_HELP, 245)},
        {"help id 246", MENU_CONTENT_KIND_ACTION, 246, 0, 255, None, t(T::MENU_TEXT_MONSTER_TECHNIQUE_HELP, 246)},
        {"help id 247", MENU_CONTENT_KIND_ACTION, 247, 0, 255, None, t(T::MENU_TEXT_WEAPON_ATTACK_HELP, 247)},
        {"help id 248, no skill selected", MENU_CONTENT_KIND_ACTION, 248, 0, 255, None, ""},
        {"help id 248, a spell selected", MENU_CONTENT_KIND_ACTION, 248, 0, 0x80, None, t(T::MENU_TEXT_MAGIC_HELP, 248)},
        {"help id 248, a technique selected", MENU_CONTENT_KIND_ACTION, 248, 0, 3, None,
         t(T::MENU_TEXT_TECHNIQUE_HELP, 248)},
        {"help id 249", MENU_CONTENT_KIND_ACTION, 249, 0, 255, None, t(T::MENU_TEXT_TECHNIQUE_HELP, 249)},
        {"help id 250", MENU_CONTENT_KIND_ACTION, 250, 0, 255, None, t(T::MENU_TEXT_ABILITY_HELP, 250)},
        {"help id 251", MENU_CONTENT_KIND_ACTION, 251, 0, 255, None, t(T::MENU_TEXT_ITEM_HELP, 251)},
        {"help id 254", MENU_CONTENT_KIND_ACTION, 254, 0, 255, None, t(T::MENU_TEXT_ITEM_HELP, 254)},
        {"help id 255", MENU_CONTENT_KIND_ACTION, 255, 0, 255, None, ""},
        {"another action type", MENU_CONTENT_KIND_ACTION, 7, 0, 255, None, t(T::MENU_TEXT_GENERAL, 7)},
        {"submenu 1: the first command", MENU_CONTENT_KIND_SUBMENU, 1, 0, 255, None, t(T::MENU_TEXT_ABILITY_HELP, 5)},
        {"submenu 2: the second command", MENU_CONTENT_KIND_SUBMENU, 2, 0, 255, None, t(T::MENU_TEXT_ABILITY_HELP, 9)},
        {"submenu 3: no skill", MENU_CONTENT_KIND_SUBMENU, 3, 0, 255, None, ""},
        {"submenu 4: instrument 1's spell", MENU_CONTENT_KIND_SUBMENU, 4, 0, 255, None, t(T::MENU_TEXT_MAGIC_NAMES, 31)},
        {"submenu 5: a skill past the four instruments", MENU_CONTENT_KIND_SUBMENU, 5, 0, 255, None, ""},
        {"submenu 6: a technique of the weapon's type", MENU_CONTENT_KIND_SUBMENU, 6, 0, 255, None,
         t(T::MENU_TEXT_TECHNIQUE_HELP, 2 * 24 + 7)},
        {"submenu 7: the weapon's kind", MENU_CONTENT_KIND_SUBMENU, 7, 0, 255, None,
         t(T::MENU_TEXT_ITEM_NAMES, 5) + t(T::MENU_TEXT_MESSAGES, 90) + t(T::MENU_TEXT_EQUIPMENT_TYPE_NAMES, 2)},
        {"submenu 8: the guest's first armor", MENU_CONTENT_KIND_SUBMENU, 8, 1, 255, None,
         t(T::MENU_TEXT_ITEM_NAMES, 6) + t(T::MENU_TEXT_MESSAGES, 90) + t(T::MENU_TEXT_EQUIPMENT_TYPE_NAMES, 12)},
        {"submenu 7: bare hands", MENU_CONTENT_KIND_SUBMENU, 7, 0, 255, BareHandsWeapon,
         t(T::MENU_TEXT_EQUIPMENT_TYPE_NAMES, 2)},
        {"submenu 9: an empty armor slot", MENU_CONTENT_KIND_SUBMENU, 9, 0, 255, NoSecondArmor, ""},
        {"submenu 7: the companion", MENU_CONTENT_KIND_SUBMENU, 7, 2, 255, None, ""},
        {"submenu 11: the weapon's first attack", MENU_CONTENT_KIND_SUBMENU, 11, 0, 255, None,
         t(T::MENU_TEXT_WEAPON_ATTACK_HELP, 11)},
        {"submenu 13: the weapon's last attack", MENU_CONTENT_KIND_SUBMENU, 13, 0, 255, None,
         t(T::MENU_TEXT_WEAPON_ATTACK_HELP, 13)},
        {"submenu 12 without a weapon", MENU_CONTENT_KIND_SUBMENU, 12, 0, 255, NoWeapon, ""},
        {"submenu 14: the variant", MENU_CONTENT_KIND_SUBMENU, 14, 0, 255, None, t(T::MENU_TEXT_MONSTER_FAMILIES, 3)},
        {"submenu 15: the selected item", MENU_CONTENT_KIND_SUBMENU, 15, 0, 255, None, "SELECTED"},
        {"submenu 16: its first special", MENU_CONTENT_KIND_SUBMENU, 16, 0, 255, None,
         t(T::MENU_TEXT_ITEM_SPECIAL_HELP, 20)},
        {"submenu 18: its third special", MENU_CONTENT_KIND_SUBMENU, 18, 0, 255, None,
         t(T::MENU_TEXT_ITEM_SPECIAL_HELP, 22)},
        {"submenu 19: its first attack", MENU_CONTENT_KIND_SUBMENU, 19, 0, 255, None,
         t(T::MENU_TEXT_WEAPON_ATTACK_HELP, 30)},
        {"submenu 21: its last attack", MENU_CONTENT_KIND_SUBMENU, 21, 0, 255, None,
         t(T::MENU_TEXT_WEAPON_ATTACK_HELP, 32)},
        {"submenu 22: the instrument's spell", MENU_CONTENT_KIND_SUBMENU, 22, 0, 255, None,
         t(T::MENU_TEXT_MAGIC_HELP, 3 * 14 + 4)},
        {"submenu 23: its spirit", MENU_CONTENT_KIND_SUBMENU, 23, 0, 255, None, t(T::MENU_TEXT_SPIRIT_HELP, 3)},
        {"submenu 24: its shape", MENU_CONTENT_KIND_SUBMENU, 24, 0, 255, None, t(T::MENU_TEXT_MAGIC_SHAPE_HELP, 4)},
        {"submenu 25: the companion ability", MENU_CONTENT_KIND_SUBMENU, 25, 0, 255, None,
         t(T::MENU_TEXT_COMPANION_ABILITY_HELP, 4)},
        {"submenu 26", MENU_CONTENT_KIND_SUBMENU, 26, 0, 255, None, ""},
        {"a message", MENU_CONTENT_KIND_MESSAGE, 3, 0, 255, None, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show({menu_item(100, 60, c.kind, kFocus, c.action)});
        // Each case rewrites three characters, the third being the companion, so a weapon or armor
        // removed by one tweak is back for the next.
        for (uint32_t slot = 0; slot < 3; ++slot) {
            kesh::test::write_full_menu_character(slot);
        }
        std::memset(g_field_bare_hands_item, 0, sizeof(FieldItemRecord));
        if (c.tweak == BareHandsWeapon) {
            // Makes the worn weapon identical to the bare-hands record. The help line then drops
            // the material and the joint and names just the type, where an ordinary weapon shows
            // all three parts.
            std::memcpy(g_field_bare_hands_item, &hero.equipment[0], sizeof(FieldItemRecord));
        } else if (c.tweak == NoWeapon) {
            // A zero first letter marks an empty slot. The rest of the record stays filled, so the
            // help line has to look at the name before it uses the other values.
            hero.equipment[0].name[0] = 0;
        } else if (c.tweak == NoSecondArmor) {
            hero.equipment[2].name[0] = 0;
        }
        g_menu_char_slot = c.slot;
        g_menu_help_skill_selection = c.skill_selection;
        g_menu_item_ptr = &selected;
        // Feeds submenus 22 to 24. With spirit 3 and spell 4 the magic help index is 3 * 14 + 4,
        // or 46, while the spirit's and the shape's help use 3 and 4 as they are.
        g_menu_instrument_item = &hero.instruments[2];
        cursor(1);
        // A null help pointer becomes an empty string, the same form in which the table writes
        // that no line is expected.
        const std::string help = g_menu_help_text != nullptr ? reinterpret_cast<const char *>(g_menu_help_text) : "";
        EXPECT_EQ(c.help, help);
    }
}

}  // namespace
}  // namespace menu_test
