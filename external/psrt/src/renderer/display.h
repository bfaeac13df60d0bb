#pragma once
// The display commands as the renderer hands them on.

#include <cstdint>

namespace psrt::renderer {

void Draw_Reset();
void Draw_DisplayEnable(int on);
void Draw_DisplayArea(int x, int y);
void Draw_DisplayHorizontalRange(int start, int end);
void Draw_DisplayVerticalRange(int start, int end);
void Draw_SetDisplayMode(uint32_t mode);

}  // namespace psrt::renderer
