// The scene of the shown node: a hero's status run through menu_run with staged changes coming and going,
// the icons of every selector range, the item fields and the party fields table by table, the title and
// the item-status counter, the scene that closes the menu, and the text operations the pages share.
#include "tests/menu/menu_fixture.h"

#include <cstring>
#include <map>
#include <string>

#include "game/src/overlays/common/play_time.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "psrt/gpu.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"

namespace menu_test {
namespace {

using kesh::test::add_menu_selectors;
using kesh::test::DrawnPrimitive;
using kesh::test::FieldServiceCall;
using kesh::test::MenuPlace;
using kesh::test::menu_item;
using kesh::test::menu_named_texts;
using kesh::test::read_frame;

// Selector places are given as baselines, so every expected y in these tests takes this off while
// x stays as it is. An item placed at y 58 is looked for at 50.
constexpr int kRaise = 8;  // items are drawn this far above their baseline

// What the field's text and number drawing were handed at (x, y): "number 99", "text WEAPON",
// "text WEAPON colour 2".
std::vector<std::string> drawn_at(const std::vector<FieldServiceCall> &calls, int x, int y) {
    std::vector<std::string> found;
    for (const FieldServiceCall &c : calls) {
        // For these two services the record holds the colour in a, x in b and y in c. Other
        // services order their arguments differently, so the service name has to be tested before
        // the coordinates mean anything.
        if ((c.service == "text" || c.service == "number") && c.b == x && c.c == y) {
            // Colour 1 is the ordinary colour and stays unnamed, which keeps the expected strings
            // short. Any other colour becomes part of the string, so a wrong colour fails the same
            // comparison as a wrong text.
            found.push_back(c.service + " " + c.text + (c.a != 1 ? " colour " + std::to_string(c.a) : ""));
        }
    }
    return found;
}
// An empty string stands for nothing drawn at that place, which is a real expectation: the
// comparison with an empty vector fails when anything was drawn there. A single empty string in
// the vector would never match.
std::vector<std::string> expect_one(const std::string &what) {
    return what.empty() ? std::vector<std::string>{} : std::vector<std::string>{what};
}

// The field service calls of each frame, split where the frame was handed over.
std::vector<std::vector<FieldServiceCall>> calls_by_frame(const std::vector<FieldServiceCall> &calls) {
    // One group exists before the first mark, so three handed-over frames give four groups, the
    // last one holding whatever was drawn after the third mark. Index 0 is therefore frame 1.
    std::vector<std::vector<FieldServiceCall>> frames(1);
    for (const FieldServiceCall &c : calls) {
        if (c.service == "frame") {
            frames.emplace_back();
        } else {
            frames.back().push_back(c);
        }
    }
    return frames;
}

// A content list built selector range by selector range, remembering where each item stands.
struct SceneList {
    std::vector<MenuContentItem> items;
    // Keyed by kind and selector together, because the same selector number occurs under several
    // kinds, such as party field 2 and game field 2.
    std::map<std::pair<uint16_t, int>, MenuPlace> places;

    // Returns the list itself so that ranges can be chained. Adding a kind and selector a second
    // time would overwrite the remembered place of the first.
    SceneList &add(uint16_t kind, uint8_t first, uint8_t last) {
        const size_t start = items.size();
        add_menu_selectors(items, kind, first, last);
        for (size_t i = start; i < items.size(); ++i) {
            // The place follows from the index in the whole list, not in the range just added.
            // That is why the loop starts at the old size and why the order of the add calls
            // decides where everything stands.
            places[{kind, items[i].action_type}] = kesh::test::menu_selector_place(i);
        }
        return *this;
    }
    // Looking up a selector that was never added throws, so a wrong row in a test's table stops
    // the test instead of quietly checking position (0, 0).
    MenuPlace at(uint16_t kind, int selector) const { return places.at({kind, selector}); }
};

// ---- A hero's status through the whole run.

struct RunLog {
    // One entry for each frame handed over. Its size also serves as the step counter of
    // stage_on_frames, so the log has to be emptied before a run starts.
    std::vector<std::vector<DrawnPrimitive>> frames;
    // The menu is given pointers to these two records while frames are being drawn, so they live
    // in the global log and not in the frame hook's own locals.
    FieldItemRecord weapon_candidate{}, armor_candidate{};
};
RunLog s_run;

// Frame 1 shows nothing staged; before frame 2 the weapon and the second armor are staged and records
// selected; before frame 3 the staging ends; after it the menu closes.
void stage_on_frames(const OT_TYPE *head) {
    // The frame just drawn is read before anything is changed, so each change below shows up in
    // the next frame at the earliest.
    s_run.frames.push_back(read_frame(head));
    // Puts the mark into the same log as the drawing calls. calls_by_frame cuts at it, which lines
    // up the service calls with the primitives stored in s_run.frames.
    kesh::test::FieldServices::get().record({"frame", "", 0, 0, 0, 0, 0, 0});
    FieldCharacterRecord &hero = kesh_saved_game_record().characters[0];
    switch (s_run.frames.size()) {
    case 1:
        // Slot 0 is the weapon and slot 2 the second armor. Slot 1 stays unstaged, and the rows
        // for the first armor's name prove that its colour does not change along with the others.
        g_item_slot_flags[0] = g_item_slot_flags[2] = 1;
        g_item_slot_data[0] = &s_run.weapon_candidate;
        g_item_slot_data[2] = &s_run.armor_candidate;
        // These three selections are not taken back later. The icon table compares frame 1, drawn
        // before them, with frame 2, drawn after them.
        g_menu_weapon_item = &hero.equipment[0];
        g_menu_armor_item = &hero.equipment[2];
        g_menu_item_ptr = &hero.equipment[3];
        break;
    case 2:
        // Just the flags are cleared and the candidate pointers stay behind. Frame 3 must still
        // look like frame 1, which shows that the flag decides whether a candidate counts.
        std::memset(g_item_slot_flags, 0, sizeof g_item_slot_flags);
        break;
    default:
        g_menu_load_request = 1;
        break;
    }
}

TEST_F(MenuTest, TheHerosStatusShowsCappedValuesStagedChangesAndABlinkingComma) {
    SceneList list;
    list.add(MENU_CONTENT_KIND_PARTY_FIELD, 1, 85).add(MENU_CONTENT_KIND_GAME_FIELD, 1, 2);
    list.add(MENU_CONTENT_KIND_ICON, 2, 91);
    image_.lists[0] = list.items;
    image_.texts = menu_named_texts({{MENU_TEXT_MESSAGES, 100},
                                     {MENU_TEXT_WEAPON_ATTACK_NAMES, 20},
                                     {MENU_TEXT_ABILITY_NAMES, 10},
                                     {MENU_TEXT_TECHNIQUE_NAMES, 60}});
    for (MenuGridSpriteDef &d : image_.grid) {
        d.packed_xy = 500 | 500u << 16;  // the background out of the way of the items
    }
    write();
    kesh::test::write_full_menu_character(0);
    kesh::test::write_field_sign_labels("PLUS", "MINUS");
    SavedGameLayout &save = kesh_saved_game_record();
    // More than the field shows: the expected number is 10000000, so this value checks the cap.
    save.money = 12'000'000;
    save.options.word = 0;
    save.options.set_stereo(true);
    // Counted in sixtieths of a second: 216,000 make an hour and 3,600 a minute. The sum is
    // 667,800, or 3:05:30, and the extra half minute keeps the expected minutes thirty seconds
    // away from changing in either direction.
    save.play_time = 3 * 216'000 + 5 * 3'600 + 1'800;  // 3:05 and a half
    kesh::le::write_u32(g_playtime_vsync_origin, static_cast<uint32_t>(kesh_time_frames()));
    g_frame_counter = 28;  // the ticks bring 29, 30, 31: the comma shows on the first frame only
    // Has to come before the candidates are filled in, since it clears them too, and before the
    // run, since the frame hook counts by the size of this log.
    s_run = RunLog{};
    s_run.weapon_candidate.name[0] = 'W';
    // The worn weapon shows 77, so staging 100 must give 100 in selector 19 and a change of 23 in
    // selector 68. The value also passes 99, which shows that this field is not held to two
    // digits.
    s_run.weapon_candidate.derived.values[0] = 100;
    s_run.armor_candidate.name[0] = 'A';
    // The 50 lifts the first total from 63 to 92, a change of 29. The 80 is a change of 56, yet
    // its total goes from 72 to a capped 99, just 27 more. The change therefore cannot be worked
    // out from the totals on screen.
    const uint16_t candidate_values[4] = {50, 60, 70, 80};
    std::copy(std::begin(candidate_values), std::end(candidate_values), s_run.armor_candidate.derived.values);
    fakes().on_frame = stage_on_frames;

    ASSERT_EQ(0, run());
    ASSERT_EQ(3u, s_run.frames.size());
    const std::vector<std::vector<FieldServiceCall>> frames = calls_by_frame(field().calls());

    // The unstaged text is expected in frames 1 and 3 and the staged one in frame 2. Checking
    // frame 3 against the first column makes sure that ending the staging leaves no colour, sign
    // or value behind.
    struct Row {
        uint16_t kind;
        uint8_t selector;
        std::string unstaged, staged;
    } rows[] = {
        {MENU_CONTENT_KIND_PARTY_FIELD, 3, "number 99", "number 99"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 7, "number 99", "number 99"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 8, "number 11", "number 11"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 15, "text WEAPON", "text WEAPON colour 2"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 16, "text T22:11", "text T22:11"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 19, "number 77", "number 100"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 20, "text ARMOR1", "text ARMOR1"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 21, "text ARMOR2", "text ARMOR2 colour 2"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 32, "number 63", "number 92"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 33, "number 66", "number 99"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 35, "number 72", "number 99"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 63, "", "text MINUS"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 64, "", "text MINUS"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 67, "", "text MINUS"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 68, "", "number 23"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 69, "", "number 29"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 72, "", "number 56"},
        {MENU_CONTENT_KIND_GAME_FIELD, 1, "number 10000000", "number 10000000"},
    };
    for (size_t f = 0; f < 3; ++f) {
        for (const Row &r : rows) {
            const MenuPlace p = list.at(r.kind, r.selector);
            EXPECT_EQ(expect_one(f == 1 ? r.staged : r.unstaged), drawn_at(frames[f], p.x, p.y - kRaise))
                << "frame " << f + 1 << ", kind " << r.kind << ", selector " << int{r.selector};
        }
        // The play time: 3 hours ending 20 pixels in, the comma there, then a leading 0 and the 5 minutes.
        const MenuPlace clock = list.at(MENU_CONTENT_KIND_GAME_FIELD, 2);
        // A number is placed by its right end and a text by its left, so the hours and the comma
        // share this one coordinate. drawn_at then returns both, the number first.
        const int x = clock.x + 20;
        const int y = clock.y - kRaise;
        std::vector<std::string> hours = {"number 3"};
        // The frame counter is 29 here and 30 and 31 in the two later frames, where the comma has
        // to be absent.
        if (f == 0) {
            hours.push_back("text ,");
        }
        EXPECT_EQ(hours, drawn_at(frames[f], x, y)) << "frame " << f + 1;
        // Five minutes need a leading zero, which is drawn as a text of its own beside the number.
        // With ten minutes or more this expectation would no longer fit.
        EXPECT_EQ(expect_one("text 0"), drawn_at(frames[f], x + 8, y));
        EXPECT_EQ(expect_one("number 5"), drawn_at(frames[f], x + 28, y));
    }

    // Icons: what each selector shows before and after records are selected (-1: nothing).
    struct Icon {
        uint8_t selector;
        // Icon numbers as sprite_u reads them back from the drawn sprite. Selector 54 goes from
        // nothing to 83 because it depends on the selected item, while selector 19 stays at 62
        // throughout.
        int before, after;
    } icons[] = {
        {2, 33, 33},   {4, 33, 63},   {9, 33, 33},   {10, 33, 33},  {16, 33, 59},  {17, 33, 33},  {18, 33, 33},
        {19, 62, 62},  {21, 64, 64},  {25, 33, 33},  {26, 33, 33},  {31, 45, 45},  {33, 47, 47},  {34, 33, 53},
        {35, 33, 33},  {36, 33, 55},  {41, 33, 33},  {42, 103, 103}, {45, 100, 100}, {49, 106, 106}, {50, 71, 71},
        {51, 81, 81},  {53, 83, 83},  {54, -1, 83},  {55, 70, 70},  {84, 99, 99},  {85, 106, 106}, {86, -1, -1},
        {87, -1, -1},  {88, 106, 106}, {89, -1, -1}, {90, 106, 106}, {91, -1, -1},
    };
    for (const Icon &i : icons) {
        const MenuPlace p = list.at(MENU_CONTENT_KIND_ICON, i.selector);
        for (size_t f = 0; f < 2; ++f) {
            std::vector<int> seen;
            for (const DrawnPrimitive &s : sprites_of(s_run.frames[f])) {
                // Looks at the icon's own position alone. A second sprite at the same spot would
                // lengthen the list and fail the comparison, so an icon drawn twice is noticed as
                // well.
                if (s.x == p.x && s.y == p.y - kRaise) {
                    seen.push_back(sprite_u(s));
                }
            }
            const int expected = f == 0 ? i.before : i.after;
            EXPECT_EQ(expected < 0 ? std::vector<int>{} : std::vector<int>{expected}, seen)
                << "frame " << f + 1 << ", selector " << int{i.selector};
        }
    }
}

// The flag is set for node 0, where the run starts. The run must still return 0 but hand over no
// frame at all, so the close request has to take effect before drawing begins.
TEST_F(MenuTest, ASceneThatClosesTheMenuEndsItBeforeItsFirstFrame) {
    image_.closes_menu[0] = true;
    write();
    EXPECT_EQ(0, run());
    EXPECT_EQ(0, fakes().frames);
}

// ---- The fields table by table, drawn into one frame.

class MenuSceneTest : public MenuFrameTest {
protected:
    void SetUp() override {
        MenuFrameTest::SetUp();
        kesh::test::write_field_sign_labels("PLUS", "MINUS");
    }
    // Shows `list` as scene node `scene` with the hero's records, then the texts.
    void show(const SceneList &list, std::initializer_list<std::pair<int32_t, int32_t>> texts,
              int32_t scene = MENU_NODE_HERO_STATUS) {
        // The list and texts go into the image before write(), because that call is what loads
        // them.
        image_.lists[scene] = list.items;
        image_.texts = menu_named_texts(texts);
        write();  // loading the image resets the menu's words: the tree is built again
        menu_state_init();
        menu_node_tree_init();
        kesh::test::write_full_menu_character(0);
        // The scene and the slot come after the loading and init calls, which reset the menu's
        // words. For the same reason a test sets its selected items, page counts and inventory
        // after calling show().
        g_menu_scene_type = scene;
        g_menu_char_slot = 0;
    }
    std::vector<FieldServiceCall> draw() {
        // The field's log is cleared after the frame has begun, so the calls returned come from
        // the scene's drawing alone. They are returned as a copy and stay valid when the next draw
        // clears the log.
        begin(0);
        field().clear();
        frame_->prim_cursor = menu_draw_scene_content(frame_->prim_cursor, entry(MENU_OT_SCENE), 0);
        return field().calls();
    }
    FieldCharacterRecord &hero() { return kesh_saved_game_record().characters[0]; }
};

TEST_F(MenuSceneTest, ItemFieldsShowTheSelectedRecordsAndTheStagedChanges) {
    SceneList list;
    list.add(MENU_CONTENT_KIND_ITEM_FIELD, 1, 74);
    // Each table is just long enough for the largest index expected of it. Message 90 needs 91
    // entries, magic name 33 needs 34 and item name 7 needs 8, so changing a record below may mean
    // enlarging a table.
    show(list, {{MENU_TEXT_MESSAGES, 91},
                {MENU_TEXT_ITEM_NAMES, 8},
                {MENU_TEXT_EQUIPMENT_TYPE_NAMES, 5},
                {MENU_TEXT_ITEM_SPECIAL_NAMES, 23},
                {MENU_TEXT_WEAPON_ATTACK_NAMES, 43},
                {MENU_TEXT_MAGIC_NAMES, 34},
                {MENU_TEXT_SPIRIT_NAMES, 3},
                {MENU_TEXT_MAGIC_SHAPE_NAMES, 6}});
    // The selected item, its category's records, the worn item compared against and the modifiers.
    FieldItemRecord item{}, weapon{}, armor{}, instrument{}, equipped{}, candidate{};
    // Five letters without a terminator are enough because the record was zeroed when it was
    // declared.
    std::memcpy(item.name, "BLADE", 5);
    item.info.set_category(FIELD_ITEM_CATEGORY_WEAPON);
    // With material 7 and type 4 the kind reads T9:7T1:90T24:4: the material's name, message 90 as
    // the joint, then the type's name.
    item.info.set_item_type(4);
    item.info.set_material(7);
    // Read four bits at a time from the low end this is 0, 3, 0 and 10. Selectors 3, 4 and 6 show
    // the first, second and fourth of these, and the 10 proves that the digits are written in
    // decimal.
    item.bonus_nibbles.word = 0x0000A030;
    item.stat_nibbles.word = 0x52;
    item.special_ids[0] = 20, item.special_ids[1] = 21, item.special_ids[2] = 22;
    // Shown in full as 250, while the armor's 101 below is cut to 99.
    weapon.derived.weapon.power = 250;
    weapon.derived.weapon.stats[2] = 40, weapon.derived.weapon.stats[3] = 41, weapon.derived.weapon.stats[4] = 42;
    const uint16_t armor_values[4] = {101, 5, 6, 7};
    std::copy(std::begin(armor_values), std::end(armor_values), armor.derived.values);
    // A spell's name index is the spirit times 14 plus the spell: 2 * 14 + 5 gives 33, the T16:33
    // of selector 19. The spirit and the spell also index their own tables, as T7:2 and T11:5.
    instrument.derived.instrument.spirit = 2;
    instrument.derived.instrument.spell = 5;
    instrument.derived.instrument.power = 44;
    equipped.stat_nibbles.word = 0x09;
    std::memset(g_field_stat_modifier_values, 0, sizeof g_field_stat_modifier_values);
    g_field_stat_modifier_values[2] = -7;
    g_field_stat_modifier_values[5] = 120;
    g_field_stat_modifier_values[9] = 3;
    // Slot 0 staged with no candidate (bare hands, power 3); slot 1 with armor of values 40, 4, 4, 4.
    std::memset(g_field_bare_hands_item, 0, sizeof(FieldItemRecord));
    // Stands in for the candidate missing from slot 0. The hero's weapon has 77, so the change
    // shown by selector 23 is 74. Without this record there would be nothing to compare with.
    reinterpret_cast<FieldItemRecord *>(g_field_bare_hands_item)->derived.values[0] = 3;
    candidate.name[0] = 'C';
    const uint16_t candidate_values[4] = {40, 4, 4, 4};
    std::copy(std::begin(candidate_values), std::end(candidate_values), candidate.derived.values);

    struct Row {
        uint8_t selector;
        std::string selected, none;  // with the records above and staging; with nothing selected or staged
    } rows[] = {
        {1, "text BLADE", ""},
        {2, "text T9:7T1:90T24:4", ""},
        {3, "number 0", ""},
        {4, "number 3", ""},
        {6, "number 10", ""},
        {11, "text T20:20", ""},
        {13, "text T20:22", ""},
        {14, "text T22:40", ""},
        {16, "text T22:42", ""},
        {17, "number 250", ""},
        {18, "number 99", ""},
        {19, "text T16:33", ""},
        {20, "text T7:2", ""},
        {21, "text T11:5", ""},
        {22, "number 44", ""},
        {23, "number 74", ""},
        {24, "number 29", ""},
        {25, "", ""},
        {27, "text PLUS", ""},
        {28, "text MINUS", ""},
        {29, "", ""},
        {31, "text MINUS", ""},
        {32, "text PLUS", ""},
        {39, "number 7", ""},
        {40, "number 99", ""},
        {47, "text MINUS", ""},
        {48, "text PLUS", ""},
        {55, "number 0", "number 0"},
        {62, "number 0", "number 0"},
        {63, "number 99", ""},
        {64, "number 5", ""},
        {66, "number 7", ""},
        {67, "text MINUS", ""},
        {68, "text PLUS", ""},
        {69, "text PLUS", ""},
        {71, "number 29", ""},
        {72, "number 8", ""},
    };
    // The second pass takes away the selected records and the staging flags and leaves the other
    // data in place. Most rows must then be blank, but selectors 55 and 62 still show a 0.
    for (bool selected : {true, false}) {
        g_menu_item_ptr = selected ? &item : nullptr;
        g_menu_weapon_item = selected ? &weapon : nullptr;
        g_menu_armor_item = selected ? &armor : nullptr;
        g_menu_instrument_item = selected ? &instrument : nullptr;
        g_menu_active_equipped_item = selected ? &equipped : nullptr;
        g_item_slot_flags[0] = g_item_slot_flags[1] = selected ? 1 : 0;
        g_item_slot_data[0] = nullptr;
        // Stays set in the second pass as well, so the blank rows there depend on the cleared flag
        // and not on a missing pointer.
        g_item_slot_data[1] = &candidate;
        const std::vector<FieldServiceCall> calls = draw();
        for (const Row &r : rows) {
            const MenuPlace p = list.at(MENU_CONTENT_KIND_ITEM_FIELD, r.selector);
            EXPECT_EQ(expect_one(selected ? r.selected : r.none), drawn_at(calls, p.x, p.y - kRaise))
                << (selected ? "selected" : "nothing selected") << ", selector " << int{r.selector};
        }
    }
}

TEST_F(MenuSceneTest, PartyFieldsShowTheCharacterItsSkillsAndTheJoinedGolem) {
    SceneList list;
    list.add(MENU_CONTENT_KIND_PARTY_FIELD, 1, 85).add(MENU_CONTENT_KIND_ATTACK_LABEL, 1, 2);
    list.add(MENU_CONTENT_KIND_MESSAGE, 7, 7);
    show(list, {{MENU_TEXT_MESSAGES, 60},
                {MENU_TEXT_TECHNIQUE_NAMES, 56},
                {MENU_TEXT_ABILITY_NAMES, 10},
                {MENU_TEXT_MONSTER_NAMES, 6},
                {MENU_TEXT_COMPANION_ABILITY_NAMES, 5},
                {MENU_TEXT_GOLEM_CLASS_NAMES, 3},
                {MENU_TEXT_GOLEM_GRID_SIZES, 6},
                {MENU_TEXT_GOLEM_PALETTE_NAMES, 4}});
    // The current hit points come from the field's live object, not from the saved character,
    // which is why they are set apart from the record.
    g_field_object_states[0].current_hp.word = 200;
    // The hero has 5000 experience, so selector 25 shows the 1000 still needed and not this total.
    field().next_level_experience = 6000;
    SavedGameLayout &save = kesh_saved_game_record();
    // Two values share the byte: the low half, 2, picks the class name T27:2 and the high half, 5,
    // the grid size T30:5.
    save.golem_records[1].logic_layout.byte = 0x52;
    save.golem_records[1].failure_rate = 17;
    save.golem_records[1].palette = 3;

    struct Row {
        uint16_t kind;
        uint8_t selector;
        // Both passes look at character slot 0; the guest is the same record with another type and
        // variant. Rows that read the rest of the record therefore stay equal, while the attack
        // labels disappear.
        std::string shown, guest;  // for the hero with golem 1 joined; for guest 5 without a golem
    } rows[] = {
        {MENU_CONTENT_KIND_PARTY_FIELD, 2, "text CHAR0", "text CHAR0"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 4, "number 200", "number 200"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 5, "number 345", "number 345"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 6, "number 5000", "number 5000"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 23, "text T13:5", "text T13:5"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 24, "text T13:9", "text T13:9"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 25, "number 1000", "number 1000"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 26, "", ""},
        {MENU_CONTENT_KIND_PARTY_FIELD, 27, "", ""},
        {MENU_CONTENT_KIND_PARTY_FIELD, 28, "text INSTRUMENT1", "text INSTRUMENT1"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 29, "", ""},  // skill 0x84: past the four instruments
        {MENU_CONTENT_KIND_PARTY_FIELD, 30, "text T5:55", "text T5:55"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 31, "text T25:3", "text T25:5"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 36, "", ""},
        {MENU_CONTENT_KIND_PARTY_FIELD, 62, "", ""},
        {MENU_CONTENT_KIND_PARTY_FIELD, 73, "text T28:4", "text T28:4"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 74, "text T27:2", ""},
        {MENU_CONTENT_KIND_PARTY_FIELD, 75, "text T30:5", ""},
        {MENU_CONTENT_KIND_PARTY_FIELD, 76, "number 17", ""},
        {MENU_CONTENT_KIND_PARTY_FIELD, 77, "text T31:3", ""},
        {MENU_CONTENT_KIND_PARTY_FIELD, 78, "number 1", "number 1"},
        {MENU_CONTENT_KIND_PARTY_FIELD, 85, "number 8", "number 8"},
        {MENU_CONTENT_KIND_ATTACK_LABEL, 1, "text T1:58", ""},
        {MENU_CONTENT_KIND_ATTACK_LABEL, 2, "text T1:59", ""},
        {MENU_CONTENT_KIND_MESSAGE, 7, "text T1:7", "text T1:7"},
    };
    for (bool guest : {false, true}) {
        save.joined_golem = static_cast<int8_t>(guest ? 3 : 1);  // 3 is no golem
        // The variant picks the name in selector 31, T25:3 for the hero and T25:5 for the guest.
        hero().info.actions.type = guest ? 2 : 0;
        hero().info.actions.variant = guest ? 5 : 3;
        const std::vector<FieldServiceCall> calls = draw();
        for (const Row &r : rows) {
            const MenuPlace p = list.at(r.kind, r.selector);
            EXPECT_EQ(expect_one(guest ? r.guest : r.shown), drawn_at(calls, p.x, p.y - kRaise))
                << (guest ? "guest" : "hero") << ", kind " << r.kind << ", selector " << int{r.selector};
        }
    }
    // The portrait: the slot's picture with a shadow beneath.
    const MenuPlace p = list.at(MENU_CONTENT_KIND_PARTY_FIELD, 1);
    std::vector<DrawnPrimitive> portrait;
    // Reads back the frame of the last pass. The portrait is found by its width of 48, which also
    // catches the shadow, since the two are the same size.
    for (const DrawnPrimitive &s : sprites_of(read_frame(head()))) {
        if (s.w == 48) {
            portrait.push_back(s);
        }
    }
    // The shadow is drawn first and two pixels to the right, so the opaque picture covers most of
    // it. The reverse order would lay the shadow over the face.
    ASSERT_EQ(2u, portrait.size());
    EXPECT_EQ(kSemiTransparentSpriteCode, portrait[0].code);
    EXPECT_EQ(p.x + 2, portrait[0].x);
    EXPECT_EQ(kSpriteCode, portrait[1].code);
    EXPECT_EQ(p.x, portrait[1].x);
    EXPECT_EQ(p.y - kRaise, portrait[1].y);
    EXPECT_EQ(208, sprite_u(portrait[1]));
    EXPECT_EQ(32, sprite_v(portrait[1]));
    EXPECT_EQ(GetClut(272, 472), portrait[1].palette);
}

TEST_F(MenuSceneTest, CategoryIconsPastTheImagesIconsDrawNothing) {
    SceneList list;
    list.add(MENU_CONTENT_KIND_ICON, 50, 54);
    show(list, {});
    // Armor icons are counted from 80, so type 40 asks for icon 120, past the image's last icon,
    // and selector 51 has to stay empty.
    hero().equipment[1].info.set_item_type(40);  // armor icon 120
    FieldItemRecord selected{};
    selected.name[0] = 'S';
    selected.info.set_category(FIELD_ITEM_CATEGORY_INSTRUMENT);
    struct Case {
        uint32_t instrument_type;
        int icon;
    } cases[] = {{20, 112}, {21, -1}, {63, -1}};
    // Instrument icons are counted from 92: type 20 gives 112, the last one the image has, and
    // type 21 gives 113, one too many. The pair pins the limit exactly.
    for (const Case &c : cases) {
        selected.info.set_item_type(c.instrument_type);
        g_menu_item_ptr = &selected;
        draw();
        const std::vector<DrawnPrimitive> sprites = sprites_of(read_frame(head()));
        const auto at = [&](int selector) {
            const MenuPlace p = list.at(MENU_CONTENT_KIND_ICON, selector);
            std::vector<int> icons;
            for (const DrawnPrimitive &s : sprites) {
                if (s.x == p.x && s.y == p.y - kRaise) {
                    icons.push_back(sprite_u(s));
                }
            }
            return icons;
        };
        // The weapon's icon must appear in each case, which shows that a skipped icon does not
        // stop the drawing of its neighbours.
        EXPECT_EQ((std::vector<int>{71}), at(50));
        EXPECT_TRUE(at(51).empty());
        EXPECT_EQ(c.icon < 0 ? std::vector<int>{} : std::vector<int>{c.icon}, at(54)) << c.instrument_type;
    }
}

TEST_F(MenuSceneTest, TheTitleAndTheItemStatusCounter) {
    FieldItemRecord blade{};
    std::memcpy(blade.name, "BLADE", 5);
    FieldItemRecord unnamed{};
    struct Case {
        const char *name;
        int32_t scene;
        // Null where the scene's title does not depend on an item. The unnamed record is a
        // different case: an item is selected, but its first name byte is 0, and no title may be
        // drawn.
        FieldItemRecord *selected;
        int columns;
        std::vector<std::string> title;
        // The HD columns move the title 40 pixels to the right, from 172 to 212.
        int title_x;
    } cases[] = {
        {"the hero's status", MENU_NODE_HERO_STATUS, nullptr, 0, {"text T1:1"}, 172},
        {"the event list", MENU_NODE_BACKFIELD, nullptr, 0, {"text T1:60"}, 172},
        {"a weapon's status names the weapon", MENU_NODE_WEAPON_ITEM_STATUS, &blade, 0, {"text BLADE"}, 172},
        {"without a named weapon no title", MENU_NODE_WEAPON_ITEM_STATUS, &unnamed, 0, {}, 172},
        {"HD columns", MENU_NODE_HERO_STATUS, nullptr, 1, {"text T1:1"}, 212},
    };
    kesh::test::write_menu_inventory({0, 1, 2});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakes().columns = c.columns;
        SceneList list;
        list.add(MENU_CONTENT_KIND_NONE, 0, 0);
        show(list, {{MENU_TEXT_MESSAGES, 61}}, c.scene);
        // Written again because show() has loaded the image and rewritten the character since the
        // first time. The three items in it are the last number of the counter.
        kesh::test::write_menu_inventory({0, 1, 2});
        g_menu_nodes[c.scene].self_idx = static_cast<uint8_t>(c.scene);
        g_menu_item_ptr = c.selected;
        // The position counts from 0 and is shown from 1, so this 1 appears as the 2 in the
        // expected counter {2, 5, 3}. The 5 is the page count set next.
        g_script_repeat_last = 1;
        g_menu_page_count = 5;
        const std::vector<FieldServiceCall> calls = draw();
        EXPECT_EQ(c.title, drawn_at(calls, c.title_x, 12));
        std::vector<int32_t> counter;
        for (const FieldServiceCall &call : calls) {
            if (call.service == "sprite_number") {
                counter.push_back(call.a);
            }
        }
        const bool item_status = c.scene == MENU_NODE_WEAPON_ITEM_STATUS;
        const std::vector<int32_t> expected = item_status ? std::vector<int32_t>{2, 5, 3} : std::vector<int32_t>{};
        EXPECT_EQ(expected, counter);
    }
    // The counter's place, and a position of 0 while the list is empty.
    fakes().columns = 1;
    g_menu_scene_type = MENU_NODE_WEAPON_ITEM_STATUS;
    // The position still holds 1 from the loop, so without a special case for the empty list the
    // counter would read 2 of 0.
    g_menu_page_count = 0;
    draw();
    const std::vector<FieldServiceCall> numbers = field().of("sprite_number");
    ASSERT_EQ(3u, numbers.size());
    EXPECT_EQ(0, numbers[0].a);
    // For this service x is in c and y in d, one argument later than in the text and number calls
    // read by drawn_at.
    EXPECT_EQ(280, numbers[0].c);
    EXPECT_EQ(14, numbers[0].d);
}

TEST_F(MenuSceneTest, ASceneThatClosesTheMenuAsksForTheEnd) {
    constexpr int32_t kHeroEquipment = 1;
    image_.closes_menu[kHeroEquipment] = true;
    write();
    menu_node_tree_init();
    // Cleared after the image is loaded and the tree is built, so that a 1 at the end can come
    // from the drawing alone.
    g_menu_load_request = 0;
    g_menu_scene_type = kHeroEquipment;
    draw();
    EXPECT_EQ(1, g_menu_load_request);
}

TEST(MenuTexts, JoinsAndCopiesKeepWholeCharactersInsideTheirRoom) {
    const auto u = [](const char *s) { return reinterpret_cast<const uint8_t *>(s); };
    const auto str = [](const uint8_t *s) { return std::string(reinterpret_cast<const char *>(s)); };
    uint8_t out[16];
    // The room includes the terminator: 8 bytes leave space for 7 characters, so AB, the joint and
    // CDEF fit and GH is dropped.
    menu_join_item_kind(out, 8, u("AB"), u("-"), u("CDEFGH"));
    EXPECT_EQ("AB-CDEF", str(out));
    // Null parts are passed over, and no joint is left in front of the part that remains.
    menu_join_item_kind(out, sizeof out, nullptr, nullptr, u("TYPE"));
    EXPECT_EQ("TYPE", str(out));
    // A two-byte character that does not fit whole stays out.
    menu_join_item_kind(out, 3, u("X"), nullptr, u("\x19" "A"));
    // The pair would need X, two bytes and a terminator, four bytes in a room of three. Copying
    // its first byte alone would leave a lead byte that takes the terminator for its partner.
    EXPECT_EQ("X", str(out));
    menu_copy_encoded_pair(out, 6, u("ABC"), u("DEF"));
    EXPECT_EQ("ABCDE", str(out));
    // The length is in bytes, so the two-byte character counts as two. The literal is written in
    // two pieces because the compiler would otherwise read the A and B as further digits of the
    // hex escape.
    EXPECT_EQ(3, menu_encoded_length(u("\x19" "AB")));
    // A name field that a save left unterminated, or cut inside a character, ends inside its field.
    uint8_t field[20];
    std::memset(field, 'N', sizeof field);
    // All 20 bytes are letters, so the returned text needs a terminator of its own beyond the
    // field's size. str() copies it before the temporary result goes away.
    EXPECT_EQ(std::string(20, 'N'), str(menu_bounded_name(field, sizeof field).text));
    // Now the last byte opens a two-byte character whose second half would lie outside the field,
    // so the name has to end one letter earlier.
    field[19] = 0x19;
    EXPECT_EQ(std::string(19, 'N'), str(menu_bounded_name(field, sizeof field).text));
}

}  // namespace
}  // namespace menu_test
