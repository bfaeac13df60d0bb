#pragma once
// The settings menu's pictures, drawn as vector shapes into a frame's draw list: a line icon per category,
// the crest, arrows, the up-down and d-pad marks, face buttons and the footer hints' key caps and pad
// glyphs. Nothing but Dear ImGui's core; no window or GPU.

#include <SDL3/SDL_gamepad.h>

#include <imgui.h>

#include "src/ui/menu_kinds.h"
#include "src/ui/pad_glyphs.h"

namespace kesh::settings {

// The icon of a category on a 24 x 24 grid scaled to `size`, with its top-left corner at `origin`; any
// other category value draws nothing.
void draw_icon(ImDrawList *list, MenuCategory category, ImVec2 origin, float size, ImU32 color);
void draw_crest(ImDrawList *list, ImVec2 origin, float size, ImU32 color);
// A filled triangle in a size x size box around `centre`, its tip to the right or to the left.
void draw_arrow(ImDrawList *list, ImVec2 centre, float size, bool right, ImU32 color);
// Two filled triangles, one pointing up and one down, a display unit apart.
void draw_up_down(ImDrawList *list, ImVec2 centre, float size, ImU32 color);

// How the footer and its glyphs are drawn: the menu scale, the colours, the bold font and what the player
// is using.
struct GlyphStyle {
    float scale = 1.0f;
    ImU32 text = IM_COL32_WHITE;
    ImU32 hairline = IM_COL32(255, 255, 255, 96);
    ImU32 dpad_dim = IM_COL32(255, 255, 255, 80);
    ImFont *bold = nullptr;  // null: the draw list's current font
    float bold_size = 12.75f;  // in pixels, already scaled (and held at the menu's smallest text size)
    bool keyboard = true;                          // key caps rather than pad glyphs
    SDL_GamepadType pad = SDL_GAMEPAD_TYPE_UNKNOWN;  // the gamepad in use
    SDL_GamepadButton confirm = SDL_GAMEPAD_BUTTON_SOUTH;
    SDL_GamepadButton back = SDL_GAMEPAD_BUTTON_EAST;
};

// The d-pad mark: the arm named by `vertical` bright, the other and the centre dim.
void draw_dpad(ImDrawList *list, const GlyphStyle &style, ImVec2 centre, float size, bool vertical);
// A face button of the style's pad: a ring and its mark.
void draw_face_button(ImDrawList *list, const GlyphStyle &style, SDL_GamepadButton button, ImVec2 centre, float radius);
// The glyph of a footer hint starting at x, centred on cy; returns x after it.
float draw_glyph(ImDrawList *list, const GlyphStyle &style, HintControl control, float x, float cy);

}  // namespace kesh::settings
