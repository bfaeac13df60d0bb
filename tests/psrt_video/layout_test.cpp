// The presentation's layout rules on the CPU: the canvas and draw area a requested output resolution gives,
// the plain fit of the game picture into the window, and where a canvas lands in a window of a simulated
// display.
#include <gtest/gtest.h>

#include <string>

#include "video/layout.h"

using namespace psrt::video;

namespace {

std::string text(PsrtRect r) {
    return "(" + std::to_string(r.sx) + ", " + std::to_string(r.sy) + ")-(" + std::to_string(r.ex) + ", " +
           std::to_string(r.ey) + ")";
}

bool same(PsrtRect a, PsrtRect b) { return a.sx == b.sx && a.sy == b.sy && a.ex == b.ex && a.ey == b.ey; }
bool same(const SDL_Rect &a, const SDL_Rect &b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

TEST(VideoLayoutTest, ARequestGivesACanvasWhoseDrawAreaReachesIntoTheMargins) {
    struct Case {
        const char *name;
        VideoLayoutIn in;
        int native;
        PsrtSize canvas;
        PsrtRect screen;
        PsrtRect present;
    };
    const Case cases[] = {
        // The worked example: 240 lines at the standard range are 320 square pixels wide, so 426 x 240
        // is one canvas pixel a display pixel, 426 rounded up to 432.
        {"wide-screen request", {{0, 0}, {320, 240}, {426, 240}}, 1, {432, 240}, {-56, 0, 376, 240}, {-3, 0, 429, 240}},
        {"no request", {{1280, 960}, {320, 240}}, 0, {320, 240}, {0, 0, 320, 240}, {0, 0, 1280, 960}},
        // A display four times the request shows it four times; one smaller than it scales it down.
        {"on a 1920 x 1080 display", {{1920, 1080}, {320, 240}, {426, 240}}, 1, {432, 240}, {-56, 0, 376, 240},
         {96, 60, 1824, 1020}},
        {"on a smaller display", {{400, 200}, {320, 240}, {426, 240}}, 1, {432, 240}, {-56, 0, 376, 240},
         {20, 0, 380, 200}},
        // 1920 x 1080 at 4 x 4: 480 x 270 console pixels, rounded to 480 x 272.
        {"a full HD request", {{0, 0}, {320, 240}, {1920, 1080}}, 1, {480, 272}, {-80, -16, 400, 256},
         {0, -4, 1920, 1084}},
        {"anchored top left", {{0, 0}, {320, 240}, {426, 240}, PSRT_ANCHOR_TOP_LEFT}, 1, {432, 240},
         {0, 0, 432, 240}, {-3, 0, 429, 240}},
        // A narrower horizontal range makes the display's pixels narrower: 255 wide for 240 lines.
        {"range 204", {{0, 0}, {320, 240}, {426, 240}, PSRT_ANCHOR_CENTER, PSRT_ASPECT_DISPLAY, 204}, 1,
         {536, 240}, {-108, 0, 428, 240}, {-1, 0, 426, 240}},
        // A 480-line display is 640 square pixels wide: the 426 x 240 request holds it at less than 1:1.
        {"480 lines", {{0, 0}, {320, 480}, {426, 240}}, 1, {216, 240}, {52, 120, 268, 360}, {-3, 0, 429, 240}},
        {"no display size", {{0, 0}, {0, 0}}, 0, {1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        const VideoLayout layout = ResolveVideoLayout(c.in);
        EXPECT_EQ(c.native, layout.native) << c.name;
        EXPECT_EQ(c.canvas.w, layout.canvas.w) << c.name;
        EXPECT_EQ(c.canvas.h, layout.canvas.h) << c.name;
        EXPECT_TRUE(same(c.screen, layout.screen)) << c.name << ": " << text(layout.screen);
        EXPECT_TRUE(same(c.present, layout.present)) << c.name << ": " << text(layout.present);
    }
}

TEST(VideoLayoutTest, TheGamePictureIsFittedIntoTheWindowAtItsAspect) {
    struct Case {
        WndSize window;
        float aspect;
        SDL_Rect fitted;
    };
    const float four_thirds = GameAspect({320, 240}, PSRT_ASPECT_DISPLAY, 256);
    const Case cases[] = {
        {{1280, 960}, four_thirds, {0, 0, 1280, 960}},
        {{1920, 1080}, four_thirds, {240, 0, 1440, 1080}},
        {{1366, 768}, four_thirds, {171, 0, 1024, 768}},
        {{800, 1000}, four_thirds, {0, 200, 800, 600}},
        {{1920, 1080}, 1.775f, {1, 0, 1917, 1080}},
        {{1280, 960}, 2.0f, {0, 160, 1280, 640}},  // the video-memory view
        {{1280, 960}, 0.0f, {0, 0, 1280, 960}},
        {{0, 960}, four_thirds, {0, 0, 0, 960}},
    };
    for (const Case &c : cases) {
        const SDL_Rect got = FitGameToWindow(c.window, c.aspect);
        EXPECT_TRUE(same(c.fitted, got)) << c.window.w << "x" << c.window.h << " at " << c.aspect << ": " << got.x
                                         << "," << got.y << " " << got.w << "x" << got.h;
    }
}

TEST(VideoLayoutTest, TheGameAspectFollowsTheRangeOrTheSquarePixels) {
    EXPECT_FLOAT_EQ(4.0f / 3.0f, GameAspect({320, 240}, PSRT_ASPECT_DISPLAY, 256));
    EXPECT_FLOAT_EQ(204.0f / 256.0f * 4.0f / 3.0f, GameAspect({320, 240}, PSRT_ASPECT_DISPLAY, 204));
    EXPECT_FLOAT_EQ(512.0f / 240.0f, GameAspect({512, 240}, PSRT_ASPECT_SQUARE, 256));
    EXPECT_FLOAT_EQ(4.0f / 3.0f, GameAspect({512, 0}, PSRT_ASPECT_SQUARE, 256));
}

TEST(VideoLayoutTest, ACanvasLandsInTheWindowOfASimulatedDisplay) {
    struct Case {
        PsrtSize simulated;
        WndSize window;
        SDL_Rect rect;
    };
    const Case cases[] = {
        {{0, 0}, {1920, 1080}, {96, 60, 1728, 960}},  // the window itself: as laid out
        // Laid out at 2x on a 960 x 540 display, which the window holds twice.
        {{960, 540}, {1920, 1080}, {96, 60, 1728, 960}},
        // A display larger than the window shrinks into its largest 16:9 area, 1280 x 720 at (0, 120).
        {{1920, 1080}, {1280, 960}, {64, 160, 1152, 640}},
    };
    for (const Case &c : cases) {
        const PsrtSize display = c.simulated.w > 0 ? c.simulated : PsrtSize{c.window.w, c.window.h};
        const VideoLayout layout = ResolveVideoLayout({display, {320, 240}, {426, 240}});
        const SDL_Rect got = GetCanvasPresentRect(layout, c.window.w, c.window.h, c.simulated);
        EXPECT_TRUE(same(c.rect, got)) << c.simulated.w << ": " << got.x << "," << got.y << " " << got.w << "x"
                                       << got.h;
    }
}

TEST(VideoLayoutTest, TheFirstWindowIsTheLargestFourThirdsTheUsableAreaHoldsWhenItsSizeDoesNot) {
    struct Case {
        const char *name;
        SDL_Rect usable;
        float density;
        SDL_Rect rect;
        bool placed;
    };
    const Case cases[] = {
        {"1920 x 1080 with a panel: the first size", {0, 0, 1920, 1050}, 1.0f, {0, 0, 1280, 960}, false},
        {"1280 x 1024: the first size", {0, 0, 1280, 1024}, 1.0f, {0, 0, 1280, 960}, false},
        {"1280 x 800: by its height, centred", {0, 0, 1280, 800}, 1.0f, {107, 0, 1066, 800}, true},
        {"1280 x 800 below a panel of 24", {0, 24, 1280, 776}, 1.0f, {123, 24, 1034, 776}, true},
        {"a second display to the right, 1024 x 600", {1920, 0, 1024, 600}, 1.0f, {2032, 0, 800, 600}, true},
        {"portrait 800 x 1280: by its width", {0, 0, 800, 1280}, 1.0f, {0, 340, 800, 600}, true},
        {"2560 x 1600 at density 2: 1280 x 800 points hold 640 x 480", {0, 0, 1280, 800}, 2.0f, {0, 0, 640, 480}, false},
        {"unknown usable bounds", {0, 0, 0, 0}, 1.0f, {0, 0, 1280, 960}, false},
        {"a density of 0 counts as 1", {0, 0, 1280, 800}, 0.0f, {107, 0, 1066, 800}, true},
    };
    for (const Case &c : cases) {
        const WindowPlace place = FirstWindowPlace(c.usable, c.density);
        EXPECT_EQ(c.placed, place.placed) << c.name;
        EXPECT_TRUE(same(c.rect, place.rect)) << c.name << ": " << place.rect.x << "," << place.rect.y << " "
                                              << place.rect.w << "x" << place.rect.h;
    }
}
