#pragma once
// The title's two frame records as its menu and its hero choice run them: the frame being built, the set-up
// before the first frame, and the end of each frame. Internal to the title screen.

#include <cstdint>

#include "game/src/overlays/title/title.h"

namespace kesh::title {

// The record the current frame is built in.
ScreenFrame &current_frame(TitleMenuContext *menu_context);
const uint8_t *packets_end(const ScreenFrame &frame);

// Black over both drawing areas, both tables cleared, record A shown, the pads published, display on;
// `extra_blank` waits one more vertical blank before A is shown.
void start_frames(TitleMenuContext *menu_context, bool extra_blank);
// A frame begins in `frame` (wide-screen decision `menu`, 1 the menu and 0 the hero choice): table cleared,
// packet cursor at the start of the packet area.
void begin_frame(TitleMenuContext *menu_context, ScreenFrame &frame, int menu);
// Labels the frame's packets under `name`.
void label_frame(const ScreenFrame &frame, const char *name);
// The frame built in `built` is drawn while `other` is shown; the pads and the disc queue move on.
void present_frame(ScreenFrame &built, ScreenFrame &other);
// The other record of the context.
ScreenFrame &other_frame(TitleMenuContext *menu_context, ScreenFrame &frame);

}  // namespace kesh::title
