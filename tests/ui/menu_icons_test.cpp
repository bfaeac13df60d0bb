// The settings menu's vector pictures: each icon, the crest, the arrows and marks drawn at 24 and at 72
// units stay inside their boxes, checked on the draw list's vertices, and a category with no icon draws
// nothing.
#include "src/ui/menu_icons.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace kesh::test {
namespace {

using settings::MenuCategory;

struct Box {
    ImVec2 min;
    ImVec2 max;
};

class MenuIconsTest : public testing::Test {
protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGuiIO &io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no settings file left behind
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        ImGui::NewFrame();
    }
    void TearDown() override {
        list_.reset();  // it unregisters from the context's shared data
        ImGui::EndFrame();
        ImGui::DestroyContext(context_);
    }

    // A fresh draw list. Without anti-aliasing, so that its vertices are the shapes themselves: the fringe
    // the renderer adds to soften them reaches past a sharp corner's point by more than a unit.
    ImDrawList *fresh() {
        list_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        list_->_ResetForNewFrame();
        list_->Flags = ImDrawListFlags_None;
        list_->PushClipRectFullScreen();
        list_->PushTexture(ImGui::GetIO().Fonts->TexRef);
        return list_.get();
    }
    // Every vertex inside the box; the number of vertices.
    int expect_inside(const Box &box, const std::string &what) {
        constexpr float kFringe = 0.001f;
        int outside = 0;
        float worst = 0;
        for (const ImDrawVert &v : list_->VtxBuffer) {
            const float out = std::max({box.min.x - v.pos.x, box.min.y - v.pos.y, v.pos.x - box.max.x,
                                        v.pos.y - box.max.y});
            if (out > kFringe) {
                ++outside;
                worst = std::max(worst, out);
            }
        }
        EXPECT_EQ(0, outside) << what << ": of " << list_->VtxBuffer.Size << " vertices, up to " << worst
                              << " outside";
        return list_->VtxBuffer.Size;
    }

    ImGuiContext *context_ = nullptr;
    std::unique_ptr<ImDrawList> list_;
};

TEST_F(MenuIconsTest, EachPictureStaysInsideItsBoxAtBothSizes) {
    const ImU32 white = IM_COL32_WHITE;
    for (const float size : {24.0f, 72.0f}) {
        const ImVec2 origin(100, 50);
        const Box box{origin, ImVec2(origin.x + size, origin.y + size)};
        for (const MenuCategory category : {MenuCategory::Resume, MenuCategory::Display, MenuCategory::Audio,
                                            MenuCategory::Controls, MenuCategory::General, MenuCategory::Remaster,
                                            MenuCategory::Mods, MenuCategory::Quit}) {
            settings::draw_icon(fresh(), category, origin, size, white);
            EXPECT_GT(expect_inside(box, "icon " + std::to_string(static_cast<int>(category)) + " at " +
                                             std::to_string(size)),
                      0);
        }
        settings::draw_crest(fresh(), origin, size, white);
        EXPECT_GT(expect_inside(box, "crest"), 0);

        const ImVec2 centre(origin.x + size / 2, origin.y + size / 2);
        for (const bool right : {true, false}) {
            settings::draw_arrow(fresh(), centre, size, right, white);
            EXPECT_GT(expect_inside(box, "arrow"), 0);
        }
        // The up-down mark reaches `size` above and below its centre, half of it to each side.
        settings::draw_up_down(fresh(), centre, size / 2, white);
        EXPECT_GT(expect_inside(box, "up-down mark"), 0);
        const settings::GlyphStyle style;
        for (const bool vertical : {true, false}) {
            settings::draw_dpad(fresh(), style, centre, size, vertical);
            EXPECT_GT(expect_inside(box, "d-pad"), 0);
        }
        settings::GlyphStyle pad = style;
        pad.pad = SDL_GAMEPAD_TYPE_PS5;
        for (const SDL_GamepadButton button : {SDL_GAMEPAD_BUTTON_SOUTH, SDL_GAMEPAD_BUTTON_EAST,
                                               SDL_GAMEPAD_BUTTON_WEST, SDL_GAMEPAD_BUTTON_NORTH}) {
            settings::draw_face_button(fresh(), pad, button, centre, size / 2 - 1);
            EXPECT_GT(expect_inside(box, "face button"), 0);
        }
    }
    settings::draw_icon(fresh(), static_cast<MenuCategory>(8), ImVec2(0, 0), 24, white);
    EXPECT_EQ(0, list_->VtxBuffer.Size) << "no icon past the last category";
}

TEST_F(MenuIconsTest, FooterGlyphsAreKeyCapsOnTheKeyboardAndPadMarksOnAGamepad) {
    using Control = settings::HintControl;
    settings::GlyphStyle style;
    style.scale = 2.0f;
    const float g = 25 * style.scale;
    EXPECT_EQ(10.0f, settings::draw_glyph(fresh(), style, Control::None, 10, 100));
    EXPECT_EQ(0, list_->VtxBuffer.Size);
    // A cap without a label is 1.3 caps wide, then 8 units of room.
    EXPECT_FLOAT_EQ(10 + 1.3f * g + 8 * style.scale, settings::draw_glyph(fresh(), style, Control::Move, 10, 100));
    const float esc = settings::draw_glyph(fresh(), style, Control::Back, 10, 100);
    EXPECT_GE(esc, 10 + g + 8 * style.scale);
    style.keyboard = false;
    EXPECT_FLOAT_EQ(10 + g + 8 * style.scale, settings::draw_glyph(fresh(), style, Control::Select, 10, 100));
    expect_inside({ImVec2(10, 100 - g / 2 - 1), ImVec2(10 + g, 100 + g / 2 + 1)}, "the confirm button");
    EXPECT_GE(settings::draw_glyph(fresh(), style, Control::Clear, 10, 100), 10 + g + 8 * style.scale)
        << "Clear is always a key cap";
}

}  // namespace
}  // namespace kesh::test
