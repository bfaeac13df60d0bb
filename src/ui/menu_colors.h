/*
 * Compile-time colours passed straight to Dear ImGui draw calls. IM_COL32 takes red, green, blue,
 * then alpha, so accent_fill is the accent's RGB at alpha 56, about 22 percent cover (56 / 255).
 */
#pragma once
// The settings menu's palette, in the draw list's packing.

#include <imgui.h>

namespace kesh::settings::color {

inline constexpr ImU32 accent = IM_COL32(0xE9, 0xC4, 0x6A, 255);
inline constexpr ImU32 text = IM_COL32(0xF2, 0xEF, 0xE6, 255);
inline constexpr ImU32 dim = IM_COL32(0xA9, 0xB4, 0xAD, 255);
inline constexpr ImU32 warning = IM_COL32(0xE9, 0x8A, 0x6A, 255);
inline constexpr ImU32 dark_on_gold = IM_COL32(0x1B, 0x1A, 0x14, 255);
inline constexpr ImU32 accent_fill = IM_COL32(0xE9, 0xC4, 0x6A, 56);
inline constexpr ImU32 warning_fill = IM_COL32(0xE9, 0x8A, 0x6A, 46);
inline constexpr ImU32 track_fill = IM_COL32(0xF2, 0xEF, 0xE6, 46);
inline constexpr ImU32 hairline = IM_COL32(0xF2, 0xEF, 0xE6, 41);
inline constexpr ImU32 guide = IM_COL32(0xF2, 0xEF, 0xE6, 90);
inline constexpr ImU32 dpad_dim = IM_COL32(0xF2, 0xEF, 0xE6, 70);
// Both backdrop shades share one RGB and differ only in alpha.
inline constexpr ImU32 backdrop_left = IM_COL32(0x0C, 0x16, 0x14, 214);
inline constexpr ImU32 backdrop_right = IM_COL32(0x0C, 0x16, 0x14, 184);
inline constexpr ImU32 quit_shade = IM_COL32(0x0C, 0x16, 0x14, 153);
inline constexpr ImU32 panel = IM_COL32(0x14, 0x1E, 0x1C, 245);
// Alpha 0 lets draw_value place unfocused arrows without a branch round each draw call.
inline constexpr ImU32 transparent = IM_COL32(0, 0, 0, 0);

}  // namespace kesh::settings::color
