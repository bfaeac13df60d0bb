// The settings menu's frame: setting up Dear ImGui over the game window, the layout grid, the fonts, the
// backdrop, header, footer, quit question and notices, and the one render pass over the presented picture.
#include "src/ui/menu.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_time.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlgpu3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>

#include "psrt/display_settings.h"
#include "src/gpu/room_crossfade.h"
#include "src/settings/menu.h"
#include "src/settings/menu_runtime.h"
#include "src/settings/notices.h"
#include "src/settings/settings_service.h"
#include "src/ui/menu_colors.h"
#include "src/ui/menu_fonts.h"
#include "src/ui/menu_icons.h"
#include "src/ui/menu_text.h"
#include "src/ui/menu_texts.h"
#include "src/ui/pad_glyphs.h"

namespace kesh::settings {
namespace {

// Sizes in the drawing code are written for a picture of 1120 by 720 and multiplied by the
// layout's scale, which is 1 at exactly that size.
constexpr float design_width = 1120.0f;
constexpr float design_height = 720.0f;
constexpr float minimum_scale = 0.55f;
constexpr float maximum_scale = 4.0f;
// The floor that px() puts under scaled text, so that a small window does not shrink it past
// reading.
constexpr float minimum_text = 10.5f;
constexpr float font_pixels = 18.0f;
constexpr uint64_t notice_ms = 12000;
constexpr size_t shown_notices = 3;
constexpr size_t notice_bytes = 511;
constexpr size_t device_line_bytes = 63;
constexpr const char *brand = "Selvane Native";

// The menu's fonts: the program's font file each of the four takes, and which CJK weight is merged into it.
struct FontFace {
    Menu::Font role;
    const char *file;
    bool bold_cjk;
};
// Body stands first because ImGui's default font is the first one added, and text drawn with a
// null font falls back on the current ImGui font.
constexpr std::array<FontFace, 4> font_faces{{
    {Menu::Font::Body, "AtkinsonHyperlegible_400Regular.ttf", false},
    {Menu::Font::Bold, "AtkinsonHyperlegible_700Bold.ttf", true},
    {Menu::Font::Title, "Alegreya_700Bold.ttf", true},
    {Menu::Font::Heading, "Alegreya_500Medium_Italic.ttf", false},
}};
// The Noto Sans CJK collections hold one face a language, in this order.
struct CjkFace {
    const char *language;
    int face;
};
// The codes are compared whole with the menu's language. A language that is not listed gets no CJK
// glyphs merged and its fonts load from the program's own files alone.
constexpr std::array<CjkFace, 4> cjk_faces{{{"ja", 0}, {"ko", 1}, {"zh_CN", 2}, {"zh_TW", 3}}};
constexpr const char *cjk_regular = "NotoSansCJK-Regular.ttc";
constexpr const char *cjk_bold = "NotoSansCJK-Bold.ttc";

uint64_t sdl_clock() { return SDL_GetTicksNS(); }

std::string cut(std::string text, size_t bytes) {
    if (text.size() > bytes) {
        text.resize(bytes);
    }
    return text;
}

// Fills in the texts by hand instead of passing a translated format to printf, where a wrong
// placeholder would read arguments that are not there. "%s (%s)" with "A" and "B" gives "A (B)"; a
// third %s or a lone % is copied as it is. Inserted text is not scanned again, so a %s inside `a`
// stays as written.
std::string format2(const char *format, const std::string &a, const std::string &b) {
    // The translated formats hold two %s at most; anything else is shown as it stands.
    std::string out;
    int taken = 0;
    for (const char *p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's' && taken < 2) {
            out += taken++ == 0 ? a : b;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace

Menu::Menu() : model_(backend_) {}

uint64_t Menu::now_ns() const { return clock_ != nullptr ? clock_() : sdl_clock(); }

void Menu::initialize(SDL_Window *window, SDL_GPUDevice *device, SDL_GPUTextureFormat format) {
    // Needs the settings service enabled first, since the display values and the store's path are
    // read below. A second call while a context exists changes nothing.
    if (!settings().enabled() || context_ != nullptr) {
        return;
    }
    window_ = window;
    device_ = device;
    menu_runtime().attach_window(window != nullptr ? SDL_GetWindowID(window) : 0);
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    // With no file names ImGui writes neither its layout file nor a log; what the menu has to
    // remember is kept by the preference store.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    platform_ready_ = ImGui_ImplSDL3_InitForSDLGPU(window);
    if (platform_ready_) {
        ImGui_ImplSDLGPU3_InitInfo info{};
        info.Device = device;
        // The backend builds its pipeline for this format, so the target later passed to draw()
        // must have the same one.
        info.ColorTargetFormat = format;
        gpu_ready_ = ImGui_ImplSDLGPU3_Init(&info);
    }
    if (!platform_ready_ || !gpu_ready_) {
        // The error text is logged before shutdown(), whose own SDL calls could replace it.
        // shutdown() copes with a half-finished start because it closes only the backends whose
        // ready flag is set.
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Port menu initialization failed: %s", SDL_GetError());
        shutdown();
        return;
    }
    // The language is settled before the fonts are loaded, because load_fonts() chooses the CJK
    // face by it.
    ui::set_menu_language(nullptr);
    load_fonts();
    const DisplaySettings &display = settings().values().display;
    kesh_native_display_set(display.filter, display.resolution, display.fullscreen);
    SDL_Log("Port settings: F1 or controller Guide; %s", settings().store().path().c_str());
}

// Runs the menu on a context that the caller owns: draw() then returns at once and shutdown()
// leaves the context alive. The context must already be ImGui's current one, because load_fonts()
// reaches the font atlas through ImGui::GetIO(). Null leaves this mode and forgets the fonts.
void Menu::use_context(ImGuiContext *context) {
    context_ = context;
    headless_ = context != nullptr;
    gpu_ready_ = headless_;
    if (headless_) {
        load_fonts();
    } else {
        title_font_ = heading_font_ = body_font_ = bold_font_ = nullptr;
    }
}

ImFont *&Menu::font_slot(Font which) {
    switch (which) {
    case Font::Title: return title_font_;
    case Font::Heading: return heading_font_;
    case Font::Body: return body_font_;
    case Font::Bold: return bold_font_;
    }
    return bold_font_;  // not reached: the four are named above
}

// Shares the switch in font_slot() instead of repeating it; the cast is harmless to the object
// because the slot is only read here.
ImFont *Menu::font(Font which) const { return const_cast<Menu *>(this)->font_slot(which); }

void Menu::load_fonts() {
    ImGuiIO &io = ImGui::GetIO();
    title_font_ = heading_font_ = body_font_ = bold_font_ = nullptr;
    font_data_.clear();
    // Each face adds one entry at most, so the vector never grows past this and the pointers
    // returned by read_cjk stay valid through the loop.
    font_data_.reserve(font_faces.size());
    const char *language = ui::menu_language();
    const CjkFace *cjk = nullptr;
    for (const CjkFace &face : cjk_faces) {
        if (std::strcmp(face.language, language) == 0) {
            cjk = &face;
        }
    }
    const auto read_cjk = [&](const FontFace &face) -> std::vector<unsigned char> * {
        const std::string path = std::string(KESH_MENU_CJK_FONT_DIR "/") + (face.bold_cjk ? cjk_bold : cjk_regular);
        size_t size = 0;
        void *data = SDL_LoadFile(path.c_str(), &size);
        // The atlas takes the size as an int, so a larger file is refused like a missing or empty
        // one. The menu font is then used without CJK glyphs. SDL_free accepts null.
        if (data == nullptr || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
            SDL_free(data);
            return nullptr;
        }
        font_data_.emplace_back(static_cast<unsigned char *>(data), static_cast<unsigned char *>(data) + size);
        SDL_free(data);
        return &font_data_.back();
    };
    const std::span<const ui::MenuFontFile> held = ui::menu_font_files();
    for (const FontFace &face : font_faces) {
        const auto file = std::find_if(held.begin(), held.end(),
                                       [&](const ui::MenuFontFile &f) { return std::strcmp(f.name, face.file) == 0; });
        if (file == held.end()) {
            continue;  // a font that cannot be loaded is skipped
        }
        ImFontConfig config;
        // The bytes belong to the program, so the atlas must not free them; the same holds below
        // for the CJK data, which belongs to font_data_.
        config.FontDataOwnedByAtlas = false;
        // The atlas only reads the program's data (it works from a copy of its own).
        void *data = const_cast<unsigned char *>(file->data.data());
        ImFont *font = io.Fonts->AddFontFromMemoryTTF(data, static_cast<int>(file->data.size()), font_pixels, &config);
        // Skipping here also skips the merge. Merge mode adds glyphs to the font added last, so
        // after a failure the CJK glyphs would end up in the previous face.
        if (font == nullptr) {
            continue;
        }
        if (cjk != nullptr) {
            std::vector<unsigned char> *merged = read_cjk(face);
            if (merged != nullptr) {
                ImFontConfig merge;
                merge.FontDataOwnedByAtlas = false;
                merge.MergeMode = true;
                merge.FontNo = cjk->face;
                io.Fonts->AddFontFromMemoryTTF(merged->data(), static_cast<int>(merged->size()), font_pixels, &merge);
            }
        }
        font_slot(face.role) = font;
    }
}

// The order matters: the settings are saved, the GPU finishes the work that may still use the
// menu's textures and buffers, then the two backends close while their context still exists, and
// the context goes last. It can be called without a successful start, and again afterwards, since
// each step tests its own state and the members are reset at the end.
void Menu::shutdown() {
    if (context_ != nullptr && !headless_) {
        settings().flush();
        if (device_ != nullptr) {
            SDL_WaitForGPUIdle(device_);
        }
        if (gpu_ready_) {
            ImGui_ImplSDLGPU3_Shutdown();
        }
        if (platform_ready_) {
            ImGui_ImplSDL3_Shutdown();
        }
        ImGui::DestroyContext(context_);
    }
    menu_runtime().detach_window();
    release_hold();
    window_ = nullptr;
    device_ = nullptr;
    context_ = nullptr;
    headless_ = false;
    platform_ready_ = gpu_ready_ = false;
    title_font_ = heading_font_ = body_font_ = bold_font_ = nullptr;
    font_data_.clear();
}

// Tells whether a picture is needed while the menu is closed. Asking is not free of effects:
// visible_notices() starts the time of a notice it sees for the first time.
bool Menu::closed_frame_wanted(uint64_t now_ms) {
    return kesh_crossfade_overlay().texture != nullptr || !visible_notices(now_ms).empty();
}

void Menu::draw(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target, uint32_t width, uint32_t height) {
    // A context from use_context() has no GPU backend behind it, so nothing below may run for it
    // even though gpu_ready_ is set there.
    if (context_ == nullptr || headless_ || width == 0 || height == 0 || target == nullptr || !gpu_ready_) {
        return;
    }
    MenuRuntime &runtime = menu_runtime();
    const uint64_t now_ms = now_ns() / 1000000;
    if (runtime.open()) {
        // A requested reset drops the held input before repeat_held() runs, so that a hold from
        // before the reset is not repeated in this frame.
        if (runtime.take_input_reset()) {
            release_hold();
        }
        if (runtime.focus_requested()) {
            runtime.acknowledge_focus();
        }
        repeat_held();
    } else if (!closed_frame_wanted(now_ms)) {
        // Leaves before NewFrame, so no ImGui frame is begun without its Render, and a closed menu
        // with nothing to show costs no render pass.
        return;
    }
    ImGui_ImplSDLGPU3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    float density = window_ != nullptr ? SDL_GetWindowPixelDensity(window_) : 1.0f;
    // Written as a negation so that NaN is caught as well as the 0 that SDL returns on failure;
    // the density is a divisor below.
    if (!(density > 0.0f)) {
        density = 1.0f;
    }
    ImGuiIO &io = ImGui::GetIO();
    // Set after the platform backend's NewFrame, which fills in the window's own size, and before
    // ImGui::NewFrame, which reads it. The layout works in window units while the target is in
    // pixels: 3840 by 2160 at density 2 is laid out as 1920 by 1080.
    io.DisplaySize = ImVec2(static_cast<float>(width) / density, static_cast<float>(height) / density);
    io.DisplayFramebufferScale = ImVec2(density, density);
    ImGui::NewFrame();
    const KeshCrossfadeOverlay overlay = kesh_crossfade_overlay();
    // The overlay goes into the same background list that build_frame() draws to, and before it,
    // so the menu and the notices lie on top. Its rectangle is in pixels and is divided by the
    // density like the display size.
    if (overlay.texture != nullptr) {
        ImGui::GetBackgroundDrawList()->AddImage(
            ImTextureRef(reinterpret_cast<ImTextureID>(overlay.texture)), ImVec2(overlay.x / density, overlay.y / density),
            ImVec2((overlay.x + overlay.w) / density, (overlay.y + overlay.h) / density), ImVec2(0, 0), ImVec2(1, 1),
            IM_COL32(255, 255, 255, static_cast<int>(overlay.alpha * 255.0f)));
    }
    build_frame(io.DisplaySize, now_ms);
    ImGui::Render();
    ImDrawData *data = ImGui::GetDrawData();
    // Uploads the vertex data through a copy pass, which SDL does not allow inside a render pass,
    // so it has to come before the pass begins.
    ImGui_ImplSDLGPU3_PrepareDrawData(data, commands);
    SDL_GPUColorTargetInfo color{};
    color.texture = target;
    // Loading keeps the picture already in the target; clearing would leave the menu on an empty
    // background.
    color.load_op = SDL_GPU_LOADOP_LOAD;
    color.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass *pass = SDL_BeginGPURenderPass(commands, &color, 1, nullptr);
    if (pass != nullptr) {
        ++render_passes_;
        ImGui_ImplSDLGPU3_RenderDrawData(data, commands, pass);
        SDL_EndGPURenderPass(pass);
    }
}

// Example at 1920 by 1080: the scale is min(1.71, 1.5) = 1.5, the margin 0, left 61.5,
// header_bottom 142.5, bottom 1041 and footer_top 981. The scale stays within 0.55 and 4 whatever
// the window.
void Menu::compute_layout(ImVec2 display) {
    const float w = display.x;
    const float h = display.y;
    const float s = std::clamp(std::min(w / design_width, h / design_height), minimum_scale, maximum_scale);
    // Content is held to 16:9 and centred on wider windows: 3440 by 1440 gives a content width of
    // 2560 and a margin of 440 on each side. A narrower window uses its full width.
    const float content = std::min(16.0f / 9.0f * h, w);
    const float margin = (w - content) / 2.0f;
    Layout &l = layout_;
    l.scale = s;
    l.size = display;
    l.left = margin + 41 * s;
    l.right = margin + content - 41 * s;
    l.top = 33 * s;
    l.bottom = h - 26 * s;
    l.header_bottom = 95 * s;
    l.footer_top = l.bottom - 40 * s;
    l.categories_right = l.left + 0.26f * (l.right - l.left);
    l.rows_left = l.categories_right + 38 * s;
}

// Sets layout_ and list_ first, because the drawing methods take their positions and their draw
// list from these members. Pieces drawn later cover the earlier ones.
void Menu::build_frame(ImVec2 display, uint64_t now_ms) {
    compute_layout(display);
    list_ = ImGui::GetBackgroundDrawList();
    if (menu_runtime().open()) {
        // Clickable areas are collected anew for each open frame, so they match what that frame
        // drew.
        hits_.clear();
        list_->AddRectFilledMultiColor(ImVec2(0, 0), display, color::backdrop_left, color::backdrop_right,
                                       color::backdrop_right, color::backdrop_left);
        draw_header();
        draw_categories();
        draw_rows();
        draw_footer();
        if (model_.confirming_quit()) {
            // The areas of the rows and categories under the question are dropped, leaving its two
            // buttons as the only targets.
            hits_.clear();
            draw_quit();
        }
    } else {
        draw_notices(visible_notices(now_ms));
    }
}

float Menu::px(float nominal) const {
    // Keeps text at 10.5 or more, but never enlarges a size that was nominally smaller. At scale
    // 0.55 a nominal 15 would be 8.25 and becomes 10.5, while a nominal 9 becomes 9.
    return std::max(nominal * layout_.scale, std::min(nominal, minimum_text));
}

// Measures with the same font fallback and px() size that text() draws with; the callers place
// right-aligned and stacked text by this result, so the two must stay in step.
ImVec2 Menu::text_size(ImFont *font, float nominal, const char *text, float wrap) const {
    ImFont *f = font != nullptr ? font : ImGui::GetFont();
    return f->CalcTextSizeA(px(nominal), FLT_MAX, wrap, text);
}

void Menu::text(ImFont *font, float nominal, ImVec2 pos, ImU32 color, const char *text, float wrap) {
    list_->AddText(font != nullptr ? font : ImGui::GetFont(), px(nominal), pos, color, text, nullptr, wrap);
}

void Menu::draw_header() {
    const Layout &l = layout_;
    const float s = l.scale;
    draw_crest(list_, ImVec2(l.left, l.header_bottom - 58 * s), 33 * s, color::accent);
    const float brand_height = text_size(body_font_, 15, brand).y;
    // The left column is stacked upwards from the header line: the brand ends 15 units above it
    // and the title 5 units above the brand, so a taller font grows away from the line.
    const float brand_top = l.header_bottom - 15 * s - brand_height;
    text(body_font_, 15, ImVec2(l.left + 47 * s, brand_top), color::dim, brand);
    const char *title = ui::texts::title_text;
    const float title_height = text_size(title_font_, 37, title).y;
    text(title_font_, 37, ImVec2(l.left + 47 * s, brand_top - 5 * s - title_height), color::text, title);

    std::string device;
    if (model_.device() == MenuDevice::Gamepad) {
        const SDL_GamepadType type = last_pad_ != 0 ? SDL_GetGamepadTypeForID(last_pad_) : SDL_GAMEPAD_TYPE_UNKNOWN;
        device = pad_family_name(pad_family(type));
    } else {
        device = static_cast<const char *>(ui::texts::keyboard_text);
    }
    char line[device_line_bytes + 1];
    std::snprintf(line, sizeof line, "%s", format2(ui::texts::player_device_format, device, "").c_str());
    const ImVec2 device_size = text_size(body_font_, 15, line);
    const float device_top = l.header_bottom - 15 * s - device_size.y;
    text(body_font_, 15, ImVec2(l.right - device_size.x, device_top), color::dim, line);
    char clock[16] = "";
    SDL_Time ticks = 0;
    SDL_DateTime when{};
    // The last argument asks for local time. If either call fails the text stays empty and no
    // clock appears; five past nine shows as "09:05".
    if (SDL_GetCurrentTime(&ticks) && SDL_TimeToDateTime(ticks, &when, true)) {
        std::snprintf(clock, sizeof clock, "%02d:%02d", when.hour, when.minute);
    }
    const ImVec2 clock_size = text_size(bold_font_, 19, clock);
    text(bold_font_, 19, ImVec2(l.right - clock_size.x, device_top - 4 * s - clock_size.y), color::text, clock);
    list_->AddLine(ImVec2(l.left, l.header_bottom), ImVec2(l.right, l.header_bottom), color::hairline, 1.0f);
}

void Menu::draw_footer() {
    const Layout &l = layout_;
    const float s = l.scale;
    list_->AddLine(ImVec2(l.left, l.footer_top), ImVec2(l.right, l.footer_top), color::hairline, 1.0f);
    const float cy = (l.footer_top + l.bottom) / 2 + 2 * s;
    GlyphStyle style;
    style.scale = s;
    style.text = color::text;
    style.hairline = color::hairline;
    style.dpad_dim = color::dpad_dim;
    style.bold = bold_font_;
    style.bold_size = px(12.75f);
    style.keyboard = model_.device() == MenuDevice::Keyboard;
    style.pad = last_pad_ != 0 ? SDL_GetGamepadTypeForID(last_pad_) : SDL_GAMEPAD_TYPE_UNKNOWN;
    style.confirm = confirm_button();
    style.back = back_button();
    float x = l.left;
    for (const MenuHint &hint : model_.hints()) {
        // draw_glyph() returns where the label starts, so hints follow one another at their real
        // widths, 26 units apart.
        x = draw_glyph(list_, style, hint.control, x, cy);
        const ImVec2 size = text_size(body_font_, 15, hint.text.c_str());
        text(body_font_, 15, ImVec2(x, cy - size.y / 2), color::dim, hint.text.c_str());
        x += size.x + 26 * s;
    }
    const ImVec2 size = text_size(body_font_, 15, brand);
    text(body_font_, 15, ImVec2(l.right - size.x, cy - size.y / 2), color::dim, brand);
}

void Menu::draw_quit() {
    const Layout &l = layout_;
    const float s = l.scale;
    const float W = l.size.x;
    const float H = l.size.y;
    list_->AddRectFilled(ImVec2(0, 0), l.size, color::quit_shade);
    const float w = std::min(W - 32 * s, 538 * s);
    const float wrap = w - 60 * s;
    const char *title = ui::texts::quit_title_text;
    const char *body = ui::texts::quit_body_text;
    const std::string message = model_.message();
    const float title_h = text_size(title_font_, 29, title, wrap).y;
    const float body_h = text_size(body_font_, 17, body, wrap).y;
    const float message_h = message.empty() ? 0.0f : text_size(body_font_, 17, message.c_str(), wrap).y;
    // The button height comes from one label and serves both buttons, so they line up.
    const float b = 18 * s + text_size(body_font_, 18.5f, ui::texts::quit_button_text).y;
    // This sum has to repeat the steps that `y` takes below, or the text will not fit the centred
    // panel. At scale 1 the fixed gaps come to 96; a message adds 8 and its own height.
    float height = 30 * s + title_h + 18 * s + body_h + 18 * s + b + 30 * s;
    if (!message.empty()) {
        height += 8 * s + message_h;
    }
    const ImVec2 min((W - w) / 2, (H - height) / 2);
    const ImVec2 max(min.x + w, min.y + height);
    list_->AddRectFilled(min, max, color::panel, 12 * s);
    list_->AddRect(min, max, color::hairline, 12 * s, 0, 1.0f);
    float y = min.y + 30 * s;
    text(title_font_, 29, ImVec2(min.x + 30 * s, y), color::text, title, wrap);
    y += title_h + 18 * s;
    text(body_font_, 17, ImVec2(min.x + 30 * s, y), color::dim, body, wrap);
    y += body_h;
    if (!message.empty()) {
        y += 8 * s;
        text(body_font_, 17, ImVec2(min.x + 30 * s, y), color::warning, message.c_str(), wrap);
        y += message_h;
    }
    y += 18 * s;
    float right = max.x - 30 * s;
    // Places buttons from right to left: each call ends at `right` and then moves it 12 units past
    // its own left edge. A label 100 wide at scale 1 makes a button 144 wide. The area recorded in
    // hits_ is the rectangle just drawn, so pointer and picture agree.
    const auto button = [&](const char *label, bool selected, ImU32 fill, ImU32 outline, Hit::Kind kind) {
        const ImVec2 size = text_size(body_font_, 18.5f, label);
        const float width = size.x + 44 * s;
        const ImVec2 bmin(right - width, y);
        const ImVec2 bmax(right, y + b);
        if (selected) {
            list_->AddRectFilled(bmin, bmax, fill, 7 * s);
            list_->AddRect(bmin, bmax, outline, 7 * s, 0, 1.0f);
        } else {
            list_->AddRect(bmin, bmax, color::hairline, 7 * s, 0, 1.0f);
        }
        text(body_font_, 18.5f, ImVec2(bmin.x + 22 * s, y + (b - size.y) / 2), color::text, label);
        hits_.push_back(Hit{bmin, bmax, kind, 0, 0.0f, 0.0f});
        right = bmin.x - 12 * s;
    };
    button(ui::texts::quit_button_text, model_.quit_selected(), color::warning_fill, color::warning, Hit::Kind::Quit);
    button(ui::texts::keep_playing_text, !model_.quit_selected(), color::accent_fill, color::accent, Hit::Kind::KeepPlaying);
}

// Returns the texts still within their time, the last three at most. notice_shown_ maps a notice's
// number to the moment it was first seen here, and numbers below the oldest one held are forgotten
// so that the map does not grow without end.
std::vector<std::string> Menu::visible_notices(uint64_t now_ms) {
    const uint32_t oldest = kesh_native_notice_number(0);
    notice_shown_.erase(notice_shown_.begin(), notice_shown_.lower_bound(oldest));
    std::vector<std::string> texts;
    const int count = kesh_native_notice_count();
    for (int i = 0; i < count; ++i) {
        const uint32_t number = kesh_native_notice_number(i);
        // try_emplace keeps an existing entry, so repeated calls do not restart the time. A notice
        // first seen at 5000 ms is shown until 16999 and gone at 17000.
        const uint64_t first = notice_shown_.try_emplace(number, now_ms).first->second;
        if (now_ms - first >= notice_ms) {
            continue;
        }
        const char *format = kesh_native_notice_kind(i) == KESH_NOTICE_MOD_REFUSED
                                 ? static_cast<const char *>(ui::texts::mod_refused_notice)
                                 : static_cast<const char *>(ui::texts::mod_stopped_notice);
        texts.push_back(cut(format2(format, kesh_native_notice_subject(i), kesh_native_notice_detail(i)), notice_bytes));
    }
    if (texts.size() > shown_notices) {
        // Drops from the front: of five texts the first two go and the last three stay.
        texts.erase(texts.begin(), texts.end() - shown_notices);
    }
    return texts;
}

void Menu::draw_notices(const std::vector<std::string> &texts) {
    if (texts.empty()) {
        return;
    }
    const Layout &l = layout_;
    const float s = l.scale;
    const float p = std::min(l.size.x - 32 * s, 560 * s);
    const float wrap = p - 28 * s;
    // Padding of 14 units above and below, with 6 between texts: two texts of height 20 at scale 1
    // need 28 + 20 + 26 = 74. The panel's bottom edge is fixed 16 units above the window's, so
    // more text makes it grow upwards.
    float height = 28 * s;
    for (size_t i = 0; i < texts.size(); ++i) {
        height += text_size(body_font_, 18.5f, texts[i].c_str(), wrap).y + (i > 0 ? 6 * s : 0.0f);
    }
    const ImVec2 min(16 * s, l.size.y - 16 * s - height);
    const ImVec2 max(min.x + p, l.size.y - 16 * s);
    list_->AddRectFilled(min, max, color::panel, 7 * s);
    list_->AddRect(min, max, color::hairline, 7 * s, 0, 1.0f);
    float y = min.y + 14 * s;
    for (const std::string &t : texts) {
        text(body_font_, 18.5f, ImVec2(min.x + 14 * s, y), color::text, t.c_str(), wrap);
        y += text_size(body_font_, 18.5f, t.c_str(), wrap).y + 6 * s;
    }
}

Menu &menu() {
    static Menu instance;
    return instance;
}

}  // namespace kesh::settings

void kesh_native_menu_init(SDL_Window *window, SDL_GPUDevice *device, SDL_GPUTextureFormat format) {
    kesh::settings::menu().initialize(window, device, format);
}

SDL_GPUDevice *kesh_native_menu_gpu_device() { return kesh::settings::menu().device(); }

void kesh_native_menu_destroy() { kesh::settings::menu().shutdown(); }

bool kesh_native_menu_event(const SDL_Event *event) {
    // A null event counts as not handled; the test comes first because handle_event() takes a
    // reference.
    return event != nullptr && kesh::settings::menu().handle_event(*event);
}

void kesh_native_menu_draw(SDL_GPUCommandBuffer *commands, SDL_GPUTexture *target, uint32_t width, uint32_t height) {
    kesh::settings::menu().draw(commands, target, width, height);
}
