// Fixed-point trigonometry, square roots and normalisation, table-driven as the console's library is:
// results carry the tables' precision, not the exact values, and games depend on those to the bit.

#include "geom/arith.h"
#include "geom/tables.h"
#include "psrt/fatal_stop.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "psrt/log.h"

namespace psrt::geom {

SineCosine rcossin(int32_t angle) {
    const auto a = static_cast<int16_t>(angle);
    if (a < 0) {
        const SineCosine e = rcossin_tbl[(-int32_t{a}) & 0xFFF];
        return {static_cast<int16_t>(-e.sine), e.cosine};
    }
    return rcossin_tbl[a & 0xFFF];
}

}  // namespace psrt::geom

using namespace psrt::geom;

namespace {

// Values with any of bits 21-30 set would overflow when shifted up by ten.
constexpr uint32_t kArctanHighBits = 0x7FE0'0000;

constexpr int kSquareRootTop = 191;
constexpr int kSquareRootEntries = kSquareRootTop + 1;

// The count of leading zero bits rounded down to even, the normalising shift of the table lookups.
int even_leading_zeros(uint32_t x) { return __builtin_clz(x) & ~1; }

int32_t square_root(int32_t a, const char *name, const char *function, int final_shift) {
    if (a == 0) {
        return 0;
    }
    if (a < 0) {
        psrt_log(LOG_LEVEL_W, __FILE__, __LINE__, function, "%s(%d) negative value", name, a);
    }
    const auto folded = static_cast<uint32_t>(a ^ (a >> 31));
    const int z = folded == 0 ? 0 : even_leading_zeros(folded);
    const int32_t m = z >= 24 ? shift_left(a, z - 24) : a >> (24 - z);
    int32_t i = m - 64;
    if (i < 0 || i > kSquareRootTop) {
        psrt_log(LOG_LEVEL_W, __FILE__, __LINE__, function, "%s(%d) out of bounds", name, a);
        i %= kSquareRootEntries;
        if (i < 0) {
            i += kSquareRootEntries;
        }
    }
    return shift_left(SQRT[i], (30 - z) / 2) >> final_shift;
}

// The mantissa for a table index. Negative values index below the reciprocal table, where the console
// finds the tables laid out before it; this composite stands for what it reads there.
int32_t kesh_inv_sqrt_lookup(int32_t i) {
    if (i >= 0) {
        return i < static_cast<int32_t>(s_rsqrt_table.size()) ? s_rsqrt_table[i] : 0;
    }
    if (i >= -202 && i <= -129) {
        return SQRT[i + 202];
    }
    if (i >= -226 && i <= -215) {
        return inv_sqrt_angle_words[i + 226];
    }
    if (i >= -320 && i <= -234) {
        return rcossin_tbl[i + 1258].sine;
    }
    return 0;
}

struct Unit {
    int32_t x, y, z;
    int32_t sum_of_squares;
};

Unit vector_normal(int32_t vx, int32_t vy, int32_t vz) {
    const int32_t x = low16(vx), y = low16(vy), z = low16(vz);
    // Each square fits; their sum may wrap, as it does on the console.
    const auto q = static_cast<int32_t>(static_cast<uint32_t>(x * x) + static_cast<uint32_t>(y * y) +
                                        static_cast<uint32_t>(z * z));
    const auto folded = static_cast<uint32_t>(q ^ (q >> 31));
    const int z2 = folded == 0 ? 32 : even_leading_zeros(folded);
    const int32_t m = folded < 256 ? shift_left(q, z2 - 24) : q >> (24 - z2);
    const uint32_t i = static_cast<uint32_t>(m) - 64u;
    const int32_t f = i <= static_cast<uint32_t>(kSquareRootTop) ? s_rsqrt_table[i] : 0;
    if (f == 0) {
        return {0, 0, 0, q};  // a zero or wrapped sum: no table entry scales it
    }
    const int k = (30 - z2) / 2;
    return {(x * f) >> k, (y * f) >> k, (z * f) >> k, q};
}

// ---- MatrixNormal through the coprocessor ----

constexpr uint32_t kSqrWord = 0x00A0'0028;  // SQR, sf = 0
constexpr uint32_t kGpfWord = 0x0190'003D;  // GPF, sf = 0, lm = 0
constexpr uint32_t kFirstSumOverflow = 0x8001'CE2C;
constexpr uint32_t kSecondSumOverflow = 0x8001'CE30;

void ctrl_write(GteCtrl reg, uint32_t value) { Psrt_GteCtrlWrite(static_cast<uint32_t>(reg), value); }
uint32_t ctrl_read(GteCtrl reg) { return Psrt_GteCtrlRead(static_cast<uint32_t>(reg)); }
void data_write(GteData reg, uint32_t value) { Psrt_GteDataWrite(static_cast<uint32_t>(reg), value); }
uint32_t data_read(GteData reg) { return Psrt_GteDataRead(static_cast<uint32_t>(reg)); }

uint32_t sign_extended(int16_t v) { return static_cast<uint32_t>(int32_t{v}); }

// A row into the rotation diagonal, each component a whole sign-extended word: R11, R22 and R33 take the
// components, R12 and R23 their signs.
void load_diagonal(const int16_t (&row)[3]) {
    ctrl_write(GteCtrl::R11R12, sign_extended(row[0]));
    ctrl_write(GteCtrl::R22R23, sign_extended(row[1]));
    ctrl_write(GteCtrl::R33, sign_extended(row[2]));
}

void load_ir(const int32_t (&w)[3]) {
    data_write(GteData::IR1, static_cast<uint32_t>(w[0]));
    data_write(GteData::IR2, static_cast<uint32_t>(w[1]));
    data_write(GteData::IR3, static_cast<uint32_t>(w[2]));
}

// Scales w to unit length in place. Returns 0, or the code of the sum that overflowed.
uint32_t mn_normalize(int32_t (&w)[3]) {
    load_ir(w);
    psrt::gte::SQR(kSqrWord);
    int64_t s = int64_t{gte_mac1} + gte_mac2;
    if (s > INT32_MAX) {
        return kFirstSumOverflow;
    }
    s += gte_mac3;
    if (s > INT32_MAX) {
        return kSecondSumOverflow;
    }
    data_write(GteData::LZCS, static_cast<uint32_t>(s));
    const auto leading = static_cast<int>(data_read(GteData::LZCR));
    const int e = leading & ~1;
    const int n = (30 - e) / 2;
    const int32_t m = leading >= 24 ? shift_left(static_cast<int32_t>(s), e - 24) : static_cast<int32_t>(s) >> (24 - e);
    // A zero sum lands on the word that follows the reciprocal table in the console's memory.
    data_write(GteData::IR0, sign_extended(m == 0 ? SQRT[138] : s_rsqrt_table[m - 64]));
    load_ir(w);
    psrt::gte::GPF(kGpfWord);
    const int32_t mac[3] = {gte_mac1, gte_mac2, gte_mac3};
    for (int i = 0; i < 3; ++i) {
        // n is below 0 only for a zero sum, whose products are all 0.
        w[i] = n > 0 ? mac[i] >> n : mac[i];
    }
    return 0;
}

}  // namespace

int32_t rsin(int32_t a) {
    if (a >= 0) {
        return rcossin_tbl[a & 0xFFF].sine;
    }
    return -rcossin_tbl[magnitude(a) & 0xFFF].sine;
}

int32_t rcos(int32_t a) { return rcossin_tbl[magnitude(a) & 0xFFF].cosine; }

// The magnitudes are unsigned, so the most negative value stays in range; the quotient never exceeds
// 1024 and the divisor is never 0.
int32_t ratan2(int32_t a, int32_t b) {
    uint32_t ya = magnitude(a);
    uint32_t xb = magnitude(b);
    if (ya == 0 && xb == 0) {
        return 0;
    }
    int32_t r;
    if (ya < xb) {
        if (ya & kArctanHighBits) {
            xb >>= 10;
        } else {
            ya <<= 10;
        }
        r = ratan_tbl[ya / xb];
    } else {
        if (xb & kArctanHighBits) {
            ya >>= 10;
        } else {
            xb <<= 10;
        }
        r = 1024 - ratan_tbl[xb / ya];
    }
    if (b < 0) {
        r = 2048 - r;
    }
    if (a < 0) {
        r = -r;
    }
    return r;
}

int32_t SquareRoot0_impl(int32_t a) { return square_root(a, "SquareRoot0", __func__, 12); }
int32_t SquareRoot12_impl(int32_t a) { return square_root(a, "SquareRoot12", __func__, 6); }
int32_t SquareRoot0(int32_t a) { return SquareRoot0_impl(a); }
int32_t SquareRoot12(int32_t a) { return SquareRoot12_impl(a); }

void InvSquareRoot(int32_t value, int32_t *mantissa, int32_t *exponent) {
    data_write(GteData::LZCS, static_cast<uint32_t>(value));
    const auto leading = static_cast<int>(data_read(GteData::LZCR));
    if (leading == 32) {
        return;
    }
    const int e = leading & ~1;
    const int32_t m = leading >= 24 ? shift_left(value, e - 24) : value >> (24 - e);
    *mantissa = kesh_inv_sqrt_lookup(m - 64);
    *exponent = (30 - e) / 2;
}

void VectorNormal(const VECTOR *v0, VECTOR *v1) {
    const Unit u = vector_normal(v0->vx, v0->vy, v0->vz);
    v1->vx = u.x;
    v1->vy = u.y;
    v1->vz = u.z;
}

int32_t VectorNormalS(const VECTOR *v0, SVECTOR *v1) {
    const Unit u = vector_normal(v0->vx, v0->vy, v0->vz);
    *v1 = {low16(u.x), low16(u.y), low16(u.z), v1->pad};
    return u.sum_of_squares;
}

int32_t VectorNormalSS(const SVECTOR *v0, SVECTOR *v1) {
    const Unit u = vector_normal(v0->vx, v0->vy, v0->vz);
    *v1 = {low16(u.x), low16(u.y), low16(u.z), v1->pad};
    return u.sum_of_squares;
}

void MatrixNormal(const MATRIX *input, MATRIX *output) {
    const MATRIX in = *input;
    const uint32_t kept[3] = {ctrl_read(GteCtrl::R11R12), ctrl_read(GteCtrl::R22R23), ctrl_read(GteCtrl::R33)};

    // c = row 0 x row 1, then d = row 1 x c (from c as IR holds it, limited to 16 bits): for a rotation
    // that has only drifted, d points along row 0.
    const int32_t row1_in[3] = {in.m[1][0], in.m[1][1], in.m[1][2]};
    load_diagonal(in.m[0]);
    load_ir(row1_in);
    Psrt_GteOp12();
    int32_t c[3] = {gte_mac1, gte_mac2, gte_mac3};
    load_diagonal(in.m[1]);
    // Row 1 waits in the vector registers, one sign-extended word each.
    data_write(GteData::VXY0, sign_extended(in.m[1][0]));
    data_write(GteData::VZ0, sign_extended(in.m[1][1]));
    data_write(GteData::VXY1, sign_extended(in.m[1][2]));
    Psrt_GteOp12();
    int32_t d[3] = {gte_mac1, gte_mac2, gte_mac3};
    ctrl_write(GteCtrl::R11R12, kept[0]);
    ctrl_write(GteCtrl::R22R23, kept[1]);
    ctrl_write(GteCtrl::R33, kept[2]);
    int32_t row1[3] = {static_cast<int32_t>(data_read(GteData::VXY0)), static_cast<int32_t>(data_read(GteData::VZ0)),
                       static_cast<int32_t>(data_read(GteData::VXY1))};

    int32_t (*const rows[3])[3] = {&d, &row1, &c};
    for (int32_t(*w)[3] : rows) {
        if (const uint32_t code = mn_normalize(*w)) {
            PSRT_FATAL_STOP(PSRT_EXIT_STOPPED, "MatrixNormal signed ADD overflow at 0x%08x", code);
            return;
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 3; ++i) {
            output->m[r][i] = low16((*rows[r])[i]);
        }
    }
}
