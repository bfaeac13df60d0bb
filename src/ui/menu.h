#pragma once
// The in-game settings menu's view: draws the open menu (backdrop, header, categories, rows, footer and the
// quit question), and while it is closed the held crossfade picture and the mod notices, with Dear ImGui
// draw lists in one render pass over the frame; turns keys, pad, stick, wheel and mouse into menu inputs.
// Main thread only.

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_joystick.h>

#include <imgui.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/settings/menu_backend.h"
#include "src/settings/menu_model.h"

namespace kesh::settings {

struct Hit {
    enum class Kind { Category = 0, Row = 1, Meter = 2, KeepPlaying = 3, Quit = 4 };

    ImVec2 min;
    ImVec2 max;
    Kind kind = Kind::Row;
    int32_t index = 0;
    float bar_left = 0.0f;
    float bar_right = 0.0f;
};

class Menu {
public:
    struct Layout {
        float scale = 1.0f;
        ImVec2 size;
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
        float header_bottom = 0.0f;
        float footer_top = 0.0f;
        float categories_right = 0.0f;
        float rows_left = 0.0f;
    };
    struct Held {
        bool active = false;
        MenuInput input = MenuInput::Back;
        uint64_t next_ns = 0;
    };
    using Clock = uint64_t (*)();  // nanoseconds
    enum class Font { Title, Heading, Body, Bold };

    Menu();
    Menu(const Menu &) = delete;
    Menu &operator=(const Menu &) = delete;

    void initialize(SDL_Window *window, SDL_GPUDevice *device, SDL_GPUTextureFormat format);
    void shutdown();
    void draw(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target, uint32_t width, uint32_t height);
    bool handle_event(const SDL_Event &event);
    SDL_GPUDevice *device() const { return device_; }
    // One of the four fonts of the atlas; null before set-up and for a font that could not be loaded.
    ImFont *font(Font which) const;

    // Without a GPU: works over an ImGui context the caller made and keeps current (null gives it back),
    // and builds one frame's draw lists for a display of this size between the caller's NewFrame and
    // Render. The clock replaces SDL's.
    void use_context(ImGuiContext *context);
    void build_frame(ImVec2 display, uint64_t now_ms);
    void set_clock(Clock clock) { clock_ = clock; }
    // Whether the closed menu has anything to draw now; false adds no render pass.
    bool closed_frame_wanted(uint64_t now_ms);
    // Render passes added over presented frames since start.
    uint64_t render_passes() const { return render_passes_; }

    void translate(const SDL_Event &event);
    void click_at(float x, float y);
    void repeat_held();
    std::vector<std::string> visible_notices(uint64_t now_ms);

    MenuModel &model() { return model_; }
    const Layout &layout() const { return layout_; }
    const std::vector<Hit> &hits() const { return hits_; }
    float rows_scroll() const { return rows_scroll_; }

private:
    void press(MenuInput input, MenuDevice device);
    void hold(MenuInput input);
    void release_hold();
    void move_stick(const SDL_GamepadAxisEvent &axis);
    void scroll_wheel(const SDL_MouseWheelEvent &wheel);
    SDL_GamepadButton confirm_button() const;
    SDL_GamepadButton back_button() const;
    uint64_t now_ns() const;

    void compute_layout(ImVec2 display);
    void load_fonts();
    ImFont *&font_slot(Font which);
    float px(float nominal) const;
    ImVec2 text_size(ImFont *font, float nominal, const char *text, float wrap = 0.0f) const;
    void text(ImFont *font, float nominal, ImVec2 pos, ImU32 color, const char *text, float wrap = 0.0f);
    void draw_header();
    void draw_footer();
    void draw_quit();
    void draw_notices(const std::vector<std::string> &texts);
    void draw_categories();
    void draw_rows();
    float row_height(const MenuRow &row, float x, float right, bool focused) const;
    float draw_row(const MenuRow &row, int index, float y, float x, float right, bool focused);
    void draw_child_guide(const MenuRow &row, float y, float height, float column_x, float row_x, bool more);
    void draw_value(const MenuRow &row, int index, ImVec2 anchor, bool focused);
    float draw_bindings(const std::vector<MenuRow> &rows, float y, float left, float right);

    GameBackend backend_;
    MenuModel model_;
    SDL_Window *window_ = nullptr;
    SDL_GPUDevice *device_ = nullptr;
    ImGuiContext *context_ = nullptr;
    bool platform_ready_ = false;
    bool gpu_ready_ = false;
    ImFont *title_font_ = nullptr;
    ImFont *heading_font_ = nullptr;
    ImFont *body_font_ = nullptr;
    ImFont *bold_font_ = nullptr;
    ImDrawList *list_ = nullptr;
    Layout layout_;
    std::vector<Hit> hits_;
    float rows_scroll_ = 0.0f;
    int32_t scroll_category_ = -1;
    int32_t scroll_focus_ = -1;
    Held held_;
    SDL_JoystickID last_pad_ = 0;
    MenuInput stick_x_ = MenuInput::Back;
    MenuInput stick_y_ = MenuInput::Back;
    std::map<uint32_t, uint64_t> notice_shown_;

    bool headless_ = false;
    Clock clock_ = nullptr;
    uint64_t render_passes_ = 0;
    std::vector<std::vector<unsigned char>> font_data_;  // the CJK fonts read; the atlas does not own them
};

// The program's one menu.
Menu &menu();

}  // namespace kesh::settings
