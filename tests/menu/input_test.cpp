// The menu's input: whole runs driven by pad words and scripts (back and the exit, the golem editor, the
// renames and the scripts that bring the menu back, the options, the key configuration), then the tree's
// moves and confirm, the HD columns, the shoulder shortcuts, the submenus, back and the moves between items
// frame by frame.
#include "tests/menu/menu_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "game/src/main/controllers.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "src/input/published_state.h"

namespace menu_test {
namespace {

using kesh::test::menu_item;
using kesh::test::menu_named_texts;

constexpr uint16_t kMessage = MENU_CONTENT_KIND_MESSAGE;
constexpr uint16_t kSubmenu = MENU_CONTENT_KIND_SUBMENU;
constexpr uint16_t kAction = MENU_CONTENT_KIND_ACTION;
constexpr uint16_t kFocus = 7;
constexpr uint32_t kUp = PAD_BTN_UP, kDown = PAD_BTN_DOWN, kLeft = PAD_BTN_LEFT, kRight = PAD_BTN_RIGHT;
constexpr uint32_t kCross = PAD_BTN_CROSS, kCircle = PAD_BTN_CIRCLE, kSquare = PAD_BTN_SQUARE;
constexpr uint32_t kL1 = PAD_BTN_L1, kR1 = PAD_BTN_R1, kL2 = PAD_BTN_L2, kR2 = PAD_BTN_R2;
constexpr size_t kOptionsGroup = MENU_NODE_GAME_ENVIRONMENT;
constexpr int kKeyRow = 17;  // the key configuration's first row

MenuContentItem neighboured(MenuContentItem item, std::array<uint8_t, 4> params) {
    std::copy(params.begin(), params.end(), item.params);
    return item;
}

// The scenes the input walks through. Every character page and item view has a list; the ones the
// shortcuts must skip have nothing to focus.
void input_image(kesh::test::MenuImage &image) {
    const MenuContentItem rename_action = menu_item(100, 40, kAction, kFocus);
    const MenuContentItem rename_item = menu_item(120, 40, kSubmenu, kFocus, 15);
    const MenuContentItem focusable = menu_item(140, 50, kSubmenu, kFocus, 0);
    const MenuContentItem text = menu_item(60, 30, kMessage, 0, 1);
    for (size_t i = 0; i <= MENU_NODE_BUTTONS_CHARACTER_0; ++i) {
        image.lists[i] = {focusable};
    }
    image.lists[0] = image.lists[3] = image.lists[6] = {rename_action};
    image.lists[1] = image.lists[2] = image.lists[MENU_NODE_WEAPON_STATUS] = {rename_item};
    for (size_t i : {9, 15, 16, 18, 19, 29}) {
        image.lists[i] = {text};
    }
    // The options: one action a row, Down from each to the next and from the last out of the content.
    image.lists[MENU_NODE_GAME_ENVIRONMENT].clear();
    const uint8_t codes[] = {MENU_ACTION_SOUND_STEREO,  MENU_ACTION_SOUND_MONO,      MENU_ACTION_VIBRATION_ON,
                             MENU_ACTION_VIBRATION_OFF, MENU_ACTION_GUEST_PORT_2_ON, MENU_ACTION_GUEST_PORT_2_OFF, 3};
    for (uint8_t k = 0; k < std::size(codes); ++k) {
        const uint16_t align = k == 0 ? kFocus : k;
        const uint8_t down = k + 1u < std::size(codes) ? static_cast<uint8_t>(k + 1) : 255;
        image.lists[MENU_NODE_GAME_ENVIRONMENT].push_back(
            neighboured(menu_item(80, static_cast<uint8_t>(40 + 16 * k), kAction, align), {uint8_t(k - 1), 0, down, 0}));
        image.action_codes[kOptionsGroup][align] = codes[k];
    }
    image.lists[MENU_NODE_GAME_ENVIRONMENT][0].params[0] = 0;
    for (size_t group : {0, 3, 6}) {
        image.action_codes[group][kFocus] = MENU_ACTION_RENAME;
    }
    // The key configuration: 17 texts, then its eight rows.
    std::vector<MenuContentItem> keys(kKeyRow, text);
    for (uint8_t r = 0; r < 8; ++r) {
        keys.push_back(neighboured(menu_item(200, static_cast<uint8_t>(40 + 16 * r), kSubmenu, kFocus, 0),
                                   {uint8_t(r == 0 ? 0 : kKeyRow + r - 1), 0, uint8_t(r == 7 ? 0 : kKeyRow + r + 1), 0}));
    }
    image.lists[MENU_NODE_BUTTONS_CHARACTER_0] = image.lists[MENU_NODE_BUTTONS_CHARACTER_1] = keys;
    image.texts = menu_named_texts({{MENU_TEXT_MESSAGES, 110}, {MENU_TEXT_ITEM_NAME_PARTS, 100}});
}

// Each press followed by frames enough for the latch and the cursor's glide.
void press(kesh::test::FieldServices &field, std::initializer_list<uint32_t> words) {
    for (uint32_t w : words) {
        field.feed_pad({static_cast<int32_t>(w), 0, 0, 0, 0, 0, 0});
    }
}

class MenuInputRunTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        input_image(image_);
        write();
        kesh::test::plug_menu_second_pad(true);
    }
    // After `wait` frames (the first frame's input never reaches the tree, which is drawn only at its end),
    // presses, then START when the menu is still running; the code it ended with.
    int32_t run_presses(std::initializer_list<uint32_t> words, int wait = 1) {
        for (int i = 0; i < wait; ++i) {
            field().feed_pad({0});
        }
        press(field(), words);
        field().feed_pad({0, static_cast<int32_t>(PAD_BTN_START)});
        return run(600);
    }
};

TEST_F(MenuInputRunTest, BackInTheTreeGoesToTheExitAndBackThereCloses) {
    field().feed_pad({0, static_cast<int32_t>(kCircle), 0, static_cast<int32_t>(kCircle)});
    EXPECT_EQ(0, run());
    EXPECT_EQ(MENU_NODE_BROWSE_ALL, g_menu_active_node);
    EXPECT_EQ((std::vector<int>{MENU_SE_MOVE, MENU_SE_BACK}), played_sounds());
    EXPECT_EQ(3, fakes().frames);  // the closing frame is not drawn
}

TEST_F(MenuInputRunTest, ConfirmingTheLogicBlocksOpensTheGolemEditorAndItsScriptComesBack) {
    party_.third = true;
    party_.third_type = FieldCharacterRecord::kTypeGolem;
    write();
    // The tree: the hero and its two pages, the golem, the items, the backfield, the options, the exit.
    EXPECT_EQ(10, run_presses({kDown, kDown, kDown, kCross, kDown, kDown, kCross}));
    EXPECT_EQ(MENU_NODE_GOLEM_LOGIC_BLOCKS, g_menu_active_node);

    // The field comes back with script 10, which walks the tree as a script finds it: the hero's node shut.
    reset_fakes();
    image_.scripts[10] = {0, kDown, kCross, kDown, kDown};
    write();
    g_active_script = 10;
    field().feed_pad({0, 0, 0, 0, 0, 0, 0, 0, static_cast<int32_t>(PAD_BTN_START)});
    EXPECT_EQ(0, run());
    EXPECT_EQ(MENU_NODE_GOLEM_LOGIC_BLOCKS, g_menu_active_node);
    EXPECT_EQ(MENU_NODE_GOLEM_STATUS, g_menu_scene_type);
    EXPECT_TRUE(played_sounds().empty());  // a script plays no sounds
}

TEST_F(MenuInputRunTest, AnItemRenamedFromTheHerosEquipmentHandsItsNamesOver) {
    kesh::test::write_menu_inventory({0, 1, 0, 0});
    FieldItemRecord &item = kesh_saved_game_record().items[3];
    item.info.set_material(5);
    item.info.set_item_type(2);
    // The script shows the hero's equipment and focuses its rename; at its end it steps to the second weapon
    // after record 0.
    image_.scripts[1] = {0, kCross, kDown, kCross, kCross};
    write();
    g_active_script = 1;
    g_script_repeat_count = 2;
    EXPECT_EQ(11, run_presses({kCross}, 12));
    EXPECT_EQ(&item, g_menu_item_ptr);
    EXPECT_EQ(0, g_field_rename_script_index);
    EXPECT_EQ("D", text_of(g_field_rename_initial_name));
    EXPECT_EQ("T33:41T33:2", text_of(g_field_rename_custom_name));
    EXPECT_EQ(&item, g_field_rename_target);
    EXPECT_EQ(2, g_field_rename_source);
}

TEST_F(MenuInputRunTest, AfterAnItemRenameTheFieldsScriptBringsTheMenuBackToTheItem) {
    kesh::test::write_menu_inventory({0, 0, 1, 0});
    SavedGameLayout &save = kesh_saved_game_record();
    // The weapons' status, as a script reaches it: the items, the weapons, the weapon's status, its rename.
    image_.scripts[1] = {0, kDown, kCross, kDown, kCross, kDown, kCross, kCross};
    write();
    g_active_script = 1;
    g_script_repeat_count = 1;
    g_menu_page_count = 3;  // the three weapons, as the weapons' list counts them
    // R2 steps to the next weapon, the position going with it; the rename ends the run.
    EXPECT_EQ(1, run_presses({kR2, kCross}, 15));
    EXPECT_EQ(&save.items[3], g_field_rename_target);
    EXPECT_EQ(2, g_field_rename_source);

    // The field loads the menu afresh and comes back with script index + 1 and the rename's source as the
    // repeat count.
    reset_fakes();
    write();
    g_active_script = g_field_rename_script_index + 1;
    g_script_repeat_count = g_field_rename_source;
    EXPECT_EQ(0, run_presses({}, 15));
    EXPECT_EQ(MENU_NODE_WEAPON_STATUS, g_menu_active_node);
    EXPECT_EQ(MENU_NODE_WEAPON_STATUS, g_menu_scene_type);
    EXPECT_EQ(&save.items[3], g_menu_item_ptr);
    EXPECT_EQ(0, g_menu_hit_item_idx);
    EXPECT_EQ(MENU_CURSOR_MODE_CONTENT, g_menu_cursor_mode);
}

TEST_F(MenuInputRunTest, TheHerosRenameHandsTheHeroOver) {
    std::strcpy(reinterpret_cast<char *>(g_field_rename_custom_name), "STALE");
    // The hero's status is the scene already: the first confirm goes into it, the second renames.
    EXPECT_EQ(3, run_presses({kCross, kCross}));
    FieldCharacterRecord &hero = kesh_saved_game_record().characters[0];
    EXPECT_EQ(&hero, g_field_rename_target);
    EXPECT_EQ("HERO", text_of(g_field_rename_initial_name));
    EXPECT_EQ("", text_of(g_field_rename_custom_name));
    EXPECT_EQ(3, g_field_rename_script_index);
    EXPECT_EQ(hero.info.actions.variant, g_field_rename_source);
}

TEST_F(MenuInputRunTest, TheSoundOptionsSwitchTheOutput) {
    SavedGameLayout &save = kesh_saved_game_record();
    save.options.word = 0;
    // To the options, into them, stereo, then mono one row down.
    EXPECT_EQ(0, run_presses({kDown, kDown, kDown, kDown, kDown, kCross, kCross, kCross, kDown, kCross}));
    EXPECT_EQ((std::vector<int>{0, 1}), fakes().mono);
    EXPECT_FALSE(save.options.stereo());
}

std::vector<std::array<int, 4>> s_ports;  // per frame: both ports' vibration allowed and pulse

void note_ports(const OT_TYPE *) {
    const ControllerPortState *ports = kesh_input_ports();
    s_ports.push_back({ports[0].actuators_enabled, ports[0].actuator_control.large_motor_command(),
                       ports[1].actuators_enabled, ports[1].actuator_control.large_motor_command()});
}

TEST_F(MenuInputRunTest, VibrationOnPulsesTheFirstPort) {
    SavedGameLayout &save = kesh_saved_game_record();
    save.options.word = 0;
    s_ports.clear();
    fakes().on_frame = note_ports;
    EXPECT_EQ(0, run_presses({kDown, kDown, kDown, kDown, kDown, kCross, kCross, kDown, kDown, kCross}));
    EXPECT_TRUE(save.options.vibration());
    const auto pulse = std::find_if(s_ports.begin(), s_ports.end(), [](const auto &p) { return p[1] != 0; });
    ASSERT_NE(s_ports.end(), pulse);
    EXPECT_EQ((std::array<int, 4>{1, 128, 0, 0}), *pulse);
    // The pulse dies away a step a frame, the second port following it.
    ASSERT_NE(s_ports.end(), pulse + 1);
    EXPECT_EQ((std::array<int, 4>{1, 127, 0, 127}), *(pulse + 1));
    // Leaving the menu stops it.
    EXPECT_EQ(0, kesh_input_ports()[0].actuator_control.large_motor_command());
}

TEST_F(MenuInputRunTest, TheSecondControllerWithoutOneInItsPortShowsTheMessageAndNothingElse) {
    party_.second = true;
    write();
    kesh::test::plug_menu_second_pad(false);
    // The guest's node comes before the items: one more Down to the options.
    EXPECT_EQ(0, run_presses({kDown, kDown, kDown, kDown, kDown, kDown, kCross, kCross, kDown, kDown, kDown, kDown,
                              kCross}));
    EXPECT_EQ("T1:101", text_of(g_menu_message_line1));
    EXPECT_EQ("T1:102", text_of(g_menu_message_line2));
    EXPECT_EQ(menu_two_line_message_callback, g_menu_slots[0].content_cb);
    EXPECT_EQ(MENU_SLOT_OPEN, g_menu_slots[0].active);
    EXPECT_FALSE(kesh_saved_game_record().characters[1].info.pad_controlled());
    EXPECT_EQ(MENU_NODE_GAME_ENVIRONMENT, g_menu_scene_type);
    const uint8_t *children = g_menu_nodes[MENU_NODE_GAME_ENVIRONMENT].children;
    EXPECT_EQ((std::vector<int>{31, 255, 255, 255}), std::vector<int>(children, children + 4));
    EXPECT_TRUE(fakes().mono.empty());
}

TEST_F(MenuInputRunTest, TwoKeyRowsExchangeTheirActionsAndSquareResetsThem) {
    kesh::test::write_menu_button_actions(0, {3, 1, 4, 0, 5, 2, 7, 6});
    uint8_t *actions = kesh_saved_game_record().characters[0].button_actions;
    // To the hero's key configuration and into it: its first row is focused.
    press(field(), {0, kDown, kDown, kDown, kDown, kDown, kCross, kDown, kCross, kCross});
    // Row 0 marked, two rows down, the rows' actions (0 and 2) change places.
    EXPECT_EQ(0, run_presses({kCross, kDown, kDown, kCross}, 0));
    EXPECT_EQ((std::vector<uint8_t>{3, 1, 4, 2, 5, 0, 7, 6}), std::vector<uint8_t>(actions, actions + 8));
    EXPECT_EQ(kMenuNone, g_menu_prev_node);

    reset_fakes();
    write();
    kesh::test::write_menu_button_actions(0, {3, 1, 4, 0, 5, 2, 7, 6});
    press(field(), {0, kDown, kDown, kDown, kDown, kDown, kCross, kDown, kCross, kCross});
    EXPECT_EQ(0, run_presses({kSquare}, 0));
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}), std::vector<uint8_t>(actions, actions + 8));
}

// ---- Frame by frame.

class MenuInputTest : public MenuFrameTest {
protected:
    void SetUp() override {
        MenuFrameTest::SetUp();
        input_image(image_);
        rebuild();
    }
    // The image and party as they stand, the menu started again and the tree drawn once.
    void rebuild() {
        write();
        menu_init();
        draw_tree();
        field().clear();
    }
    void draw_tree() {
        begin(0);
        frame_->prim_cursor = menu_draw_node_tree(frame_->prim_cursor, entry(MENU_OT_SCENE));
    }
    void tree(uint32_t input) {
        g_pad_input = static_cast<int32_t>(input);
        menu_handle_node_input();
        draw_tree();
    }
    void content(uint32_t input, int32_t actions = 1) {
        g_pad_input = static_cast<int32_t>(input);
        menu_handle_input(actions);
    }
    // The scene shown with item `item` focused, in content mode.
    void focus(int32_t scene, int32_t item) {
        g_menu_scene_type = g_menu_active_node = scene;
        menu_set_active_node();
        draw_tree();
        g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT;
        g_menu_hit_item_idx = item;
        g_menu_suppress_cursor = 0;
        field().clear();
    }
};

std::vector<int> nav_list() { return {g_menu_nav_nodes, g_menu_nav_nodes + g_menu_nav_count}; }

TEST_F(MenuInputTest, UpAndDownWalkTheVisibleNodesRoundAndTheTreeScrollsToThem) {
    ASSERT_EQ((std::vector<int>{0, 1, 2, 18, 29, 30, 32}), nav_list());
    tree(kUp);
    EXPECT_EQ(MENU_NODE_BROWSE_ALL, g_menu_active_node);
    tree(kDown);
    EXPECT_EQ(MENU_NODE_HERO_STATUS, g_menu_active_node);
    EXPECT_EQ((std::vector<int>{MENU_SE_MOVE, MENU_SE_MOVE}), played_sounds());

    // A row in view keeps the scroll; one at the view's bottom or below scrolls to end the view on it; one
    // above brings the view up to it. Three more rows make the list's last row 171.
    const uint32_t longer[] = {0, 1, 2, 18, 29, 30, 32, 40, 41, 42};
    struct Case {
        int32_t from;
        uint32_t input;
        int32_t scroll_before, scroll_after, glide;
    } cases[] = {
        {30, kDown, 0, 0, 0},        // to row 6, at 114
        {41, kDown, 0, 19, 6},       // to row 9, at 171
        {1, kUp, 100, 0, 6},         // to row 0
        {42, kDown, 19, 0, 6},       // round to row 0
    };
    for (const Case &c : cases) {
        std::copy(std::begin(longer), std::end(longer), g_menu_nav_nodes);
        g_menu_nav_count = 10;
        g_menu_scroll_pos = c.scroll_before;
        g_menu_redraw_state = 0;
        g_menu_active_node = c.from;
        g_pad_input = static_cast<int32_t>(c.input);
        menu_handle_node_input();
        EXPECT_EQ(c.scroll_after, g_menu_scroll_pos) << c.from;
        EXPECT_EQ(c.glide, g_menu_redraw_state) << c.from;
    }
}

TEST_F(MenuInputTest, ConfirmShowsTheNodesSceneAndOpensItsPage) {
    FieldItemRecord &record = kesh_saved_game_record().items[0];
    g_menu_item_ptr = g_menu_weapon_item = &record;
    g_menu_prev_node = kKeyRow;
    g_menu_equipment_conflicts = 3;
    menu_open_content_page(MENU_PAGE_MESSAGE);  // a window of the hero's scene
    g_menu_active_node = MENU_NODE_ITEMS;
    tree(kCross);
    EXPECT_EQ(MENU_NODE_ITEMS, g_menu_scene_type);
    EXPECT_EQ(menu_item_list_callback, g_menu_slots[0].content_cb);
    EXPECT_EQ(MENU_SLOT_FREE, g_menu_slots[1].active);
    EXPECT_EQ(0, g_active_slot);
    EXPECT_EQ(0, g_menu_equipment_conflicts);
    EXPECT_EQ(nullptr, g_menu_item_ptr);  // a root clears the selection
    EXPECT_EQ(nullptr, g_menu_weapon_item);
    EXPECT_EQ(kMenuNone, g_menu_prev_node);
    EXPECT_EQ(2, g_menu_nodes[MENU_NODE_ITEMS].anim_frames());  // three frames pressed, one drawn
    EXPECT_EQ((std::vector<int>{0, 18, 19, 22, 25, 28, 29, 30, 32}), nav_list());
    EXPECT_EQ((std::vector<int>{MENU_SE_ACCEPT}), played_sounds());

    // A child keeps the selection; a node without a list is laid out but its scene is not shown.
    g_menu_item_ptr = &record;
    g_menu_active_node = MENU_NODE_ARTIFACTS;
    tree(kRight);
    EXPECT_EQ(MENU_NODE_ARTIFACTS, g_menu_scene_type);
    EXPECT_EQ(&record, g_menu_item_ptr);
    g_menu_content_table[MENU_NODE_BACKFIELD] = nullptr;
    g_menu_active_node = MENU_NODE_BACKFIELD;
    tree(kCross);
    EXPECT_EQ(MENU_NODE_ARTIFACTS, g_menu_scene_type);
    EXPECT_EQ((std::vector<int>{0, 18, 29, 30, 32}), nav_list());

    // The exit closes on Cross or L3, not on Right.
    g_menu_active_node = MENU_NODE_BROWSE_ALL;
    tree(kRight);
    EXPECT_EQ(0, g_menu_load_request);
    tree(PAD_BTN_L3);
    EXPECT_EQ(1, g_menu_load_request);
    EXPECT_EQ(0, g_menu_transition_code);
}

TEST_F(MenuInputTest, TheSecondConfirmTakesTheCursorIntoTheContent) {
    party_.third = true;
    rebuild();
    // The hero's status: the cursor starts at the hand and glides to the first focusable item.
    ASSERT_EQ(MENU_NODE_HERO_STATUS, g_menu_scene_type);
    tree(kCross);
    EXPECT_EQ(MENU_CURSOR_MODE_CONTENT, g_menu_cursor_mode);
    EXPECT_EQ(0, g_menu_hit_item_idx);
    EXPECT_EQ(kMenuHandDx, g_content_cursor_x);
    EXPECT_EQ(kMenuHandDy, g_content_cursor_y);
    EXPECT_EQ(100, g_content_view_x);
    EXPECT_EQ(32, g_content_view_y);
    EXPECT_EQ(5, g_menu_suppress_cursor);

    // A scene without a page and with nothing to focus keeps the cursor in the tree.
    g_menu_cursor_mode = MENU_CURSOR_MODE_NODE_TREE;
    g_menu_active_node = MENU_NODE_PET_STATUS;
    tree(kCross);
    tree(kCross);
    EXPECT_EQ(MENU_CURSOR_MODE_NODE_TREE, g_menu_cursor_mode);

    // A scene with a page: the cursor goes where the page's list left it, no item of the scene focused.
    g_menu_active_node = MENU_NODE_ITEMS;
    tree(kCross);
    g_menu_default_view_pos[0] = 90;
    g_menu_default_view_pos[1] = 70;
    tree(kCross);
    EXPECT_EQ(MENU_CURSOR_MODE_CONTENT, g_menu_cursor_mode);
    EXPECT_EQ(-1, g_menu_hit_item_idx);
    EXPECT_EQ(90, g_content_view_x);
    EXPECT_EQ(70, g_content_view_y);
    EXPECT_EQ(5, g_menu_suppress_cursor);
}

TEST_F(MenuInputTest, TheHdColumnsMoveAlongTheirColumns) {
    fakes().columns = 1;
    party_.third = true;
    rebuild();
    // The first column: 0, 9, 19, 22, 25, 18, 29, 30, then the exit; the hero's node is open.
    struct Case {
        const char *name;
        int32_t from;
        uint32_t input;
        int32_t to;
    } cases[] = {
        {"Down along the roots", 0, kDown, 9},
        {"Up from the first root to the exit", 0, kUp, 32},
        {"Down from the exit to the first root", 32, kDown, 0},
        {"Up after the weapons", 22, kUp, 19},
        {"Right into the open root", 0, kRight, 1},
        {"Down among its children", 1, kDown, 2},
        {"Down from its last child round to its first", 2, kDown, 1},
        {"Left back to the open root", 2, kLeft, 0},
        {"Right on a shut root confirms it", 9, kRight, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_menu_scene_type = MENU_NODE_HERO_STATUS;
        g_menu_active_node = MENU_NODE_HERO_STATUS;
        menu_set_active_node();
        g_menu_active_node = c.from;
        draw_tree();
        tree(c.input);
        EXPECT_EQ(c.to, g_menu_active_node);
    }
    EXPECT_EQ(MENU_NODE_PET_STATUS, g_menu_scene_type);  // the last case's confirm
}

TEST_F(MenuInputTest, ShoulderButtonsGoRoundACharactersPagesAndTheParty) {
    struct Case {
        const char *name;
        bool guest, companion;
        int32_t scene;
        uint32_t button;
        int32_t to;  // the scene shown after, with its first item focused
        bool lands;  // false: nowhere to land, all left as it was
    } cases[] = {
        {"L1 from the hero's status to its abilities", false, false, 0, kL1, 2, true},
        {"R1 from the hero's abilities round to its status", false, false, 2, kR1, 0, true},
        {"R1 from the status to the equipment", false, false, 0, kR1, 1, true},
        {"L2 with no guest skips the missing characters and lands back on the hero", false, false, 0, kL2, 0, true},
        {"L2 on the hero lands on the guest hero's same page", true, false, 1, kL2, 4, true},
        {"R2 from the guest hero back to the hero", true, false, 4, kR2, 1, true},
        {"R1 on the pet goes to its attributes", false, true, 9, kR1, 10, true},
        {"L2 on the pet's page does not move; its own item holds it", false, true, 10, kL2, 10, true},
        {"L2 on the pet's status, which has nothing to focus, goes nowhere", false, true, 9, kL2, 9, false},
        {"L1 on the golem's pages, neither with anything to focus, goes nowhere", false, false, 15, kL1, 15, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        party_ = {};
        party_.second = c.guest;
        party_.third = c.companion || c.scene >= MENU_NODE_GOLEM_STATUS;
        party_.third_type = c.scene >= MENU_NODE_GOLEM_STATUS ? FieldCharacterRecord::kTypeGolem : 3;
        rebuild();
        g_menu_scene_type = c.scene;
        g_menu_cursor_mode = MENU_CURSOR_MODE_NODE_TREE;
        g_menu_hit_item_idx = -1;
        g_content_cursor_y = 300;
        content(c.button, 0);
        EXPECT_EQ(c.to, g_menu_scene_type);
        if (!c.lands) {
            EXPECT_EQ(MENU_NODE_HERO_STATUS, g_menu_active_node);
            EXPECT_EQ(MENU_CURSOR_MODE_NODE_TREE, g_menu_cursor_mode);
            EXPECT_EQ(-1, g_menu_hit_item_idx);
            EXPECT_TRUE(played_sounds().empty());
            continue;
        }
        EXPECT_EQ(c.to, g_menu_active_node);
        EXPECT_EQ(0, g_menu_hit_item_idx);
        EXPECT_EQ(MENU_CURSOR_MODE_CONTENT, g_menu_cursor_mode);
        EXPECT_EQ(kMenuHandBottom, g_content_cursor_y);  // snapped into the tree's column first
        EXPECT_EQ((std::vector<int>{MENU_SE_MOVE}), played_sounds());
    }
}

TEST_F(MenuInputTest, ShoulderButtonsSwitchAnItemsViews) {
    kesh::test::write_menu_inventory({0, 1, 0, 0});
    SavedGameLayout &save = kesh_saved_game_record();
    // The weapon's status and item status change places.
    focus(MENU_NODE_WEAPON_STATUS, 0);
    content(kR1, 0);
    EXPECT_EQ(MENU_NODE_WEAPON_ITEM_STATUS, g_menu_scene_type);
    EXPECT_EQ(MENU_NODE_WEAPON_ITEM_STATUS, g_menu_active_node);
    content(kL1, 0);
    EXPECT_EQ(MENU_NODE_WEAPON_STATUS, g_menu_scene_type);

    // L2 and R2 step the selected weapon round the inventory, its position with it.
    g_menu_active_item_category = 0;
    g_menu_inventory_index = 0;
    g_menu_item_ptr = &save.items[0];
    g_menu_page_count = 3;
    g_script_repeat_last = 0;
    struct Step {
        uint32_t button;
        int32_t index, position;
    } steps[] = {{kL2, 3, 2}, {kR2, 0, 0}, {kR2, 2, 1}, {kR2, 3, 2}, {kR2, 0, 0}};
    for (const Step &s : steps) {
        content(s.button, 0);
        EXPECT_EQ(&save.items[s.index], g_menu_item_ptr);
        EXPECT_EQ(s.position, g_script_repeat_last);
    }
    // With nothing selected they do nothing.
    g_menu_item_ptr = nullptr;
    field().clear();
    content(kR2, 0);
    EXPECT_EQ(nullptr, g_menu_item_ptr);
    EXPECT_TRUE(played_sounds().empty());

    // On the hero's pages an item view changes its content to the other view; list views stay.
    focus(MENU_NODE_HERO_EQUIPMENT, 0);
    g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx = MENU_NODE_ARMOR_STATUS;
    content(kL1, 0);
    EXPECT_EQ(MENU_NODE_HERO_EQUIPMENT, g_menu_scene_type);
    EXPECT_EQ(MENU_NODE_ARMOR_ITEM_STATUS, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx);
    g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx = 35;
    content(kR1, 0);
    EXPECT_EQ(MENU_NODE_HERO_EQUIPMENT, g_menu_scene_type);
    EXPECT_EQ(35, g_menu_nodes[MENU_NODE_HERO_EQUIPMENT].self_idx);
}

TEST_F(MenuInputTest, TheKeyConfigurationMarksSwapsAndResetsRows) {
    uint8_t *actions = kesh_saved_game_record().characters[1].button_actions;
    const auto keys = [&] { return std::vector<uint8_t>(actions, actions + 8); };
    kesh::test::write_menu_button_actions(1, {7, 6, 5, 4, 3, 2, 1, 0});
    focus(MENU_NODE_BUTTONS_CHARACTER_1, kKeyRow + 1);
    content(kCross);  // marks row 1
    EXPECT_EQ(kKeyRow + 1, g_menu_prev_node);
    EXPECT_EQ(198, g_menu_button_swap_marker[0]);
    EXPECT_EQ(48, g_menu_button_swap_marker[1]);
    content(kCross);  // the same row again: the mark goes
    EXPECT_EQ(kMenuNone, g_menu_prev_node);
    content(kCross);
    g_menu_hit_item_idx = kKeyRow + 6;
    content(kCross);  // rows 1 and 6: their actions change places
    EXPECT_EQ((std::vector<uint8_t>{7, 1, 5, 4, 3, 2, 6, 0}), keys());
    EXPECT_EQ((std::vector<int>{MENU_SE_MOVE, MENU_SE_BACK, MENU_SE_MOVE, MENU_SE_ACCEPT}), played_sounds());

    // A save whose actions lack a row's number swaps nothing.
    kesh::test::write_menu_button_actions(1, {7, 7, 5, 4, 3, 2, 6, 0});
    content(kCross);
    g_menu_hit_item_idx = kKeyRow + 1;
    content(kCross);
    EXPECT_EQ((std::vector<uint8_t>{7, 7, 5, 4, 3, 2, 6, 0}), keys());
    EXPECT_EQ(kMenuNone, g_menu_prev_node);

    // Back drops a mark and stays; without one it leaves the content.
    content(kCross);
    content(kCircle);
    EXPECT_EQ(kMenuNone, g_menu_prev_node);
    EXPECT_EQ(MENU_CURSOR_MODE_CONTENT, g_menu_cursor_mode);
    field().clear();
    content(kCircle);
    EXPECT_EQ(MENU_CURSOR_MODE_CONTENT_EXIT, g_menu_cursor_mode);
    EXPECT_EQ((std::vector<int>{MENU_SE_MOVE}), played_sounds());
    EXPECT_EQ(0, g_pad_input & kCircle);

    content(kSquare);
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}), keys());
}

TEST_F(MenuInputTest, SubmenusOpenTheHerosWindows) {
    // Skills: none, instrument 1, instrument 4 (past the four), technique 7; magic takes the taller window.
    FieldCharacterRecord &hero = kesh_saved_game_record().characters[0];
    struct Case {
        uint8_t subtype;
        MenuSlotRect rect;
        MenuContentCallback callback;
        uint16_t rows;
        uint8_t title;
        FieldItemRecord *selected;  // g_menu_active_equipped_item
    } cases[] = {
        {1, {64, 96, 240, 96}, menu_ability_list_callback, 0, 1, nullptr},
        {2, {64, 96, 240, 96}, menu_ability_list_callback, 0, 1, nullptr},
        {3, {176, 96, 112, 64}, menu_skill_action_callback, 3, 0, &hero.instruments[0]},
        {4, {176, 96, 112, 80}, menu_skill_action_callback, 4, 0, &hero.instruments[1]},
        {5, {176, 96, 112, 80}, menu_skill_action_callback, 4, 0, &hero.instruments[2]},
        {6, {176, 96, 112, 64}, menu_skill_action_callback, 3, 0, &hero.instruments[3]},
        {7, {176, 48, 112, 96}, menu_equipment_action_callback, 5, 0, &hero.equipment[0]},
        {10, {176, 48, 112, 96}, menu_equipment_action_callback, 5, 0, &hero.equipment[3]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.subtype));
        image_.lists[MENU_NODE_HERO_ABILITIES] = {menu_item(100, 40, kSubmenu, kFocus, c.subtype)};
        rebuild();
        kesh::test::write_full_menu_character(0);
        g_menu_active_equipped_item = nullptr;
        focus(MENU_NODE_HERO_ABILITIES, 0);
        content(kCross);
        const MenuSlot &slot = g_menu_slots[0];
        EXPECT_EQ(MENU_SLOT_OPENING, slot.active);
        EXPECT_EQ(0, g_active_slot);
        EXPECT_EQ(MENU_OT_CONTENT_PAGE, slot.navigation.entry());
        EXPECT_EQ((std::array<int, 4>{c.rect.x, c.rect.y, c.rect.w, c.rect.h}),
                  (std::array<int, 4>{slot.x, slot.y, slot.w, slot.h}));
        EXPECT_EQ(c.callback, slot.content_cb);
        EXPECT_EQ(c.rows, slot.navigation.row_count());
        EXPECT_EQ(c.title, slot.has_title);
        EXPECT_EQ(c.selected, g_menu_active_equipped_item);
        EXPECT_EQ(c.selected, g_menu_saved_equipment_item);
        EXPECT_EQ(c.subtype, g_menu_active_subtype);
        EXPECT_EQ((std::vector<int>{MENU_SE_MOVE}), played_sounds());
        if (c.rows == 4) {
            EXPECT_EQ(c.selected, g_menu_item_ptr);
            EXPECT_EQ(c.selected, g_menu_instrument_item);
            EXPECT_EQ(3u, MenuNavEntry{g_menu_item_nav_entries[0]}.previous());
        }
    }
    // Only the hero has them.
    g_menu_char_slot = 1;
    menu_reset_slots();
    content(kCross);
    EXPECT_EQ(MENU_SLOT_FREE, g_menu_slots[0].active);
}

TEST_F(MenuInputTest, RenamesNeedANamedRecordThatIsNotBareHands) {
    kesh::test::write_menu_inventory({0});
    FieldItemRecord &item = kesh_saved_game_record().items[0];
    struct Case {
        const char *name;
        int32_t scene;
        bool bare_hands, named;
        int32_t code;
    } cases[] = {
        {"from the weapon's status", MENU_NODE_WEAPON_STATUS, false, true, 1},
        {"from the hero's abilities", MENU_NODE_HERO_ABILITIES, false, true, 12},
        {"the bare hands", MENU_NODE_WEAPON_STATUS, true, true, 0},
        {"a record without a name", MENU_NODE_WEAPON_STATUS, false, false, 0},
        {"from the hero's status", MENU_NODE_HERO_STATUS, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        image_.lists[MENU_NODE_HERO_STATUS] = {menu_item(120, 40, kSubmenu, kFocus, 15)};
        rebuild();
        kesh::test::write_menu_inventory({0});
        std::memset(g_field_bare_hands_item, 0, sizeof g_field_bare_hands_item);
        if (c.bare_hands) {
            std::memcpy(g_field_bare_hands_item, &item, sizeof item);
        }
        item.name[0] = c.named ? 'A' : 0;
        g_field_rename_target = nullptr;
        g_menu_transition_code = 0;
        focus(c.scene, 0);
        g_menu_item_ptr = &item;
        content(kCross);
        EXPECT_EQ(c.code, g_menu_transition_code);
        EXPECT_EQ(c.code != 0, g_menu_load_request != 0);
        EXPECT_EQ(c.code != 0 ? &item : nullptr, g_field_rename_target);
        g_menu_load_request = 0;
    }
    std::memset(g_field_bare_hands_item, 0, sizeof g_field_bare_hands_item);
}

TEST_F(MenuInputTest, ACharacterRenameBringsTheMenuBackToItsPage) {
    struct Case {
        const char *name;
        kesh::test::MenuParty party;
        int32_t scene;
        int32_t script, source;
    } cases[] = {
        {"the guest hero after the hero", {.second = true}, MENU_NODE_GUEST_HERO_STATUS, 4, 3},
        {"a golem is told apart from a pet", {.third = true, .third_type = 4}, MENU_NODE_GOLEM_STATUS, 4, 3 + 128},
        {"a companion after the hero and a guest", {.second = true, .third = true}, MENU_NODE_PET_STATUS, 5, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        image_.lists[MENU_NODE_GOLEM_STATUS] = image_.lists[MENU_NODE_PET_STATUS] = {menu_item(100, 40, kAction, kFocus)};
        image_.action_codes[MENU_NODE_GOLEM_STATUS][kFocus] = image_.action_codes[MENU_NODE_PET_STATUS][kFocus] =
            MENU_ACTION_RENAME;
        party_ = c.party;
        rebuild();
        FieldCharacterRecord &character = kesh_saved_game_record().characters[g_menu_nodes[c.scene].char_slot()];
        character.info.actions.variant = 3;
        focus(c.scene, 0);
        content(kCross);
        EXPECT_EQ(3, g_menu_transition_code);
        EXPECT_EQ(&character, g_field_rename_target);
        EXPECT_EQ(c.script, g_field_rename_script_index);
        EXPECT_EQ(c.source, g_field_rename_source);
        g_menu_load_request = 0;
    }
}

TEST_F(MenuInputTest, TheOptionsSetVibrationAndTheSecondController) {
    ControllerPortState *ports = kesh_input_ports();
    FieldCharacterRecord &guest = kesh_saved_game_record().characters[1];
    party_.second = true;
    party_.second_pad_controlled = true;
    rebuild();
    const int32_t on = 2, off = 3, pad_on = 4, pad_off = 5, idle = 6;
    focus(MENU_NODE_GAME_ENVIRONMENT, on);
    content(kCross);  // the guest's pad is its own: both ports pulse
    EXPECT_EQ(1, ports[1].actuators_enabled);
    EXPECT_EQ(128, ports[1].actuator_control.large_motor_command());
    g_menu_hit_item_idx = off;
    content(kCross);
    EXPECT_EQ(0, ports[0].actuators_enabled);
    EXPECT_EQ(0, ports[1].actuators_enabled);
    EXPECT_FALSE(kesh_saved_game_record().options.vibration());

    // The second controller off and on again: node 43 goes and comes back.
    g_menu_hit_item_idx = pad_off;
    content(kCross);
    EXPECT_FALSE(guest.info.pad_controlled());
    EXPECT_EQ(kMenuNone, g_menu_nodes[MENU_NODE_GAME_ENVIRONMENT].children[1]);
    draw_tree();
    EXPECT_EQ((std::vector<int>{0, 3, 18, 29, 30, 31, 32}), nav_list());
    g_menu_hit_item_idx = pad_on;
    content(kCross);
    EXPECT_TRUE(guest.info.pad_controlled());
    draw_tree();
    EXPECT_EQ((std::vector<int>{0, 3, 18, 29, 30, 31, 43, 32}), nav_list());

    // An action without an effect only sounds; code 0 does not even that.
    field().clear();
    g_menu_hit_item_idx = idle;
    content(kCross);
    g_menu_content_action_codes[kOptionsGroup * kMenuActionCodesPerGroup + 6] = 0;
    content(kCross);
    EXPECT_EQ((std::vector<int>{MENU_SE_ACCEPT}), played_sounds());
}

TEST_F(MenuInputTest, BackGivesTheHerosPagesTheirOwnContentAgain) {
    struct Case {
        int32_t scene;
        uint8_t index;
        int32_t node;  // the node given its own content and title back, or -1
        uint8_t label;
    } cases[] = {
        {MENU_NODE_HERO_EQUIPMENT, MENU_NODE_WEAPON_ITEM_STATUS, MENU_NODE_HERO_EQUIPMENT, 3},
        {MENU_NODE_HERO_EQUIPMENT, MENU_NODE_ARMOR_ITEM_STATUS, MENU_NODE_HERO_EQUIPMENT, 3},
        {MENU_NODE_HERO_ABILITIES, MENU_NODE_INSTRUMENT_STATUS, MENU_NODE_HERO_ABILITIES, 2},
        {MENU_NODE_HERO_ABILITIES, MENU_NODE_INSTRUMENTS, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.index));
        rebuild();
        focus(c.scene, 0);
        g_menu_nodes[c.scene].self_idx = c.index;
        g_menu_nodes[c.scene].label_id = 99;
        content(kCircle);
        EXPECT_EQ(MENU_CURSOR_MODE_CONTENT, g_menu_cursor_mode);
        EXPECT_EQ(c.scene, g_menu_scene_type);
        if (c.node >= 0) {
            EXPECT_EQ(c.node, g_menu_nodes[c.node].self_idx);
            EXPECT_EQ(c.label, g_menu_nodes[c.node].label_id);
        } else {
            EXPECT_EQ(c.index, g_menu_nodes[c.scene].self_idx);
        }
        EXPECT_EQ((std::vector<int>{MENU_SE_BACK}), played_sounds());
    }
    // Any other scene is left; one with a page leaves from where the page's list put the cursor.
    focus(MENU_NODE_ITEMS, 0);
    g_menu_default_view_pos[0] = 90;
    g_menu_default_view_pos[1] = 70;
    content(kCircle);
    EXPECT_EQ(MENU_CURSOR_MODE_CONTENT_EXIT, g_menu_cursor_mode);
    EXPECT_EQ(90, g_content_cursor_x);
    EXPECT_EQ(70, g_content_cursor_y);
    int32_t x = 0, y = 0;
    menu_node_cursor_place(&x, &y);
    EXPECT_EQ(x, g_content_view_x);
    EXPECT_EQ(y, g_content_view_y);
    EXPECT_EQ(5, g_menu_suppress_cursor);
}

TEST_F(MenuInputTest, DirectionsMoveToTheItemsNeighbours) {
    FieldItemRecord &record = kesh_saved_game_record().items[0];
    // The options' rows: Down from each to the next, from the last out of the content.
    struct Case {
        const char *name;
        int32_t scene, from;
        uint32_t input;
        int32_t to;  // -1: the content is left
        int32_t mode;
    } cases[] = {
        {"Down to the next row", MENU_NODE_GAME_ENVIRONMENT, 2, kDown, 3, MENU_CURSOR_MODE_CONTENT},
        {"no neighbour that way", MENU_NODE_GAME_ENVIRONMENT, 2, kRight, 2, MENU_CURSOR_MODE_CONTENT},
        {"Up wins over Down", MENU_NODE_GAME_ENVIRONMENT, 3, kUp | kDown, 2, MENU_CURSOR_MODE_CONTENT},
        {"out of the content", MENU_NODE_GAME_ENVIRONMENT, 6, kDown, -1, MENU_CURSOR_MODE_CONTENT_EXIT},
        {"an item view holds the cursor in", MENU_NODE_HERO_EQUIPMENT, 6, kDown, 6, MENU_CURSOR_MODE_CONTENT},
        {"a neighbour past the list", MENU_NODE_GAME_ENVIRONMENT, 5, kDown, 5, MENU_CURSOR_MODE_CONTENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        image_.lists[MENU_NODE_HERO_EQUIPMENT] = image_.lists[MENU_NODE_WEAPON_STATUS] =
            image_.lists[MENU_NODE_GAME_ENVIRONMENT];
        image_.lists[MENU_NODE_GAME_ENVIRONMENT][5].params[2] = 40;
        rebuild();
        focus(c.scene, c.from);
        if (c.scene == MENU_NODE_HERO_EQUIPMENT) {
            g_menu_nodes[c.scene].self_idx = MENU_NODE_WEAPON_STATUS;
        }
        content(c.input);
        EXPECT_EQ(c.mode, g_menu_cursor_mode);
        EXPECT_EQ((std::vector<int>{MENU_SE_MOVE}), played_sounds());
        if (c.to >= 0) {
            EXPECT_EQ(c.to, g_menu_hit_item_idx);
        }
        if (c.to >= 0 && c.to != c.from) {
            EXPECT_EQ(80, g_content_view_x);
            EXPECT_EQ(40 + 16 * c.to - 8, g_content_view_y);
            EXPECT_EQ(3, g_menu_suppress_cursor);
        }
    }

    // On a character's own page, leaving a submenu item drops the item selection.
    image_.lists[MENU_NODE_HERO_EQUIPMENT] = {neighboured(menu_item(40, 40, kSubmenu, kFocus, 7), {0, 0, 1, 0}),
                                              menu_item(40, 56, kSubmenu, 0, 8)};
    rebuild();
    focus(MENU_NODE_HERO_EQUIPMENT, 0);
    g_menu_item_ptr = g_menu_armor_item = &record;
    content(kDown);
    EXPECT_EQ(1, g_menu_hit_item_idx);
    EXPECT_EQ(nullptr, g_menu_item_ptr);
    EXPECT_EQ(nullptr, g_menu_armor_item);
}

}  // namespace
}  // namespace menu_test
