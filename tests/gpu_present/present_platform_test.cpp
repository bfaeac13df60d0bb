// The presentation's entries in the platform's host table: F5 and F7 reach the filters through the window's
// events, the next present applies a requested internal resolution, and the platform's end releases the
// presentation's objects. On Mesa's software Vulkan under the test X server.
#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>

#include <string>
#include <vector>

#include "psrt/platform.h"
#include "psrt/presentation.h"
#include "psrt/video_memory.h"
#include "src/gpu/presentation_filters.h"
#include "tests/support/log_capture.h"
#include "tests/support/sdl_events.h"
#include "video/presentation.h"

namespace {

PsrtHostHooks presentation_hooks() {
    PsrtHostHooks hooks;
    kesh_present_install(hooks);
    return hooks;
}
const PsrtHostHooks kHooks = presentation_hooks();

void press(SDL_Scancode key) {
    SDL_Event event = kesh::test::KeyDownEvent(key);
    ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();
}

TEST(PresentPlatform, TheKeysChooseTheFilterAndTheResolutionThatTheNextPresentApplies) {
    Psrt_SetHostHooks(&kHooks);
    ASSERT_TRUE(InitPlatform());
    kesh::test::SdlLogCapture log;
    KeshPresentation &state = Psrt_VideoPresentation();
    ASSERT_EQ(KESH_PRESENT_SHARP, state.mode);
    psrt::video::PlatformBackend_Present();
    ASSERT_EQ(1u, Psrt_VideoGetInternalResolution());

    press(SDL_SCANCODE_F5);
    press(SDL_SCANCODE_F5);
    press(SDL_SCANCODE_F7);
    PollEventsOnce();
    EXPECT_EQ(1u, log.lines_with("Scaling: Integer").size());
    EXPECT_EQ(1u, log.lines_with("Scaling: Smooth").size());
    EXPECT_EQ(1u, log.lines_with("Internal resolution requested: 2x").size());
    EXPECT_EQ(KESH_PRESENT_SMOOTH, state.mode);
    EXPECT_TRUE(kesh_present_resolution_pending(&state));
    psrt::video::PlatformBackend_Present();
    EXPECT_EQ(2u, Psrt_VideoGetInternalResolution());
    EXPECT_FALSE(kesh_present_resolution_pending(&state));

    QuitPlatform();
    EXPECT_TRUE(kesh_present_resolution_pending(&state)) << "released: the next start applies again";
    EXPECT_EQ(KESH_PRESENT_SMOOTH, state.mode) << "the choice outlives the platform";
    Psrt_SetHostHooks(nullptr);
}

}  // namespace
