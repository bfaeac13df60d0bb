#include "game/src/main/screen_transition.h"

#include "game/src/main/controllers.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/core/game_loop.h"
#include "src/core/overlay_hooks.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"

TransitionFrame g_transition_frames[2];

namespace {

constexpr int kSteps = 16;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kDrawnHeight = 224;

// Where each frame is shown and drawn: frame 0 draws into the lower area and shows the upper one, frame 1 the
// other way round, each drawing area 8 lines inside the area shown.
struct FrameLayout {
    RECT display;
    RECT draw;
};
constexpr FrameLayout kLayouts[2] = {
    {{0, 0, kScreenWidth, kScreenHeight}, {0, 240, kScreenWidth, kDrawnHeight}},
    {{0, 232, kScreenWidth, kScreenHeight}, {0, 8, kScreenWidth, kDrawnHeight}},
};
// Both areas together, blacked out after the remaster's fade.
constexpr RECT kBothAreas = {0, 0, kScreenWidth, 472};

// The remaster's fade: a neutral sprite over the screen at this brightness.
constexpr uint8_t kNeutral = 128;
constexpr int kFadeBrightness = 200;
// The classic fade: 32 subtracted per channel each time an area is drawn, so 8 of its frames make it black.
constexpr uint8_t kShadeStep = 32;
constexpr int kSubtractiveBlending = 2;

TransitionFrame &frame(int index) { return g_transition_frames[index]; }

void wait_for_frame() {
    kesh_graphics_wait(0);
    kesh_time_wait(0);
}

// The pads are published and the disc queue moves on, as in every screen's frame.
void end_frame() {
    update_controllers();
    cdrom_process_state();
}

void draw_frame(TransitionFrame &shown, TransitionFrame &drawn) {
    kesh_native_title_PutDispEnv(&shown.display);
    kesh_native_title_PutDrawEnv(&drawn.draw);
    kesh_native_title_DrawOTag(&drawn.ot[TransitionFrame::kOrderingTableEntries - 1]);
}

void set_display(TransitionFrame &f, const RECT &r) { kesh_graphics_default_display(&f.display, r.x, r.y, r.w, r.h); }

void set_drawing(TransitionFrame &f, const RECT &r) {
    kesh_graphics_default_drawing(&f.draw, r.x, r.y, r.w, r.h);
    f.draw.dtd = 0;
}

// The sprite covers the screen and its margins.
void build_picture(SPRT &p, int margin) {
    SetSprt(&p);
    p.r0 = p.g0 = p.b0 = kNeutral;
    p.x0 = static_cast<int16_t>(-margin);
    p.y0 = 0;
    p.u0 = p.v0 = 0;
    p.clut = 0;
    p.w = static_cast<int16_t>(kScreenWidth + 2 * margin);
    p.h = kScreenHeight;
}

// The grey rectangle over the drawn lines, after the mode that makes it subtract.
void build_shade(TransitionFrame::Packets &p, int margin) {
    SetTile(&p.shade);
    SetSemiTrans(&p.shade, 1);
    p.shade.r0 = p.shade.g0 = p.shade.b0 = kShadeStep;
    p.shade.x0 = static_cast<int16_t>(-margin);
    p.shade.y0 = 0;
    p.shade.w = static_cast<int16_t>(kScreenWidth + 2 * margin);
    p.shade.h = kDrawnHeight;
    SetDrawTPage(&p.shade_mode, 0, 0, GetTPage(0, kSubtractiveBlending, 0, 0));
}

// The remaster darkens the last picture, which both drawing areas then hold. False when it declines the first
// step, so that the classic fade runs instead; a later refusal ends the fade early.
bool remaster_fade(int margin) {
    TransitionFrame &shown = frame(1);
    TransitionFrame &drawn = frame(0);
    RECT last_picture = kLayouts[0].draw;
    kesh_graphics_copy(&last_picture, kLayouts[1].draw.x, kLayouts[1].draw.y);
    kesh_graphics_wait(0);
    set_display(shown, kLayouts[1].display);
    set_drawing(drawn, kLayouts[0].draw);
    for (int step = 0; step < kSteps; ++step) {
        kesh_native_title_ClearOTagR(drawn.ot, TransitionFrame::kOrderingTableEntries);
        SPRT &picture = drawn.packets.picture;
        build_picture(picture, margin);
        if (kesh_draw_fade(reinterpret_cast<uint32_t *>(&picture.r0), kFadeBrightness, picture.x0, picture.y0,
                           picture.w, picture.h) == 0) {
            if (step == 0) {
                return false;
            }
            break;
        }
        AddPrim(&drawn.ot[0], &picture);
        wait_for_frame();
        draw_frame(shown, drawn);
        end_frame();
    }
    RECT both = kBothAreas;
    kesh_graphics_fill(&both, 0, 0, 0);
    kesh_graphics_wait(0);
    return true;
}

// Each frame's table is drawn one frame after it was built, so each area darkens every second frame.
void classic_fade(bool darken, int margin) {
    for (int i = 0; i < 2; ++i) {
        frame(i).display_rect = kLayouts[i].display;
        set_display(frame(i), kLayouts[i].display);
        set_drawing(frame(i), kLayouts[i].draw);
    }
    kesh_native_title_ClearOTagR(frame(1).ot, TransitionFrame::kOrderingTableEntries);
    kesh_native_title_PutDispEnv(&frame(0).display);
    for (int step = 0; step < kSteps; ++step) {
        TransitionFrame &current = frame(step % 2);
        kesh_native_title_ClearOTagR(current.ot, TransitionFrame::kOrderingTableEntries);
        if (darken) {
            build_shade(current.packets, margin);
            // Linked last, drawn first.
            AddPrim(&current.ot[0], &current.packets.shade);
            AddPrim(&current.ot[0], &current.packets.shade_mode);
        }
        wait_for_frame();
        TransitionFrame &other = frame(1 - step % 2);
        draw_frame(other, other);
        end_frame();
    }
}

}  // namespace

void screen_transition(int32_t skip_fade) {
    const int margin = kesh_native_widescreen_margin();
    wait_for_frame();
    if (skip_fade != 0 || !remaster_fade(margin)) {
        classic_fade(skip_fade == 0, margin);
    }
    reset_controller_vsync_state();
    wait_for_frame();
    if (skip_fade == 0) {
        kesh_graphics_show(0);
    }
    kesh_native_widescreen_reset();
}
