// The graphics boundary: each call reports its event before the library's call, with the library's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/sdk_misc.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_renderer.h"

namespace {

using Trace = std::vector<std::string>;

// The observer is a plain function with no access to the fixture, so it finds the current test's
// recorder here. Null outside a test.
kesh::test::RecordingRenderer *s_trace = nullptr;

// Draws what was queued before it first, so a library call made ahead of its event would show ahead of it.
void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    DrawSync(0);
    char line[64];
    // The call number is decimal and the two words are eight hex digits each; the expected strings
    // below match this layout exactly.
    std::snprintf(line, sizeof line, "event %s %u %08x %08x", kesh_native_boundary_name(boundary), what, a, b);
    s_trace->record(line);
}

RECT rect(int x, int y, int w, int h) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
}

// Events and renderer calls go into one recorder, so a line's position in the trace tells which
// happened first.
class GraphicsBoundary : public ::testing::Test {
protected:
    void SetUp() override {
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
        ResetGraph(0);
        DrawSync(0);
        // Set before the observer is installed, because observe uses the pointer without a null
        // check; TearDown undoes the two in the opposite order.
        s_trace = &trace_;
        kesh_native_boundary_set_observer(observe);
        trace_.clear();
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        s_trace = nullptr;
    }

    // What the renderer and the observer saw of `call`, the batch's own bookkeeping left out.
    Trace run(const std::function<void()> &call) {
        trace_.clear();
        call();
        // Queued drawing reaches the renderer only when flushed, so without this wait the
        // library's lines could be missing from the trace.
        DrawSync(0);
        Trace seen;
        for (const std::string &line : trace_.take()) {
            if (line != "ResetBuffer" && line != "FlushBuffer") {
                seen.push_back(line);
            }
        }
        return seen;
    }

    kesh::test::RecordingRenderer trace_;
};

}  // namespace

TEST_F(GraphicsBoundary, EveryCallIsReportedBeforeTheLibraryActs) {
    // Static, so that the captureless lambdas in the table can name them.
    static uint16_t pixels[16 * 16];
    static DISPENV display;
    static DRAWENV drawing;
    static TILE_1 dot;
    SetDefDispEnv(&display, 0, 256, 320, 240);
    SetDefDrawEnv(&drawing, 16, 8, 320, 240);
    SetTile1(&dot);
    TermPrim(&dot);
    struct Case {
        const char *name;
        std::function<void()> call;
        const char *event;
        const char *effect;  // how a line of the library's work begins
    };
    // An event packs x or width in the low half of a word and y or height in the high half:
    // rect(1, 2, 3, 4) gives 00020001 00040003, and an x of -1 gives ffff. A copy's destination, 9
    // and 10, shows only in the library's line, and both kinds of copy report call 3.
    const Case cases[] = {
        {"upload", [] { RECT r = rect(1, 2, 3, 4); kesh_graphics_upload(&r, pixels); }, "event graphics 1 00020001 00040003",
         "LoadImage 1 2 3 4"},
        {"download", [] { RECT r = rect(5, 6, 7, 8); kesh_graphics_download(&r, pixels); },
         "event graphics 2 00060005 00080007", "StoreImage 5 6 7 8"},
        {"copy", [] { RECT r = rect(1, 2, 3, 4); kesh_graphics_copy(&r, 9, 10); }, "event graphics 3 00020001 00040003",
         "MoveImage 1 2 3 4 9 10"},
        {"copy now", [] { RECT r = rect(1, 2, 3, 4); kesh_graphics_copy_now(&r, 9, 10); },
         "event graphics 3 00020001 00040003", "MoveImage 1 2 3 4 9 10"},
        // Only each colour's low byte reaches the fill: 0x1FF is 0xFF.
        {"fill", [] { RECT r = rect(-1, 2, 16, 16); kesh_graphics_fill(&r, 0x1FF, 0x100, 42); },
         "event graphics 4 0002ffff 00100010", "ClearImage -1 2 16 16 255 0 42"},
        {"display", [] { kesh_graphics_set_display(&display); }, "event graphics 5 01000000 00f00140", "DisplayArea 0 256"},
        {"drawing", [] { kesh_graphics_set_drawing(&drawing); }, "event graphics 6 00080010 00f00140", "SetAreaStart 16 8"},
        {"show", [] { kesh_graphics_show(1); }, "event graphics 7 00000001 00000000", "DisplayEnable 1"},
        {"packet", [] { kesh_graphics_draw_packet(&dot); }, "event graphics 9 00000000 00000000", "PushPrim"},
    };
    for (const Case &c : cases) {
        const Trace seen = run(c.call);
        ASSERT_FALSE(seen.empty()) << c.name;
        EXPECT_EQ(c.event, seen[0]) << c.name;
        // Matches only at the start of a line, so an effect may leave off trailing values. Other
        // renderer lines may stand between the event and this one.
        const auto effect = std::find_if(seen.begin(), seen.end(),
                                         [&](const std::string &line) { return line.rfind(c.effect, 0) == 0; });
        EXPECT_NE(seen.end(), effect) << c.name << ": the library's work is missing";
    }
    // A reset reaches the renderer with nothing; it shows in the library's own state.
    SetGraphReverse(1);
    EXPECT_EQ(Trace{"event graphics 8 00000005 00000000"}, run([] { kesh_graphics_reset(5); }));
    // SetGraphReverse returns the previous setting, so 0 here means the reset cleared the 1 set
    // above.
    EXPECT_EQ(0, SetGraphReverse(0)) << "the library was reset";
}

TEST_F(GraphicsBoundary, WaitsDefaultsAndListClearingAreNotReported) {
    DISPENV display;
    DRAWENV drawing;
    OT_TYPE list[4];
    const Trace seen = run([&] {
        EXPECT_EQ(&display, kesh_graphics_default_display(&display, 0, 0, 320, 240));
        EXPECT_EQ(&drawing, kesh_graphics_default_drawing(&drawing, 0, 0, 320, 240));
        EXPECT_EQ(list, kesh_graphics_clear_list(list, 4));
        kesh_graphics_wait(0);
    });
    EXPECT_EQ(Trace{}, seen);
    EXPECT_EQ(240, display.disp.h);
    // In a reverse-cleared list each entry links to the one before it, so the last, list[3],
    // points at list[2].
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&list[2]), list[3].tag) << "cleared in reverse";
}

TEST_F(GraphicsBoundary, AMissingRectangleIsReportedAsZeroAndStillReachesTheLibrary) {
    kesh::test::SdlLogCapture log;
    // Starts at 0 so that the -1 expected below can only come from the call.
    int result = 0;
    const Trace seen = run([&] { result = kesh_graphics_upload(nullptr, nullptr); });
    EXPECT_EQ(Trace{"event graphics 1 00000000 00000000"}, seen);
    EXPECT_EQ(-1, result) << "the library's answer";
    // The library's own complaint, logged once, shows that the null rectangle was passed on and
    // not stopped at the boundary.
    EXPECT_EQ(1u, log.lines_with("LoadImage: no rectangle given").size());
}
