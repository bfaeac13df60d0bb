// The coprocessor set-up, the matrix and colour registers, the matrix stack, the rotation builders and
// the matrix products.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "tests/psrt_geom/geom_cases.h"
#include "tests/psrt_gte/gte_state.h"
#include "tests/support/log_capture.h"

using namespace psrt_geom_test;
using psrt_gte_test::ctrl;
using psrt_gte_test::read_all;

namespace {

// The coprocessor registers are global and outlive a test, so each test begins from a cleared
// state.
class GeomMatrices : public ::testing::Test {
protected:
    void SetUp() override { psrt_gte_test::clear_state(); }
};

// ReadRotMatrix fills in the translation along with the rotation and returns its argument, which
// is copied out here before m goes away.
MATRIX rt_and_tr() {
    MATRIX m{};
    return *ReadRotMatrix(&m);
}

}  // namespace

TEST_F(GeomMatrices, InitGeomSetsOnlyTheProjectionAndDepthCue) {
    // The registers get nonzero values first, so that one cleared by mistake would show up in the
    // comparison at the end.
    const MATRIX rt = matrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 11, 12);
    SetRotMatrix(&rt);
    SetTransMatrix(&rt);
    SetBackColor(1, 2, 3);
    SetGeomOffset(5, 6);
    auto before = read_all();
    InitGeom();
    const auto after = read_all();
    // The register reads back sign-extended: 0xEF9E is -4194 in 16 bits.
    EXPECT_EQ(0xFFFF'EF9Eu, after[ctrl(27)]);
    EXPECT_EQ(0x140u, after[ctrl(28)]);
    EXPECT_EQ(341u, after[ctrl(29)]);
    EXPECT_EQ(256u, after[ctrl(30)]);
    EXPECT_EQ(1000u, after[ctrl(26)]);
    // The offset of 5 and 6 set above is replaced by 0.
    EXPECT_EQ(0u, after[ctrl(24)]);
    EXPECT_EQ(0u, after[ctrl(25)]);
    // Copying over the seven registers InitGeom may write lets one comparison cover all the
    // others.
    for (const uint32_t reg : {24u, 25u, 26u, 27u, 28u, 29u, 30u}) {
        before[ctrl(reg)] = after[ctrl(reg)];
    }
    EXPECT_EQ(before, after) << "InitGeom changed a register it does not own";
}

TEST_F(GeomMatrices, OffsetAndScreenReadBackAsTheRegistersHoldThem) {
    SetGeomOffset(160, 120);
    int32_t x = 0, y = 0;
    ReadGeomOffset(&x, &y);
    // The offset is held with 16 fraction bits and read back unscaled: 160 << 16 is 0xA00000, not
    // the 160 passed in.
    EXPECT_EQ(0xA0'0000, x);
    EXPECT_EQ(0x78'0000, y);
    SetGeomOffset(-1, -2);
    ReadGeomOffset(&x, &y);
    EXPECT_EQ(-0x1'0000, x);
    EXPECT_EQ(-0x2'0000, y);

    // The screen distance keeps 16 bits and is read as signed: 0x9000 comes back as 0x9000 -
    // 0x10000 = -0x7000, and 0x10200 loses its upper bit and gives 0x200.
    SetGeomScreen(0x9000);
    EXPECT_EQ(-0x7000, ReadGeomScreen());
    SetGeomScreen(0x1'0200);
    EXPECT_EQ(0x200, ReadGeomScreen());
}

TEST_F(GeomMatrices, MatricesAndColoursGoToTheirRegisters) {
    const MATRIX a = matrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, 100, 200, 300);
    const MATRIX b = matrix({-1, -2, -3, -4, -5, -6, -7, -8, -9}, 7, 8, 9);
    SetRotMatrix(&a);
    SetTransMatrix(&b);
    // Rotation and translation are loaded separately: the 100, 200, 300 of a and the negative
    // elements of b must not appear.
    EXPECT_TRUE(same(matrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, 7, 8, 9), rt_and_tr())) << text(rt_and_tr());
    // The fourth member, 99, has no place in the translation and must be ignored.
    const VECTOR v{-5, 6, -7, 99};
    SetTransVector(&v);
    EXPECT_TRUE(same(matrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, -5, 6, -7), rt_and_tr())) << text(rt_and_tr());

    SetBackColor(255, 128, 0);
    SetLightMatrix(&b);
    MATRIX light{};
    EXPECT_EQ(&light, ReadLightMatrix(&light));
    // Reading the light matrix gives the back colour as its translation, scaled by 16: 255 becomes
    // 4080 and 128 becomes 2048. The 7, 8, 9 in b are not loaded.
    EXPECT_TRUE(same(matrix({-1, -2, -3, -4, -5, -6, -7, -8, -9}, 4080, 2048, 0), light)) << text(light);

    SetFarColor(16, 32, 48);
    SetColorMatrix(&a);
    MATRIX color{};
    ReadColorMatrix(&color);
    // The far colour sits behind the colour matrix in the same way: 16, 32, 48 times 16 are 256,
    // 512, 768.
    EXPECT_TRUE(same(matrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, 256, 512, 768), color)) << text(color);
}

TEST_F(GeomMatrices, Fog) {
    struct Case {
        int32_t a, b, h;  // b < 0: SetFogNear(a, h)
        uint32_t dqa, dqb;
    };
    // In the second row 100 * 1100 / 1000 is 110, and 110 * 256 / 1000 is 28.16, cut to 28 and
    // negated for DQA. DQB is 1100 * 4096 / 1000 = 4505, or 0x1199, shifted left by 12. In the
    // last row -320000 + 5 * 65536 = 7680, which is 0x1E00: near fog wraps where the near and far
    // form limits.
    const Case cases[] = {
        {100, 150, 1000, 0x1234, 0x5678},             // range below 100: unchanged
        {100, 1100, 1000, 0xFFFF'FFE4, 0x119'9000},   // DQA -28
        {0, 100, 1000, 0, 0x100'0000},                // the shortest range that counts
        {1000, 30000, 1, 0xFFFF'8000, 0x108'D000},    // DQA limited
        {500, -1, 1000, 0xFFFF'FF60, 0x140'0000},     // near fog: 500 * -320 / 1000 = -160
        {3000, -1, 3, 0x1E00, 0x140'0000},            // -320000 keeps its low 16 bits
    };
    for (const Case &c : cases) {
        // Known values go in before each row, so that an ignored call can be told from a written
        // one and no result carries over from the row before.
        Psrt_GteCtrlWrite(static_cast<uint32_t>(GteCtrl::DQA), 0x1234);
        Psrt_GteCtrlWrite(static_cast<uint32_t>(GteCtrl::DQB), 0x5678);
        if (c.b < 0) {
            SetFogNear(c.a, c.h);
        } else {
            SetFogNearFar(c.a, c.b, c.h);
        }
        EXPECT_EQ(c.dqa, Psrt_GteCtrlRead(static_cast<uint32_t>(GteCtrl::DQA))) << c.a << " " << c.b << " " << c.h;
        EXPECT_EQ(c.dqb, Psrt_GteCtrlRead(static_cast<uint32_t>(GteCtrl::DQB))) << c.a << " " << c.b << " " << c.h;
    }
}

TEST_F(GeomMatrices, FogWithAZeroScreenDistanceIsIgnored) {
    kesh::test::SdlLogCapture log;
    Psrt_GteCtrlWrite(static_cast<uint32_t>(GteCtrl::DQA), 0x1234);
    Psrt_GteCtrlWrite(static_cast<uint32_t>(GteCtrl::DQB), 0x5678);
    SetFogNear(100, 0);
    SetFogNearFar(100, 1100, 0);
    EXPECT_EQ(0x1234u, Psrt_GteCtrlRead(static_cast<uint32_t>(GteCtrl::DQA)));
    EXPECT_EQ(0x5678u, Psrt_GteCtrlRead(static_cast<uint32_t>(GteCtrl::DQB)));
    // One line for each of the two calls; both divide by the screen distance, so zero has to be
    // caught first.
    EXPECT_EQ(2u, log.lines_with("screen distance 0").size());
}

// Relies on an empty stack at the start, and the twenty pops leave it empty again for other tests.
TEST_F(GeomMatrices, MatrixStackKeepsTwentyEntries) {
    kesh::test::SdlLogCapture log;
    for (int i = 0; i < 21; ++i) {
        // The index goes into both the rotation and the translation, so the pops can show that
        // each was saved.
        const MATRIX m = matrix({static_cast<int16_t>(i), 0, 0, 0, 0, 0, 0, 0, 0}, i, 0, 0);
        SetRotMatrix(&m);
        SetTransMatrix(&m);
        PushMatrix();
    }
    // Only the 21st push fails, and it logs without ending the program.
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ(SDL_LOG_PRIORITY_ERROR, log.lines()[0].priority);
    EXPECT_NE(std::string::npos, log.lines()[0].text.find("Can't push matrix,stack(max 20) is full!"));

    log.clear();
    // Entries come back last in, first out. The refused matrix, number 20, was never stored, so
    // the first pop gives 19.
    for (int i = 19; i >= 0; --i) {
        PopMatrix();
        EXPECT_EQ(i, rt_and_tr().m[0][0]);
        EXPECT_EQ(i, rt_and_tr().t[0]);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GeomMatrices, PopOnAnEmptyStackLogsAndKeepsTheRegisters) {
    kesh::test::SdlLogCapture log;
    const MATRIX m = matrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 20, 30);
    SetRotMatrix(&m);
    SetTransMatrix(&m);
    PopMatrix();
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ(SDL_LOG_PRIORITY_ERROR, log.lines()[0].priority);
    EXPECT_NE(std::string::npos, log.lines()[0].text.find("Can't pop matrix,stack is empty!"));
    // A failed pop must not load anything, so the matrix set before it is still in the registers.
    EXPECT_TRUE(same(m, rt_and_tr())) << text(rt_and_tr());
}

TEST_F(GeomMatrices, RotationsOfKnownAngles) {
    struct Case {
        const char *name;
        MATRIX actual;
        MATRIX expected;
    };
    const SVECTOR none{0, 0, 0, 0}, quarter_x{1024, 0, 0, 0};
    // The nines must all be overwritten by the builders, while the translation 1, 2, 3 must
    // survive them.
    MATRIX out = matrix({9, 9, 9, 9, 9, 9, 9, 9, 9}, 1, 2, 3);
    // RotMatrixY turns the matrix it is given instead of replacing it, so it has to start from the
    // identity.
    MATRIX y_turn = kIdentity;
    // 4096 units make a full turn, so 1024 is a quarter. The calls share out, which works because
    // each row copies the result before the next call writes to it.
    const Case cases[] = {
        {"RotMatrix(0, 0, 0)", *RotMatrix(&none, &out), matrix({4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 1, 2, 3)},
        {"RotMatrix(1024, 0, 0)", *RotMatrix(&quarter_x, &out), matrix({4096, 0, 0, 0, 0, -4096, 0, 4096, 0}, 1, 2, 3)},
        {"RotMatrixYXZ(1024, 0, 0)", *RotMatrixYXZ(&quarter_x, &out),
         matrix({4096, 0, 0, 0, 0, -4096, 0, 4096, 0}, 1, 2, 3)},
        {"RotMatrixZYX(1024, 0, 0)", *RotMatrixZYX(&quarter_x, &out),
         matrix({4096, 0, 0, 0, 0, -4096, 0, 4096, 0}, 1, 2, 3)},
        // Bit 15 set: -0x7C00, a quarter turn with sine 4096 and cosine 0.
        {"RotMatrixY(0x8400)", *RotMatrixY(0x8400, &y_turn), matrix({0, 0, 4096, 0, 4096, 0, -4096, 0, 0})},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(same(c.expected, c.actual)) << c.name << ": " << text(c.actual);
    }
}

// The three orders against the exact product of the axis rotations, and the single-axis turns of the
// identity against the builders with one angle.
TEST_F(GeomMatrices, RotationOrdersMatchTheExactProducts) {
    using Exact = std::array<std::array<double, 3>, 3>;
    // The row-by-column product in doubles, kept apart from the code under test so that it cannot
    // share its errors.
    const auto mul = [](const Exact &a, const Exact &b) {
        Exact r{};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                for (int k = 0; k < 3; ++k) {
                    r[i][j] += a[i][k] * b[k][j];
                }
            }
        }
        return r;
    };
    // The rotation about one axis for column vectors: an angle of 1024 gives t = pi / 2, hence s =
    // 1 and c = 0.
    const auto turn = [](int axis, int angle) {
        const double t = 2 * M_PI * static_cast<int16_t>(angle) / 4096, s = std::sin(t), c = std::cos(t);
        if (axis == 0) {
            return Exact{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
        }
        if (axis == 1) {
            return Exact{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
        }
        return Exact{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    };
    const int angles[] = {0, 1, 100, 512, 1024, 1500, 2048, 3000, 4095, -1, -700, -3000, 0x7FFF, -0x8000};
    int n = 0;
    for (const int ax : angles) {
        for (const int ay : angles) {
            for (const int az : angles) {
                // With 14 angles, which is not a multiple of 3, the tested place shifts along az
                // from one row to the next. A list whose length is a multiple of 3 would test the
                // same az values every time and skip the others.
                if (++n % 3 != 0) {
                    continue;  // a third of the combinations covers every angle in every place
                }
                const SVECTOR r{static_cast<int16_t>(ax), static_cast<int16_t>(ay), static_cast<int16_t>(az), 0};
                const Exact x = turn(0, ax), y = turn(1, ay), z = turn(2, az);
                struct Order {
                    const char *name;
                    MATRIX *(*build)(const SVECTOR *, MATRIX *);
                    Exact exact;
                };
                // The name gives the product from left to right, so for RotMatrix the z rotation
                // reaches a column vector first and x last.
                const Order orders[] = {
                    {"RotMatrix", RotMatrix, mul(mul(x, y), z)},
                    {"RotMatrixYXZ", RotMatrixYXZ, mul(mul(y, x), z)},
                    {"RotMatrixZYX", RotMatrixZYX, mul(mul(z, y), x)},
                };
                for (const Order &o : orders) {
                    MATRIX m{};
                    o.build(&r, &m);
                    for (int i = 0; i < 3; ++i) {
                        for (int j = 0; j < 3; ++j) {
                            // The builders work in rounded integers and cannot meet the doubles
                            // exactly. An error of 4 is about a thousandth of 4096.
                            ASSERT_NEAR(4096 * o.exact[i][j], m.m[i][j], 4.0)
                                << o.name << "(" << ax << ", " << ay << ", " << az << ") [" << i << "][" << j << "]";
                        }
                    }
                }
            }
        }
        // RotMatrix overwrites built, but the single-axis functions multiply into turned, which
        // must therefore go back to the identity before each of them. These comparisons are exact.
        MATRIX built{}, turned = kIdentity;
        const SVECTOR only_x{static_cast<int16_t>(ax), 0, 0, 0}, only_y{0, static_cast<int16_t>(ax), 0, 0},
            only_z{0, 0, static_cast<int16_t>(ax), 0};
        EXPECT_TRUE(same_rotation(*RotMatrix(&only_x, &built), *RotMatrixX(ax, &turned))) << "X " << ax;
        turned = kIdentity;
        EXPECT_TRUE(same_rotation(*RotMatrix(&only_y, &built), *RotMatrixY(ax, &turned))) << "Y " << ax;
        turned = kIdentity;
        EXPECT_TRUE(same_rotation(*RotMatrix(&only_z, &built), *RotMatrixZ(ax, &turned))) << "Z " << ax;
    }
}

TEST_F(GeomMatrices, ScaleTransposeAndTranslate) {
    MATRIX m = matrix({4096, 4096, 4096, 4096, 4096, 4096, -4096, -4096, -4096});
    const VECTOR s{4096, 8192, 2048, 0};
    // Each column is scaled by its own component: 4096 * 8192 >> 12 = 8192 in the second and 4096
    // * 2048 >> 12 = 2048 in the third.
    ScaleMatrix(&m, &s);
    EXPECT_TRUE(same(matrix({4096, 8192, 2048, 4096, 8192, 2048, -4096, -8192, -2048}), m)) << text(m);
    // Products beyond 32 bits wrap and only the low 16 bits of each element stay.
    MATRIX big = matrix({0x4000, 0, 0, 0, 0, 0, 0, 0, 0});
    const VECTOR wide{0x4'0000, 0, 0, 0};
    ScaleMatrix(&big, &wide);
    EXPECT_EQ(0, big.m[0][0]);  // (0x4000 * 0x40000) >> 12 = 0x40000: low half 0

    MATRIX t = matrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 2, 3);
    // Source and destination are the same matrix, so an element must not be overwritten before its
    // mirror has been read. The translation stays as it was.
    EXPECT_EQ(&t, TransposeMatrix(&t, &t));
    EXPECT_TRUE(same(matrix({1, 4, 7, 2, 5, 8, 3, 6, 9}, 1, 2, 3), t)) << text(t);

    const VECTOR v{-1, 0x7FFF'FFFF, 5, 0};
    // The translation is replaced, not added to: adding would make the first component 0 instead
    // of -1. The large value shows that all 32 bits are kept.
    TransMatrix(&t, &v);
    EXPECT_TRUE(same(matrix({1, 4, 7, 2, 5, 8, 3, 6, 9}, -1, 0x7FFF'FFFF, 5), t)) << text(t);
}

// The product goes into m0, which keeps its own translation of 77 while that of m1 is ignored. The
// extremes 0x7FFF and -0x8000 must pass through unchanged.
TEST_F(GeomMatrices, MulMatrixByTheIdentityGivesTheOtherRotation) {
    MATRIX m0 = kIdentity;
    m0.t[0] = 77;
    const MATRIX m1 = matrix({0x7FFF, -0x8000, 1, -1, 4096, -4096, 123, -456, 789}, 5, 6, 7);
    EXPECT_EQ(&m0, MulMatrix(&m0, &m1));
    EXPECT_TRUE(same(matrix({0x7FFF, -0x8000, 1, -1, 4096, -4096, 123, -456, 789}, 77, 0, 0), m0)) << text(m0);
    // V0 keeps the last column of m1.
    EXPECT_EQ(1, gte_v0.vx);
    EXPECT_EQ(-4096, gte_v0.vy);
    EXPECT_EQ(789, gte_v0.vz);
}

TEST_F(GeomMatrices, ProductsAreLimitedAndFlagHoldsTheLastColumn) {
    // 8192 is a factor of two: 0x7FFF doubled no longer fits in 16 bits and is limited to 0x7FFF,
    // while 100 becomes 200.
    const MATRIX twice = matrix({8192, 0, 0, 0, 8192, 0, 0, 0, 8192});
    // Column 0 saturates, the others do not: FLAG is cleared for each column.
    MATRIX m0 = twice;
    const MATRIX m1 = matrix({0x7FFF, 0, 0, 0, 100, 0, 0, 0, 100});
    MulMatrix(&m0, &m1);
    EXPECT_EQ(0x7FFF, m0.m[0][0]);
    EXPECT_EQ(200, m0.m[1][1]);
    // The limit hit in column 0 has left no trace, so the flag cannot tell whether a whole product
    // was limited.
    EXPECT_EQ(0u, gte_flag);
    // The last column saturates: IR3 alone does not raise the summary bit, IR1 does.
    m0 = twice;
    // Doubled, -0x7000 is limited to -0x8000 in IR1 and 0x7000 to 0x7FFF in IR3, so both bits
    // appear.
    const MATRIX m2 = matrix({0, 0, -0x7000, 0, 0, 0, 0, 0, 0x7000});
    MulMatrix(&m0, &m2);
    EXPECT_EQ(-0x8000, m0.m[0][2]);
    EXPECT_EQ(0x7FFF, m0.m[2][2]);
    EXPECT_EQ(GteFlag::kError | GteFlag::kIr1Saturated | GteFlag::kIr3Saturated, gte_flag);
}

TEST_F(GeomMatrices, SquaringInPlaceAndIntoTheRotationRegister) {
    MATRIX r{};
    const SVECTOR angles{200, -300, 1000, 0};
    RotMatrix(&angles, &r);
    r.t[0] = 1;
    const MATRIX copy = r;
    const MATRIX kept = r;
    SetMulMatrix(&r, &copy);
    // Read before MulMatrix runs, so that its use of the coprocessor cannot affect the saved
    // result.
    const MATRIX in_register = rt_and_tr();
    EXPECT_TRUE(same(kept, r)) << "SetMulMatrix changed m0";
    // All three roles fall on the same matrix, so every element must come from the old values of
    // r. A column written too early would make this differ from the register form.
    EXPECT_EQ(&r, MulMatrix(&r, &r));
    EXPECT_TRUE(same_rotation(in_register, r)) << text(in_register) << " vs " << text(r);
    EXPECT_EQ(1, r.t[0]);
}

TEST_F(GeomMatrices, CompositionsTakeTheLowHalfOfTheTranslation) {
    MATRIX m0 = matrix({4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 10, 20, 30);
    const MATRIX m1 = matrix({0, 4096, 0, -4096, 0, 0, 0, 0, 4096}, 0x12345, -3, 0x7FFF);
    MATRIX m2{};
    EXPECT_EQ(&m2, CompMatrix(&m0, &m1, &m2));
    // 0x12345 loses its upper half and counts as 0x2345, and -3 + 20 gives 17. The sum itself is
    // not limited to 16 bits: 30 + 0x7FFF is 32797.
    EXPECT_TRUE(same(matrix({0, 4096, 0, -4096, 0, 0, 0, 0, 4096}, 10 + 0x2345, 17, 30 + 0x7FFF), m2)) << text(m2);

    // The register form gives the same matrix and leaves m0 in RT and TR.
    MATRIX m3{};
    Psrt_GteCompMatrix(&m0, &m1, &m3);
    EXPECT_TRUE(same(m2, m3)) << text(m3);
    // Callers can go on transforming with m0 after this call without loading it again.
    EXPECT_TRUE(same(m0, rt_and_tr())) << text(rt_and_tr());

    // Either input may be the output.
    MATRIX a = m0;
    CompMatrix(&a, &m1, &a);
    EXPECT_TRUE(same(m2, a)) << text(a);
    MATRIX b = m1;
    Psrt_GteCompMatrix(&m0, &b, &b);
    EXPECT_TRUE(same(m2, b)) << text(b);
}

// With an identity as m0, a translation that was never turned would look correct, so this uses a
// quarter turn. It takes (100, 0, 0) to (0, 100, 0), and adding the translation of m0 gives (1000,
// 100, 0).
TEST_F(GeomMatrices, CompositionOfARotationTurnsTheTranslation) {
    MATRIX m0{};
    const SVECTOR quarter_z{0, 0, 1024, 0};
    RotMatrix(&quarter_z, &m0);
    m0.t[0] = 1000;
    const MATRIX m1 = matrix({4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 100, 0, 0);
    MATRIX m2{};
    CompMatrix(&m0, &m1, &m2);
    EXPECT_TRUE(same_rotation(m0, m2)) << text(m2);
    EXPECT_EQ(1000, m2.t[0]);
    EXPECT_EQ(100, m2.t[1]);
    EXPECT_EQ(0, m2.t[2]);
}
