// Where drawing lands in a display canvas and what of it is shown, on the CPU: a rectangle of video memory
// in canvas coordinates, and the wide-screen view of a canvas with its aspect.
#include <gtest/gtest.h>

#include "psrt/platform.h"
#include "renderer/display.h"
#include "video/layout.h"

using namespace psrt::renderer;
using namespace psrt::video;

namespace {

// The worked example: a 320 x 240 display in a 432 x 240 canvas, 56 columns of margin each side.
VideoLayout wide_layout() { return ResolveVideoLayout({{0, 0}, {320, 240}, {426, 240}}); }

int s_margin = 0;
constexpr PsrtHostHooks kMargin{.widescreen_margin = [] { return s_margin; }};

bool same(const VramRect &a, const VramRect &b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

TEST(CanvasLayout, ARectangleThatReachesAFramebufferEdgeReachesTheCanvasEdge) {
    const VideoLayout layout = wide_layout();
    struct Case {
        const char *name;
        DrawPoint origin;
        VramRect rect;
        VramRect in_canvas;
    };
    const Case cases[] = {
        {"columns 10..20", {0, 0}, {10, 0, 11, 240}, {66, 0, 11, 240}},
        {"the whole framebuffer", {0, 0}, {0, 0, 320, 240}, {0, 0, 432, 240}},
        {"the second framebuffer", {0, 256}, {0, 256, 320, 240}, {0, 0, 432, 240}},
        {"across the left edge", {0, 0}, {-5, 10, 20, 5}, {0, 10, 71, 5}},
        {"past the bottom", {0, 0}, {100, 200, 10, 100}, {156, 200, 10, 40}},
        {"beside the framebuffer", {0, 0}, {320, 0, 10, 10}, {}},
        {"left of it", {0, 0}, {-60, 0, 20, 10}, {}},
        {"above it", {0, 256}, {0, 0, 320, 240}, {}},
    };
    for (const Case &c : cases) {
        const VramRect got = MapIntoCanvas(layout, c.origin, c.rect);
        EXPECT_TRUE(same(c.in_canvas, got) || (c.in_canvas.empty() && got.empty()))
            << c.name << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
    }
}

TEST(CanvasLayout, TheWideScreenViewIsTheDisplayWithBothMargins) {
    const PsrtHostHooks *previous = Psrt_SetHostHooks(&kMargin);
    struct Case {
        const char *name;
        VideoLayout layout;
        int margin;
        bool view;
    };
    VideoLayout left = ResolveVideoLayout({{0, 0}, {320, 240}, {426, 240}, PSRT_ANCHOR_LEFT});
    const Case cases[] = {
        {"the worked example", wide_layout(), 53, true},
        {"no margin this frame", wide_layout(), 0, false},
        {"no request", ResolveVideoLayout({{0, 0}, {320, 240}}), 53, false},
        {"anchored left: no room on that side", left, 53, false},
        {"a margin wider than the canvas has", wide_layout(), 57, false},
    };
    for (const Case &c : cases) {
        s_margin = c.margin;
        SDL_Rect view{};
        float aspect = 0.0f;
        ASSERT_EQ(c.view, WidescreenView(c.layout, view, aspect)) << c.name;
        if (c.view) {
            // 426 columns from canvas column 3 (-(-56 + 53)), at 240 x (426 x 4/3 / 320) / 240.
            EXPECT_EQ(3, view.x) << c.name;
            EXPECT_EQ(0, view.y) << c.name;
            EXPECT_EQ(426, view.w) << c.name;
            EXPECT_EQ(240, view.h) << c.name;
            EXPECT_NEAR(1.775f, aspect, 1e-5f) << c.name;
        }
    }
    Psrt_SetHostHooks(previous);
}
