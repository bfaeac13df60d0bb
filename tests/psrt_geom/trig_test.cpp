// Sine, cosine, arctangent, the square roots, the reciprocal square root and the normalisations.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>

#include "psrt/fatal_stop.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "tests/psrt_geom/geom_cases.h"
#include "tests/psrt_gte/gte_state.h"
#include "tests/support/log_capture.h"

using namespace psrt_geom_test;

namespace {

// Checks fixed-point angles, roots and normalisations against exact expected words and against
// double-precision results of the C++ maths library. A full turn is 4096, and 1.0 is also 4096.
// The fixture clears the GTE state before its tests, because the functions share registers that
// some tests read back. Tables of cases pin single results, and seeded random loops bound the
// error over many inputs. The overflow test installs record_stop, which fills s_stop and returns;
// the death test installs no handler, so its call ends the child process.
class GeomTrig : public ::testing::Test {
protected:
    void SetUp() override { psrt_gte_test::clear_state(); }
};

// What a fatal stop handed over, for a handler that returns.
struct FatalStop {
    int calls = 0;
    int exit_status = 0;
    std::string message;
};
// Global because the handler's signature has no user pointer. It must be reset before each case,
// or the calls of earlier cases add up.
FatalStop s_stop;

void record_stop(int exit_status, const char *message) {
    ++s_stop.calls;
    s_stop.exit_status = exit_status;
    s_stop.message = message;
}

}  // namespace

TEST_F(GeomTrig, SineAndCosine) {
    struct Case {
        const char *call;
        int32_t actual;
        int32_t expected;
    };
    // The calls run while the array is built; the loop only compares. Angles wrap at 4096: 4097 is
    // angle 1, whose sine is 4096 * sin(2 pi / 4096) = 6.28, kept as 6. INT_MIN is a multiple of
    // 4096 and so equals angle 0.
    const Case cases[] = {
        {"rsin(1024)", rsin(1024), 4096},          {"rsin(-1024)", rsin(-1024), -4096},
        {"rcos(2048)", rcos(2048), -4096},         {"rsin(4097)", rsin(4096 + 1), 6},
        {"rcos(-1)", rcos(-1), 4096},              {"rsin(0)", rsin(0), 0},
        {"rsin(-1)", rsin(-1), -6},                {"rcos(1024)", rcos(1024), 0},
        {"rsin(INT_MIN)", rsin(INT_MIN), 0},       {"rcos(INT_MIN)", rcos(INT_MIN), 4096},
        {"rsin(3072 + 8192)", rsin(3072 + 8192), -4096},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.expected, c.actual) << c.call;
    }
}

TEST_F(GeomTrig, ArctangentQuadrantsAndAxes) {
    struct Case {
        int32_t a, b, expected;
    };
    // The first argument is the sine side: (5, 0) is a quarter turn, 1024. The negative second
    // axis gives +2048, not -2048. In the large rows the ratio is about one half, and atan(0.5) is
    // 302.2 units; swapping the arguments gives 1024 - 302 = 722.
    const Case cases[] = {
        {0, 0, 0},      {0, 7, 0},       {0, -7, 2048},   {5, 0, 1024},    {-5, 0, -1024}, {0, -5, 2048},
        {1, 1, 512},    {-1, 0, -1024},  {1, -1, 1536},   {-1, -1, -1536}, {-1, 1, -512},
        // A first argument with bits 21-30 set: the second is shifted down instead, without overflow.
        {0x4000'0000, 0x7FFF'FFFF, 302}, {0x7FFF'FFFF, 0x4000'0000, 1024 - 302}, {0x20'0000, 0x40'0000, 302},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.expected, ratan2(c.a, c.b)) << "ratan2(" << c.a << ", " << c.b << ")";
    }
}

TEST_F(GeomTrig, ArctangentStaysCloseToTheTrueAngle) {
    std::mt19937_64 rng(7);
    for (int n = 0; n < 200'000; ++n) {
        // Magnitudes from tiny to the full word, so both shift directions and both table halves are taken.
        const int bits_a = static_cast<int>(rng() % 32 + 1), bits_b = static_cast<int>(rng() % 32 + 1);
        // Keeping the top bits_a bits makes small magnitudes as likely as large ones: 3 bits give
        // 0 to 7 before the sign. bits_a is at least 1, so the shift stays below 64, where it
        // would be undefined.
        const auto a = static_cast<int32_t>(static_cast<int64_t>(rng() >> (64 - bits_a)) * (rng() % 2 ? 1 : -1));
        const auto b = static_cast<int32_t>(static_cast<int64_t>(rng() >> (64 - bits_b)) * (rng() % 2 ? 1 : -1));
        const int32_t r = ratan2(a, b);
        ASSERT_GE(r, -2048);
        ASSERT_LE(r, 2048);
        if (a == 0 && b == 0) {
            continue;
        }
        const double exact = std::atan2(static_cast<double>(a), static_cast<double>(b)) * 2048.0 / M_PI;
        double error = std::fabs(exact - r);
        // 2048 and -2048 are the same direction. For an exact 2047.9 and a result of -2048 the
        // plain difference is 4095.9, but the short way round is 0.1.
        error = std::fmin(error, 4096.0 - error);
        // The quotient keeps ten bits and a shifted-down divisor loses a few more of a small ratio.
        ASSERT_LE(error, 2.0) << "ratan2(" << a << ", " << b << ") = " << r << ", exactly " << exact;
    }
}

TEST_F(GeomTrig, ArctangentOfTheMostNegativeWordsStaysInRange) {
    for (const int32_t a : {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX}) {
        for (const int32_t b : {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX}) {
            const int32_t r = ratan2(a, b);
            EXPECT_GE(r, -2048) << a << ", " << b;
            EXPECT_LE(r, 2048) << a << ", " << b;
        }
    }
}

TEST_F(GeomTrig, SquareRootsCarryTheTableMantissa) {
    struct Case {
        const char *call;
        int32_t actual;
        int32_t expected;
    };
    // The table cuts the mantissa short, so a result may fall below the true root: 10000 gives 99.
    // SquareRoot12 takes and returns 4.12 numbers: 1 is 1/4096, its root is 1/64, and that is
    // written 64.
    const Case cases[] = {
        {"SquareRoot0(0)", SquareRoot0(0), 0},
        {"SquareRoot0(1)", SquareRoot0(1), 1},
        {"SquareRoot0(2)", SquareRoot0(2), 1},
        {"SquareRoot0(4)", SquareRoot0(4), 2},
        {"SquareRoot0(9)", SquareRoot0(9), 3},
        {"SquareRoot0(10000)", SquareRoot0(10000), 99},
        {"SquareRoot0(0x7FFFFFFF)", SquareRoot0(0x7FFF'FFFF), 46152},
        {"SquareRoot12(4096)", SquareRoot12(4096), 4096},
        {"SquareRoot12(1)", SquareRoot12(1), 64},
        {"SquareRoot12(0)", SquareRoot12(0), 0},
        {"SquareRoot12(16384)", SquareRoot12(16384), 8192},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.expected, c.actual) << c.call;
    }
}

TEST_F(GeomTrig, SquareRootIsWithinItsMantissaOfTheExactRoot) {
    kesh::test::SdlLogCapture log;
    std::mt19937 rng(3);
    for (int n = 0; n < 200'000; ++n) {
        const auto a = static_cast<int32_t>(rng() >> (rng() % 31 + 1));
        const double exact = std::sqrt(static_cast<double>(a));
        const int32_t r = SquareRoot0(a);
        ASSERT_LE(r, exact + 1e-9) << a;
        // Allows 1/128 for the mantissa and one unit for the cut to an integer. For 10000 the
        // limit is 100 * 127 / 128 - 1 = 98.2, which 99 meets.
        ASSERT_GE(r, exact * (1.0 - 1.0 / 128) - 1.0) << a;
        const double exact12 = std::sqrt(static_cast<double>(a) * 4096.0);
        const int32_t r12 = SquareRoot12(a);
        ASSERT_LE(r12, exact12 + 1e-9) << a;
        ASSERT_GE(r12, exact12 * (1.0 - 1.0 / 128) - 1.0) << a;
    }
    EXPECT_TRUE(log.lines().empty()) << "a non-negative argument logged " << log.lines().front().text;
}

TEST_F(GeomTrig, NegativeSquareRootLogsTwiceAndGoesOn) {
    kesh::test::SdlLogCapture log;
    EXPECT_EQ(1, SquareRoot0(-4));
    ASSERT_EQ(2u, log.lines().size());
    for (const auto &line : log.lines()) {
        EXPECT_EQ(SDL_LOG_PRIORITY_WARN, line.priority) << line.text;
    }
    EXPECT_EQ(1u, log.lines_with("SquareRoot0(-4) negative value").size());
    EXPECT_EQ(1u, log.lines_with("SquareRoot0(-4) out of bounds").size());

    log.clear();
    SquareRoot12(-4);
    EXPECT_EQ(1u, log.lines_with("SquareRoot12(-4) negative value").size());
    EXPECT_EQ(1u, log.lines_with("SquareRoot12(-4) out of bounds").size());
}

TEST_F(GeomTrig, InverseSquareRootMantissaAndExponent) {
    struct Case {
        int32_t value;
        int32_t mantissa;
        int32_t exponent;
    };
    // The result is the mantissa divided by 2^exponent. For 0x3FC00000 that is 2052 / 2^14 =
    // 0.125, in line with 4096 divided by the root 32704. The negative rows have no real root;
    // they pin which table word the lookup reaches.
    const Case cases[] = {
        {4096, 4096, 6},         // 1/64: 4096 >> 6 in 4.12
        {1, 4096, 0},
        {0x4000'0000, 4096, 15}, // one leading bit, rounded down to none
        {0x7FFF'FFFF, 2907, 15}, // entry 63
        {0x3FC0'0000, 2052, 14}, // entry 191, the last
        {-2, 4404, 0},           // below the table: SQRT[10]
        {-160, 302, 3},          // an angle word
        {-165, 0, 3},            // between the tables
        {-170, 4096, 3},         // the sine of entry 1024
        {-256, 4060, 3},         // the sine of entry 938
        {-255, 4061, 3},         // the sine of entry 939
    };
    for (const Case &c : cases) {
        int32_t mantissa = -1, exponent = -1;
        InvSquareRoot(c.value, &mantissa, &exponent);
        EXPECT_EQ(c.mantissa, mantissa) << c.value;
        EXPECT_EQ(c.exponent, exponent) << c.value;
    }
}

TEST_F(GeomTrig, InverseSquareRootOfZeroAndMinusOneWritesNothing) {
    for (const int32_t value : {0, -1}) {
        // Marker values that must survive the call. All bits of 0, and all bits of -1, are equal,
        // so the leading count is 32.
        int32_t mantissa = 1234, exponent = 5678;
        InvSquareRoot(value, &mantissa, &exponent);
        EXPECT_EQ(1234, mantissa) << value;
        EXPECT_EQ(5678, exponent) << value;
        EXPECT_EQ(32u, Psrt_GteDataRead(static_cast<uint32_t>(GteData::LZCR))) << value;
    }
}

TEST_F(GeomTrig, InverseSquareRootOfEveryNegativeValueReadsOnlyTheTables) {
    // Every leading count and both ends of each range: the composite lookup covers them all.
    for (int shift = 0; shift < 31; ++shift) {
        // Shift s covers the negative values that share one leading count: s = 4 tries -17, -32
        // and -24. At s = 31 the second value would no longer fit in 32 bits, so the loop stops at
        // 30.
        for (const int32_t value : {static_cast<int32_t>(-(int64_t{1} << shift)) - 1,
                                    static_cast<int32_t>(-(int64_t{1} << (shift + 1))),
                                    static_cast<int32_t>(-(int64_t{3} << shift) / 2)}) {
            int32_t mantissa = -99999, exponent = -1;
            InvSquareRoot(value, &mantissa, &exponent);
            // Shift 0 yields -1, because -3 / 2 truncates towards zero. Nothing is written for it,
            // so the marker -99999 would fail the range check.
            if (value == -1) {
                continue;
            }
            EXPECT_GE(mantissa, 0) << value;
            EXPECT_LE(mantissa, 8175) << value;
        }
    }
}

TEST_F(GeomTrig, VectorNormals) {
    SVECTOR out{1, 2, 3, 77};
    const SVECTOR x{4096, 0, 0, 0};
    // The return value is the sum of squares, here 4096 * 4096 = 0x1000000. The pad of 77 must
    // come through untouched.
    EXPECT_EQ(0x100'0000, VectorNormalSS(&x, &out));
    EXPECT_EQ(4096, out.vx);
    EXPECT_EQ(0, out.vy);
    EXPECT_EQ(0, out.vz);
    EXPECT_EQ(77, out.pad);

    const SVECTOR zero{0, 0, 0, 0};
    EXPECT_EQ(0, VectorNormalSS(&zero, &out));
    EXPECT_EQ(0, out.vx);
    EXPECT_EQ(0, out.vy);
    EXPECT_EQ(0, out.vz);

    // Only the low 16 bits of each 32-bit component count.
    const VECTOR wide{0x1'1000, 0x2'0000, -0x3'0000, 0};
    EXPECT_EQ(0x100'0000, VectorNormalS(&wide, &out));
    EXPECT_EQ(4096, out.vx);
    EXPECT_EQ(0, out.vy);

    VECTOR unit{};
    const VECTOR slanted{100, -200, 300, 0};
    VectorNormal(&slanted, &unit);
    const double length = std::sqrt(double(unit.vx) * unit.vx + double(unit.vy) * unit.vy + double(unit.vz) * unit.vz);
    EXPECT_NEAR(4096.0, length, 4096.0 / 64);
    EXPECT_GT(unit.vx, 0);
    EXPECT_LT(unit.vy, 0);
    EXPECT_NEAR(3.0, double(unit.vz) / unit.vx, 0.05);

    // A sum of squares that wraps past 31 bits finds no table entry.
    const SVECTOR huge{-32768, -32768, -32768, 0};
    // Three squares of 2^30 add up to 0xC0000000, which reads as a negative 32-bit sum.
    EXPECT_EQ(static_cast<int32_t>(0xC000'0000), VectorNormalSS(&huge, &out));
    EXPECT_EQ(0, out.vx);
}

TEST_F(GeomTrig, MatrixNormalOfTheIdentityIsTheIdentity) {
    MATRIX out = matrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, 11, 12, 13);
    MatrixNormal(&kIdentity, &out);
    EXPECT_TRUE(same(matrix({4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 11, 12, 13), out)) << text(out);
}

TEST_F(GeomTrig, MatrixNormalStraightensADriftedRotationAndKeepsTheRotationRegister) {
    const MATRIX kept_rt = matrix({1, 2, 3, 4, 5, 6, 7, 8, 9});
    SetRotMatrix(&kept_rt);
    MATRIX drifted{};
    const SVECTOR angles{300, 700, -1100, 0};
    RotMatrix(&angles, &drifted);
    drifted.m[0][0] += 60;
    drifted.m[1][2] -= 45;
    drifted.m[2][1] += 30;
    MATRIX out{};
    MatrixNormal(&drifted, &out);
    double dot[3][3];
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            dot[a][b] = 0;
            for (int k = 0; k < 3; ++k) {
                // A product of two 4.12 numbers has scale 4096 squared; one division brings it
                // back, so a unit row gives 4096 and perpendicular rows give 0.
                dot[a][b] += double(out.m[a][k]) * out.m[b][k] / 4096.0;
            }
            EXPECT_NEAR(a == b ? 4096.0 : 0.0, dot[a][b], 4096.0 / 64) << a << "," << b;
        }
    }
    MATRIX rt{};
    ReadRotMatrix(&rt);
    EXPECT_TRUE(same_rotation(kept_rt, rt)) << text(rt);
}

TEST_F(GeomTrig, MatrixNormalOverflowGoesThroughTheFatalStop) {
    struct Case {
        MATRIX input;
        const char *message;
    };
    // A zero row 0 makes both cross products zero; row 1 then overflows its own sum of squares.
    const Case cases[] = {
        {matrix({0, 0, 0, -32768, -32768, 0, 0, 0, 0}), "MatrixNormal signed ADD overflow at 0x8001ce2c"},
        {matrix({0, 0, 0, -32768, 0, -32768, 0, 0, 0}), "MatrixNormal signed ADD overflow at 0x8001ce30"},
    };
    // Each square of -32768 is 2^30, so two of them make 2^31, one past INT_MAX. With the pair in
    // columns 0 and 1 the first addition overflows; with a zero between them the second does,
    // hence the two messages.
    Psrt_SetFatalStopHandler(record_stop);
    for (const Case &c : cases) {
        s_stop = {};
        MATRIX out = matrix({1, 2, 3, 4, 5, 6, 7, 8, 9});
        MatrixNormal(&c.input, &out);
        EXPECT_EQ(1, s_stop.calls) << c.message;
        EXPECT_EQ(3, s_stop.exit_status) << c.message;
        EXPECT_EQ(c.message, s_stop.message);
        // The handler returned, so nothing was written.
        EXPECT_EQ(1, out.m[0][0]) << c.message;
        EXPECT_EQ(9, out.m[2][2]) << c.message;
    }
    // The handler is global and must be removed for later tests. The checks above are EXPECT, not
    // ASSERT, so this line is reached even after a failed one.
    Psrt_SetFatalStopHandler(nullptr);
}

TEST(GeomTrigDeathTest, MatrixNormalOverflowWithoutAHandlerLogsAndExitsWithThree) {
    // Runs the child as a fresh process of the test binary instead of carrying on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const MATRIX input = matrix({0, 0, 0, -32768, -32768, 0, 0, 0, 0});
    EXPECT_EXIT(
        {
            MATRIX out{};
            MatrixNormal(&input, &out);
        },
        ::testing::ExitedWithCode(3), "\\[E\\].*MatrixNormal signed ADD overflow at 0x8001ce2c");
}
