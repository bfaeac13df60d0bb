// The presentation's keys and the internal resolution's requests and applies, on a record of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psrt/presentation.h"
#include "src/gpu/presentation_filters.h"
#include "tests/support/log_capture.h"
#include "tests/support/sdl_events.h"

namespace {

// Keeps only the text of each captured line, in order, so a test can compare the whole log at
// once.
std::vector<std::string> texts(const kesh::test::SdlLogCapture &log) {
    std::vector<std::string> out;
    for (const kesh::test::LoggedLine &line : log.lines()) {
        out.push_back(line.text);
    }
    return out;
}

// F5 steps the filter through Sharp, Integer, Smooth and xBR and then wraps; F7 steps the
// resolution choice through 1x, 2x and 4x and wraps too.
TEST(PresentKeys, F5AndF7StepThroughFiltersAndResolutions) {
    kesh::test::SdlLogCapture log;
    KeshPresentation state;
    // A new record has no resolution applied yet; this puts 1x in force without a present.
    state.applied_resolution = 1;
    const SDL_Event f5 = kesh::test::KeyDownEvent(SDL_SCANCODE_F5);
    const SDL_Event f7 = kesh::test::KeyDownEvent(SDL_SCANCODE_F7);
    SDL_Event f5_up = f5;
    f5_up.type = SDL_EVENT_KEY_UP;
    // Seven events give five log lines: the key-down built with true and the key-up must change
    // nothing, or the filter would have moved past Smooth.
    for (const SDL_Event &event : {f5, kesh::test::KeyDownEvent(SDL_SCANCODE_F5, true), f5_up, f5, f7, f7, f7}) {
        kesh_present_event(&state, &event);
    }
    EXPECT_EQ((std::vector<std::string>{"Scaling: Integer", "Scaling: Smooth", "Internal resolution requested: 2x",
                                        "Internal resolution requested: 4x", "Internal resolution requested: 1x"}),
              texts(log));
    EXPECT_EQ(KESH_PRESENT_SMOOTH, state.mode);
    EXPECT_EQ(0, state.resolution);
    kesh_present_event(&state, &f5);
    kesh_present_event(&state, &f5);
    EXPECT_EQ(KESH_PRESENT_SHARP, state.mode) << "after xBR comes Sharp";
    EXPECT_STREQ("xBR", kesh_present_name(KESH_PRESENT_XBR));
    // The count is one past the last filter and gets an empty string, not null.
    EXPECT_STREQ("", kesh_present_name(KESH_PRESENT_COUNT));
}

// A renderer double that holds 2x at most: asked for 4 it keeps 2 and returns -1, and held() then
// tells what it really has.
uint32_t s_held = 1;
int set_at_most_2x(uint32_t multiplier) {
    s_held = multiplier > 2 ? 2 : multiplier;
    return multiplier > 2 ? -1 : 0;
}
uint32_t held() { return s_held; }

// Follows one record through a first apply, a refused 4x, a retry and a release. Choices are
// indices, 0 to 2 for 1x, 2x and 4x, while applied_resolution is the multiplier itself.
TEST(PresentKeys, AResolutionTheRendererCannotHoldIsReportedAndRetried) {
    kesh::test::SdlLogCapture log;
    KeshPresentation state;
    EXPECT_TRUE(kesh_present_resolution_pending(&state)) << "the first present applies";
    kesh_present_apply_resolution(&state, set_at_most_2x, held);
    EXPECT_EQ(1u, state.applied_resolution);
    EXPECT_FALSE(kesh_present_resolution_pending(&state));

    // Choice 2 asks the renderer for 4.
    kesh_present_request_resolution(&state, 2);
    kesh_present_apply_resolution(&state, set_at_most_2x, held);
    EXPECT_STREQ("Could not apply 4x resolution. Using 2x; select a resolution to retry.", state.resolution_error);
    // The choice falls back to index 1, matching the 2x held, so the record does not go on
    // claiming 4x.
    EXPECT_EQ(1, state.resolution);
    EXPECT_EQ(2u, state.applied_resolution);
    ASSERT_EQ(1u, log.lines_with("Could not apply 4x").size());

    // 2x is already in force here, so only the outstanding error makes this request pending; once
    // the apply succeeds and clears it, the same request below does nothing.
    kesh_present_request_resolution(&state, 1);
    EXPECT_TRUE(kesh_present_resolution_pending(&state)) << "after a failure the same choice retries";
    kesh_present_apply_resolution(&state, set_at_most_2x, held);
    EXPECT_STREQ("", state.resolution_error);
    kesh_present_request_resolution(&state, 1);
    EXPECT_FALSE(kesh_present_resolution_pending(&state)) << "the choice in force is not asked again";
    // Both lie outside 0 to 2 and must leave the record as it is.
    kesh_present_request_resolution(&state, 3);
    kesh_present_request_resolution(&state, -1);
    EXPECT_FALSE(kesh_present_resolution_pending(&state));

    // Releasing forgets what was applied though the choice stays, since a resolution set before it
    // can't be counted on afterwards.
    kesh_present_release(&state, nullptr);
    EXPECT_TRUE(kesh_present_resolution_pending(&state)) << "after a release the next present applies again";
}

}  // namespace
