// The field's geometry routines on the coprocessor, held against exact integer models and the float matrix.
#include "src/field/field_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "src/core/arena.h"

namespace {

// Each entry is four bytes, a signed 16-bit sine followed by its cosine, so angle i is at 4 * i
// and its cosine two bytes on.
constexpr uint32_t kSineCosineTable = 0x8003744C;
constexpr uint32_t kNormalTable = 0x80036F30;

// Writes into the emulated memory that the routines read their tables from; what is written stays
// there for later tests.
void put_s16(uint32_t address, int16_t value) { std::memcpy(kesh_native_arena_place(address), &value, sizeof value); }

// The resident image's sine and cosine pairs as round(4096 · sin) and round(4096 · cos).
void write_trig_table() {
    // A whole turn is 4096 steps and 1.0 is 4096, so entry 1024, a quarter turn, holds 4096 and 0.
    for (uint32_t i = 0; i < 4096; ++i) {
        const double angle = 2 * std::numbers::pi * i / 4096;
        put_s16(kSineCosineTable + 4 * i, static_cast<int16_t>(std::lround(4096 * std::sin(angle))));
        put_s16(kSineCosineTable + 4 * i + 2, static_cast<int16_t>(std::lround(4096 * std::cos(angle))));
    }
}

// A normalisation table whose entry tells its index apart: 4096 at 64, falling by one a step.
int16_t normal_entry(uint32_t index) { return static_cast<int16_t>(4096 - (static_cast<int32_t>(index) - 64)); }
void write_normal_table() {
    // The entries run from 4160 at index 0 down to 3905 at index 255, with no two alike.
    for (uint32_t i = 0; i < 256; ++i) {
        put_s16(kNormalTable + 2 * i, normal_entry(i));
    }
}

// The shift rounds toward minus infinity, where a division would round toward zero: -1 gives -1,
// not 0.
int32_t floor_div_4096(int64_t value) { return static_cast<int32_t>(value >> 12); }

TEST(FieldMath, ApplyMatrixLVIsTheFlooredProductWhereNoSumOverflows) {
    // The fixed seed repeats the same trials on each run with the same library, so a reported
    // trial number can be found again.
    std::mt19937 random(29);
    std::uniform_int_distribution<int32_t> entry(-4096, 4096);
    // With entries up to 4096 and components up to 2^24, a row's sum reaches at most 3 * 2^36.
    // That needs the 64-bit sum below, but after the shift it is at most 3 * 2^24 and fits the
    // 32-bit result.
    std::uniform_int_distribution<int32_t> component(-(1 << 24), 1 << 24);
    for (int trial = 0; trial < 2000; ++trial) {
        MATRIX m{};
        for (auto &row : m.m) {
            for (int16_t &e : row) {
                e = static_cast<int16_t>(entry(random));
            }
        }
        m.t[0] = 12345;  // the translation takes no part
        const VECTOR v = {component(random), component(random), component(random), 0};
        VECTOR r{};
        ASSERT_EQ(ApplyMatrixLV(&m, &v, &r), &r);
        const int32_t in[3] = {v.vx, v.vy, v.vz};
        const int32_t out[3] = {r.vx, r.vy, r.vz};
        for (int row = 0; row < 3; ++row) {
            int64_t sum = 0;
            for (int column = 0; column < 3; ++column) {
                sum += static_cast<int64_t>(m.m[row][column]) * in[column];
            }
            ASSERT_EQ(out[row], floor_div_4096(sum)) << "trial " << trial << " row " << row;
        }
    }
}

TEST(FieldMath, ApplyMatrixLVWithTheIdentityReturnsTheInputExactly) {
    const MATRIX identity = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
    // The values lie on and just past the signed 16-bit limits and near multiples of 32768, such
    // as 65537 and -98305, where a component split into high and low parts could lose a carry or a
    // sign.
    for (const VECTOR &v : {VECTOR{32767, -32768, 0, 0}, VECTOR{32768, -32769, 65537, 0}, VECTOR{-1, -3, -98305, 0},
                            VECTOR{1 << 26, -(1 << 26) + 1, 7, 0}}) {
        VECTOR r{};
        ApplyMatrixLV(&identity, &v, &r);
        EXPECT_EQ(r.vx, v.vx);
        EXPECT_EQ(r.vy, v.vy);
        EXPECT_EQ(r.vz, v.vz);
    }
}

TEST(FieldMath, VectorNormalScalesByTheTableEntryOfTheLengthsTopBits) {
    write_normal_table();
    for (const VECTOR &v : {VECTOR{4096, 0, 0, 0}, VECTOR{3, -4, 12, 0}, VECTOR{-300, 200, 1000, 0},
                            VECTOR{32767, 32767, -32767, 0}, VECTOR{0, 0, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << v.vx << " " << v.vy << " " << v.vz);
        // The model: the 32-bit sum of squares, its leading zeros rounded down to even, the top eight bits.
        const uint32_t sum = static_cast<uint32_t>(v.vx * v.vx) + static_cast<uint32_t>(v.vy * v.vy) +
                             static_cast<uint32_t>(v.vz * v.vz);
        // A sum with its top bit set counts as negative, and its leading ones are counted instead
        // of zeros. Three components of magnitude 32767 sum to 0xBFFD0003: one leading one,
        // rounded down to z = 0.
        const int z = (static_cast<int32_t>(sum) < 0 ? std::countl_one(sum) : std::countl_zero(sum)) & ~1;
        // Moves the leading bit to position 6 or 7, so a sum other than zero gives an index from
        // 64 to 255. For (3, -4, 12) the sum is 169, z is 24 and the index is 169 itself.
        const uint32_t index = z >= 24 ? sum << (z - 24) : sum >> (24 - z);
        const int32_t factor = normal_entry(index);
        // Exact because z is even. For the sum 169 the shift is 3 and the factor 3991, so x = 3
        // becomes 11973 >> 3 = 1496.
        const int shift = (30 - z) / 2;
        VECTOR r{};
        EXPECT_EQ(kesh_native_vector_normal(&v, &r), static_cast<int32_t>(sum));
        EXPECT_EQ(r.vx, (v.vx * factor) >> shift);
        EXPECT_EQ(r.vy, (v.vy * factor) >> shift);
        EXPECT_EQ(r.vz, (v.vz * factor) >> shift);
    }
    // (4096, 0, 0): index 64, products shifted by 12.
    VECTOR r{};
    const VECTOR unit = {4096, 0, 0, 0};
    EXPECT_EQ(kesh_native_vector_normal(&unit, &r), 16777216);
    EXPECT_EQ(r.vx, 4096);
}

// Zero stands apart from the model above, which would count 32 leading zeros and arrive at a shift
// of -1. The output starts as 5, 6, 7 to show that the zeros are really written.
TEST(FieldMath, VectorNormalOfZeroIsZeroWithoutAShift) {
    const VECTOR zero{};
    VECTOR r = {5, 6, 7, 0};
    EXPECT_EQ(kesh_native_vector_normal(&zero, &r), 0);
    EXPECT_EQ(r.vx, 0);
    EXPECT_EQ(r.vy, 0);
    EXPECT_EQ(r.vz, 0);
}

// The matrix's own integer arithmetic: every product of two values shifted right by 12 before it is used again.
int32_t p12(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 12); }

TEST(FieldMath, RotMatrixIsItsShiftedProductsAndNearTheFloatMatrix) {
    write_trig_table();
    std::mt19937 random(4096);
    // Two whole turns each way, so negative angles and angles past one turn are covered too.
    std::uniform_int_distribution<int32_t> angle(-8192, 8191);
    for (int trial = 0; trial < 2000; ++trial) {
        const SVECTOR a = {static_cast<int16_t>(angle(random)), static_cast<int16_t>(angle(random)),
                           static_cast<int16_t>(angle(random)), 0};
        MATRIX m{};
        m.t[1] = -77;
        ASSERT_EQ(RotMatrix_gte(&a, &m), &m);
        // The float matrix of the table's own values: what remains is the rounding of the shifted products.
        const auto sine = [](int16_t turn) {
            // The table is read at the angle's magnitude within one turn and the sign is put back
            // afterwards, as sine is odd. Cosine is even and needs no sign.
            const double s = std::lround(4096 * std::sin(2 * std::numbers::pi * (std::abs(turn) % 4096) / 4096)) / 4096.0;
            return turn < 0 ? -s : s;
        };
        const auto cosine = [](int16_t turn) {
            return std::lround(4096 * std::cos(2 * std::numbers::pi * (std::abs(turn) % 4096) / 4096)) / 4096.0;
        };
        const double sx = sine(a.vx), cx = cosine(a.vx);
        const double sy = sine(a.vy), cy = cosine(a.vy);
        const double sz = sine(a.vz), cz = cosine(a.vz);
        const double expected[3][3] = {
            {cz * cy, -sz * cy, sy},
            {cz * sx * sy + cx * sz, cx * cz - sz * sx * sy, -sx * cy},
            {sx * sz - cz * cx * sy, sz * cx * sy + sx * cz, cy * cx},
        };
        const auto table = [](int16_t turn, bool cosine_part) {
            const double v = 4096 * (cosine_part ? std::cos(2 * std::numbers::pi * (std::abs(turn) % 4096) / 4096)
                                                 : std::sin(2 * std::numbers::pi * (std::abs(turn) % 4096) / 4096));
            const auto entry = static_cast<int32_t>(std::lround(v));
            return !cosine_part && turn < 0 ? -entry : entry;
        };
        const int32_t isx = table(a.vx, false), icx = table(a.vx, true), isy = table(a.vy, false),
                      icy = table(a.vy, true), isz = table(a.vz, false), icz = table(a.vz, true);
        // The nesting and the place of each minus matter, since every product is floored: -p12(1,
        // 1) is 0, but p12(-1, 1) is -1.
        const int32_t exact[3][3] = {
            {p12(icz, icy), -p12(isz, icy), isy},
            {p12(icz, p12(isx, isy)) + p12(icx, isz), p12(icx, icz) - p12(isz, p12(isx, isy)), -p12(isx, icy)},
            {p12(isx, isz) - p12(icz, p12(icx, isy)), p12(isz, p12(icx, isy)) + p12(isx, icz), p12(icy, icx)},
        };
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                ASSERT_EQ(m.m[row][column], exact[row][column]) << "entry " << row << column;
                // Three floored products in one entry stay below 3 of the float matrix.
                ASSERT_NEAR(m.m[row][column], 4096 * expected[row][column], 3.0)
                    << "angles " << a.vx << " " << a.vy << " " << a.vz << " entry " << row << column;
            }
        }
        // Only the rotation part is written; the translation set before the call must survive it.
        ASSERT_EQ(m.t[1], -77);
    }
}

TEST(FieldMath, RotMatrixReadsTheEntryOfTheAnglesMagnitude) {
    // Entry 1024 marked apart from the true table.
    put_s16(kSineCosineTable + 4 * 1024, 4000);
    put_s16(kSineCosineTable + 4 * 1024 + 2, 100);
    // The x and z angles are 0, so entry 0 must give exactly 0 and 4096 for the two checked matrix
    // entries to show the y angle's sine and cosine unmixed.
    put_s16(kSineCosineTable, 0);
    put_s16(kSineCosineTable + 2, 4096);
    struct Case {
        int16_t angle;
        int16_t sine;
    };
    // All four angles lead to entry 1024: 5120 is one turn more, and the negative ones are looked
    // up by magnitude with only the sine negated.
    for (const Case &c : {Case{1024, 4000}, Case{-1024, -4000}, Case{5120, 4000}, Case{-5120, -4000}}) {
        const SVECTOR a = {0, c.angle, 0, 0};
        MATRIX m{};
        RotMatrix_gte(&a, &m);
        EXPECT_EQ(m.m[0][2], c.sine) << c.angle;  // sy
        EXPECT_EQ(m.m[2][2], 100) << c.angle;     // cy · cx with cx = 4096
    }
    // Puts the true values back, as the marked entry would otherwise stay in the shared memory.
    write_trig_table();
}

TEST(FieldMath, TheUnusedServicesAnswerNothing) {
    EXPECT_EQ(kesh_native_field_clock_card_type(0), 0);
    EXPECT_EQ(kesh_native_field_clock_card_type(1), 0);
    // There is no result to compare; the check is that the call returns when given null.
    kesh_native_field_script_handler(nullptr);
}

}  // namespace
