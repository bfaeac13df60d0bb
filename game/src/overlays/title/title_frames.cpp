/*
 * Lets two frame records take turns, so that one is filled by the CPU while the table of the other
 * is drawn. start_frames comes first; then each frame runs begin_frame, has packets appended at
 * its cursor, and ends in present_frame with the other record as partner. s_current keeps the
 * record begun last, which is how drawing routines find it from the context alone.
 */
#include "game/src/overlays/title/title_frames.h"

#include "game/src/main/controllers.h"
#include "src/cd/cdrom.h"
#include "src/core/game_loop.h"
#include "src/core/overlay_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"

namespace kesh::title {

namespace {

ScreenFrame *s_current = nullptr;

// Both drawing areas, 8 lines apart.
constexpr RECT kBothAreas = {0, 0, 320, 472};
constexpr uint32_t kFrameBlanks = 2;

}  // namespace

ScreenFrame &current_frame(TitleMenuContext *menu_context) {
    return s_current != nullptr ? *s_current : menu_context->screen;
}

const uint8_t *packets_end(const ScreenFrame &frame) {
    return reinterpret_cast<const uint8_t *>(frame.packets + ScreenFrame::kPacketWords);
}

void start_frames(TitleMenuContext *menu_context, bool extra_blank) {
    kesh_graphics_wait(0);
    kesh_time_wait(0);
    RECT both = kBothAreas;
    kesh_graphics_fill(&both, 0, 0, 0);
    kesh_native_title_ClearOTagR(menu_context->screen.ot, ScreenFrame::kOrderingTableEntries);
    kesh_native_title_ClearOTagR(menu_context->screen2.ot, ScreenFrame::kOrderingTableEntries);
    if (extra_blank) {
        kesh_time_wait(0);
    }
    kesh_native_title_PutDispEnv(&menu_context->screen.display);
    update_controllers();
    kesh_graphics_show(1);
    s_current = &menu_context->screen;
}

void begin_frame(TitleMenuContext *, ScreenFrame &frame, int menu) {
    s_current = &frame;
    kesh_native_title_ClearOTagR(frame.ot, ScreenFrame::kOrderingTableEntries);
    kesh_native_title_begin_frame(menu);
    frame.prim_cursor = reinterpret_cast<uint8_t *>(frame.packets);
}

void label_frame(const ScreenFrame &frame, const char *name) {
    kesh_native_draw_label_part(name, 0, frame.packets, frame.prim_cursor);
}

void present_frame(ScreenFrame &built, ScreenFrame &other) {
    kesh_graphics_wait(0);
    set_controller_vsync_interval(kFrameBlanks);
    kesh_time_wait(static_cast<int>(kFrameBlanks));
    kesh_native_title_PutDispEnv(&other.display);
    kesh_native_title_PutDrawEnv(&other.draw);
    // A reverse-cleared table is walked from its last entry down to entry 0.
    kesh_native_title_DrawOTag(&built.ot[ScreenFrame::kOrderingTableEntries - 1]);
    update_controllers();
    cdrom_process_state();
}

ScreenFrame &other_frame(TitleMenuContext *menu_context, ScreenFrame &frame) {
    return &frame == &menu_context->screen ? menu_context->screen2 : menu_context->screen;
}

}  // namespace kesh::title
