// The transition backdrop: both copies of the triangles start at the points' rest places, a transition
// moves the points 15 times over 16 frames writing the copy of the frame's parity, a new selection renews
// it from where the mesh stands, and each frame links the copy behind its subtracting texture page.
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"

#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/gpu.h"
#include "tests/support/wmap_effect_resource_fixtures.h"
#include "tests/support/wmap_fakes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Built once and kept apart from the game's own arrays, so expected places can still be worked out
// from the rest points after the game has moved its vertices.
const kesh::test::WmapMeshFixture &mesh() {
    static const kesh::test::WmapMeshFixture m = kesh::test::wmap_transition_mesh();
    return m;
}

// Only copy 0 gets colours here, so the ones later found in copy 1 come from
// wmap_init_transition_mesh, which runs last because it needs the data loaded above. The values t
// and 255 - t tell the triangles apart.
void load_mesh() {
    wmap_test::reset();
    std::memcpy(g_wmap_transition_mesh_vertices, mesh().points.data(), sizeof g_wmap_transition_mesh_vertices);
    std::memcpy(g_wmap_transition_mesh_motion_0, mesh().velocities_0.data(), sizeof g_wmap_transition_mesh_motion_0);
    std::memcpy(g_wmap_transition_mesh_motion_1, mesh().velocities_1.data(), sizeof g_wmap_transition_mesh_motion_1);
    for (size_t t = 0; t < kWmapMeshTriangles; ++t) {
        g_wmap_transition_mesh_triangles_0[t] = {};
        g_wmap_transition_mesh_triangles_0[t].r0 = static_cast<uint8_t>(t);
        g_wmap_transition_mesh_triangles_0[t].b2 = static_cast<uint8_t>(255 - t);
    }
    g_wmap_transition_mesh_hidden = 0;
    g_wmap_mesh_transition_direction = g_wmap_mesh_transition_frames = 0;
    g_wmap_mesh_transition_selection = g_wmap_mesh_previous_selection = 0;
    g_wmap_frame_count = 0;
    wmap_init_transition_mesh();
}

// One map frame: the next frame count, an empty ordering table, the mesh drawn.
void draw_frame() {
    // Counting before the draw makes the first frame after load_mesh number 1, an odd one, which
    // writes copy 0.
    ++g_wmap_frame_count;
    g_wmap_current_frame = &g_wmap_frames[0];
    g_wmap_frames[0].packet_cursor = g_wmap_packet_buffer_0;
    g_wmap_packet_bytes = 0;
    ClearOTagR(g_wmap_frames[0].ordering_table, 179);
    wmap_draw_transition_mesh();
}

// What entry 9 links, drawn first first.
std::vector<const void *> linked_at_mesh_depth() {
    std::vector<const void *> prims;
    OT_TYPE *ot = g_wmap_frames[0].ordering_table;
    // ClearOTagR links each entry to the one below it, so the walk from entry 9 ends at entry 8.
    // The cap of 400 stops it on a chain that never gets there.
    for (void *p = NextPrim(&ot[9]); p != &ot[8] && prims.size() < 400; p = NextPrim(p)) {
        prims.push_back(p);
    }
    return prims;
}

using Corners = std::array<std::array<uint16_t, 2>, 3>;
Corners corners(const WmapTriangle &t) { return {{{t.x0, t.y0}, {t.x1, t.y1}, {t.x2, t.y2}}}; }

// Where point i stands after `moves` frames of the velocities, as the triangles' corners show it.
std::array<uint16_t, 2> moved(size_t i, const std::array<std::array<int32_t, 2>, 528> &v, int moves) {
    // Positions are 16.16 fixed point, and a corner keeps the whole part. Unsigned sums let
    // negative steps wrap: from 10 at velocity 0x8000, 3 moves reach 11.5 and give 11, while -1
    // move reaches 9.5 and gives 9.
    const auto at = [&](int axis) {
        const uint32_t p = static_cast<uint32_t>(mesh().points[i][axis] * 65536) +
                           static_cast<uint32_t>(moves) * static_cast<uint32_t>(v[i][axis]);
        return static_cast<uint16_t>(p >> 16);
    };
    return {at(0), at(1)};
}

// Both copies agree only at rest or once a transition is over: the sixteenth draw writes one copy
// where the fifteenth left the points in the other. A failed ASSERT leaves this helper, not the
// test that called it.
void expect_copies_at(const std::array<std::array<int32_t, 2>, 528> &v, int moves, const char *what) {
    for (size_t t = 0; t < kWmapMeshTriangles; ++t) {
        // Triangles share no points: triangle 2 owns points 6, 7 and 8.
        const Corners want = {moved(3 * t, v, moves), moved(3 * t + 1, v, moves), moved(3 * t + 2, v, moves)};
        ASSERT_EQ(want, corners(g_wmap_transition_mesh_triangles_0[t])) << what << ", triangle " << t << " copy 0";
        ASSERT_EQ(want, corners(g_wmap_transition_mesh_triangles_1[t])) << what << ", triangle " << t << " copy 1";
    }
}

}  // namespace

TEST(WmapTransitionMesh, BothCopiesStartAtTheRestPlacesKeepingTheirColours) {
    load_mesh();
    expect_copies_at(mesh().velocities_0, 0, "at rest");
    for (size_t t = 0; t < kWmapMeshTriangles; ++t) {
        for (const WmapTriangle *copy : {g_wmap_transition_mesh_triangles_0, g_wmap_transition_mesh_triangles_1}) {
            // Six words follow the tag: a colour and a corner for each of three vertices.
            EXPECT_EQ(6u, copy[t].len);
            EXPECT_EQ(0x32, copy[t].code) << "a semi-transparent gouraud triangle";
            EXPECT_EQ(t, copy[t].r0);
            EXPECT_EQ(255 - t, copy[t].b2);
        }
    }
    EXPECT_EQ(g_wmap_transition_mesh_motion_0, g_wmap_transition_mesh_motion);
}

TEST(WmapTransitionMesh, ATransitionMovesFifteenTimesOverSixteenFramesAlternatingTheCopies) {
    struct Case {
        int32_t use_second;
        int32_t from, to;  // selections
        int direction;
    };
    // The cases cover both velocity tables and both directions; the one that returns to selection
    // 0 runs the velocities backwards.
    const Case cases[] = {{0, 0, 5, 1}, {1, 0, 1, 1}, {0, 3, 0, -1}};
    for (const Case &c : cases) {
        load_mesh();
        g_wmap_mesh_transition_selection = c.from;
        wmap_select_mesh_motion(c.use_second);
        wmap_start_mesh_transition(c.to);
        EXPECT_EQ(c.from, g_wmap_mesh_previous_selection);
        const auto &v = c.use_second != 0 ? mesh().velocities_1 : mesh().velocities_0;
        // Frame 17 lies past the end, to show that a mesh at rest is still linked and moves no
        // further.
        for (int frame = 1; frame <= 17; ++frame) {
            draw_frame();
            const WmapTriangle *copy =
                frame % 2 != 0 ? g_wmap_transition_mesh_triangles_0 : g_wmap_transition_mesh_triangles_1;
            const auto linked = linked_at_mesh_depth();
            ASSERT_EQ(kWmapMeshTriangles + 1, linked.size()) << "frame " << frame;
            // Each primitive goes in at the head of its entry, so triangles come out last to
            // first, and the page, added after them, comes out ahead of them all.
            EXPECT_EQ(&copy[kWmapMeshTriangles - 1], linked[1]) << "frame " << frame;
            EXPECT_EQ(&copy[0], linked.back()) << "frame " << frame;
            EXPECT_EQ(0x7B54, static_cast<const POLY_FT3 *>(linked[0])->tpage) << "the page is set first";
            EXPECT_EQ(kWmapConsolePrimBytes[WMAP_PRIM_TEXTURED_TRIANGLE], g_wmap_packet_bytes)
                << "the triangles live in their own arrays";
            EXPECT_EQ(frame < 16 ? c.direction : 0, g_wmap_mesh_transition_direction) << "frame " << frame;
        }
        // The sign goes into the velocities, so 15 moves serve both directions: 0x10000 shifts a
        // point by 15 pixels forwards or -15 backwards.
        std::array<std::array<int32_t, 2>, 528> signed_v = v;
        for (auto &p : signed_v) {
            p = {p[0] * c.direction, p[1] * c.direction};
        }
        expect_copies_at(signed_v, 15, "after 17 frames");
    }
}

TEST(WmapTransitionMesh, TheSelectionInPlaceChangesNothing) {
    load_mesh();
    wmap_start_mesh_transition(4);
    draw_frame();
    draw_frame();
    // A restart would put the count back to 16 and make 4 the previous selection; the two draws so
    // far leave 14.
    wmap_start_mesh_transition(4);
    EXPECT_EQ(14, g_wmap_mesh_transition_frames);
    EXPECT_EQ(0, g_wmap_mesh_previous_selection);
    EXPECT_EQ(1, g_wmap_mesh_transition_direction);
}

TEST(WmapTransitionMesh, ANewSelectionMidwayRenewsFromWhereTheMeshStands) {
    load_mesh();
    wmap_start_mesh_transition(2);
    for (int i = 0; i < 5; ++i) {
        draw_frame();
    }
    wmap_start_mesh_transition(0);
    EXPECT_EQ(-1, g_wmap_mesh_transition_direction);
    EXPECT_EQ(16, g_wmap_mesh_transition_frames);
    EXPECT_EQ(2, g_wmap_mesh_previous_selection);
    // Sixteen draws make fifteen moves, so the points go from 5 to 5 - 15 = -10, past their rest
    // places, with no clamp there.
    for (int i = 0; i < 16; ++i) {
        draw_frame();
    }
    // Five moves in, fifteen back.
    expect_copies_at(mesh().velocities_0, -10, "reversed after five frames");
}

TEST(WmapTransitionMesh, AHiddenMeshIsNeitherMovedNorDrawn) {
    load_mesh();
    g_wmap_transition_mesh_hidden = 1;
    wmap_start_mesh_transition(1);
    // The start is accepted while hidden, but this draw uses up none of its 16 frames.
    draw_frame();
    EXPECT_TRUE(linked_at_mesh_depth().empty());
    EXPECT_EQ(16, g_wmap_mesh_transition_frames);
    expect_copies_at(mesh().velocities_0, 0, "hidden");
}
