// Wide frames of the field on the platform's real display: a 320 x 240 game screen with room for the two
// 53-pixel margins. The wide camera's range, the fixed sky's edge sprites, the extra copies of wrapping
// layers in their loans, and slow layers pinned to the wide edges, as the scene drawing places them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "psrt/gpu_queue.h"
#include "psrt/video_layout.h"
#include "src/field/widescreen_layers.h"
#include "src/gpu/widescreen.h"
#include "tests/support/scene_rooms.h"

namespace kesh::test {
namespace {

constexpr uint32_t kEnabled = 0x1;
constexpr uint32_t kFixed = 0x2;
constexpr uint32_t kWrapX = 0x4;
constexpr uint32_t kPage = 0xE100041A;

class WidescreenFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The platform starts with its window; then the game's display: 320 x 240 at (0, 0), shown.
        Psrt_VideoGetDrawArea();
        Psrt_GpuDisplayCommand(0x08000001);
        Psrt_GpuDisplayCommand(0x05000000);
        Psrt_GpuDisplayCommand(0x03000000);
    }
    void SetUp() override {
        kesh_native_widescreen_set_enabled(1);
        kesh_native_field_widescreen_reset_for_test();
        g_field_entry_scene = 10;
    }
    void TearDown() override {
        kesh_native_field_widescreen_end();
        kesh_native_widescreen_set_enabled(0);
    }
};

// A room whose first object is a fixed 20 x 14 sky with its top at `sky_top`.
void add_sky(SceneRoom &room, int32_t sky_top = 0) {
    room.layer(kEnabled | kFixed, 0, 0);
    room.part(0, 20, 14, 0, sky_top, 500, kPage);
}

// The x of every sprite of the frame drawn at y, in drawing order.
std::vector<int> xs_at(const SceneFrame &frame, int y) {
    std::vector<int> out;
    for (const TablePrim &p : table_prims(frame.table.data(), kFieldOrderingTableEntries)) {
        if (p.code == 0x7C && p.y == y) out.push_back(p.x);
    }
    return out;
}

std::vector<int> steps(int first, int last) {
    std::vector<int> out;
    for (int x = first; x <= last; x += 16) out.push_back(x);
    return out;
}

TEST_F(WidescreenFrames, AWideRoomGetsTheMarginsAndTheCameraKeepsTheWideViewInside) {
    struct Case {
        uint16_t width;
        int32_t camera;  // pixels, negative to the right
        int margin;
        int32_t allowed;
    } cases[] = {
        {500, 0, 53, -53},     {500, -100, 53, -100}, {500, -300, 53, -127},
        {426, 0, 53, -53},     {426, -60, 53, -53},
        // One pixel short of the wide view: no wide frame, the camera as it is.
        {425, 0, 0, 0},        {425, -60, 0, -60},
    };
    for (const Case &c : cases) {
        SceneRoom room(c.width);
        add_sky(room);
        room.install();
        kesh_native_field_widescreen_begin_frame();
        EXPECT_EQ(kesh_native_widescreen_margin(), c.margin) << c.width;
        EXPECT_EQ(kesh_native_field_widescreen_camera_x(c.camera * 256), c.allowed * 256) << c.width << " " << c.camera;
    }
}

TEST_F(WidescreenFrames, TheFixedSkysEdgeSpritesFillTheMarginsAndTheRowsBelowIt) {
    struct Case {
        int32_t sky_top;
        std::vector<int> left_rows;  // the y of the rows the left margin gets
    } cases[] = {
        // The sky reaches the screen's bottom row: each row gets four sprites a side.
        {0, {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208}},
        // Raised by 40: its rows above -15 are not drawn, and the last one is repeated down to 216.
        {-40, {-8, 8, 24, 40, 56, 72, 88, 104, 120, 136, 152, 168, 184, 200, 216}},
    };
    for (const Case &c : cases) {
        SceneRoom room(426);
        add_sky(room, c.sky_top);
        room.install();
        kesh_native_field_widescreen_begin_frame();
        ASSERT_EQ(kesh_native_widescreen_margin(), 53);
        SceneFrame frame;
        frame.draw();
        std::vector<int> rows;
        for (const TablePrim &p : table_prims(frame.table.data(), kFieldOrderingTableEntries)) {
            if (p.code == 0x7C && p.x == -64) rows.push_back(p.y);
        }
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.left_rows) << c.sky_top;
        std::vector<int> row = xs_at(frame, c.left_rows.front());
        std::sort(row.begin(), row.end());
        EXPECT_EQ(row, steps(-64, 368)) << c.sky_top;
        // The repeated rows below the sky have only their margin sprites.
        if (c.sky_top != 0) {
            std::vector<int> below = xs_at(frame, 216);
            std::sort(below.begin(), below.end());
            EXPECT_EQ(below, (std::vector<int>{-64, -48, -32, -16, 320, 336, 352, 368}));
        }
    }
}

TEST_F(WidescreenFrames, AWrappingLayerFillsTheLeftMarginWithALentCopy) {
    struct Case {
        uint16_t width;
        int32_t part_x;
        std::vector<int> row;
    } cases[] = {
        // At 230 after the camera's 53: its copy at -26 leaves the margin to a third copy at -282, of which
        // the last two columns show.
        {500, 283, steps(-58, 358)},
        // At 150: the copy at -106 covers the margin itself.
        {500, 203, steps(-58, 358)},
        // A narrow room: no margin, no third copy.
        {320, 230, steps(-10, 310)},
    };
    for (const Case &c : cases) {
        SceneRoom room(c.width);
        room.layer(kEnabled | kWrapX);
        room.part(0, 16, 1, c.part_x, 100 - 224 + 16, 0, kPage);
        room.install();
        kesh_native_field_widescreen_begin_frame();
        SceneFrame frame;
        frame.draw();
        std::vector<int> row = xs_at(frame, 100);
        std::sort(row.begin(), row.end());
        EXPECT_EQ(row, c.row) << c.part_x;
    }
}

TEST_F(WidescreenFrames, ALoanTooLargeIsRefusedOnceARunAndTheOtherCopiesStay) {
    SceneRoom room(500);
    room.layer(kEnabled | kWrapX);
    room.part(0, 64, 65, 283, 0, 0, kPage);  // 4,160 cells: more than the half's 512 KiB
    room.install();
    ::testing::internal::CaptureStderr();
    for (int frame_number = 0; frame_number < 2; ++frame_number) {
        kesh_native_field_widescreen_begin_frame();
        SceneFrame frame;
        frame.draw();
        const std::vector<int> row = xs_at(frame, 0);
        EXPECT_EQ(std::count(row.begin(), row.end(), -26), 1);
        EXPECT_EQ(std::count(row.begin(), row.end(), -58), 0);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string refusal = "no room for another copy of a wrapping layer (4160 cells)";
    EXPECT_NE(err.find(refusal), std::string::npos) << err;
    EXPECT_EQ(err.find(refusal, err.find(refusal) + 1), std::string::npos) << err;
}

TEST_F(WidescreenFrames, ASlowLayerIsPinnedToTheWideEdges) {
    struct Case {
        uint16_t width;
        uint8_t scale;
        uint8_t cols;
        int32_t camera;
        int leftmost;
    } cases[] = {
        // Half speed, 480 pixels wide: at -26 it would leave the left margin open, so it starts at -53.
        {500, 8, 30, -53, -53},
        // At -63 it covers both margins already.
        {500, 8, 30, -127, -63},
        // Moving with the camera: never pinned.
        {500, 16, 30, -53, -53},
        {500, 16, 30, -100, -68},
        // A narrow room keeps the layer where it scrolls.
        {320, 8, 30, -20, -10},
    };
    for (const Case &c : cases) {
        SceneRoom room(c.width);
        room.layer(kEnabled, c.scale, 16);
        room.part(0, c.cols, 1, 0, 100 - 224 + 16, 0, kPage);
        room.install(c.camera * 256);
        kesh_native_field_widescreen_begin_frame();
        SceneFrame frame;
        frame.draw();
        const std::vector<int> row = xs_at(frame, 100);
        ASSERT_FALSE(row.empty());
        EXPECT_EQ(*std::min_element(row.begin(), row.end()), c.leftmost) << c.camera << " scale " << int{c.scale};
    }
}

}  // namespace
}  // namespace kesh::test
