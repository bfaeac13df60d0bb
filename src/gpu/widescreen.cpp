// Wide-screen margins: the switch and the per-frame decision, made against the draw area the platform's
// layout gives for the game's display with and without the wide request.
#include "src/gpu/widescreen.h"

#include "psrt/video_layout.h"

namespace {

constexpr int kHeight = 240;
// The draw area must reach this far past the console screen on each side for both margins to fit.
constexpr int kLeftmost = -KESH_WIDESCREEN_MARGIN;
constexpr int kRightmost = KESH_WIDESCREEN_ORIGINAL_WIDTH + KESH_WIDESCREEN_MARGIN;

int s_enabled = 0;
int s_margin = 0;

void clear_request() { Psrt_VideoSetResolution(PsrtSize{0, 0}); }

bool is_game_screen(const PsrtRect &a) {
    return a.sx == 0 && a.sy == 0 && a.ex == KESH_WIDESCREEN_ORIGINAL_WIDTH && a.ey == kHeight;
}

bool has_both_margins(const PsrtRect &a) {
    return a.sy == 0 && a.ey == kHeight && a.sx <= kLeftmost && a.ex >= kRightmost;
}

}  // namespace

int kesh_native_widescreen_enabled() { return s_enabled; }

int kesh_native_widescreen_set_enabled(int enabled) {
    s_enabled = enabled != 0 ? 1 : 0;
    return s_enabled;
}

int kesh_native_widescreen_begin_frame(int wide) {
    if (wide == 0) {
        kesh_native_widescreen_reset();
        return 0;
    }
    clear_request();
    s_margin = 0;
    if (!is_game_screen(Psrt_VideoGetDrawArea())) {
        return 0;
    }
    Psrt_VideoSetResolution(PsrtSize{KESH_WIDESCREEN_WIDTH, kHeight});
    if (!has_both_margins(Psrt_VideoGetDrawArea())) {
        clear_request();
        return 0;
    }
    s_margin = 1;
    return KESH_WIDESCREEN_MARGIN;
}

int kesh_native_widescreen_margin() { return s_margin ? KESH_WIDESCREEN_MARGIN : 0; }

void kesh_native_widescreen_reset() {
    if (s_margin) {
        clear_request();
        s_margin = 0;
    }
}

void kesh_native_widescreen_stretch(uint32_t *words, int points, int stride) {
    if (!words || points <= 0 || !s_margin) {
        return;
    }
    for (int i = 0; i < points; ++i) {
        uint32_t &word = words[1 + i * stride];
        const int x = static_cast<int16_t>(word & 0xFFFF);
        int moved = x;
        if (x <= 0) {
            moved = x - KESH_WIDESCREEN_MARGIN;
        } else if (x >= KESH_WIDESCREEN_ORIGINAL_WIDTH) {
            moved = x + KESH_WIDESCREEN_MARGIN;
        }
        word = (word & 0xFFFF'0000u) | (static_cast<uint32_t>(moved) & 0xFFFF);
    }
}
