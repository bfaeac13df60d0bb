// The display, its framebuffers and canvases, and the wide-screen frames, on a real GPU device (Mesa's
// software Vulkan under the test X server), driven through the display commands, the image operations and
// the primitive batch as the command decoder drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "psrt/display_settings.h"
#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "psrt/platform.h"
#include "psrt/presentation.h"
#include "psrt/video_clock.h"
#include "psrt/video_layout.h"
#include "psrt/video_memory.h"
#include "renderer/batch.h"
#include "renderer/display.h"
#include "renderer/pixels.h"
#include "renderer/vram.h"
#include "src/gpu/presentation_filters.h"
#include "src/gpu/widescreen.h"
#include "tests/psrt_raster/prim_words.h"
#include "tests/support/log_capture.h"
#include "video/clock_internal.h"
#include "video/platform_state.h"
#include "video/presentation.h"

using namespace psrt::renderer;
using namespace psrt::video;
using namespace psrt_raster_test;

namespace {

using Pixels = std::vector<uint16_t>;

// Display commands.
constexpr uint32_t kMode320 = 0x0800'0001;
constexpr uint32_t kDisplayOn = 0x0300'0000;
constexpr uint32_t kDisplayOff = 0x0300'0001;
// x sits in the low ten bits and y starts at bit 10, so (0, 256) gives 0x05040000 and (512, 0)
// gives 0x05000200. Nothing is masked: an x of 1024 or more would run into y.
uint32_t display_area(int x, int y) { return 0x0500'0000 | static_cast<uint32_t>(x | y << 10); }

// The settings menu's part of each present, counted.
int s_menu_updates = 0;
// Goes up only when the draw hook is handed a target texture, so a present without one is not
// counted as a menu draw.
int s_menu_draws = 0;
// Answers the menu_open hook. It outlives a test, so a test that sets it has to clear it again.
bool s_menu_open = false;

// The game program's presentation entries, with a menu that only counts.
constexpr PsrtHostHooks kHost{.menu_update = [] { ++s_menu_updates; },
                              .present_apply = kesh_present_apply_resolution,
                              .present_request_resolution = kesh_present_request_resolution,
                              .present_resolution_pending = kesh_present_resolution_pending,
                              .present_blit = kesh_present_blit,
                              .hd_movie_present = kesh_hd_movie_present,
                              .menu_open = [] { return s_menu_open; },
                              .menu_draw = [](SDL_GPUCommandBuffer *, SDL_GPUTexture *target, uint32_t, uint32_t) {
                                  s_menu_draws += target ? 1 : 0;
                              },
                              .widescreen_margin = kesh_native_widescreen_margin};

RECT rect(int x, int y, int w, int h) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
}

// Widens each 32-bit command word to the 64-bit entries the decoder takes, then flushes the batch,
// so a test can look at the canvas or video memory right after the call.
void send(const Words &words) {
    std::vector<uint64_t> entries(words.begin(), words.end());
    DispatchPackets(entries.data(), static_cast<int>(entries.size()));
    Draw_FlushBuffer();
}

// The 0xDEAD filling makes pixels that the store did not write stand out from black ones. The sync
// comes before the return because the caller reads the pixels at once.
Pixels download(int x, int y, int w, int h) {
    Pixels out(static_cast<size_t>(w * h), 0xDEAD);
    Draw_StoreImage(rect(x, y, w, h), out.data());
    Draw_ExequeSync();
    return out;
}

// The renderer's pixel buffers are given back with free, not delete, so the smart pointer needs
// its own deleter.
struct FreeDeleter {
    void operator()(uint8_t *p) const { std::free(p); }
};
using RgbBytes = std::unique_ptr<uint8_t, FreeDeleter>;

// The red, green and blue bytes of one pixel of a canvas.
std::array<uint8_t, 3> canvas_pixel(int index, int x, int y) {
    // x and y count canvas pixels, with the left margin and the internal resolution already in
    // them: screen column 100 is canvas column 156 at 1x and 312 at 2x. If no buffer comes back
    // the result is three zeros.
    const RgbBytes rgb(AllocRgb888Region(CanvasTexture(index), x, y, 1, 1));
    return rgb ? std::array<uint8_t, 3>{rgb.get()[0], rgb.get()[1], rgb.get()[2]} : std::array<uint8_t, 3>{};
}

constexpr std::array<uint8_t, 3> kRed{255, 0, 0};
constexpr std::array<uint8_t, 3> kGreen{0, 255, 0};
constexpr std::array<uint8_t, 3> kBlack{0, 0, 0};

// The far edges ex and ey are exclusive: the plain 320 x 240 screen is {0, 0, 320, 240}.
bool same(PsrtRect a, PsrtRect b) { return a.sx == b.sx && a.sy == b.sy && a.ex == b.ex && a.ey == b.ey; }

// One platform and GPU device serve the whole suite, so SetUp has to rebuild the display, drawing
// state and video memory for each test, and TearDown undoes the settings that tests change.
class DisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The hooks are in place before the platform starts and are removed only after it has
        // quit, so it never runs without them here.
        Psrt_SetHostHooks(&kHost);
        ASSERT_TRUE(InitPlatform());
    }
    static void TearDownTestSuite() {
        QuitPlatform();
        Psrt_SetHostHooks(nullptr);
    }

    void SetUp() override {
        ASSERT_EQ(&Psrt_GpuPlatformRenderer(), Psrt_GpuSetRenderer(&Psrt_GpuPlatformRenderer()));
        kesh_native_widescreen_reset();
        // A zero size leaves canvas mode, which drops the canvases a previous test may have left.
        // It is done before the display is reset and video memory is cleared.
        Psrt_VideoSetResolution({0, 0});
        ResetDisplay();
        ASSERT_EQ(0, Psrt_VideoSetInternalResolution(1));
        // The drawing area is opened to all of video memory and the offset set to zero, then 1024
        // x 512 black pixels are uploaded. What a test later reads as non-zero was therefore put
        // there by that test.
        send({texpage(0), 0xE200'0000, area_start(0, 0), area_end(1023, 511), offset(0, 0)});
        Draw_LoadImage(rect(0, 0, 1024, 512), Pixels(1024 * 512, 0).data());
        // The game's display: 320 x 240 at (0, 0), drawn into as the game does.
        Psrt_GpuDisplayCommand(kMode320);
        Psrt_GpuDisplayCommand(display_area(0, 0));
        Psrt_GpuDisplayCommand(kDisplayOn);
        // The corner of the drawing area is inclusive, so 319 and 239 stand for a 320 x 240
        // screen.
        send({area_start(0, 0), area_end(319, 239)});
    }
    void TearDown() override {
        kesh_native_widescreen_reset();
        Psrt_VideoSetResolution({0, 0});
        // The automatic resolution test simulates a monitor size; left in place, it would steer
        // the later tests.
        Psrt_VideoSimulateDisplay({0, 0});
        Draw_ResetBuffer();
        Psrt_VideoSetInternalResolution(1);
    }

    // A wide frame of the game's screen.
    static void begin_wide() { ASSERT_EQ(KESH_WIDESCREEN_MARGIN, kesh_native_widescreen_begin_frame(1)); }
};

}  // namespace

// The fixture has already shown (0, 0) in slot 0. (0, 256) goes to slot 1, and showing (0, 0)
// again makes slot 0 the latest, so the third place, (512, 0), replaces slot 1.
TEST_F(DisplayTest, TwoFramebuffersAlternateAndAThirdPlaceTakesTheOneNotShownLast) {
    Psrt_GpuDisplayCommand(display_area(0, 256));
    EXPECT_EQ(1, DisplayedFramebuffer());
    Psrt_GpuDisplayCommand(display_area(0, 0));
    EXPECT_EQ(0, DisplayedFramebuffer());
    EXPECT_EQ(256, FramebufferRect(1).y);
    Psrt_GpuDisplayCommand(display_area(512, 0));
    EXPECT_EQ(1, DisplayedFramebuffer()) << "slot 1 was not shown last";
    EXPECT_EQ(512, FramebufferRect(1).x);
    EXPECT_EQ(0, FramebufferRect(0).x);
    EXPECT_EQ(-1, FramebufferAt(700, 300, true)) << "only the first framebuffer is registered by drawing";
}

TEST_F(DisplayTest, ShowingTheSameAreaAgainKeepsItsCanvasAndReAimingWritesItBack) {
    begin_wide();
    send(tile({255, 0, 0}, 100, 100, 4, 4));
    const DrawPoint shift = CanvasShift(0);
    // The canvas is 432 pixels wide, the 320 of the screen plus 56 on each side, so screen column
    // 100 is found at canvas column 156.
    EXPECT_EQ(56, shift.x);
    EXPECT_FALSE(CanvasDirty(0).empty());
    EXPECT_EQ(kRed, canvas_pixel(0, 156, 100));

    Psrt_GpuDisplayCommand(display_area(0, 0));
    EXPECT_TRUE(CanvasShift(0) == shift);
    EXPECT_FALSE(CanvasDirty(0).empty()) << "the drawing stays in the canvas";

    Psrt_GpuDisplayCommand(display_area(0, 256));
    Psrt_GpuDisplayCommand(display_area(512, 0));  // slot 0, shown before slot 1, is re-aimed
    EXPECT_TRUE(CanvasDirty(0).empty());
    // 0x801F is full red in the low five bits with bit 15 set. Until the canvas is written back,
    // the tile is marked as dirty there.
    EXPECT_EQ(0x801F, download(100, 100, 1, 1)[0]) << "the canvas's drawing went back into video memory";
}

TEST_F(DisplayTest, ModeCommandsSetTheDisplayAndTheClockAndShow480LinesProgressively) {
    kesh::test::SdlLogCapture log;
    struct Case {
        uint32_t mode;
        PsrtSize size;
        bool rgb24;
        uint32_t lines;
        double rate;
    };
    // The mode bits can be followed in the last row: 0x2E has bit 1 for 512 columns, bit 2 for 480
    // lines, bit 3 for PAL and bit 5 for interlace. Bit 4, set in 0x13, asks for 24-bit colour,
    // and bit 6 alone gives 384 columns.
    const Case cases[] = {
        {0x0800'0001, {320, 240}, false, 263, 59.94},
        {0x0800'0009, {320, 240}, false, 314, 50.0},  // PAL
        {0x0800'0040, {384, 240}, false, 263, 59.94},
        {0x0800'0013, {640, 240}, true, 263, 59.94},
        // 480 lines interlaced, as the graphics library asks for any display taller than 256 lines: shown
        // whole at the field rate.
        {0x0800'0025, {320, 480}, false, 263, 59.94},
        {0x0800'002E, {512, 480}, false, 314, 50.0},
    };
    for (const Case &c : cases) {
        Psrt_GpuDisplayCommand(c.mode);
        EXPECT_EQ(c.size.w, Display().size.w) << std::hex << c.mode;
        EXPECT_EQ(c.size.h, Display().size.h) << std::hex << c.mode;
        EXPECT_EQ(c.size.w, Display().fb_size.w) << std::hex << c.mode;
        EXPECT_EQ(c.rgb24, Display().rgb24) << std::hex << c.mode;
        EXPECT_EQ(c.lines, Cadence_CurrentLines()) << std::hex << c.mode;
        EXPECT_DOUBLE_EQ(c.rate, target_frame_rate) << std::hex << c.mode;
        EXPECT_EQ(0, Psrt_VideoClockFailed()) << std::hex << c.mode;
    }
    // Two rows of the table are interlaced but one line is expected, so the notice must not be
    // repeated for each such mode.
    EXPECT_EQ(1u, log.lines_with("interlaced display mode shown progressively at the field rate").size());

    // The frame timer restarts only when the rate changes.
    Psrt_GpuDisplayCommand(kMode320);
    // A planted value that a restart would overwrite: it must survive a repeat of the same 59.94
    // Hz mode and be gone after the change to 50 Hz.
    frame_pacing.last_frame_time = 12345;
    Psrt_GpuDisplayCommand(kMode320);
    EXPECT_EQ(12345u, frame_pacing.last_frame_time);
    Psrt_GpuDisplayCommand(0x0800'0009);
    EXPECT_NE(12345u, frame_pacing.last_frame_time);
    Psrt_GpuDisplayCommand(kMode320);
}

TEST_F(DisplayTest, AWideFrameNeedsTheGamesScreenAndRoomForBothMargins) {
    begin_wide();
    // The area widens by 56 to each side of the 320 columns, from -56 to 376, while its height
    // stays the same.
    EXPECT_TRUE(same({-56, 0, 376, 240}, Psrt_VideoGetDrawArea()));
    EXPECT_EQ(KESH_WIDESCREEN_MARGIN, kesh_native_widescreen_margin());
    // The first pass ends the wide frame and the second asks again when there is none; both must
    // leave the plain screen area.
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(0, kesh_native_widescreen_begin_frame(0));
        EXPECT_TRUE(same({0, 0, 320, 240}, Psrt_VideoGetDrawArea()));
        EXPECT_EQ(0, kesh_native_widescreen_margin());
    }
    struct Case {
        uint32_t mode;
        PsrtRect area;
    };
    for (const Case &c : {Case{0x0800'0002, {0, 0, 512, 240}}, Case{0x0800'0025, {0, 0, 320, 480}}}) {
        // The refusal has to leave the draw area at the size of the new mode. A wide area kept
        // from before would let drawing run past the framebuffer's edges.
        Psrt_GpuDisplayCommand(c.mode);
        EXPECT_EQ(0, kesh_native_widescreen_begin_frame(1)) << std::hex << c.mode;
        EXPECT_TRUE(same(c.area, Psrt_VideoGetDrawArea())) << std::hex << c.mode << ": no request stays";
    }
}

TEST_F(DisplayTest, StretchingWidensWhatSpansTheScreenOnlyInAWideFrame) {
    // A textured quad: the command word, then position and texture words by turns.
    const std::vector<uint32_t> quad = {0x2C80'8080, xy(0, 10), uv(0, 0), xy(319, 10), uv(0, 0),
                                        xy(320, 20), uv(0, 0), xy(-10, 20), uv(0, 0)};
    std::vector<uint32_t> words = quad;
    kesh_native_widescreen_stretch(words.data(), 4, 2);
    EXPECT_EQ(quad, words) << "no wide frame, no change";

    begin_wide();
    // The 4 and 2 are the number of points and the words from one point to the next. Points at x 0
    // or less move left by 53 and points at 320 or more move right by 53: -10 becomes -63 and 320
    // becomes 373. The corner at 319 lies inside the screen and stays, as do y and the texture
    // words.
    kesh_native_widescreen_stretch(words.data(), 4, 2);
    const std::vector<uint32_t> widened = {0x2C80'8080, xy(-53, 10), uv(0, 0), xy(319, 10), uv(0, 0),
                                           xy(373, 20), uv(0, 0), xy(-63, 20), uv(0, 0)};
    EXPECT_EQ(widened, words);
    // A null pointer and a count of zero are both accepted and change nothing, even in a wide
    // frame.
    kesh_native_widescreen_stretch(nullptr, 4, 2);
    kesh_native_widescreen_stretch(words.data(), 0, 2);
    EXPECT_EQ(widened, words);
}

TEST_F(DisplayTest, FillsAndDrawingReachTheCanvasMarginsFromTheFramebufferEdges) {
    begin_wide();
    // Columns 10 to 20 touch neither side of the screen, so the fill is only shifted by 56, to
    // canvas columns 66 to 76, and its neighbours 65 and 77 stay black.
    RECT columns = rect(10, 0, 11, 240);
    ClearImage(&columns, 255, 0, 0);
    DrawSync(0);
    EXPECT_EQ(kBlack, canvas_pixel(0, 65, 0));
    EXPECT_EQ(kRed, canvas_pixel(0, 66, 0));
    EXPECT_EQ(kRed, canvas_pixel(0, 76, 239));
    EXPECT_EQ(kBlack, canvas_pixel(0, 77, 0));

    // This fill touches both sides of the screen, so it is carried on through the margins to the
    // outermost canvas columns, 0 and 431.
    RECT whole = rect(0, 0, 320, 240);
    ClearImage(&whole, 0, 255, 0);
    DrawSync(0);
    EXPECT_EQ(kGreen, canvas_pixel(0, 0, 0));
    EXPECT_EQ(kGreen, canvas_pixel(0, 431, 239));

    // Drawing in the margin lands only in the canvas; drawing on the screen is read back as drawn.
    send(tile({255, 0, 0}, -40, 50, 4, 4));
    send(tile({255, 0, 0}, 200, 50, 4, 4));
    // The tile at x -40 covers canvas columns 16 to 19, so column 17 lies inside it.
    EXPECT_EQ(kRed, canvas_pixel(0, 17, 51));
    EXPECT_EQ(0x801F, download(201, 51, 1, 1)[0]);
}

TEST_F(DisplayTest, UploadsCopiesAndTexturesFollowTheCanvasRules) {
    begin_wide();
    // An upload for the framebuffer stays inside it in video memory and reaches its canvas whole.
    const Pixels red(4, 0x801F);
    // Four pixels from column 318 on cross the screen's right edge at 320. Video memory takes the
    // first two and keeps zeros after them, while the canvas takes all four, at columns 374 to
    // 377.
    Draw_LoadImage(rect(318, 0, 4, 1), red.data());
    EXPECT_EQ((Pixels{0x801F, 0x801F, 0, 0}), download(318, 0, 4, 1));
    EXPECT_EQ(kRed, canvas_pixel(0, 374, 0));
    EXPECT_EQ(kRed, canvas_pixel(0, 377, 0));

    // A copy reads what was drawn into the canvas and mirrors its destination into it.
    send(tile({0, 255, 0}, 10, 10, 4, 4));
    Draw_MoveImage(rect(10, 10, 4, 4), 200, 50);
    EXPECT_EQ(kGreen, canvas_pixel(0, 256 + 3, 50 + 3));

    // A sprite textured from where the canvas drew samples that drawing.
    send(tile({255, 0, 0}, 100, 100, 8, 8));
    // A sprite command carries no texture page, so the page has to be set by a command sent before
    // it.
    send({texpage(page(0, 0, 2))});
    send(sprite({128, 128, 128}, 150, 150, 100, 100, 0, 8, 8, kRaw));
    // The sprite starts at canvas column 150 + 56, and four pixels further in both directions
    // lands in the middle of its 8 x 8 area.
    EXPECT_EQ(kRed, canvas_pixel(0, 150 + 56 + 4, 150 + 4));
}

TEST_F(DisplayTest, AnotherInternalResolutionMakesNewCanvasesWithTheFramebufferCopiedIn) {
    begin_wide();
    send(tile({255, 0, 0}, 100, 100, 4, 4));
    EXPECT_EQ(1u, CanvasResolution());
    // The new canvases are looked at only after one more draw. The red tile drawn at 1x must still
    // be there, which shows that the old contents were carried over.
    ASSERT_EQ(0, Psrt_VideoSetInternalResolution(2));
    send(tile({0, 255, 0}, 10, 10, 4, 4));
    EXPECT_EQ(2u, CanvasResolution());
    // Positions double with the resolution: (100 + 56) * 2 is 312. The added 1 picks the second
    // pixel of the pair, which stays black unless the picture was enlarged.
    EXPECT_EQ(kRed, canvas_pixel(0, 2 * (100 + 56) + 1, 2 * 100 + 1));
    EXPECT_EQ(kGreen, canvas_pixel(0, 2 * (10 + 56), 2 * 10));
    // A finer canvas takes uploads enlarged.
    Draw_LoadImage(rect(50, 60, 1, 1), Pixels{0x83E0}.data());
    EXPECT_EQ(kGreen, canvas_pixel(0, 2 * (50 + 56) + 1, 2 * 60 + 1));
}

TEST_F(DisplayTest, AWideFrameIsCapturedAsItsViewAndOtherFramesAsTheDisplayArea) {
    begin_wide();
    RECT edge = rect(0, 0, 1, 240);
    ClearImage(&edge, 255, 0, 0);
    DrawSync(0);  // a full-height fill at the left edge reaches the canvas's left edge, columns 0..56
    int w = 0;
    int h = 0;
    RgbBytes frame(Psrt_VideoAllocCapturedFrame(&w, &h));
    ASSERT_TRUE(frame);
    // The view is narrower than the 432-pixel canvas: 320 plus 53 on each side. It starts at
    // canvas column 56 - 53 = 3, so the red canvas columns 3 to 56 become frame columns 0 to 53.
    EXPECT_EQ(426, w);
    EXPECT_EQ(240, h);
    EXPECT_EQ(255, frame.get()[0]) << "the view starts at canvas column 3, inside the left margin";
    EXPECT_EQ(255, frame.get()[3 * 53]);
    EXPECT_EQ(0, frame.get()[3 * 54]);

    // Without a wide frame the margins are left out, so only the one filled column is red and the
    // pixel after it, at byte 3, is already black.
    kesh_native_widescreen_reset();
    frame.reset(Psrt_VideoAllocCapturedFrame(&w, &h));
    ASSERT_TRUE(frame);
    EXPECT_EQ(320, w);
    EXPECT_EQ(240, h);
    EXPECT_EQ(255, frame.get()[0]);
    EXPECT_EQ(0, frame.get()[3]);

    // A 24-bit display is captured from its three bytes a pixel.
    const Pixels packed = {0x0201, 0x0403, 0x0605};
    // Each 16-bit word holds its low byte first, so these three words are the six bytes 1 to 6,
    // which make two 24-bit pixels.
    Draw_LoadImage(rect(0, 0, 3, 1), packed.data());
    Psrt_GpuDisplayCommand(0x0800'0011);  // 320 x 240, 24-bit
    frame.reset(Psrt_VideoAllocCapturedFrame(&w, &h));
    ASSERT_TRUE(frame);
    EXPECT_EQ(320, w);
    const uint8_t expected[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(0, std::memcmp(expected, frame.get(), sizeof expected));
    Psrt_GpuDisplayCommand(kMode320);
}

TEST_F(DisplayTest, AFrameIsCapturedBlackWhileTheDisplayIsOff) {
    RECT edge = rect(0, 0, 1, 240);
    ClearImage(&edge, 255, 0, 0);
    DrawSync(0);
    int w = 0;
    int h = 0;
    Psrt_GpuDisplayCommand(kDisplayOff);
    RgbBytes frame(Psrt_VideoAllocCapturedFrame(&w, &h));
    ASSERT_TRUE(frame);
    // The sizes are asserted, not just expected, because the scan below uses them as the bounds of
    // the buffer.
    ASSERT_EQ(320, w);
    ASSERT_EQ(240, h);
    const uint8_t *rgb = frame.get();
    EXPECT_TRUE(std::all_of(rgb, rgb + 3 * w * h, [](uint8_t b) { return b == 0; })) << "the window shows black";

    Psrt_GpuDisplayCommand(kDisplayOn);
    frame.reset(Psrt_VideoAllocCapturedFrame(&w, &h));
    ASSERT_TRUE(frame);
    EXPECT_EQ(255, frame.get()[0]) << "the picture is back with the display";
}

TEST_F(DisplayTest, TheOutputResolutionIsCheckedAndClearingItWritesEveryCanvasBack) {
    // One size is just over the limit of 8192, one has a zero height and one a negative width. {0,
    // 0} is no such error: it is accepted below and means leaving canvas mode.
    for (const PsrtSize bad : {PsrtSize{8193, 100}, PsrtSize{100, 0}, PsrtSize{-1, 5}}) {
        EXPECT_EQ(-1, Psrt_VideoSetResolution(bad)) << bad.w << "x" << bad.h;
    }
    EXPECT_EQ(0, Psrt_VideoSetResolution({8192, 1}));
    begin_wide();
    send(tile({255, 0, 0}, 30, 30, 2, 2));
    ASSERT_FALSE(CanvasDirty(0).empty());
    EXPECT_EQ(0, Psrt_VideoSetResolution({0, 0}));
    int w = 0;
    int h = 0;
    const RgbBytes dump(Psrt_VideoAllocVramDump(&w, &h));
    ASSERT_TRUE(dump);
    // The dump holds three bytes a pixel in rows of 1024, so pixel (30, 30) starts at byte 3 * (30
    // * 1024 + 30) = 92250.
    EXPECT_EQ(255, dump.get()[3 * (30 * 1024 + 30)]);
    EXPECT_EQ(INT_MIN, CanvasShift(0).x) << "outside canvas mode the canvases are forgotten";
}

TEST_F(DisplayTest, ThePresented24BitPictureGoesStaleWhenVideoMemoryUnderItChanges) {
    Psrt_GpuDisplayCommand(0x0800'0011);  // 320 x 240, 24-bit: 480 words a row
    SetRgb24PictureCurrent();
    // 320 pixels of three bytes fill 480 words, so word 480 is the first one outside the picture
    // and word 479 of row 239 is the last one inside. The two uploads test both sides of that
    // border.
    Draw_LoadImage(rect(480, 0, 1, 1), Pixels{1}.data());
    EXPECT_TRUE(Rgb24PictureCurrent());
    Draw_LoadImage(rect(479, 239, 1, 1), Pixels{1}.data());
    EXPECT_FALSE(Rgb24PictureCurrent());
    SetRgb24PictureCurrent();
    Psrt_GpuDisplayCommand(display_area(0, 256));
    EXPECT_FALSE(Rgb24PictureCurrent());
    PlatformBackend_Present();
    EXPECT_TRUE(Rgb24PictureCurrent()) << "the present reads the picture again";
    Psrt_GpuDisplayCommand(kMode320);
}

TEST_F(DisplayTest, EveryPresentRunsTheMenuAndSoftensBehindItEvenWithTheDisplayOff) {
    s_menu_updates = 0;
    s_menu_draws = 0;
    Psrt_GpuDisplayCommand(0x0300'0001);  // display off
    PlatformBackend_Present();
    // One present may update the menu more than once, so a lower bound is checked here, while the
    // drawing must happen exactly once.
    EXPECT_GE(s_menu_updates, 1);
    EXPECT_EQ(1, s_menu_draws);
    EXPECT_FALSE(Psrt_VideoPresentation().soften);
    s_menu_open = true;
    PlatformBackend_Present();
    EXPECT_TRUE(Psrt_VideoPresentation().soften);
    // The flag is static, so it is cleared for the tests that follow as well as for the last
    // check.
    s_menu_open = false;
    PlatformBackend_Present();
    EXPECT_FALSE(Psrt_VideoPresentation().soften);
}

TEST_F(DisplayTest, AutomaticResolutionInCanvasModeIsTheWholeScaleOfTheWindow) {
    Psrt_VideoSimulateDisplay({1920, 1080});
    ASSERT_EQ(0, Psrt_VideoSetInternalResolution(0));
    EXPECT_EQ(1u, Psrt_VideoGetInternalResolution()) << "outside canvas mode";
    // 1920 / 432 is about 4.4 and 1080 / 240 is 4.5, so 4 is the largest whole scale that fits
    // both ways. The new choice waits until the pending resolution is applied.
    begin_wide();
    ApplyPendingInternalRes();
    EXPECT_EQ(4u, Psrt_VideoGetInternalResolution()) << "1728 x 960 for a 432 x 240 canvas";
}

// Fullscreen read from the preferences at start-up, before the graphics start: kept, not taken for
// windowed, and entered when the first display set-up shows the window.
TEST(DisplayFullscreen, FullscreenAskedForBeforeThereIsAWindowIsEnteredWhenTheWindowIsShown) {
    // The suite before may have left a platform running; the request below has to come while there
    // is no window.
    QuitPlatform();
    kesh::test::SdlLogCapture log;
    kesh_native_display_set(0, 0, true);
    EXPECT_TRUE(kesh_native_display_fullscreen());
    ASSERT_TRUE(InitPlatform());
    EXPECT_TRUE(log.lines_with("fullscreen").empty()) << "the hidden window waits";
    Psrt_GpuDisplayCommand(kMode320);
    // Whether fullscreen is granted depends on the display server, so success and failure both
    // count. What matters is that exactly one attempt is made, and only after the window is shown.
    EXPECT_EQ(1u, log.lines_with("][SetFullScreen] entered ").size() +
                      log.lines_with("][SetFullScreen] failed to enter fullscreen").size());
    kesh_native_display_set(0, 0, false);
    EXPECT_FALSE(kesh_native_display_fullscreen());
    QuitPlatform();
}

TEST_F(DisplayTest, TheDisplaySettingsRequestAResolutionThatTheNextPresentApplies) {
    PlatformBackend_Present();  // the first present applies what was chosen before it
    EXPECT_FALSE(kesh_native_display_pending());
    // The resolution is passed as a choice, not as a multiplier: choice 1 becomes 2x. The renderer
    // stays at 1x until the next present applies the request.
    kesh_native_display_set(KESH_PRESENT_XBR, 1, false);
    EXPECT_EQ(KESH_PRESENT_XBR, kesh_native_display_filter());
    EXPECT_EQ(1, kesh_native_display_resolution());
    EXPECT_TRUE(kesh_native_display_pending());
    EXPECT_EQ(1u, Psrt_VideoGetInternalResolution());
    PlatformBackend_Present();
    EXPECT_FALSE(kesh_native_display_pending());
    EXPECT_EQ(2u, Psrt_VideoGetInternalResolution());
    EXPECT_STREQ("", kesh_native_display_error());
    // A filter out of range leaves the filter; the same resolution again is no new request.
    kesh_native_display_set(7, 1, false);
    EXPECT_EQ(KESH_PRESENT_XBR, kesh_native_display_filter());
    EXPECT_FALSE(kesh_native_display_pending());
    // Goes back to the lowest resolution and presents once, so that the request does not stay
    // pending for a later test.
    kesh_native_display_set(KESH_PRESENT_SHARP, 0, false);
    PlatformBackend_Present();
}

TEST(PresentationRequests, AMultiplierTheRendererCannotHoldIsReportedAndTakenAsTheRequest) {
    KeshPresentation state;
    kesh_present_request_resolution(&state, 2);
    ASSERT_TRUE(kesh_present_resolution_pending(&state));
    // Static, because both callbacks are lambdas without captures and can share a value only in
    // this way.
    static uint32_t applied = 1;
    const auto only_up_to_2x = [](uint32_t n) {
        applied = n > 2 ? 2 : n;
        return 0;
    };
    // Choice 2 asks for 4x. The setter returns 0 although it stopped at 2x, so the shortfall shows
    // only when the multiplier is read back. The stored choice then becomes 1, the one for 2x, and
    // nothing stays pending.
    kesh_present_apply_resolution(&state, only_up_to_2x, [] { return applied; });
    EXPECT_STREQ("Could not apply 4x resolution. Using 2x; select a resolution to retry.", state.resolution_error);
    EXPECT_EQ(1, state.resolution);
    EXPECT_FALSE(kesh_present_resolution_pending(&state));
    // After a failure the same choice is tried again.
    kesh_present_request_resolution(&state, 1);
    // Choice 1 is already the current one, and without a failure behind it asking again would be
    // no request. After the failure it counts as a new one and clears the message.
    EXPECT_TRUE(kesh_present_resolution_pending(&state));
    EXPECT_STREQ("", state.resolution_error);
}
