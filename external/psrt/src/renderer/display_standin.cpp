// Stand-in for the display framebuffers and canvases until they are built here: the display commands
// reach the renderer and change nothing yet, so the presentation goes on showing all of video memory.

#include "renderer/display.h"

namespace psrt::renderer {

void Draw_Reset() {}
void Draw_DisplayEnable(int) {}
void Draw_DisplayArea(int, int) {}
void Draw_DisplayHorizontalRange(int, int) {}
void Draw_DisplayVerticalRange(int, int) {}
void Draw_SetDisplayMode(uint32_t) {}

}  // namespace psrt::renderer
