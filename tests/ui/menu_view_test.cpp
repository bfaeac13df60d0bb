// The settings menu's view without a GPU: an ImGui context of the test's own, frames built into its draw
// lists, a test clock, and SDL events made by hand. Checks the four fonts of the atlas, the layout grid, the
// smallest text, the notices' timing, the scrolling of a long page, meter fills and binding boxes (from the drawn vertices), the gamepad
// repeat and stick threshold, clicks on the recorded boxes and Escape in the rows.
#include "src/ui/menu.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_init.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "src/mods/mod_registries.h"
#include "src/settings/menu_runtime.h"
#include "src/settings/notices.h"
#include "src/settings/settings_service.h"
#include "src/ui/menu_colors.h"
#include "src/ui/menu_text.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using settings::Hit;
using settings::MenuCategory;
using settings::MenuDevice;
using settings::MenuInput;

uint64_t s_now_ns = 0;
uint64_t test_clock() { return s_now_ns; }
constexpr uint64_t ms = 1000000;

class MenuViewTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
        settings::settings().enable((dir_.path() / "preferences.ini").c_str());
        new_context();
        menu().set_clock(test_clock);
        s_now_ns = 1000 * ms;
    }
    void TearDown() override {
        menu().use_context(nullptr);
        menu().set_clock(nullptr);
        settings::menu_runtime().cancel_quit();
        settings::menu_runtime().set_open(false);
        menu().model().point(MenuCategory::Display, -1);
        menu().model().opened();
        kesh_native_mod_options_reset();
        ImGui::DestroyContext(context_);
        ui::set_menu_language("en");
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // A fresh context for the menu, which fills its atlas with the fonts of the current language.
    void new_context() {
        if (context_ != nullptr) {
            menu().use_context(nullptr);
            ImGui::DestroyContext(context_);
        }
        context_ = ImGui::CreateContext();
        ImGuiIO &io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DeltaTime = 1.0f / 60;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        menu().use_context(context_);
    }

    static settings::Menu &menu() { return settings::menu(); }

    // One frame of the given display size.
    void frame(float width = 1120, float height = 720, uint64_t now_ms = 0) {
        ImGui::GetIO().DisplaySize = ImVec2(width, height);
        ImGui::NewFrame();
        menu().build_frame(ImVec2(width, height), now_ms);
        ImGui::Render();
    }
    void open() {
        settings::menu_runtime().set_open(true);
        menu().model().opened();
    }
    void enter(MenuCategory category) {
        menu().model().point(category, -1);
        menu().model().handle(MenuInput::Select, MenuDevice::Keyboard);
        ASSERT_TRUE(menu().model().in_rows());
    }
    const Hit *first_hit(Hit::Kind kind, int index = -1) const {
        for (const Hit &hit : menu().hits()) {
            if (hit.kind == kind && (index < 0 || hit.index == index)) {
                return &hit;
            }
        }
        return nullptr;
    }
    static SDL_Event pad_button(SDL_GamepadButton button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
        event.gbutton.which = 3;
        event.gbutton.button = static_cast<Uint8>(button);
        event.gbutton.down = down;
        return event;
    }
    static SDL_Event axis(SDL_GamepadAxis which, int16_t value) {
        SDL_Event event{};
        event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
        event.gaxis.which = 3;
        event.gaxis.axis = static_cast<Uint8>(which);
        event.gaxis.value = value;
        return event;
    }
    static SDL_Event click(ImVec2 at) {
        SDL_Event event{};
        event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.down = true;
        event.button.x = at.x;
        event.button.y = at.y;
        return event;
    }

    // The box of the vertices drawn in `color` inside `within`; an empty box (min > max) when none is.
    static std::pair<ImVec2, ImVec2> drawn(ImU32 color, ImVec2 within_min, ImVec2 within_max) {
        std::pair<ImVec2, ImVec2> box{ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX)};
        const ImDrawList *list = ImGui::GetBackgroundDrawList();
        for (const ImDrawVert &v : list->VtxBuffer) {
            if (v.col == color && v.pos.x >= within_min.x && v.pos.x <= within_max.x && v.pos.y >= within_min.y &&
                v.pos.y <= within_max.y) {
                box.first = ImVec2(std::min(box.first.x, v.pos.x), std::min(box.first.y, v.pos.y));
                box.second = ImVec2(std::max(box.second.x, v.pos.x), std::max(box.second.y, v.pos.y));
            }
        }
        return box;
    }

    TempDir dir_;
    ImGuiContext *context_ = nullptr;
};

// "family|style" of the face that a source of the atlas takes from its font data, as fontconfig reads the
// data's name table.
std::string face_names(const ImFontConfig &source, const std::filesystem::path &folder) {
    const std::filesystem::path file = folder / "face";
    write_file(file, source.FontData, static_cast<size_t>(source.FontDataSize));
    const ProgramResult r = run_program("/usr/bin/fc-scan", {"--format", "%{index}|%{family[0]}|%{style[0]}\n", file.string()});
    std::filesystem::remove(file);
    std::istringstream faces(r.out);
    const std::string index = std::to_string(source.FontNo) + "|";
    for (std::string line; std::getline(faces, line);) {
        if (line.starts_with(index)) {
            return line.substr(index.size());
        }
    }
    return "no face " + std::to_string(source.FontNo) + " (" + r.out + r.err + ")";
}

TEST_F(MenuViewTest, TheFourFontsAreTheProgramsOwnFacesAndACjkMenuMergesNotoSansCjkIntoEach) {
    using Font = settings::Menu::Font;
    struct Case {
        Font font;
        const char *face;
        const char *merged;  // in Japanese
    };
    const Case cases[] = {
        {Font::Body, "Atkinson Hyperlegible|Regular", "Noto Sans CJK JP|Regular"},
        {Font::Bold, "Atkinson Hyperlegible|Bold", "Noto Sans CJK JP|Bold"},
        {Font::Title, "Alegreya|Bold", "Noto Sans CJK JP|Bold"},
        {Font::Heading, "Alegreya|Medium Italic", "Noto Sans CJK JP|Regular"},
    };
    for (const char *language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        ui::set_menu_language(language);
        new_context();
        const bool merged = std::string(language) == "ja";
        for (const Case &c : cases) {
            SCOPED_TRACE(c.face);
            const ImFont *font = menu().font(c.font);
            ASSERT_NE(nullptr, font);
            ASSERT_EQ(merged ? 2 : 1, font->Sources.Size);
            EXPECT_EQ(c.face, face_names(*font->Sources[0], dir_.path()));
            EXPECT_FLOAT_EQ(18.0f, font->Sources[0]->SizePixels);
            if (merged) {
                EXPECT_TRUE(font->Sources[1]->MergeMode);
                EXPECT_EQ(c.merged, face_names(*font->Sources[1], dir_.path()));
            }
        }
    }
}

TEST_F(MenuViewTest, TheLayoutGridFollowsTheDisplayAndKeepsAFrameOfSixteenByNine) {
    struct Case {
        float width, height;
        float scale, left, right, header_bottom, footer_top;
    };
    const Case cases[] = {
        {1120, 720, 1.0f, 41, 1079, 95, 654},
        {3840, 2160, 3.0f, 123, 3717, 285, 1962},
        {300, 200, 0.55f, 41 * 0.55f, 300 - 41 * 0.55f, 95 * 0.55f, 200 - 66 * 0.55f},
        // 21:9: a centred 1920-wide content area, 300 units of margin on each side.
        {2520, 1080, 1.5f, 300 + 61.5f, 2220 - 61.5f, 142.5f, 1080 - 99},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        frame(c.width, c.height);
        const settings::Menu::Layout &l = menu().layout();
        EXPECT_FLOAT_EQ(c.scale, l.scale);
        EXPECT_FLOAT_EQ(c.left, l.left);
        EXPECT_FLOAT_EQ(c.right, l.right);
        EXPECT_FLOAT_EQ(c.header_bottom, l.header_bottom);
        EXPECT_FLOAT_EQ(c.footer_top, l.footer_top);
        EXPECT_FLOAT_EQ(l.left + 0.26f * (l.right - l.left), l.categories_right);
        EXPECT_FLOAT_EQ(l.categories_right + 38 * l.scale, l.rows_left);
        // Every category entry lies in the left column, the last one (Quit) lowest.
        const auto &hits = menu().hits();
        const auto categories = std::count_if(hits.begin(), hits.end(), [](const Hit &h) { return h.kind == Hit::Kind::Category; });
        EXPECT_EQ(static_cast<long>(settings::MenuModel::categories().size()), categories);
        for (const Hit &h : hits) {
            if (h.kind == Hit::Kind::Category) {
                EXPECT_FLOAT_EQ(l.left, h.min.x);
                EXPECT_FLOAT_EQ(l.categories_right, h.max.x);
            }
        }
    }
}

TEST_F(MenuViewTest, OnATinyWindowNoTextIsDrawnBelowTenAndAHalfPixels) {
    // Every text size the menu measures or draws is baked once in the font atlas; a fresh context holds
    // only this test's sizes. ImGui rounds them to whole pixels, so the floor of 10.5 shows as 11.
    kesh_native_notice_post(KESH_NOTICE_MOD_STOPPED, "tiny", "a notice on the small window");
    frame(300, 200, 1000);
    open();
    frame(300, 200);
    enter(MenuCategory::Controls);
    frame(300, 200);
    settings::menu_runtime().request_quit();
    ASSERT_TRUE(menu().model().confirming_quit());
    frame(300, 200);
    ASSERT_FLOAT_EQ(0.55f, menu().layout().scale);

    const ImFontAtlasBuilder *builder = ImGui::GetIO().Fonts->Builder;
    ASSERT_NE(nullptr, builder);
    float smallest = 1000.0f;
    for (int i = 0; i < builder->BakedPool.Size; ++i) {
        smallest = std::min(smallest, builder->BakedPool[i].Size);
    }
    EXPECT_FLOAT_EQ(11.0f, smallest) << "the 14-unit binding names and 15-unit lines stop at the floor";
}

TEST_F(MenuViewTest, NoticesShowTwelveSecondsFromTheirFirstShowingAtMostThreeAndNotWhileTheMenuIsOpen) {
    for (int i = 0; i < 4; ++i) {
        kesh_native_notice_post(KESH_NOTICE_MOD_REFUSED, ("mod" + std::to_string(i)).c_str(), "broken");
    }
    std::vector<std::string> shown = menu().visible_notices(1000);
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ("The mod mod1 wasn't loaded: broken.", shown[0]);
    EXPECT_EQ("The mod mod3 wasn't loaded: broken.", shown[2]);
    EXPECT_EQ(3u, menu().visible_notices(1000 + 11999).size());
    EXPECT_TRUE(menu().visible_notices(1000 + 12000).empty());
    EXPECT_FALSE(menu().closed_frame_wanted(1000 + 12000));

    // Posted while the menu is open: first shown, and timed from, when it closes.
    open();
    kesh_native_notice_post(KESH_NOTICE_MOD_STOPPED, "late", "ran out of time");
    settings::menu_runtime().set_open(false);
    shown = menu().visible_notices(50000);
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("The mod late stopped, and the game carries on without it: ran out of time.", shown[0]);
    frame(2520, 1080, 50000);
    EXPECT_EQ(1u, menu().visible_notices(50000 + 11999).size());
    EXPECT_TRUE(menu().visible_notices(50000 + 12000).empty());
}

TEST_F(MenuViewTest, ALongPageScrollsJustEnoughToShowTheFocusedRowAndTheWheelIsClampedAtTheNextFrame) {
    for (int i = 0; i < 24; ++i) {
        const std::string id = "option_" + std::to_string(i);
        const int option = kesh_native_mod_options_add("author.long", "A long mod", id.c_str(), id.c_str(), "", 1);
        kesh_native_mod_options_add_choice(option, "on", "On", "");
        kesh_native_mod_options_add_choice(option, "off", "Off", "");
    }
    open();
    enter(MenuCategory::Mods);
    frame();
    const settings::Menu::Layout &l = menu().layout();
    const float list_bottom = l.footer_top - 10 * l.scale;
    EXPECT_FLOAT_EQ(0.0f, menu().rows_scroll()) << "a page starts at its top";
    const Hit *first = first_hit(Hit::Kind::Row, 0);
    ASSERT_NE(nullptr, first);
    const float list_top = first->min.y;

    const int rows = menu().model().row_count();
    ASSERT_GE(rows, 24);
    bool scrolled = false;
    for (int row = 1; row < rows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const float before = menu().rows_scroll();
        menu().model().handle(MenuInput::Down, MenuDevice::Keyboard);
        frame();
        ASSERT_EQ(row, menu().model().row());
        const Hit *focused = first_hit(Hit::Kind::Row, row);
        ASSERT_NE(nullptr, focused) << "the focused row is drawn";
        EXPECT_GE(focused->min.y, list_top - 0.01f);
        EXPECT_LE(focused->max.y, list_bottom + 0.01f);
        if (menu().rows_scroll() != before) {
            scrolled = true;
            EXPECT_NEAR(list_bottom, focused->max.y, 0.01f) << "moved by exactly what shows the row";
        }
    }
    EXPECT_TRUE(scrolled);

    // The wheel moves the list but not the focus; the next frame clamps it at either end.
    SDL_Event wheel{};
    wheel.type = SDL_EVENT_MOUSE_WHEEL;
    wheel.wheel.y = 1000;
    menu().translate(wheel);
    EXPECT_LT(menu().rows_scroll(), 0.0f);
    frame();
    EXPECT_FLOAT_EQ(0.0f, menu().rows_scroll());
    EXPECT_EQ(rows - 1, menu().model().row());
    const Hit *top = first_hit(Hit::Kind::Row, 0);
    ASSERT_NE(nullptr, top);
    EXPECT_FLOAT_EQ(list_top, top->min.y);
    wheel.wheel.y = -1000;
    menu().translate(wheel);
    frame();
    const Hit *last = first_hit(Hit::Kind::Row, rows - 1);
    ASSERT_NE(nullptr, last);
    EXPECT_NEAR(list_bottom, last->max.y, 0.01f) << "the last row ends at the list's bottom";
    EXPECT_EQ(rows - 1, menu().model().row());
}

TEST_F(MenuViewTest, MetersFillToTheirShareAndBindingBoxesCutLongNamesAndShowACapture) {
    // Unfocused audio rows: no arrows, so the only gold on a meter's track is its fill (ImGui insets a
    // filled shape's solid vertices half a pixel from its edge).
    open();
    menu().model().point(MenuCategory::Audio, -1);
    frame();
    const Hit *meter = first_hit(Hit::Kind::Meter);
    ASSERT_NE(nullptr, meter);
    const int row = meter->index;
    struct Fill {
        int percent;
        float reaches;  // share of the track
    };
    for (const Fill f : {Fill{0, 0.0f}, Fill{50, 0.5f}, Fill{100, 1.0f}}) {
        SCOPED_TRACE(f.percent);
        menu().model().set_meter(row, f.percent);
        frame();
        meter = first_hit(Hit::Kind::Meter, row);
        ASSERT_NE(nullptr, meter);
        const auto gold = drawn(settings::color::accent, ImVec2(meter->bar_left - 1, meter->min.y),
                                ImVec2(meter->bar_right + 1, meter->max.y));
        if (f.percent == 0) {
            EXPECT_GT(gold.first.x, gold.second.x) << "no fill at 0 %";
        } else {
            EXPECT_NEAR(meter->bar_left + (meter->bar_right - meter->bar_left) * f.reaches, gold.second.x, 0.75f);
        }
    }

    // The first binding (Up) on a key with a long name: its text stays inside the key box; then a capture
    // fills the box in gold with "Press..." in dark text.
    settings::settings().values().controls.keys[0][12] = SDL_SCANCODE_KP_MEMSUBTRACT;
    enter(MenuCategory::Controls);
    frame();
    // The key box of the first binding's cell as this frame drew it (a focused row's description above
    // moves the grid).
    const auto key_box = [&] {
        const Hit *cell = first_hit(Hit::Kind::Row, 1);
        EXPECT_NE(nullptr, cell);
        const settings::Menu::Layout &l = menu().layout();
        const float s = l.scale;
        const float column = (l.right - l.rows_left - 20 * s) / 2;
        const float w = std::min(0.34f * column, 118 * s);
        const float right = cell != nullptr ? cell->max.x - 10 * s - w - 8 * s : 0.0f;
        return std::pair<ImVec2, ImVec2>{ImVec2(right - w, cell != nullptr ? cell->min.y : 0.0f),
                                         ImVec2(right, cell != nullptr ? cell->max.y : 0.0f)};
    };
    const float s = menu().layout().scale;
    auto [key_min, key_max] = key_box();
    // Only the gaps between the boxes, no other text, lie on either side of the key box.
    const auto name = drawn(settings::color::dim, ImVec2(key_min.x - 7 * s, key_min.y), ImVec2(key_max.x + 7 * s, key_max.y));
    ASSERT_LE(name.first.x, name.second.x) << "the key's name is drawn";
    EXPECT_GE(name.first.x, key_min.x + 5 * s - 1);
    EXPECT_LE(name.second.x, key_max.x - 5 * s + 1);
    EXPECT_GT(name.second.x - name.first.x, (key_max.x - key_min.x - 10 * s) * 0.75f) << "cut no further than it must";

    menu().model().point(MenuCategory::Controls, 1);
    menu().model().handle(MenuInput::Select, MenuDevice::Keyboard);
    ASSERT_TRUE(menu().model().rows()[1].listening_key);
    frame();
    std::tie(key_min, key_max) = key_box();
    const auto fill = drawn(settings::color::accent, key_min, key_max);
    EXPECT_NEAR(key_min.x, fill.first.x, 1.0f);
    EXPECT_NEAR(key_max.x, fill.second.x, 1.0f);
    const auto press = drawn(settings::color::dark_on_gold, key_min, key_max);
    EXPECT_LT(press.first.x, press.second.x) << "\"Press...\" in the box";
    EXPECT_GT(press.first.x, key_min.x) << "centred in it";
    menu().model().handle(MenuInput::Back, MenuDevice::Keyboard);
}

TEST_F(MenuViewTest, AHeldDpadRepeatsAfter350MsThenEvery110AndTheStickMovesFrom16000) {
    open();
    const auto category = [&] { return menu().model().category(); };
    const MenuCategory start = category();
    const auto steps = [&] {
        const auto &all = settings::MenuModel::categories();
        return std::find(all.begin(), all.end(), category()) - std::find(all.begin(), all.end(), start);
    };
    menu().translate(pad_button(SDL_GAMEPAD_BUTTON_DPAD_DOWN, true));
    EXPECT_EQ(1, steps());
    struct Tick {
        uint64_t at_ms;
        long steps;
    };
    const Tick ticks[] = {{349, 1}, {350, 2}, {459, 2}, {460, 3}};
    const uint64_t pressed = s_now_ns;
    for (const Tick &t : ticks) {
        s_now_ns = pressed + t.at_ms * ms;
        menu().repeat_held();
        EXPECT_EQ(t.steps, steps()) << t.at_ms << " ms";
    }
    menu().translate(pad_button(SDL_GAMEPAD_BUTTON_DPAD_DOWN, false));
    s_now_ns += 1000 * ms;
    menu().repeat_held();
    EXPECT_EQ(3, steps()) << "released";

    menu().translate(axis(SDL_GAMEPAD_AXIS_LEFTY, -15999));
    EXPECT_EQ(3, steps());
    menu().translate(axis(SDL_GAMEPAD_AXIS_LEFTY, -16000));
    EXPECT_EQ(2, steps());
    menu().translate(axis(SDL_GAMEPAD_AXIS_LEFTY, -32768));
    EXPECT_EQ(2, steps()) << "the same direction again";
    EXPECT_EQ(MenuDevice::Gamepad, menu().model().device());

    // Return selects once, however long its key repeats.
    SDL_Event key{};
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.scancode = SDL_SCANCODE_RETURN;
    key.key.down = true;
    key.key.repeat = true;
    menu().translate(key);
    EXPECT_FALSE(menu().model().in_rows()) << "a repeated Return";
}

TEST_F(MenuViewTest, AClickFocusesASecondActivatesAndAMeterTakesThePointsFraction) {
    open();
    frame();
    // Into the audio page's rows by mouse: a first click on its entry points at it, a second enters it.
    const int audio = static_cast<int>(std::find(settings::MenuModel::categories().begin(),
                                                 settings::MenuModel::categories().end(), MenuCategory::Audio) -
                                       settings::MenuModel::categories().begin());
    const Hit *entry = first_hit(Hit::Kind::Category, audio);
    ASSERT_NE(nullptr, entry);
    const ImVec2 centre((entry->min.x + entry->max.x) / 2, (entry->min.y + entry->max.y) / 2);
    menu().translate(click(centre));
    EXPECT_EQ(MenuCategory::Audio, menu().model().category());
    EXPECT_FALSE(menu().model().in_rows());
    frame();
    menu().translate(click(centre));
    EXPECT_TRUE(menu().model().in_rows());
    frame();

    const Hit *meter = first_hit(Hit::Kind::Meter);
    ASSERT_NE(nullptr, meter);
    const int row = meter->index;
    menu().translate(click(ImVec2((meter->bar_left + meter->bar_right) / 2, (meter->min.y + meter->max.y) / 2)));
    EXPECT_EQ(50, menu().model().rows()[static_cast<size_t>(row)].percent);
    menu().translate(click(ImVec2(meter->bar_left - 9, (meter->min.y + meter->max.y) / 2)));
    EXPECT_EQ(0, menu().model().rows()[static_cast<size_t>(row)].percent);

    // Escape in the rows goes back to the category list and the menu stays open.
    settings::menu_runtime().attach_window(5);
    SDL_Event escape{};
    escape.type = SDL_EVENT_KEY_DOWN;
    escape.key.scancode = SDL_SCANCODE_ESCAPE;
    escape.key.down = true;
    escape.key.windowID = 5;
    EXPECT_TRUE(menu().handle_event(escape));
    EXPECT_FALSE(menu().model().in_rows());
    EXPECT_TRUE(settings::menu_runtime().open());
    settings::menu_runtime().detach_window();
}

}  // namespace
}  // namespace kesh::test
