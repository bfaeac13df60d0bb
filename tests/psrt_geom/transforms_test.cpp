// The transform, perspective and lighting routines: what each loads, runs and stores.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "tests/psrt_gte/gte_state.h"

using namespace psrt_gte_test;

namespace {

// Outputs are preset to this pattern, so finding it after a call shows that the routine stored
// nothing there. It differs from the results these tests expect.
constexpr int32_t kUnwritten = 0x5EED'5EED;

// At depth 1000 this state maps one model unit to one pixel, so the vertex (10, 0, 0) lands at 160
// + 10 = 170 across and 120 down. The expected screen positions below rest on this.
class GeomTransforms : public ::testing::Test {
protected:
    // A camera down +z through the identity rotation, 1000 in front of the screen, with the default
    // projection, the screen centred on (160, 120) and a fog that keeps the depth-cue factor in range.
    void SetUp() override {
        // Clearing comes before the loads, so that no register keeps a value from an earlier test.
        // The calls after InitGeom then add to its defaults.
        clear_state();
        InitGeom();
        const MATRIX camera = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 1000}};
        SetRotMatrix(&camera);
        SetTransMatrix(&camera);
        SetGeomOffset(160, 120);
        SetFogNearFar(500, 3000, 1000);
    }
};

// Packs a point as the GTE holds it, x in the low half and y in the high half. The uint16_t cast
// keeps the sign bits of a negative x out of y: screen(-10, 10) is 0x000AFFF6.
int32_t screen(int x, int y) { return static_cast<int32_t>(static_cast<uint16_t>(x) | static_cast<uint32_t>(y) << 16); }

// The code byte cd counts too, so a routine that loses it fails the comparison.
bool same_color(const CVECTOR &a, const CVECTOR &b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.cd == b.cd; }

}  // namespace

TEST_F(GeomTransforms, RotTransPersOfTheTranslationPoint) {
    const SVECTOR origin{0, 0, 0, 0};
    int32_t sxy = kUnwritten, p = kUnwritten, flag = kUnwritten;
    // The return value is the vertex's depth divided by four: 1000 >> 2 = 250.
    EXPECT_EQ(250, RotTransPers(&origin, &sxy, &p, &flag));
    EXPECT_EQ(screen(160, 120), sxy);
    EXPECT_EQ(0, flag);
    EXPECT_EQ(gte_ir0, p);
}

TEST_F(GeomTransforms, FourVertexFormsStoreEachVertexAndOrTheFlags) {
    // v1 lands off screen to the right (SX2 limited); v3 lies so close that the division overflows.
    const SVECTOR v0{-10, -10, 0, 0}, v1{2000, 0, 0, 0}, v2{0, 10, 0, 0}, v3{5, 5, -600, 0};
    int32_t sxy[4], p = kUnwritten, flag = kUnwritten;
    const int32_t otz = RotTransPers4(&v0, &v1, &v2, &v3, &sxy[0], &sxy[1], &sxy[2], &sxy[3], &p, &flag);
    EXPECT_EQ(screen(150, 110), sxy[0]);
    // Unlimited, v1 would land at 160 + 2000 = 2160; the screen coordinate stops at 0x3FF, which
    // is 1023.
    EXPECT_EQ(screen(0x3FF, 120), sxy[1]);
    EXPECT_EQ(screen(160, 130), sxy[2]);
    // The depth returned is the fourth vertex's alone: -600 + 1000 = 400, and 400 >> 2 = 100.
    EXPECT_EQ(400 >> 2, otz);
    const uint32_t both = static_cast<uint32_t>(flag);
    // The two events belong to different vertices, v1 and v3, so both bits appear only if the
    // flags of the separate projections are joined. The flag of v3 alone, checked below, has no
    // SX2 bit.
    EXPECT_TRUE(both & GteFlag::kSx2Saturated) << std::hex << both;
    EXPECT_TRUE(both & GteFlag::kDivideOverflow) << std::hex << both;

    // p is the fourth vertex's, as projecting it alone gives.
    int32_t alone_sxy = 0, alone_p = 0, alone_flag = 0;
    RotTransPers(&v3, &alone_sxy, &alone_p, &alone_flag);
    EXPECT_EQ(alone_p, p);
    EXPECT_EQ(alone_sxy, sxy[3]);
    EXPECT_EQ(static_cast<int32_t>(GteFlag::kError | GteFlag::kDivideOverflow), alone_flag);

    // The averaging form must agree with RotTransPers4 in screen points, flag and p; only the
    // returned depth is computed differently.
    int32_t avg_sxy[4], avg_p = 0, avg_flag = 0;
    const int32_t avg = RotAverage4(&v0, &v1, &v2, &v3, &avg_sxy[0], &avg_sxy[1], &avg_sxy[2], &avg_sxy[3], &avg_p,
                                    &avg_flag);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sxy[i], avg_sxy[i]) << i;
    }
    EXPECT_EQ(flag, avg_flag);
    EXPECT_EQ(p, avg_p);
    // The four depths sum to 3400, and 256 / 4096 is a sixteenth, so the result is a quarter of
    // their mean: 212.5, cut to 212.
    EXPECT_EQ((256 * (1000 + 1000 + 1000 + 400)) >> 12, avg);
}

TEST_F(GeomTransforms, RotAverageNclip3FrontAndBackFaces) {
    const SVECTOR a{0, 0, 0, 0}, b{10, 0, 0, 0}, c{0, 10, 0, 0};
    struct Case {
        const char *name;
        const SVECTOR *v0, *v1, *v2;
        int32_t result;
        bool front;
    };
    // The sign of the clip value decides the path. With y growing downwards, a, b, c gives 10 * 10
    // = 100 and counts as a front face, while swapping b and c gives -100. The collapsed triangle
    // gives 0 and is treated like a back face.
    const Case cases[] = {
        {"clockwise", &a, &b, &c, 341 * 3000, true},
        {"counter-clockwise", &a, &c, &b, -100, false},
        {"collapsed", &a, &a, &a, 0, false},
    };
    for (const Case &k : cases) {
        int32_t sxy[3] = {kUnwritten, kUnwritten, kUnwritten}, p = kUnwritten, otz = kUnwritten, flag = kUnwritten;
        // The return value has two meanings: for a front face it is the depth sum before the
        // shift, 341 * 3000 = 1023000, and otherwise it is the clip value itself, zero or
        // negative.
        EXPECT_EQ(k.result, RotAverageNclip3(k.v0, k.v1, k.v2, &sxy[0], &sxy[1], &sxy[2], &p, &otz, &flag)) << k.name;
        // The flag is stored on both paths, unlike the other outputs.
        EXPECT_EQ(0, flag) << k.name;
        if (k.front) {
            // otz is the returned sum after the shift: 1023000 >> 12 = 249, not 250, because 3 *
            // 341 falls just short of 1024.
            EXPECT_EQ((341 * 3000) >> 12, otz) << k.name;
            EXPECT_EQ(screen(160, 120), sxy[0]) << k.name;
            EXPECT_EQ(screen(170, 120), sxy[1]) << k.name;
            EXPECT_EQ(screen(160, 130), sxy[2]) << k.name;
            EXPECT_EQ(gte_ir0, p) << k.name;
        } else {
            EXPECT_EQ(kUnwritten, otz) << k.name;
            EXPECT_EQ(kUnwritten, p) << k.name;
            for (const int32_t s : sxy) {
                EXPECT_EQ(kUnwritten, s) << k.name;
            }
        }
    }
}

TEST_F(GeomTransforms, RotAverageNclip4StopsAtABackFaceWithTheFirstFlag) {
    const SVECTOR a{0, 0, 0, 0}, b{10, 0, 0, 0}, c{0, 10, 0, 0}, near{5, 5, -600, 0};
    int32_t sxy[4] = {kUnwritten, kUnwritten, kUnwritten, kUnwritten}, p = kUnwritten, otz = kUnwritten,
            flag = kUnwritten;
    // The first three vertices already form a back face. Projecting near would raise the divide
    // overflow, so a zero flag shows that the fourth vertex has not been added to it.
    EXPECT_EQ(-100, RotAverageNclip4(&a, &c, &b, &near, &sxy[0], &sxy[1], &sxy[2], &sxy[3], &p, &otz, &flag));
    EXPECT_EQ(0, flag);
    EXPECT_EQ(kUnwritten, sxy[3]);
    EXPECT_EQ(kUnwritten, otz);

    // The same outputs are passed again; those the first call left at the preset are now filled
    // in.
    const int32_t front = RotAverageNclip4(&a, &b, &c, &near, &sxy[0], &sxy[1], &sxy[2], &sxy[3], &p, &otz, &flag);
    // As with three vertices, the front-face result is the unshifted sum, here over four depths:
    // 256 * (3 * 1000 + 400) = 870400, which gives an otz of 212.
    EXPECT_EQ(256 * 3400, front);
    EXPECT_EQ((256 * 3400) >> 12, otz);
    EXPECT_EQ(screen(170, 120), sxy[1]);
    EXPECT_EQ(static_cast<int32_t>(GteFlag::kError | GteFlag::kDivideOverflow), flag);
}

TEST_F(GeomTransforms, RotNclip3FormsWriteEverythingForABackFace) {
    const SVECTOR a{0, 0, 0, 0}, b{10, 0, 0, 0}, c{0, 10, 0, 0};
    // Both forms take the same arguments, so one body can test them. They report the clip value
    // through opz and leave the decision about back faces to the caller.
    for (const bool average : {false, true}) {
        int32_t sxy[3] = {kUnwritten, kUnwritten, kUnwritten}, p = kUnwritten, otz = kUnwritten, flag = kUnwritten,
                opz = kUnwritten;
        (average ? Psrt_GteRotAverageNclip3 : Psrt_GteRotNclip3)(&a, &c, &b, &sxy[0], &sxy[1], &sxy[2], &p, &otz,
                                                                 &flag, &opz);
        EXPECT_EQ(-100, opz) << average;
        // The averaging form gives 1023000 >> 12 = 249; the plain one takes the last vertex's
        // depth, 1000 >> 2 = 250.
        EXPECT_EQ(average ? (341 * 3000) >> 12 : 1000 >> 2, otz) << average;
        EXPECT_EQ(screen(160, 120), sxy[0]) << average;
        EXPECT_EQ(screen(160, 130), sxy[1]) << average;
        EXPECT_EQ(screen(170, 120), sxy[2]) << average;
        EXPECT_EQ(gte_ir0, p) << average;
        EXPECT_EQ(0, flag) << average;
    }
}

TEST_F(GeomTransforms, AverageZ) {
    // The scale for three depths is 341: 341 * 3 * 65535 = 67042305, and shifted right by 12 that
    // is 16367, or 0x3FEF. Four depths use 256 and reach 0x3FFF.
    EXPECT_EQ(0x3FEF, AverageZ3(0xFFFF, 0xFFFF, 0xFFFF));
    EXPECT_EQ(0x3FEFu, gte_otz);
    EXPECT_EQ(0x3FFF, AverageZ4(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));

    // A negative scale separates the returned value from the register. The function returns the
    // shifted sum with its sign, while gte_otz is limited to zero and the flag records that limit
    // together with the summary bit.
    gte_zsf3 = -341;
    const int32_t negative = AverageZ3(0xFFFF, 0xFFFF, 0xFFFF);
    EXPECT_EQ((-341 * 3 * 0xFFFF) >> 12, negative);
    EXPECT_LT(negative, 0);
    EXPECT_EQ(0u, gte_otz);
    EXPECT_EQ(0x8004'0000u, gte_flag);
}

TEST_F(GeomTransforms, NormalClipOfPackedPoints) {
    EXPECT_EQ(100, NormalClip(screen(0, 0), screen(10, 0), screen(0, 10)));
    EXPECT_EQ(-100, NormalClip(screen(0, 0), screen(0, 10), screen(10, 0)));
    // Negative coordinates must be read back as signed halves. The legs are 20 down and 10 across,
    // and the turn is counter-clockwise, hence -200.
    EXPECT_EQ(-200, NormalClip(screen(-10, -10), screen(-10, 10), screen(0, -10)));
}

TEST_F(GeomTransforms, ApplyMatrixIsExactAndTouchesNoRegister) {
    const MATRIX twice = {{{8192, 0, 0}, {0, 8192, 0}, {0, 0, 8192}}, {0, 0, 0}};
    const SVECTOR v{0x7FFF, 0, 0, 0};
    // This snapshot is compared after both ApplyMatrix calls and before SetRotMatrix, which does
    // change registers.
    const Registers before = read_all();
    VECTOR out{};
    ApplyMatrix(&twice, &v, &out);
    // 0x7FFF doubled is 0xFFFE, beyond the signed 16-bit range, so the result must not be limited
    // to that range on its way out.
    EXPECT_EQ(0xFFFE, out.vx);
    EXPECT_EQ(0, out.vy);
    EXPECT_EQ(0, out.vz);
    const SVECTOR w{-0x8000, -0x8000, -0x8000, 0};
    const MATRIX low = {{{-0x8000, -0x8000, -0x8000}, {1, 2, 3}, {0, 0, 0}}, {0, 0, 0}};
    ApplyMatrix(&low, &w, &out);
    // Each product is 0x8000 * 0x8000 = 0x4000'0000, and three of them overflow 32 bits. The sum
    // has to be held in a wider type until the shift brings it down to 786432.
    EXPECT_EQ(3 * 0x4000'0000LL >> 12, out.vx);
    EXPECT_EQ((-0x8000 * 6) >> 12, out.vy);
    EXPECT_EQ(before, read_all());

    SetRotMatrix(&twice);
    // The register-based form uses the matrix loaded just before and must also return the
    // unlimited 0xFFFE.
    ApplyRotMatrix(&v, &out);
    EXPECT_EQ(0xFFFE, out.vx);
}

TEST_F(GeomTransforms, RotTransAddsTheTranslationAndReportsLimits) {
    VECTOR out{};
    int32_t flag = kUnwritten;
    const SVECTOR v{1, -2, 3, 0};
    RotTrans(&v, &out, &flag);
    EXPECT_EQ(1, out.vx);
    EXPECT_EQ(-2, out.vy);
    EXPECT_EQ(1003, out.vz);
    EXPECT_EQ(0, flag);
    const SVECTOR far{0x7FFF, 0, 0x7FFF, 0};
    RotTrans(&far, &out, &flag);
    EXPECT_EQ(0x7FFF + 1000, out.vz);  // MAC keeps the whole sum
    // x stays exactly at the limit 0x7FFF and raises nothing; only z, at 33767, passes it.
    // Limiting IR3 does not set the summary bit, so the flag is this bit alone.
    EXPECT_EQ(static_cast<int32_t>(GteFlag::kIr3Saturated), flag);
}

TEST_F(GeomTransforms, ApplyMatrixLVGoesThroughInTwoHalves) {
    MATRIX m{};
    const SVECTOR angles{100, 200, 300, 0};
    RotMatrix(&angles, &m);
    // The components reach far beyond 16 bits, with both signs, and include -1, where a wrong
    // carry or rounding between the halves would show.
    const VECTOR cases[] = {{0x12'3456, -0x76'5432, 1000, 0}, {-1, 1, 0x7FFF, 0}, {0x3FFF'FFFF, 0, -0x3FFF'FFFF, 0}};
    for (const VECTOR &v : cases) {
        VECTOR out{};
        EXPECT_EQ(&out, kesh_native_psrt_unused_ApplyMatrixLV(&m, &v, &out));
        const int64_t in[3] = {v.vx, v.vy, v.vz};
        const int32_t got[3] = {out.vx, out.vy, out.vz};
        for (int i = 0; i < 3; ++i) {
            // The reference sums in 64 bits and shifts once at the end, so it rounds towards minus
            // infinity just once per row.
            const int64_t exact = (m.m[i][0] * in[0] + m.m[i][1] * in[1] + m.m[i][2] * in[2]) >> 12;
            // A row whose exact result does not fit in int32_t is not compared.
            if (exact >= INT32_MIN && exact <= INT32_MAX) {
                EXPECT_EQ(exact, got[i]) << v.vx << " row " << i;
            }
        }
        // The routine leaves its matrix in the rotation registers, so a caller that needs the
        // earlier rotation must load it again. One element off the diagonal is checked for this.
        MATRIX rt{};
        ReadRotMatrix(&rt);
        EXPECT_EQ(m.m[1][2], rt.m[1][2]);
    }
}

TEST_F(GeomTransforms, OuterProducts) {
    const VECTOR x{4096, 0, 0, 0}, y{0, 4096, 0, 0};
    VECTOR out{};
    EXPECT_EQ(&out, OuterProduct12(&x, &y, &out));
    EXPECT_EQ(0, out.vx);
    EXPECT_EQ(0, out.vy);
    // The shifted form divides by 4096, so two perpendicular vectors of length 4096 give a third
    // of the same length.
    EXPECT_EQ(4096, out.vz);
    EXPECT_EQ(0u, gte_flag);

    // Only the low halves of VECTOR components count; the unshifted product keeps its whole MAC.
    const VECTOR a{0x1'0003, 0, 0, 0}, b{0, 5, 0x7FFF, 0};
    // The first component counts as 3, its low half. The y result is -(3 * 0x7FFF) = -98301, too
    // large for IR2 but stored in full, and z is 3 * 5 = 15.
    OuterProduct0(&a, &b, &out);
    EXPECT_EQ(0, out.vx);
    EXPECT_EQ(-3 * 0x7FFF, out.vy);
    EXPECT_EQ(15, out.vz);

    // A limited IR3 is flagged without the summary bit; a limited IR1 or IR2 raises it.
    const VECTOR big_x{0x7FFF, 0, 0, 0}, big_y{0, 0x7FFF, 0, 0}, big_z{0, 0, 0x7FFF, 0};
    OuterProduct0(&big_x, &big_y, &out);
    // 0x7FFF squared is 0x3FFF'0001. The stored result keeps it whole while IR3 stops at 0x7FFF.
    EXPECT_EQ(0x3FFF'0001, out.vz);
    EXPECT_EQ(0x7FFF, gte_ir3);
    EXPECT_EQ(GteFlag::kIr3Saturated, gte_flag);
    // y cross z points along x, which moves the overflow from IR3 to IR1.
    OuterProduct0(&big_y, &big_z, &out);
    EXPECT_EQ(GteFlag::kError | GteFlag::kIr1Saturated, gte_flag);

    // The console forms load the rotation diagonal from the first vector, signs into R12 and R23.
    const SVECTOR sa{-3, 4, -5, 0}, sb{1, 0, 0, 0};
    VECTOR long_out{};
    SVECTOR short_out{};
    Psrt_GteOuterProduct0SVL(&sa, &sb, &long_out);
    EXPECT_EQ(0, long_out.vx);
    EXPECT_EQ(-5, long_out.vy);
    EXPECT_EQ(-4, long_out.vz);
    // Each component is loaded as a sign-extended 32-bit word that covers two 16-bit matrix
    // elements. So -3 puts -1 into the element after it, while 4 puts 0 there.
    EXPECT_EQ(-3, gte_m.m[0][0]);
    EXPECT_EQ(-1, gte_m.m[0][1]);
    EXPECT_EQ(4, gte_m.m[1][1]);
    EXPECT_EQ(0, gte_m.m[1][2]);
    EXPECT_EQ(-5, gte_m.m[2][2]);
    const SVECTOR sbig{0, 0x7FFF, 0, 0}, sbig2{0, 0, 0x7FFF, 0};
    Psrt_GteOuterProduct0SV(&sbig, &sbig2, &short_out);
    // The SV forms store limited 16-bit results, and the SVL forms store the full sums: the same
    // product gives 0x7FFF here and 0x3FFF0 from the shifted long form below.
    EXPECT_EQ(0x7FFF, short_out.vx);  // IR1, limited
    Psrt_GteOuterProduct12SVL(&sbig, &sbig2, &long_out);
    EXPECT_EQ(0x3FFF'0001 >> 12, long_out.vx);
    Psrt_GteOuterProduct12SV(&sa, &sb, &short_out);
    EXPECT_EQ(0, short_out.vx);
    EXPECT_EQ(-1, short_out.vy);  // -5 >> 12

    const VECTOR la{0x2'0007, -1, 0, 0};
    Psrt_GteOuterProduct12(&la, &y, &out);
    // A VECTOR component is a full word, so 0x2'0007 splits into 7 and 2 rather than a value and
    // its sign. The product still uses only the 7: 7 * 4096 >> 12 = 7.
    EXPECT_EQ(7, gte_m.m[0][0]);
    EXPECT_EQ(2, gte_m.m[0][1]);
    EXPECT_EQ(-1, gte_m.m[1][1]);
    EXPECT_EQ(-1, gte_m.m[1][2]);
    EXPECT_EQ(7, out.vz);
}

// Each lighting routine against its command run by hand on the same state: the loads, the command
// word and the stores.
TEST_F(GeomTransforms, LightingRoutinesRunTheirCommands) {
    const SVECTOR n0{1000, -2000, 3000, 0}, n1{-4096, 0, 0, 0}, n2{0, 4096, 1, 0};
    const CVECTOR rgb{200, 100, 50, 0x3C};
    // The first component does not fit in 16 bits, so the routine has to narrow it just as the
    // load done by hand does.
    const VECTOR ir{0x1'0800, -0x100, 0x7FF, 0};
    constexpr int32_t p = 0x800;
    // load and word make up the run by hand, and routine is the call under test. outputs is 1 or 3
    // and tells how many colours, counted from the end of the array, the routine stores.
    struct Case {
        const char *name;
        uint32_t word;
        std::function<void()> load;
        std::function<void(CVECTOR *)> routine;
        int outputs;
    };
    const auto load_n0 = [&] { Psrt_GteLdv0(&n0); };
    const auto load_n3 = [&] { Psrt_GteLdv3(&n0, &n1, &n2); };
    // A new colour enters the GTE's queue at its last place, so routines with one result are given
    // o[2], which lines up with the third colour stored by hand.
    const Case cases[] = {
        {"NormalColor", 0xC8041E, load_n0, [&](CVECTOR *o) { Psrt_GteNormalColor(&n0, &o[2]); }, 1},
        {"NormalColor3", 0xD80420, load_n3, [&](CVECTOR *o) { Psrt_GteNormalColor3(&n0, &n1, &n2, &o[0], &o[1], &o[2]); }, 3},
        {"NormalColorDpq", 0xE80413, [&] { load_n0(); Psrt_GteLdRgb(&rgb); Psrt_GteLdDp(p); },
         [&](CVECTOR *o) { Psrt_GteNormalColorDpq(&n0, &rgb, p, &o[2]); }, 1},
        {"NormalColorDpq (console name)", 0xE80413, [&] { load_n0(); Psrt_GteLdRgb(&rgb); Psrt_GteLdDp(p); },
         [&](CVECTOR *o) { NormalColorDpq(&n0, &rgb, p, &o[2]); }, 1},
        {"NormalColorDpq3", 0xF80416, [&] { load_n3(); Psrt_GteLdRgb(&rgb); Psrt_GteLdDp(p); },
         [&](CVECTOR *o) { Psrt_GteNormalColorDpq3(&n0, &n1, &n2, &rgb, p, &o[0], &o[1], &o[2]); }, 3},
        {"NormalColorCol", 0x108041B, [&] { load_n0(); Psrt_GteLdRgb(&rgb); },
         [&](CVECTOR *o) { Psrt_GteNormalColorCol(&n0, &rgb, &o[2]); }, 1},
        {"NormalColorCol (console name)", 0x108041B, [&] { load_n0(); Psrt_GteLdRgb(&rgb); },
         [&](CVECTOR *o) { NormalColorCol(&n0, &rgb, &o[2]); }, 1},
        {"NormalColorCol3", 0x118043F, [&] { load_n3(); Psrt_GteLdRgb(&rgb); },
         [&](CVECTOR *o) { Psrt_GteNormalColorCol3(&n0, &n1, &n2, &rgb, &o[0], &o[1], &o[2]); }, 3},
        {"ColorDpq", 0x1280414, [&] { Psrt_GteLdopv2(&ir); Psrt_GteLdRgb(&rgb); Psrt_GteLdDp(p); },
         [&](CVECTOR *o) { Psrt_GteColorDpq(&ir, &rgb, p, &o[2]); }, 1},
        {"ColorCol", 0x138041C, [&] { Psrt_GteLdopv2(&ir); Psrt_GteLdRgb(&rgb); },
         [&](CVECTOR *o) { Psrt_GteColorCol(&ir, &rgb, &o[2]); }, 1},
        {"DpqColor", 0x780010, [&] { Psrt_GteLdRgb(&rgb); Psrt_GteLdDp(p); },
         [&](CVECTOR *o) { DpqColor(&rgb, p, &o[2]); }, 1},
    };
    // The fixed seed gives the same states on each run, so a failure can be repeated.
    std::mt19937_64 rng(11);
    for (const Case &c : cases) {
        for (int round = 0; round < 50; ++round) {
            const Registers state = random_state(rng);
            // The same state is loaded before both runs. Matrices, background and far colour, and
            // older queue entries thus start out equal, and a difference can only come from the
            // routine.
            load_state(state);
            c.load();
            Psrt_GteCommand(c.word);
            const Registers expected = read_all();
            CVECTOR by_hand[3];
            Psrt_GteStRgb3(&by_hand[0], &by_hand[1], &by_hand[2]);

            load_state(state);
            CVECTOR out[3] = {};
            c.routine(out);
            // Comparing the whole register set, the flag included, also catches a routine that
            // loads something extra or runs a second command.
            ASSERT_EQ(expected, read_all()) << c.name;
            // With one output only index 2 is compared; the first two entries of out were not
            // passed to the routine.
            for (int i = 3 - c.outputs; i < 3; ++i) {
                ASSERT_TRUE(same_color(by_hand[i], out[i])) << c.name << " output " << i;
            }
        }
    }
}

TEST_F(GeomTransforms, LightingEdgeCases) {
    // Depth cue 0 leaves the colour, code byte included.
    const CVECTOR in{12, 34, 56, 0x30};
    CVECTOR out{};
    DpqColor(&in, 0, &out);
    EXPECT_TRUE(same_color(in, out)) << int(out.r) << " " << int(out.g) << " " << int(out.b) << " " << int(out.cd);

    // A zero light matrix leaves only the background colour, a sixteenth of it, limited to a byte.
    gte_l1.t[0] = 0x800;
    // SetUp cleared the light matrices, so the normal adds nothing and the three values written to
    // t decide the colour.
    gte_l1.t[1] = 0x1'0000;
    gte_l1.t[2] = -5;
    const SVECTOR normal{4096, 0, 0, 0};
    Psrt_GteNormalColor(&normal, &out);
    // 0x800 / 16 = 128 fits a byte, 0x1'0000 / 16 = 4096 is limited to 255, and the negative value
    // is limited to 0.
    EXPECT_EQ(128, out.r);
    EXPECT_EQ(255, out.g);
    EXPECT_EQ(0, out.b);
}

TEST_F(GeomTransforms, ProjectAndColourForms) {
    const SVECTOR a{0, 0, 0, 0}, b{10, 0, 0, 0}, c{0, 10, 0, 0};
    const SVECTOR n0{4096, 0, 0, 0}, n1{0, 4096, 0, 0}, n2{0, 0, 4096, 0};
    const CVECTOR rgb{100, 150, 200, 0x34};
    const MATRIX light = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
    // With identity light and colour matrices each normal lights a single channel, so the three
    // expected colours differ and a mix-up of normals would show.
    SetLightMatrix(&light);
    SetColorMatrix(&light);
    SetBackColor(10, 20, 30);
    SetFarColor(255, 255, 255);

    // What the colours must be: NCDT with the depth-cue factor the projection leaves.
    int32_t sxy[3], p = 0, flag = 0;
    // Only p is needed from this projection. All three vertices lie at depth 1000, so the reversed
    // order used below leaves the same depth-cue factor.
    RotTransPers3(&a, &b, &c, &sxy[0], &sxy[1], &sxy[2], &p, &flag);
    CVECTOR want[3];
    Psrt_GteNormalColorDpq3(&n0, &n1, &n2, &rgb, p, &want[0], &want[1], &want[2]);
    CVECTOR want_col[3];
    Psrt_GteNormalColorCol3(&n0, &n1, &n2, &rgb, &want_col[0], &want_col[1], &want_col[2]);

    // average selects the otz rule and whether opz exists; col selects the colours without depth
    // cueing.
    struct Form {
        const char *name;
        bool average;
        bool col;
    };
    for (const Form f : {Form{"RotColorDpq3", false, false}, Form{"RotAverageNclipColorDpq3", true, false},
                         Form{"RotAverageNclipColorCol3", true, true}}) {
        int32_t s[3] = {kUnwritten, kUnwritten, kUnwritten}, otz = kUnwritten, fl = kUnwritten, opz = kUnwritten;
        CVECTOR o[3] = {};
        // The back face (a, c, b) is coloured and written all the same.
        if (!f.average) {
            Psrt_GteRotColorDpq3(&a, &c, &b, &n0, &n1, &n2, &rgb, &s[0], &s[1], &s[2], &o[0], &o[1], &o[2], &fl, &otz);
        } else if (!f.col) {
            Psrt_GteRotAverageNclipColorDpq3(&a, &c, &b, &n0, &n1, &n2, &rgb, &s[0], &s[1], &s[2], &o[0], &o[1], &o[2],
                                             &otz, &fl, &opz);
        } else {
            Psrt_GteRotAverageNclipColorCol3(&a, &c, &b, &n0, &n1, &n2, &rgb, &s[0], &s[1], &s[2], &o[0], &o[1], &o[2],
                                             &otz, &fl, &opz);
        }
        EXPECT_EQ(screen(160, 120), s[0]) << f.name;
        EXPECT_EQ(screen(160, 130), s[1]) << f.name;
        EXPECT_EQ(screen(170, 120), s[2]) << f.name;
        EXPECT_EQ(0, fl) << f.name;
        EXPECT_EQ(f.average ? (341 * 3000) >> 12 : 1000 >> 2, otz) << f.name;
        // RotColorDpq3 has no opz argument, so for that form the variable must still hold its
        // preset.
        EXPECT_EQ(f.average ? -100 : kUnwritten, opz) << f.name;
        for (int i = 0; i < 3; ++i) {
            // Colours follow the order of the normals, which is not reversed along with the
            // vertices, so index i matches on both sides.
            EXPECT_TRUE(same_color(f.col ? want_col[i] : want[i], o[i])) << f.name << " colour " << i;
        }
    }

    int32_t one_sxy = kUnwritten, one_flag = kUnwritten, one_otz = kUnwritten;
    CVECTOR one{};
    // The form for a single vertex returns the same quarter depth, 250, through its last argument.
    Psrt_GteRotColorDpq(&b, &n0, &rgb, &one_sxy, &one, &one_flag, &one_otz);
    EXPECT_EQ(screen(170, 120), one_sxy);
    EXPECT_EQ(250, one_otz);
    EXPECT_EQ(0, one_flag);
    CVECTOR want_one{};
    // p can be reused because b is also at depth 1000, where the projection leaves the same
    // factor.
    Psrt_GteNormalColorDpq(&n0, &rgb, p, &want_one);
    EXPECT_TRUE(same_color(want_one, one));
}
