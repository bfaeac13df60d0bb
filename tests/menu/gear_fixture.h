#pragma once
// The equipping pages' tests: the hero with the catalogue's gear, the conflict tables and bare hands, the
// named texts and titles, a submenu item for each of the hero's slots, and frames of the windows driven by
// pad words.

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {

inline constexpr uint32_t kCross = PAD_BTN_CROSS, kCircle = PAD_BTN_CIRCLE, kSquare = PAD_BTN_SQUARE;
inline constexpr uint32_t kUp = PAD_BTN_UP, kDown = PAD_BTN_DOWN, kLeft = PAD_BTN_LEFT;

// The catalogue's gear by name.
inline const kesh::test::MenuGear *gear(const std::string &name) {
    for (const kesh::test::MenuGear &g : kesh::test::menu_gear_catalogue()) {
        if (name == g.name) {
            return &g;
        }
    }
    ADD_FAILURE() << "no gear " << name;
    return nullptr;
}

inline std::vector<kesh::test::MenuGear> gears(std::initializer_list<const char *> names) {
    std::vector<kesh::test::MenuGear> out;
    for (const char *n : names) {
        out.push_back(*gear(n));
    }
    return out;
}

inline FieldCharacterRecord &hero() { return kesh_saved_game_record().characters[0]; }
inline FieldItemRecord *items() { return kesh_saved_game_record().items; }
inline std::string name_of(const FieldItemRecord &r) {
    return r.present() ? std::string(reinterpret_cast<const char *>(r.name), strnlen(reinterpret_cast<const char *>(r.name), sizeof r.name)) : "";
}
// The present inventory records' names in order.
inline std::vector<std::string> inventory_names() {
    std::vector<std::string> out;
    for (size_t i = 0; i < SavedGameLayout::kItems; ++i) {
        if (items()[i].present()) {
            out.push_back(name_of(items()[i]));
        }
    }
    return out;
}
inline std::array<std::string, 4> worn_names() {
    return {name_of(hero().equipment[0]), name_of(hero().equipment[1]), name_of(hero().equipment[2]),
            name_of(hero().equipment[3])};
}

class MenuGearTest : public MenuFrameTest {
protected:
    static constexpr uint16_t kFocus = 7;

    void SetUp() override {
        MenuFrameTest::SetUp();
        image_.texts = kesh::test::menu_named_texts({{MENU_TEXT_GENERAL, 120},
                                                     {MENU_TEXT_MESSAGES, 110},
                                                     {MENU_TEXT_ITEM_NAMES, 64},
                                                     {MENU_TEXT_EQUIPMENT_TYPE_NAMES, 40},
                                                     {MENU_TEXT_TECHNIQUE_NAMES, 264},
                                                     {MENU_TEXT_TECHNIQUE_HELP, 264},
                                                     {MENU_TEXT_ABILITY_NAMES, 96},
                                                     {MENU_TEXT_ABILITY_HELP, 96}});
        // The hero's equipment and abilities pages: a submenu for each slot, in subtype order.
        for (uint8_t subtype = 1; subtype <= 10; ++subtype) {
            const size_t page = subtype >= 7 ? MENU_NODE_HERO_EQUIPMENT : MENU_NODE_HERO_ABILITIES;
            image_.lists[page].push_back(kesh::test::menu_item(100, static_cast<uint8_t>(20 + 12 * subtype),
                                                               MENU_CONTENT_KIND_SUBMENU, kFocus, subtype));
        }
        // The status views have something to focus; the list views have nothing (a submenu item there would
        // name its own subtype, every frame, in place of the slot's).
        for (size_t scene : {20, 23, 26}) {
            image_.lists[scene] = {kesh::test::menu_item(60, 40, MENU_CONTENT_KIND_SUBMENU, kFocus, 15)};
        }
        write();
        kesh::test::write_menu_conflict_tables();
        kesh::test::write_menu_bare_hands();
        kesh::test::write_menu_hero_gear({nullptr, nullptr, nullptr, nullptr});
        std::memset(hero().info.actions.skills, kMenuNoSkill, sizeof hero().info.actions.skills);
        for (size_t i = 0; i < kMenuNodes; ++i) {
            g_menu_list_page_label_ids[i] = static_cast<uint8_t>(100 + i);
            g_menu_armor_page_label_ids[i] = static_cast<uint8_t>(150 + i);
            g_menu_technique_page_label_ids[i] = static_cast<uint8_t>(200 + i);
        }
        menu_init();
        begin(0);
    }

    // Opens the hero's window of `subtype` as its submenu item does, and lets it open.
    MenuSlot &open_submenu(int32_t subtype) {
        const int32_t page = subtype >= 7 ? MENU_NODE_HERO_EQUIPMENT : MENU_NODE_HERO_ABILITIES;
        g_menu_scene_type = g_menu_active_node = page;
        menu_set_active_node();
        menu_reset_slots();
        g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT;
        g_menu_hit_item_idx = subtype >= 7 ? subtype - 7 : subtype - 1;
        g_pad_input = static_cast<int32_t>(kCross);
        menu_handle_input(1);
        settle();
        field().clear();
        return g_menu_slots[0];
    }
    // Opens page `page` of the items' nodes (browse mode) and lets it open.
    MenuSlot &open_browse(int32_t node) {
        g_menu_scene_type = g_menu_active_node = node;
        menu_set_active_node();
        menu_reset_slots();
        g_menu_cursor_mode = MENU_CURSOR_MODE_CONTENT;
        menu_open_content_page(g_menu_nodes[node].content_id);
        settle();
        field().clear();
        return g_menu_slots[0];
    }
    // One frame of the windows with the pad word `input`, the content cursor resting.
    void step(uint32_t input = 0) {
        begin(frames_++ & 1);
        g_menu_suppress_cursor = 0;
        g_pad_input = static_cast<int32_t>(input);
        menu_update_slots(frame_);
    }
    // Frames without input until no window is opening or closing.
    void settle() {
        for (int i = 0; i < 12; ++i) {
            step();
        }
    }
    // Each press followed by the frames that let the windows settle.
    void press(std::initializer_list<uint32_t> inputs) {
        for (uint32_t input : inputs) {
            step(input);
            settle();
        }
    }
    // The slot that has the focus, or null.
    MenuSlot *focused() {
        return g_active_slot >= 0 && g_active_slot < static_cast<int32_t>(kMenuSlots) &&
                       g_menu_slots[g_active_slot].active != MENU_SLOT_FREE
                   ? &g_menu_slots[g_active_slot]
                   : nullptr;
    }
    MenuContentCallback focused_page() {
        MenuSlot *s = focused();
        return s != nullptr ? s->content_cb : nullptr;
    }
    // Moves the focused window's selection to `row` and confirms it.
    void choose(uint16_t row) {
        MenuSlot *window = focused();
        ASSERT_NE(nullptr, window) << "no window has the focus";
        window->navigation.selected_index = row;
        press({kCross});
    }
    // The line of the message page that has replaced the windows, or "".
    std::string message_shown() const {
        return g_menu_slots[0].content_cb == menu_message_callback ? text_of(g_menu_message_line1) : "";
    }

    int frames_ = 0;
};

}  // namespace menu_test
