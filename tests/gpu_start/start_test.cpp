// The graphics start-up in this process: the first picture, the graphics error and its message box, the end of
// a native frame, and the choice among identical GPUs.
#include <gtest/gtest.h>

#include <SDL3/SDL_error.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/video_clock.h"
#include "psrt/video_memory.h"
#include "psrt/vsync.h"
#include "renderer/display.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vulkan_drivers.h"

using kesh::test::ScopedEnv;
using kesh::test::SdlLogCapture;
using kesh::test::TempDir;

namespace {

// The dump is released with std::free, so the default delete of unique_ptr would not match it.
// unique_ptr skips the deleter for a null pointer.
struct FreeDeleter {
    void operator()(uint8_t *p) const { std::free(p); }
};

// For the tests that start graphics again and again: the GPU device is chosen before any window exists, and
// SDL's offscreen video spares the test X server connections in quick succession, which it refuses now and
// then on a busy machine.
constexpr char kNoWindowSystem[] = "offscreen";

bool same(const RECT &a, const RECT &b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The checks shared by both starts of the first test. A failed ASSERT returns from this helper
// alone and the calling test goes on, so the text in when tells which of the two starts a failure
// belongs to.
void expect_first_picture(const char *when) {
    int w = 0, h = 0;
    const std::unique_ptr<uint8_t, FreeDeleter> dump(Psrt_VideoAllocVramDump(&w, &h));
    ASSERT_NE(nullptr, dump) << when;
    // Checks the pixel count, 1024 * 512 = 524288, not the two sides separately. The scan below
    // covers three bytes a pixel, 1572864 in all, and must not start with another size.
    ASSERT_EQ(1024 * 512, w * h) << when;
    const uint8_t *begin = dump.get(), *end = begin + static_cast<size_t>(w * h * 3);
    // find_if stops at the first byte that is not zero; reaching end means there is none.
    EXPECT_EQ(end, std::find_if(begin, end, [](uint8_t c) { return c != 0; })) << when << ": video memory is black";

    const psrt::renderer::DisplayState &display = psrt::renderer::Display();
    EXPECT_TRUE(display.enabled) << when;
    EXPECT_EQ(0, display.area.x) << when;
    EXPECT_EQ(0, display.area.y) << when;
    EXPECT_EQ(320, display.size.w) << when;
    EXPECT_EQ(240, display.size.h) << when;
    DISPENV disp;
    DRAWENV draw;
    EXPECT_TRUE(same({0, 0, 320, 240}, GetDispEnv(&disp)->disp)) << when;
    // This call also fills draw, which is uninitialised until then, so the dtd check has to come
    // after it.
    EXPECT_TRUE(same({0, 0, 320, 240}, GetDrawEnv(&draw)->clip)) << when;
    EXPECT_EQ(0, draw.dtd) << when << ": drawing is not dithered";
}

// What the platform said, for a start that failed.
std::string logged(const SdlLogCapture &log) {
    std::string text;
    for (const kesh::test::LoggedLine &line : log.lines()) {
        // The newline goes in front, so the text can follow a case's name directly in a failure
        // message.
        text += "\n" + line.text;
    }
    return text;
}

struct Box {
    std::string title, text;
};
// Kept outside the tests because record_box is a plain function with no parameter through which a
// test could hand it state. A test has to clear the list before it counts boxes.
std::vector<Box> s_boxes;
bool s_box_shows = true;

// Stands in for the message box. It keeps the title and text even when it reports failure, and
// sets SDL's error before returning false, because the start quotes that error on the error
// stream.
bool record_box(const char *title, const char *text) {
    s_boxes.push_back({title, text});
    if (!s_box_shows) {
        SDL_SetError("no desktop to show it on");
    }
    return s_box_shows;
}

}  // namespace

TEST(GraphicsStart, TheFirstPictureIsABlack320By240DisplayShownAtTheOrigin) {
    const ScopedEnv no_dialog("KESH_NO_ERROR_DIALOG", "1");
    ASSERT_EQ(0, kesh_native_gpu_init());
    expect_first_picture("after the start");

    // Whatever was shown before, a start shows the same first picture.
    std::vector<uint16_t> white(1024 * 512, 0x7FFF);
    RECT whole = {0, 0, 1024, 512};
    LoadImage(&whole, white.data());
    DISPENV elsewhere;
    // Moves the display away from the origin and narrows it from 320 to 256, so that both the area
    // and the size have something to restore.
    SetDefDispEnv(&elsewhere, 320, 256, 256, 240);
    PutDispEnv(&elsewhere);
    // With the display off, the enabled check after the next start can pass only if that start
    // turns it on again.
    SetDispMask(0);
    DrawSync(0);
    // There is no shutdown in between: this start runs over one that is still up.
    ASSERT_EQ(0, kesh_native_gpu_init());
    expect_first_picture("after a start over other pictures");
    kesh_native_gpu_shutdown();
}

TEST(GraphicsStart, ANativeFrameEndsWithAPresentAWaitAndTheFrameBoundary) {
    const ScopedEnv no_dialog("KESH_NO_ERROR_DIALOG", "1");
    ASSERT_EQ(0, kesh_native_gpu_init());
    PsrtVideoStats before{}, after{};
    ASSERT_EQ(0, Psrt_VideoStats(&before));
    // VSync(-1) reads the count of blanks without waiting for one, so the two readings do not
    // themselves cause the wait under test.
    const int blanks = VSync(-1);
    // The frame boundary follows: a label of this frame outlives one present and not two.
    static const uint8_t packet[16] = {};
    kesh_native_draw_label(KESH_LABEL_FIELD_ACTOR, 1, 0, packet, packet + sizeof packet);
    kesh_native_gpu_present();
    ASSERT_EQ(0, Psrt_VideoStats(&after));
    // Frames must rise by exactly one. Blanks need only rise, since a slow machine may let several
    // go by.
    EXPECT_EQ(before.total_frames + 1, after.total_frames);
    EXPECT_LT(blanks, VSync(-1)) << "a fresh blank was waited for";
    EXPECT_NE(nullptr, kesh_native_draw_label_find(packet));
    kesh_native_gpu_present();
    EXPECT_EQ(nullptr, kesh_native_draw_label_find(packet)) << "two frame boundaries passed";
    kesh_native_gpu_shutdown();
}

TEST(GraphicsStart, WithoutADriverTheStartFailsAndSaysWhy) {
    const ScopedEnv no_driver("VK_ICD_FILENAMES", "/nonexistent/no-driver.json");
    const ScopedEnv video("SDL_VIDEO_DRIVER", kNoWindowSystem);
    // Replaces the real message box for the whole test; the null at the end takes record_box out
    // again.
    kesh_native_gpu_set_error_box(record_box);
    struct Case {
        const char *no_dialog;  // KESH_NO_ERROR_DIALOG, null: unset
        bool shown;
    };
    // Unset, empty and "0" leave the dialog on. Other text turns it off, as "yes" shows, not just
    // "1".
    const Case cases[] = {{nullptr, true}, {"", true}, {"0", true}, {"1", false}, {"yes", false}};
    for (const Case &c : cases) {
        const char *name = c.no_dialog != nullptr ? c.no_dialog : "unset";
        const ScopedEnv dialog("KESH_NO_ERROR_DIALOG", c.no_dialog);
        // Each case counts its own boxes, so those of the case before must go.
        s_boxes.clear();
        SdlLogCapture log;
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, kesh_native_gpu_init()) << name;
        const std::string err = testing::internal::GetCapturedStderr();
        // Called after a failed start too, so that the next case begins from a stopped state.
        kesh_native_gpu_shutdown();

        // An exact match: SDL's lines go to the log capture, which leaves the host's own line
        // alone on the error stream.
        EXPECT_EQ("[kesh-native] GPU backend initialization failed.\n", err) << name;
        // The platform logs SDL's error; the message gives the same one.
        const auto logged = log.lines_with("SDL_CreateGPUDevice: ");
        ASSERT_EQ(1u, logged.size()) << name;
        // 21 is the length of "SDL_CreateGPUDevice: ", so what remains is SDL's error by itself,
        // ready to compare with the box's details.
        const std::string error = logged[0].text.substr(logged[0].text.find("SDL_CreateGPUDevice: ") + 21);
        ASSERT_FALSE(error.empty()) << name;
        ASSERT_EQ(c.shown ? 1u : 0u, s_boxes.size()) << name;
        if (c.shown) {
            EXPECT_EQ("Selvane Native", s_boxes[0].title);
            EXPECT_EQ("The game could not start its graphics.\n\nIt needs a graphics card and driver that support Vulkan. "
                      "Updating your graphics driver usually fixes this.\n\nDetails: " + error,
                      s_boxes[0].text);
        }
    }

    // A box that cannot be shown is said on the error stream instead.
    s_box_shows = false;
    const SdlLogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, kesh_native_gpu_init());
    EXPECT_EQ("[kesh-native] GPU backend initialization failed.\n"
              "[kesh-native] Couldn't show the graphics error: no desktop to show it on\n",
              testing::internal::GetCapturedStderr());
    kesh_native_gpu_shutdown();
    // Both settings outlive the test, so they are put back for whichever test runs next in this
    // process.
    s_box_shows = true;
    kesh_native_gpu_set_error_box(nullptr);
}

TEST(GraphicsStart, APeerNumberPicksOneOfTheIdenticalDevices) {
    const ScopedEnv no_dialog("KESH_NO_ERROR_DIALOG", "1");
    const ScopedEnv video("SDL_VIDEO_DRIVER", kNoWindowSystem);
    TempDir dir;
    const std::string one = kesh::test::lavapipe_manifest().string();
    const std::string two = kesh::test::lavapipe_copies(dir.path(), 2);
    // Vulkan's own tool sees two devices with one vendor and device id in the two copies.
    kesh::test::ProgramOptions tool;
    tool.env_set = {{"VK_ICD_FILENAMES", two}};
    const kesh::test::ProgramResult info = kesh::test::run_program("/usr/bin/vulkaninfo", {"--summary"}, tool);
    ASSERT_TRUE(info.exited && info.exit_status == 0) << info.err;
    // The \s+ between the two ids also matches a line break, so one match takes the vendor and
    // device lines of a single device together.
    const std::regex ids(R"(vendorID\s*=\s*(\S+)\s+deviceID\s*=\s*(\S+))");
    std::vector<std::string> devices;
    for (std::sregex_iterator it(info.out.begin(), info.out.end(), ids), end; it != end; ++it) {
        devices.push_back((*it)[1].str() + ":" + (*it)[2].str());
    }
    // The cases below depend on this: with one device, or with two of different ids, "of 2
    // identical devices" could not come out.
    ASSERT_EQ(2u, devices.size()) << info.out;
    ASSERT_EQ(devices[0], devices[1]) << info.out;
    struct Case {
        // A reference, so one and two must outlive the table, as they do here.
        const std::string &drivers;
        const char *peer;  // null: unset
        const char *line;  // null: none
    };
    // The device is the peer number modulo the number of identical devices: 3 over two gives 1, 2
    // over two gives 0, and 5 over one gives 0. A peer that is unset or not a number logs no line,
    // and the start still succeeds.
    const Case cases[] = {
        {two, "1", "KESH_TEST_GPU_PEER: Vulkan device 1 of 2 identical devices"},
        {two, "3", "KESH_TEST_GPU_PEER: Vulkan device 1 of 2 identical devices"},
        {two, "2", "KESH_TEST_GPU_PEER: Vulkan device 0 of 2 identical devices"},
        {one, "5", "KESH_TEST_GPU_PEER: Vulkan device 0 of 1 identical devices"},
        {two, nullptr, nullptr},
        {two, "one", nullptr},
    };
    for (const Case &c : cases) {
        const std::string name = std::string(c.peer != nullptr ? c.peer : "unset") + " over " + c.drivers;
        const ScopedEnv drivers("VK_ICD_FILENAMES", c.drivers.c_str());
        const ScopedEnv peer("KESH_TEST_GPU_PEER", c.peer);
        SdlLogCapture log;
        ASSERT_EQ(0, kesh_native_gpu_init()) << name << logged(log);
        // The device is chosen during a start, so graphics must be down before the next case
        // changes the drivers and the peer number.
        kesh_native_gpu_shutdown();
        const auto lines = log.lines_with("KESH_TEST_GPU_PEER");
        ASSERT_EQ(c.line != nullptr ? 1u : 0u, lines.size()) << name;
        if (c.line != nullptr) {
            EXPECT_EQ(c.line, lines[0].text) << name;
        }
    }
}
