// The scene's drawing over scene graphs built in memory: where layers, their wrap copies and their parts'
// tiles land in the ordering table, which depth entry they take, and that the drawing keeps to its room.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/src/overlays/field/actors/scene_animation.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/scene/scene_drawing.h"
#include "psrt/gpu.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/scene_rooms.h"

namespace kesh::test {
namespace {

constexpr uint32_t kEnabled = 0x1;
constexpr uint32_t kFixed = 0x2;
constexpr uint32_t kWrapX = 0x4;
constexpr uint32_t kWrapY = 0x8;
constexpr uint32_t kPageA = 0xE100041A;
constexpr uint32_t kPageB = 0xE100041B;

struct Frame : SceneFrame {
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const TablePrim &p : table_prims(table.data(), kFieldOrderingTableEntries)) out.push_back(p.text());
        return out;
    }
};

// A one-part layer; the part's screen y before scrolling is `y` (the part's top-left tile).
FieldPart &one_part_layer(SceneRoom &room, uint32_t flags, uint8_t kind, uint8_t cols, uint8_t rows, int32_t x,
                          int32_t y, int32_t depth = 0) {
    room.layer(flags);
    return room.part(kind, cols, rows, x, y - 224 + 16 * rows, depth, kind == 0 ? kPageA : 0x1A);
}

// The sprite runs of the table in drawing order: "x,y xN", the first sprite's position and the run's sprites.
std::vector<std::string> sprite_runs(const Frame &frame) {
    std::vector<std::string> out;
    int count = 0;
    std::string head;
    const auto close = [&] {
        if (count != 0) out.push_back(head + " x" + std::to_string(count));
        count = 0;
    };
    for (const TablePrim &p : table_prims(frame.table.data(), kFieldOrderingTableEntries)) {
        if (p.code == 0xE1) {
            close();
            continue;
        }
        if (count++ == 0) head = std::to_string(p.x) + "," + std::to_string(p.y);
    }
    close();
    return out;
}

TEST(SceneDrawing, WrappingLayersAddTheirCopiesOnTheNarrowScreen) {
    struct Case {
        uint32_t flags;
        int32_t x, y;
        std::vector<std::string> expected;
    } cases[] = {
        // A 256-pixel part of period 256 at x 10: also at -246 (its last column shows) and 266; the copy
        // linked last is drawn first.
        {kEnabled | kWrapX, 10, 100, {"266,100 x4", "-6,100 x1", "10,100 x16"}},
        // x is brought into the period first.
        {kEnabled | kWrapX, 300, 100, {"300,100 x2", "-4,100 x3", "44,100 x16"}},
        // A vertically wrapping layer at y 0 gets no copy above; at 250 only the copy above is on screen.
        {kEnabled | kWrapY, 40, 0, {"40,0 x16"}},
        {kEnabled | kWrapY, 40, 250, {"40,-6 x16"}},
        {kEnabled, 40, 100, {"40,100 x16"}},
        // A disabled object draws nothing, whatever its parts.
        {kWrapX, 40, 100, {}},
    };
    for (const Case &c : cases) {
        SceneRoom room;
        one_part_layer(room, c.flags, 0, 16, 1, c.x, c.y);
        room.install();
        Frame frame;
        frame.draw();
        EXPECT_EQ(sprite_runs(frame), c.expected) << "flags " << c.flags << " x " << c.x << " y " << c.y;
    }
}

TEST(SceneDrawing, LayersScrollByTheirScaleBytes) {
    struct Case {
        uint32_t flags;
        uint8_t scale;
        int32_t expected_x;
    } cases[] = {
        {kEnabled, 16, 100 - 64}, {kEnabled, 8, 100 - 32}, {kEnabled, 0x88, 100 + 32}, {kEnabled | kFixed, 8, 100},
    };
    for (const Case &c : cases) {
        SceneRoom room;
        room.layer(c.flags, c.scale, 16);
        room.part(0, 1, 1, 100, 100 - 224 + 16, 0, kPageA);
        room.install(-64 * 256);
        Frame frame;
        frame.draw();
        const auto prims = table_prims(frame.table.data(), kFieldOrderingTableEntries);
        ASSERT_EQ(prims.size(), 2u);
        EXPECT_EQ(prims[1].x, c.expected_x) << "scale " << int{c.scale};
    }
}

TEST(SceneDrawing, DriftMovesOnlyWhenFramesUpdate) {
    for (int32_t update_mode : {0, 1}) {
        SceneRoom room;
        FieldObj &obj = room.layer(kEnabled);
        room.part(0, 1, 1, 40, 100 - 224 + 16, 0, kPageA);
        obj.flags.drift_speed = 32;  // angle 0: along x, 32 × 4096 / 256 = 512 a frame
        room.install();
        Frame frame;
        frame.draw(update_mode);
        EXPECT_EQ(room.scene.objects[0].drift_x, update_mode == 0 ? 512 : 0);
        EXPECT_EQ(table_prims(frame.table.data(), kFieldOrderingTableEntries)[1].x, update_mode == 0 ? 42 : 40);
    }
}

TEST(SceneDrawing, QuadGridsRotateAboutTheirPivotAndCull) {
    struct Case {
        int32_t rotation;
        int32_t y;
        std::vector<std::string> expected;
    } cases[] = {
        {0, 100, {"16 2C 100,100", "16 2C 116,100"}},
        // A quarter turn about the centre (116, 108): (x, y) goes to (116 - (y - 108), 108 + (x - 116)).
        {1024, 100, {"16 2C 124,92", "16 2C 124,108"}},
        // All corners at or below the screen's bottom: nothing.
        {0, 224, {}},
        {0, -17, {}},
    };
    for (const Case &c : cases) {
        SceneRoom room;
        FieldPart &part = one_part_layer(room, kEnabled, 2, 2, 1, 100, c.y);
        part.rotation_angle = c.rotation;
        room.install();
        Frame frame;
        frame.draw();
        EXPECT_EQ(frame.texts(), c.expected) << "rotation " << c.rotation << " y " << c.y;
    }
}

TEST(SceneDrawing, QuadCornersOfTheTileAreItsTextureCell) {
    SceneRoom room;
    one_part_layer(room, kEnabled, 2, 1, 1, 100, 100);
    room.install();
    Frame frame;
    frame.draw();
    const auto *poly = reinterpret_cast<const POLY_FT4 *>(frame.room.data());
    EXPECT_EQ(poly->clut, 0x4000);
    EXPECT_EQ(poly->tpage, 0x1A);
    EXPECT_EQ((std::vector<int>{poly->x1, poly->y1, poly->x2, poly->y2, poly->x3, poly->y3}),
              (std::vector<int>{116, 100, 100, 116, 116, 116}));
    EXPECT_EQ((std::vector<int>{poly->u0, poly->v0, poly->u1, poly->v1, poly->u2, poly->v2, poly->u3, poly->v3}),
              (std::vector<int>{0, 0, 15, 0, 0, 15, 15, 15}));
}

TEST(SceneDrawing, CornerDepthsChooseClampedEntries) {
    struct Case {
        int16_t tl, tr, bl, br;
        std::vector<int> entries;
    } cases[] = {
        {7, 7, 7, 7, {30, 30}},
        // Interpolated along the row: tile 0 spans 10..20, tile 1 20..30; the larger value wins.
        {10, 30, 10, 30, {76, 56}},
        // Out of 0-2047 the entry is clamped, never past the table.
        {5000, 5000, 5000, 5000, {4110, 4110}},
        {-3, -3, -3, -3, {16, 16}},
    };
    for (const Case &c : cases) {
        SceneRoom room;
        FieldPart &part = one_part_layer(room, kEnabled, 2, 2, 1, 100, 100);
        part.clut_tl = c.tl, part.clut_tr = c.tr, part.clut_bl = c.bl, part.clut_br = c.br;
        room.install();
        Frame frame;
        frame.draw();
        std::vector<int> entries;
        for (const TablePrim &p : table_prims(frame.table.data(), kFieldOrderingTableEntries)) entries.push_back(p.entry);
        EXPECT_EQ(entries, c.entries) << c.tl << " " << c.tr;
    }
}

TEST(SceneDrawing, SpriteGridsSwitchPagesAndSkipRowsAboveTheScreen) {
    SceneRoom room;
    room.layer(kEnabled);
    // Pages A, A, B in row 0; row 1 the same.
    room.part(0, 3, 2, 0, -20 - 224 + 32, 0, 0, [](uint32_t t) { return t % 3 == 2 ? kPageB : kPageA; });
    room.install();
    Frame frame;
    frame.draw();
    // Row 0 lies at -20, above -15: skipped, its records passed over.
    EXPECT_EQ(frame.texts(), (std::vector<std::string>{"16 page 041A", "16 7C 0,-4", "16 7C 16,-4", "16 page 041B",
                                                       "16 7C 32,-4"}));
    const auto prims = table_prims(frame.table.data(), kFieldOrderingTableEntries);
    EXPECT_EQ(prims[1].clut, 0x4003);
}

TEST(SceneDrawing, DrawingStopsAtTheEndOfItsRoom) {
    for (size_t bytes : {size_t{0}, size_t{24}, size_t{40}, size_t{200}}) {
        SceneRoom room;
        one_part_layer(room, kEnabled | kWrapX, 0, 20, 14, 10, 0);
        room.install();
        Frame frame;
        std::fill(frame.room.begin(), frame.room.end(), 0xA5);
        uint8_t *end = frame.draw(0, bytes);
        EXPECT_LE(end, frame.room.data() + bytes);
        EXPECT_TRUE(std::all_of(frame.room.begin() + static_cast<ptrdiff_t>(bytes), frame.room.end(),
                                [](uint8_t b) { return b == 0xA5; }))
            << bytes;
        frame.texts();  // the chains it linked are whole
    }
}

std::vector<std::string> s_uploads;

TEST(SceneDrawing, QueuedUploadsGoOutInListOrderOnce) {
    RecordingRenderer renderer;
    s_uploads.clear();
    kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
        if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD) s_uploads.push_back(std::to_string(a & 0xFFFF));
    });
    std::vector<uint16_t> pixels(16, 0x7FFF);
    FieldImageReq first{nullptr, {64, 0, 4, 4}, pixels.data()};
    FieldImageReq second{nullptr, {128, 0, 4, 4}, pixels.data()};
    field_flush_vram_uploads();
    EXPECT_TRUE(s_uploads.empty());
    field_queue_vram_upload(&first);
    field_queue_vram_upload(&second);
    field_flush_vram_uploads();
    field_flush_vram_uploads();
    kesh_native_boundary_set_observer(nullptr);
    EXPECT_EQ(s_uploads, (std::vector<std::string>{"128", "64"}));
}

}  // namespace
}  // namespace kesh::test
