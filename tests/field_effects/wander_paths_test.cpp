// The wander paths: the points drawn around a centre, and the fixed-point loop against SciPy's B-spline
// (wander_path_oracle.py beside this file).
#include "tests/field_effects/effect_fixture.h"

#include "game/src/overlays/field/render/wander_paths.h"
#include "src/core/random.h"
#include "tests/support/run_program.h"

#include "psrt/libgte.h"

#include <cmath>
#include <sstream>
#include <string>

namespace {

class WanderPathTest : public EffectTest {
public:
    static void set_points(int group, const int16_t (&x)[10], const int16_t (&z)[10]) {
        for (int i = 0; i < 10; ++i) {
            g_field_path_groups[group][i] = x[i];
            g_field_path_groups[group][kFieldPathGroupPoints + i] = z[i];
        }
    }
    static Vec3i at(uint8_t t, int group) {
        FieldMotionRecord r{};
        field_update_path_position(&t, &r, group);
        return Vec3i{r.x, r.y, r.z};
    }
};

TEST_F(WanderPathTest, TheLoopFollowsSciPysSplineThroughTheWrappedPoints) {
    kesh_native_srand(0x98);
    for (int set = 0; set < 6; ++set) {
        // The path's own random points, around centres and radii of a room's scale.
        FieldMotionRecord centre{};
        centre.x = (60 + 40 * set) * 256;
        centre.z = (200 - 30 * set) * 256;
        EXPECT_EQ(201, field_init_path(&centre, 40 + 30 * set, set % 2, 7));
        std::ostringstream json;
        json << "{\"x\": [";
        for (int i = 0; i < 10; ++i) {
            json << (i ? "," : "") << g_field_path_groups[7][i];
        }
        json << "], \"z\": [";
        for (int i = 0; i < 10; ++i) {
            json << (i ? "," : "") << g_field_path_groups[7][kFieldPathGroupPoints + i];
        }
        json << "]}";
        const std::string oracle = (kesh::test::source_dir() / "tests/field_effects/wander_path_oracle.py").string();
        const auto result = kesh::test::run_program("/usr/bin/python3", {oracle, json.str()});
        ASSERT_TRUE(result.exited && result.exit_status == 0) << result.err;
        std::istringstream in(result.out);
        int t = 0;
        double ox = 0, oz = 0;
        int lines = 0;
        double drop = 0;
        while (in >> t >> ox >> oz) {
            const Vec3i p = at(static_cast<uint8_t>(t), 7);
            // Each of the four weighted points is shifted down on its own before the sum: the loop lies up
            // to four map units under the exact curve, never above it.
            for (const double d : {ox - (p.x >> 8), oz - (p.z >> 8)}) {
                EXPECT_GE(d, -0.5) << "set " << set << " T " << t;
                EXPECT_LT(d, 4.5) << "set " << set << " T " << t;
                drop += d;
            }
            EXPECT_EQ(0, p.x & 255) << "whole map units";
            ++lines;
        }
        EXPECT_EQ(201, lines);
        EXPECT_LT(drop / (2 * 201), 2.5) << "set " << set << ": the mean drop of four floors";
    }
}

TEST_F(WanderPathTest, TheTimeWrapsOnceAndTheLoopCloses) {
    FieldMotionRecord centre{};
    field_init_path(&centre, 100, 0, 2);
    set_points(2, {0, 100, 200, 300, 200, 100, 0, -100, -200, -100}, {0, 50, 0, -50, 0, 50, 0, -50, 0, 50});
    uint8_t t = 201;
    FieldMotionRecord r{};
    field_update_path_position(&t, &r, 2);
    EXPECT_EQ(0, t) << "201 wraps to 0, written back";
    EXPECT_EQ(at(0, 2).x, r.x);
    t = 255;
    field_update_path_position(&t, &r, 2);
    EXPECT_EQ(54, t) << "once";
    const Vec3i start = at(0, 2), end = at(200, 2);
    EXPECT_NEAR(start.x >> 8, end.x >> 8, 1) << "T 200 closes the loop at its start";
    EXPECT_NEAR(start.z >> 8, end.z >> 8, 1);
    // Smooth: never onto a control point of the bend (300 at point 3), and small steps between frames.
    for (int s = 1; s <= 200; ++s) {
        const Vec3i a = at(static_cast<uint8_t>(s - 1), 2), b = at(static_cast<uint8_t>(s), 2);
        EXPECT_LE(std::abs((b.x - a.x) >> 8), 12) << s;
        EXPECT_LT(b.x >> 8, 300) << s;
    }
}

TEST_F(WanderPathTest, EqualPointsHoldTheCurveOnThem) {
    FieldMotionRecord centre{};
    field_init_path(&centre, 0, 0, 4);
    const int16_t x[10] = {400, 400, 400, 400, 400, 400, 400, 400, 400, 400};
    const int16_t z[10] = {-250, -250, -250, -250, -250, -250, -250, -250, -250, -250};
    set_points(4, x, z);
    for (int t = 0; t <= 200; ++t) {
        const Vec3i p = at(static_cast<uint8_t>(t), 4);
        // What the truncating divisions and the four shifts drop: under four units, always toward minus.
        EXPECT_LE(p.x >> 8, 400) << t;
        EXPECT_GT(p.x >> 8, 400 - 4) << t;
        EXPECT_LE(p.z >> 8, -250) << t;
        EXPECT_GT(p.z >> 8, -250 - 4) << t;
    }
}

TEST_F(WanderPathTest, PointsLieAtTheRadiusOrBetweenItsHalfAndItAndGroupsWrapAtThirtyTwo) {
    FieldMotionRecord centre{};
    centre.x = 500 * 256;
    centre.z = 300 * 256;
    for (const int randomize : {0, 1}) {
        kesh_native_srand(5);
        field_init_path(&centre, 1000, randomize, 3 + 32);  // group 35 is group 3
        for (int i = 0; i < 10; ++i) {
            const double dx = g_field_path_groups[3][i] - 500, dz = g_field_path_groups[3][kFieldPathGroupPoints + i] - 300;
            const double r = std::hypot(dx, dz);
            if (randomize == 0) {
                EXPECT_NEAR(1000, r, 2) << i;
            } else {
                EXPECT_GE(r, 500 - 2) << i;
                EXPECT_LE(r, 1000 + 2) << i;
            }
        }
    }
    // Two random numbers a point with the option, one without: the next number shows how many were drawn.
    kesh_native_srand(5);
    for (int i = 0; i < 20; ++i) {
        kesh_native_rand();
    }
    const int after_twenty = kesh_native_rand();
    kesh_native_srand(5);
    field_init_path(&centre, 1000, 1, 0);
    EXPECT_EQ(after_twenty, kesh_native_rand());
    EXPECT_EQ(201, g_field_path_length);
    EXPECT_EQ(13, g_field_path_basis_count);
    EXPECT_EQ(16, g_field_path_knot_count);
    EXPECT_EQ(2, g_field_path_half_order);
}

}  // namespace
