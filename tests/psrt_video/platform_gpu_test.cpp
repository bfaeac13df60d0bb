// The platform on a real GPU device: Mesa's software Vulkan under the test X server.
#include "tests/psrt_video/video_fixture.h"
#include "tests/support/log_capture.h"
#include "renderer/platform_hooks.h"
#include "video/presentation.h"

#include <SDL3/SDL_events.h>

#include <cstdlib>

using namespace psrt::video;
using psrt_video_test::FakeTime;

namespace {

// Takes the platform through its real life cycle: InitPlatform, the first display set-up, presents
// through Psrt_VideoVSync, a quit, ResetPlatform and a restart. The callbacks are lambdas without
// captures, so they count into the globals here, which the fixture clears before each test. The
// fixture also clears the initialized flag, because InitPlatform does its work only when that is
// unset. Pipelines are checked on both sides of the first present, since that is what starts the
// making of the rest.
int frames_presented = 0;
int presented_blanks = 0;
int quit_hook_calls = 0;

class PlatformGpuTest : public psrt_video_test::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // The platform starts for real here.
        psrt_platform.is_platform_initialized = false;
        frames_presented = 0;
        presented_blanks = 0;
        quit_hook_calls = 0;
    }
    // The platform goes down before the base fixture does. The environment variable and the
    // simulated size outlive a platform reset, so they are cleared here to keep them from the next
    // test.
    void TearDown() override {
        Psrt_OverlayFrameCB(nullptr);
        ResetPlatform();
        unsetenv("PSRT_VIDEO_DISPLAY");
        Psrt_VideoSimulateDisplay(PsrtSize{0, 0});
        VideoTest::TearDown();
    }
};

}  // namespace

// A blend drawn with before the first present gets its pipeline there and then; the first present starts
// the thread that makes the others, and the one made stays.
TEST_F(PlatformGpuTest, ABlendDrawnBeforeTheFirstPresentIsMadeThereAndKeptWhenTheOthersAreMade) {
    using psrt::renderer::PsxPipeline;
    ASSERT_TRUE(InitPlatform());
    ApplyDisplayPendingChanges();
    SDL_GPUGraphicsPipeline *sub = PsxPipeline(psrt_platform.device, psrt_platform.gpu, BLEND_SUB);
    ASSERT_NE(nullptr, sub);
    // Asking for one blend makes that one alone. The array is read directly because PsxPipeline
    // would make the missing entries.
    EXPECT_EQ(nullptr, psrt_platform.gpu.pipe_tri[BLEND_ADD]);
    EXPECT_EQ(nullptr, psrt_platform.gpu.pipe_tri[BLEND_SUB_OPAQUE]);
    Psrt_OverlayFrameCB([] { ++frames_presented; });
    ASSERT_GE(Psrt_VideoVSync(0), 0);
    ASSERT_EQ(1, frames_presented);
    EXPECT_NE(nullptr, PsxPipeline(psrt_platform.device, psrt_platform.gpu, BLEND_ADD));
    EXPECT_NE(nullptr, PsxPipeline(psrt_platform.device, psrt_platform.gpu, BLEND_SUB_OPAQUE));
    // The remaining pipelines are finished before the array is read directly, so a replacement of
    // the one made early would show up in the comparison.
    psrt::renderer::FinishPsxPipelines();
    EXPECT_EQ(sub, psrt_platform.gpu.pipe_tri[BLEND_SUB]);
}

TEST_F(PlatformGpuTest, PresentsFramesAndQuitsThroughTheQuitHook) {
    kesh::test::SdlLogCapture log;
    ASSERT_TRUE(InitPlatform());
    // A second start reports success without starting again: the driver line is logged only once.
    EXPECT_TRUE(InitPlatform());
    EXPECT_EQ(1u, log.lines_with("][InitPlatform] SDL_GPU with driver vulkan").size());
    ASSERT_NE(nullptr, psrt_platform.sdl3_window);
    ASSERT_TRUE(psrt_platform.swapchain_ok);
    ASSERT_NE(nullptr, psrt_platform.gpu.pipe_clear);
    for (SDL_GPUGraphicsPipeline *pipeline : psrt_platform.gpu.pipe_tri) {
        EXPECT_EQ(nullptr, pipeline) << "the triangle pipelines are made once the first frame is presented";
    }

    EXPECT_FALSE(psrt_platform.is_window_visible) << "the window waits for the first display set-up";
    ApplyDisplayPendingChanges();
    EXPECT_TRUE(psrt_platform.is_window_visible);

    Psrt_OverlayFrameCB([] { ++frames_presented; });
    // The flag is 0 or 1, so the sum counts only the blanks that showed a new frame. Blanks that
    // fall due without a present add nothing, and 120 frames give exactly 120.
    Psrt_VideoSetVBlankHook([] { presented_blanks += Psrt_VideoVBlankWasPresented(); });
    for (int frame = 0; frame < 120; ++frame) {
        ASSERT_GE(Psrt_VideoVSync(0), 0) << frame;
    }
    EXPECT_EQ(120, frames_presented);
    EXPECT_EQ(120, presented_blanks);
    // An argument of -1 asks for the blank count without waiting. It is a lower bound because
    // blanks may also pass without a present.
    EXPECT_GE(static_cast<uint32_t>(Psrt_VideoVSync(-1)), 120u);
    PsrtVideoStats stats{};
    ASSERT_EQ(0, Psrt_VideoStats(&stats));
    EXPECT_EQ(120u, stats.total_frames);
    // Made meanwhile on a thread of their own: asking waits for each, and asking again gives the same one.
    for (int blend = 0; blend < BLEND_PIPELINE_COUNT; ++blend) {
        SDL_GPUGraphicsPipeline *pipeline = psrt::renderer::PsxPipeline(psrt_platform.device, psrt_platform.gpu, blend);
        ASSERT_NE(nullptr, pipeline) << blend;
        EXPECT_EQ(pipeline, psrt::renderer::PsxPipeline(psrt_platform.device, psrt_platform.gpu, blend)) << blend;
    }

    // Installed before the quit is queued, since a quit without a hook would end the test process.
    kesh_native_psrt_set_quit_hook([] { ++quit_hook_calls; });
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&quit));
    Psrt_VideoVSync(0);
    EXPECT_EQ(1, quit_hook_calls);
    EXPECT_EQ(1, Psrt_QuitRequested());

    ResetPlatform();
    EXPECT_EQ(nullptr, psrt_platform.device);
    EXPECT_EQ(nullptr, psrt_platform.sdl3_window);
    // With the device gone the statistics are refused, while the blank count below can still be
    // read.
    EXPECT_EQ(-1, Psrt_VideoStats(&stats));
    // A restart clears the quit and continues the same blank count.
    const uint32_t blanks = static_cast<uint32_t>(Psrt_VideoVSync(-1));
    ASSERT_TRUE(InitPlatform());
    EXPECT_EQ(0, Psrt_QuitRequested());
    EXPECT_GE(static_cast<uint32_t>(Psrt_VideoVSync(-1)), blanks);
}

TEST_F(PlatformGpuTest, TheDisplaySizeComesFromTheEnvironmentWhenItNamesTwoSides) {
    struct Case {
        const char *value;
        bool simulated;
    };
    for (const Case &c : {Case{"1920x1080", true}, Case{"1920x0", false}, Case{"abc", false}, Case{"-5x7", false}}) {
        setenv("PSRT_VIDEO_DISPLAY", c.value, 1);
        // Clears the size left by the previous case. Otherwise the 1920x1080 of the first case
        // would still answer for the malformed values after it.
        Psrt_VideoSimulateDisplay(PsrtSize{0, 0});
        ASSERT_TRUE(InitPlatform()) << c.value;
        const PsrtSize size = Psrt_VideoGetDisplaySize();
        if (c.simulated) {
            EXPECT_EQ(1920, size.w);
            EXPECT_EQ(1080, size.h);
        } else {
            EXPECT_EQ(psrt_platform.wnd_size_in_pixels.w, size.w) << c.value;
            EXPECT_EQ(psrt_platform.wnd_size_in_pixels.h, size.h) << c.value;
            // Without this, a window size of zero would pass the two comparisons above.
            EXPECT_GT(size.w, 0) << c.value;
        }
        // The next case needs a real start: on a running platform InitPlatform returns early and
        // the new value would not be read.
        ResetPlatform();
    }
}

TEST_F(PlatformGpuTest, WithoutAVulkanDeviceStartUpFailsOnceAndForAll) {
    // The child process keeps the changed environment away from the other tests. Status 7 needs
    // both starts to fail, and 1 means that at least one succeeded. The two variables are the
    // Vulkan loader's older and newer names for its driver list, and both point to a file that
    // does not exist.
    EXPECT_EXIT(
        {
            setenv("VK_ICD_FILENAMES", "/nonexistent/icd.json", 1);
            setenv("VK_DRIVER_FILES", "/nonexistent/icd.json", 1);
            const bool first = InitPlatform();
            const bool second = InitPlatform();
            std::exit(!first && !second ? 7 : 1);
        },
        testing::ExitedWithCode(7), "\\[E\\]\\[[^]]*platform\\.cpp:[0-9]+\\]\\[InitPlatform\\] SDL_CreateGPUDevice: ");
}
