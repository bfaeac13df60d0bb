// The content pages: the scroll list's moves from the shared table of cases, its cursor and the place it
// leaves for the content cursor, Left as cancel; the event, item and artifact pages' rows, icons, counts and
// help over saved games of any values; the message pages; the action test; the joined texts; and the
// window's own coordinates that the pages draw in.
#include "tests/menu/menu_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/src/overlays/field/ui/field_input.h"
#include "psrt/gpu.h"

namespace menu_test {
namespace {

using kesh::test::DrawnPrimitive;
using kesh::test::FieldServiceCall;
using kesh::test::menu_item;
using kesh::test::menu_named_texts;
using kesh::test::read_frame;

// The texts and numbers drawn, as "TEXT@x,y" (numbers "N@x,y>" when right-aligned).
std::vector<std::string> labels(kesh::test::FieldServices &field) {
    std::vector<std::string> drawn;
    for (const FieldServiceCall &c : field.calls()) {
        if (c.service == "text" || c.service == "number") {
            drawn.push_back(c.text + "@" + std::to_string(c.b) + "," + std::to_string(c.c) + (c.d == 1 ? ">" : ""));
        }
    }
    return drawn;
}

// The hand of the list's cursor (the image's first cursor icon), without its shadow.
std::vector<DrawnPrimitive> hands(const std::vector<DrawnPrimitive> &drawn) {
    std::vector<DrawnPrimitive> found;
    for (const DrawnPrimitive &p : sprites_of(drawn)) {
        if (p.code == kSpriteCode && sprite_u(p) == g_menu_cursor_icon_ids[0]) {
            found.push_back(p);
        }
    }
    return found;
}

class MenuPagesTest : public MenuFrameTest {
protected:
    void SetUp() override {
        MenuFrameTest::SetUp();
        image_.texts = menu_named_texts({{MENU_TEXT_MESSAGES, 110},
                                         {MENU_TEXT_EVENT_NAMES, 128},
                                         {MENU_TEXT_EVENT_HELP, 128},
                                         {MENU_TEXT_ITEM_NAMES, 256},
                                         {MENU_TEXT_ITEM_HELP, 256},
                                         {MENU_TEXT_ARTIFACT_NAMES, 64},
                                         {MENU_TEXT_ARTIFACT_HELP, 64}});
        write();
        menu_init();
        begin(0);
    }
    // Opens page `page` in a free menu; the slot it took.
    MenuSlot &open(int32_t page) {
        menu_reset_slots();
        menu_open_content_page(page);
        field().clear();
        return g_menu_slots[0];
    }
    // One frame of the slot's contents with the cursor drawn (`focused`) or not.
    std::vector<DrawnPrimitive> draw(MenuSlot &slot, uint32_t input = 0, int32_t focused = 1) {
        begin(0);
        g_pad_input = static_cast<int32_t>(input);
        frame_->prim_cursor = slot.content_cb(entry(MENU_OT_CONTENT_PAGE), &slot, frame_->prim_cursor, 0, 0, focused);
        return read_frame(head());
    }
};

TEST_F(MenuPagesTest, TheScrollListMovesAsTheTableSays) {
    for (const kesh::test::MenuScrollCase &c : kesh::test::menu_scroll_cases()) {
        SCOPED_TRACE(c.name);
        MenuSlot &slot = g_menu_slots[0];
        slot = MenuSlot{};
        slot.active = MENU_SLOT_OPEN;
        slot.x = 64;
        slot.y = 44;
        slot.w = 232;
        slot.h = c.window_h;
        slot.navigation.set_row_count(c.rows);
        slot.navigation.selected_index = c.selected;
        slot.lerp_cur_b = slot.lerp_target_b = c.scroll_y;
        menu_build_nav_ring(g_menu_scroll_nav_entries, kMenuScrollNavEntries, c.rows);
        field().clear();
        begin(0);
        g_pad_input = static_cast<int32_t>(c.input);
        scroll_list_draw(frame_->prim_cursor, entry(MENU_OT_CONTENT_PAGE), &slot, g_menu_scroll_nav_entries,
                         kMenuScrollNavEntries, 0, 0, 1);
        EXPECT_EQ(c.selected_after, slot.navigation.selected_index);
        EXPECT_EQ(c.target_y_after, slot.lerp_target_b);
        EXPECT_EQ(c.sound ? std::vector<int>{MENU_SE_MOVE} : std::vector<int>{}, played_sounds());
        if (c.selected_after != c.selected) {
            EXPECT_EQ(4, slot.lerp_steps);  // the scroll glides over four frames
        }
    }
}

TEST_F(MenuPagesTest, TheListsCursorStandsOnTheSelectedRowAndLeavesItsPlaceForTheContentCursor) {
    kesh::test::write_menu_event_stages({{1, 2}, {2, 2}, {3, 2}, {4, 2}});
    for (int columns : {0, 1}) {
        SCOPED_TRACE(columns);
        fakes().columns = columns;
        MenuSlot &slot = open(MENU_PAGE_EVENTS);
        slot.navigation.selected_index = 2;
        slot.lerp_cur_b = slot.lerp_target_b = 16;
        // Row 2 at 32, less the scroll.
        const std::vector<DrawnPrimitive> hand = hands(draw(slot));
        const int x = columns ? 0 : 4;
        ASSERT_EQ(1u, hand.size());
        EXPECT_EQ(x, hand[0].x);
        EXPECT_EQ(16, hand[0].y);
        EXPECT_EQ(64 + 8 + x, g_menu_default_view_pos[0]);
        EXPECT_EQ(44 + 8 + 16, g_menu_default_view_pos[1]);
    }
    // An empty list has no cursor, and its place is still left.
    kesh::test::write_menu_event_stages({});
    fakes().columns = 0;
    MenuSlot &slot = open(MENU_PAGE_EVENTS);
    EXPECT_TRUE(hands(draw(slot)).empty());
    EXPECT_EQ(76, g_menu_default_view_pos[0]);
}

TEST_F(MenuPagesTest, LeftOrBackLeavesAListForTheTree) {
    kesh::test::write_menu_event_stages({{1, 2}});
    for (uint32_t button : {PAD_BTN_LEFT, PAD_BTN_CIRCLE}) {
        SCOPED_TRACE(button);
        MenuSlot &slot = open(MENU_PAGE_EVENTS);
        g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT;
        draw(slot, button);
        EXPECT_EQ(MENU_CURSOR_MODE_CONTENT_EXIT, g_menu_cursor_mode);
        EXPECT_EQ(0, g_pad_input);
        EXPECT_EQ((std::vector<int>{MENU_SE_BACK}), played_sounds());
        EXPECT_EQ(MENU_SLOT_OPEN, slot.active);  // the page stays on screen with its scene
    }
    // The scroll list alone turns Left into cancel for the page to see.
    MenuSlot &slot = open(MENU_PAGE_EVENTS);
    g_pad_input = static_cast<int32_t>(PAD_BTN_LEFT);
    scroll_list_draw(frame_->prim_cursor, entry(MENU_OT_CONTENT_PAGE), &slot, g_menu_scroll_nav_entries,
                     kMenuScrollNavEntries, 0, 0, 1);
    EXPECT_EQ(static_cast<int32_t>(PAD_BTN_LEFT | PAD_BTN_CIRCLE), g_pad_input);
    // An unfocused list takes no input.
    g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT;
    draw(slot, PAD_BTN_CIRCLE, 0);
    EXPECT_EQ(MENU_CURSOR_MODE_CONTENT, g_menu_cursor_mode);
}

TEST_F(MenuPagesTest, TheEventPageListsEventsFromTheirSecondStage) {
    // Stage 1 is not listed; 2 to 7 are; from 8 an icon marks the event, the last stage its own icon.
    kesh::test::write_menu_event_stages({{0, 1}, {1, 2}, {9, 8}, {17, 15}, {40, 7}, {127, 9}});
    MenuSlot &slot = open(MENU_PAGE_EVENTS);
    EXPECT_EQ(5, slot.navigation.row_count());
    slot.navigation.selected_index = 3;
    const std::vector<DrawnPrimitive> sprites = sprites_of(draw(slot));
    EXPECT_EQ((std::vector<std::string>{"T2:1@32,0", "T2:9@32,16", "T2:17@32,32", "T2:40@32,48", "T2:127@32,64"}),
              labels(field()));
    std::vector<std::string> icons;
    for (const DrawnPrimitive &p : sprites) {
        if (p.x == 16) {
            icons.push_back(std::to_string(sprite_u(p)) + "@" + std::to_string(p.y));
        }
    }
    std::sort(icons.begin(), icons.end(), [](const std::string &a, const std::string &b) {
        return std::stoi(a.substr(a.find('@') + 1)) < std::stoi(b.substr(b.find('@') + 1));
    });  // the entry draws what was linked last first
    EXPECT_EQ((std::vector<std::string>{"105@16", "112@32", "105@64"}), icons);
    EXPECT_EQ("T32:40", text_of(g_menu_help_text));

    // Every stage of every word listed: 128 rows, of which the window shows those in sight.
    std::vector<std::pair<int, uint32_t>> all;
    for (int e = 0; e < 128; ++e) {
        all.push_back({e, 2});
    }
    kesh::test::write_menu_event_stages(all);
    MenuSlot &full = open(MENU_PAGE_EVENTS);
    EXPECT_EQ(128, full.navigation.row_count());
    full.lerp_cur_b = 20;
    draw(full);
    const std::vector<std::string> shown = labels(field());
    ASSERT_EQ(9u, shown.size());  // rows 1 to 9: -4 to 124, inside -16 and 128
    EXPECT_EQ("T2:1@32,-4", shown.front());
    EXPECT_EQ("T2:9@32,124", shown.back());
}

TEST_F(MenuPagesTest, TheItemPageNeverListsItem255AndShowsCountsUpTo99) {
    kesh::test::write_menu_item_counts({{3, 2}, {9, 98}, {10, 99}, {11, 150}, {255, 5}});
    MenuSlot &slot = open(MENU_PAGE_ITEMS);
    EXPECT_EQ(4, slot.navigation.row_count());
    EXPECT_EQ(0, kesh_saved_game_record().item_counts[255]);
    kesh_saved_game_record().item_counts[255] = 7;  // set again after the page opened
    slot.navigation.selected_index = 1;
    draw(slot);
    EXPECT_EQ((std::vector<std::string>{"T9:3@16,0", "2@192,0>", "T9:9@16,16", "98@192,16>", "T9:10@16,32",
                                        "99@192,32>", "T9:11@16,48", "99@192,48>"}),
              labels(field()));
    EXPECT_EQ("T10:9", text_of(g_menu_help_text));
    // Without the cursor there is no help.
    g_menu_help_text = nullptr;
    draw(slot, 0, 0);
    EXPECT_EQ(nullptr, g_menu_help_text);
}

TEST_F(MenuPagesTest, TheArtifactPageListsObtainedArtifactsAndMarksPlacedLands) {
    const uint8_t obtained = FieldLandFlags::kArtifactObtainedBit, placed = FieldLandFlags::kPlacedBit;
    kesh::test::write_menu_land_flags({{4, obtained}, {7, uint8_t(obtained | placed)}, {9, placed}, {63, 0xFF}});
    MenuSlot &slot = open(MENU_PAGE_ARTIFACTS);
    EXPECT_EQ(3, slot.navigation.row_count());
    slot.navigation.selected_index = 2;
    const std::vector<DrawnPrimitive> sprites = sprites_of(draw(slot));
    EXPECT_EQ((std::vector<std::string>{"T3:4@32,0", "T3:7@32,16", "T3:63@32,32"}), labels(field()));
    std::vector<int> marked;
    for (const DrawnPrimitive &p : sprites) {
        if (p.x == 16 && sprite_u(p) == 44) {
            marked.push_back(p.y);
        }
    }
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ((std::vector<int>{16, 32}), marked);
    EXPECT_EQ("T4:63", text_of(g_menu_help_text));
}

TEST_F(MenuPagesTest, AMessageClosesOnTheFrameItsButtonIsPressed) {
    menu_open_content_page(MENU_PAGE_EVENTS);
    menu_open_content_page(MENU_PAGE_ITEMS);
    g_menu_pending_item_row = 2;
    menu_show_message(86);
    const MenuSlot &slot = g_menu_slots[0];
    EXPECT_EQ(MENU_SLOT_FREE, g_menu_slots[1].active);
    EXPECT_EQ(MENU_SLOT_OPEN, slot.active);
    EXPECT_EQ(0, g_active_slot);
    EXPECT_EQ((std::array<int, 4>{16, 96, 288, 32}), (std::array<int, 4>{slot.x, slot.y, slot.w, slot.h}));
    EXPECT_EQ(menu_message_callback, slot.content_cb);
    EXPECT_EQ(1, slot.navigation.row_count());
    EXPECT_EQ(MENU_OT_CONTENT_PAGE, slot.navigation.entry());
    EXPECT_EQ(0, slot.has_title);
    EXPECT_EQ(1, g_menu_draw_early_out);
    EXPECT_EQ(255, g_menu_pending_item_row);
    EXPECT_EQ("T1:86", text_of(g_menu_message_line1));

    MenuSlot &shown = g_menu_slots[0];
    field().clear();
    draw(shown);  // no button: it stays
    EXPECT_EQ(MENU_SLOT_OPEN, shown.active);
    EXPECT_EQ((std::vector<std::string>{"T1:86@136,0"}), labels(field()));
    for (uint32_t button : {PAD_BTN_CROSS, PAD_BTN_CIRCLE, PAD_BTN_L3}) {
        menu_show_message(86);
        field().clear();
        draw(shown, button);
        EXPECT_EQ(MENU_SLOT_FREE, shown.active) << button;
        EXPECT_EQ(0, shown.anim_frame);
        EXPECT_EQ(0, g_pad_input);  // the press reaches nothing beneath
        EXPECT_EQ((std::vector<int>{MENU_SE_MOVE}), played_sounds());
    }

    // The two-line message, its lines a row apart; an opening window draws them where the open one will.
    g_menu_message_line2 = menu_text(MENU_TEXT_MESSAGES, 102);
    menu_reset_slots();
    menu_open_content_page(MENU_PAGE_TWO_LINE_MESSAGE);
    field().clear();
    begin(0);
    shown.content_cb(entry(MENU_OT_CONTENT_PAGE), &shown, frame_->prim_cursor, 20, 10, 0);
    EXPECT_EQ((std::vector<std::string>{"T1:86@116,-10", "T1:102@116,6"}), labels(field()));
}

TEST_F(MenuPagesTest, TheActionTestFollowsTheItemsKindTheHeroAndTheActionCodes) {
    std::vector<MenuContentItem> items;
    for (uint8_t subtype : {0, 1, 10, 11, 14, 15}) {
        items.push_back(menu_item(10, 20, MENU_CONTENT_KIND_SUBMENU, 7, subtype));
    }
    for (uint16_t align = 0; align < 8; ++align) {
        items.push_back(menu_item(10, 20, MENU_CONTENT_KIND_ACTION, align));
    }
    items.push_back(menu_item(10, 20, MENU_CONTENT_KIND_MESSAGE, 7, 1));
    image_.lists[MENU_NODE_HERO_STATUS] = items;
    image_.lists[MENU_NODE_BUTTONS_CHARACTER_1] = {menu_item(10, 20, MENU_CONTENT_KIND_MESSAGE)};
    image_.action_codes[0] = {MENU_ACTION_RENAME, 2, 5, MENU_ACTION_SOUND_STEREO, MENU_ACTION_GUEST_PORT_2_OFF, 12, 0,
                              MENU_ACTION_VIBRATION_ON};
    write();
    menu_init();
    const bool hero[] = {false, true, true, false, false, true, true, false, false, true, true, false, false, true, false};
    for (int32_t slot : {0, 1}) {
        g_menu_char_slot = slot;
        for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
            g_menu_hit_item_idx = i;
            const bool expected = slot == 0 ? hero[i] : (i == 5 || (hero[i] && i > 5));
            EXPECT_EQ(expected, menu_item_has_action()) << "slot " << slot << " item " << i;
        }
    }
    g_menu_hit_item_idx = 2;
    menu_item_has_action();
    EXPECT_EQ(10, g_menu_active_subtype);
    g_menu_hit_item_idx = 40;  // past the list
    EXPECT_FALSE(menu_item_has_action());
    // The key configuration's rows act whatever the items are.
    g_menu_scene_type = MENU_NODE_BUTTONS_CHARACTER_1;
    for (int32_t i : {16, 17, 24, 25}) {
        g_menu_hit_item_idx = i;
        EXPECT_EQ(i >= 17 && i <= 24, menu_item_has_action()) << i;
    }
}

TEST_F(MenuPagesTest, JoinedTextsKeepToTheirDestination) {
    const auto u = [](const char *s) { return reinterpret_cast<const uint8_t *>(s); };
    struct Case {
        size_t size;
        const char *first, *second, *joined;
    } cases[] = {
        {16, "IRON", "SWORD", "IRONSWORD"},
        {7, "IRON", "SWORD", "IRONSW"},
        {3, "IRON", "SWORD", "IR"},
        {16, "", "SWORD", "SWORD"},
        // A two-byte character that does not fit whole is left out.
        {6, "IRON", "\x19\x41", "IRON"},
    };
    for (const Case &c : cases) {
        uint8_t out[16];
        std::memset(out, 0xAA, sizeof out);
        menu_concat_encoded_text(out, c.size, u(c.first), u(c.second));
        EXPECT_EQ(c.joined, text_of(out)) << c.size;
        EXPECT_TRUE(std::all_of(out + c.size, out + sizeof out, [](uint8_t b) { return b == 0xAA; })) << c.size;
    }
}

TEST_F(MenuPagesTest, APageDrawsInItsWindowsOwnCoordinates) {
    kesh::test::write_menu_event_stages({{1, 2}});
    MenuSlot &slot = open(MENU_PAGE_EVENTS);
    begin(0);
    menu_draw_window(&slot, frame_, {64, 44, 232, 144}, 0, 0, 1);
    const std::vector<std::string> calls = kesh::test::draw_calls(head());
    // The first buffer draws 8 lines down: the interior's corner is (72, 60).
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "SetOffset 72 60"));
    EXPECT_EQ((std::vector<std::string>{"T2:1@32,0"}), labels(field()));
}

}  // namespace
}  // namespace menu_test
