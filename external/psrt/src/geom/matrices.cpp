// The matrix stack, and the matrix builders and products. Rotations are built in 32-bit integers with a shift by 12 after every product, in the
// console's order, so every element rounds as it does there.

#include <array>

#include "geom/arith.h"
#include "geom/tables.h"
#include "gte/internal.h"
#include "psrt/libgte.h"
#include "psrt/log.h"

using namespace psrt::geom;

namespace {

constexpr size_t kMatrixStackEntries = 20;

constexpr int32_t kNoTranslation[3] = {0, 0, 0};

std::array<MATRIX, kMatrixStackEntries> s_matrixStack;
size_t s_matrixStackDepth = 0;

// (a * b) >> 12 of two table values or elements; the product always fits.
int32_t mul12(int32_t a, int32_t b) { return (a * b) >> 12; }

// a * m through the coprocessor's multiply step, one column of m at a time in V0, each element limited
// to 16 bits. Leaves V0 with m's last column and MAC, IR and FLAG with its product; FLAG is cleared
// before each column when asked and ends with its summary bit.
void multiply_columns(const int16_t (&a)[3][3], const int16_t (&m)[3][3], int16_t (&product)[3][3],
                      bool clear_flag_each_column) {
    int16_t out[3][3];
    for (int j = 0; j < 3; ++j) {
        if (clear_flag_each_column) {
            gte_flag = 0;
        }
        gte_v0.vx = m[0][j];
        gte_v0.vy = m[1][j];
        gte_v0.vz = m[2][j];
        psrt::gte::mat_vec(a, gte_v0.vx, gte_v0.vy, gte_v0.vz, kNoTranslation, true, false);
        out[0][j] = gte_ir1;
        out[1][j] = gte_ir2;
        out[2][j] = gte_ir3;
    }
    gte_flag = psrt::gte::flag_with_summary(gte_flag);
    copy_rotation(product, out);
}

struct AngleSines {
    int32_t sx, cx, sy, cy, sz, cz;
};

AngleSines sines_and_cosines(const SVECTOR &r) {
    const SineCosine x = rcossin(r.vx), y = rcossin(r.vy), z = rcossin(r.vz);
    return {x.sine, x.cosine, y.sine, y.cosine, z.sine, z.cosine};
}

// The low 16 bits of each element computed in 32 bits.
MATRIX *store_rotation(const int32_t (&e)[3][3], MATRIX *m) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m->m[i][j] = low16(e[i][j]);
        }
    }
    return m;
}

// V0 = the low halves of a translation.
void load_translation_vector(const int32_t (&t)[3]) {
    gte_v0.vx = low16(t[0]);
    gte_v0.vy = low16(t[1]);
    gte_v0.vz = low16(t[2]);
}

}  // namespace

// ---- the matrix stack ----

void PushMatrix() {
    if (s_matrixStackDepth == kMatrixStackEntries) {
        PSRT_LOG(LOG_LEVEL_E, "Can't push matrix,stack(max 20) is full!");
        return;
    }
    s_matrixStack[s_matrixStackDepth++] = gte_m;
}

void PopMatrix() {
    if (s_matrixStackDepth == 0) {
        PSRT_LOG(LOG_LEVEL_E, "Can't pop matrix,stack is empty!");
        return;
    }
    gte_m = s_matrixStack[--s_matrixStackDepth];
}

// ---- rotations ----

MATRIX *RotMatrix(const SVECTOR *r, MATRIX *m) {
    const auto [sx, cx, sy, cy, sz, cz] = sines_and_cosines(*r);
    const int32_t t = mul12(cz, -sy);
    const int32_t t2 = mul12(-sy, sz);
    const int32_t e[3][3] = {
        {mul12(cy, cz), (-(cy * sz)) >> 12, sy},
        {mul12(cx, sz) - mul12(t, sx), mul12(cx, cz) + mul12(t2, sx), (-(sx * cy)) >> 12},
        {mul12(sx, sz) + mul12(t, cx), mul12(sx, cz) - mul12(t2, cx), mul12(cx, cy)},
    };
    return store_rotation(e, m);
}

MATRIX *RotMatrixYXZ(const SVECTOR *r, MATRIX *m) {
    const auto [sx, cx, sy, cy, sz, cz] = sines_and_cosines(*r);
    const int32_t sysx = mul12(sx, sy);
    const int32_t cysx = mul12(sx, cy);
    const int32_t e[3][3] = {
        {mul12(cy, cz) + mul12(sz, sysx), mul12(cz, sysx) - mul12(cy, sz), mul12(sy, cx)},
        {mul12(cx, sz), mul12(cx, cz), -sx},
        {mul12(sz, cysx) - mul12(sy, cz), mul12(sy, sz) + mul12(cz, cysx), mul12(cx, cy)},
    };
    return store_rotation(e, m);
}

MATRIX *RotMatrixZYX(const SVECTOR *r, MATRIX *m) {
    const auto [sx, cx, sy, cy, sz, cz] = sines_and_cosines(*r);
    const int32_t sysx = mul12(sx, sy);
    const int32_t sycx = mul12(sy, cx);
    const int32_t e[3][3] = {
        {mul12(cy, cz), mul12(cz, sysx) - mul12(cx, sz), mul12(cz, sycx) + mul12(sx, sz)},
        {mul12(cy, sz), mul12(sz, sysx) + mul12(cx, cz), mul12(sz, sycx) - mul12(sx, cz)},
        {-sy, mul12(sx, cy), mul12(cx, cy)},
    };
    return store_rotation(e, m);
}

namespace {

// Rows p and q of m turned by the angle: p' = p c - q s, q' = p s + q c, each sum formed before the
// shift. `sign` flips the sine for the Y turn, whose rows run the other way.
MATRIX *turn_rows(int32_t angle, MATRIX *m, int p, int q, int32_t sign) {
    const SineCosine sc = rcossin(angle);
    const int32_t s = sign * sc.sine, c = sc.cosine;
    for (int j = 0; j < 3; ++j) {
        const int32_t a = m->m[p][j], b = m->m[q][j];
        m->m[p][j] = low16((a * c - b * s) >> 12);
        m->m[q][j] = low16((a * s + b * c) >> 12);
    }
    return m;
}

}  // namespace

MATRIX *RotMatrixX(int32_t r, MATRIX *m) { return turn_rows(r, m, 1, 2, 1); }
MATRIX *RotMatrixY(int32_t r, MATRIX *m) { return turn_rows(r, m, 0, 2, -1); }
MATRIX *RotMatrixZ(int32_t r, MATRIX *m) { return turn_rows(r, m, 0, 1, 1); }

// ---- other builders ----

MATRIX *TransMatrix(MATRIX *m, const VECTOR *v) {
    m->t[0] = v->vx;
    m->t[1] = v->vy;
    m->t[2] = v->vz;
    return m;
}

MATRIX *ScaleMatrix(MATRIX *m, const VECTOR *v) {
    const int32_t s[3] = {v->vx, v->vy, v->vz};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m->m[i][j] = low16(multiply32(m->m[i][j], s[j]) >> 12);
        }
    }
    return m;
}

MATRIX *TransposeMatrix(const MATRIX *m0, MATRIX *m1) {
    int16_t t[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            t[i][j] = m0->m[j][i];
        }
    }
    copy_rotation(m1->m, t);
    return m1;
}

// ---- products ----

MATRIX *MulMatrix(MATRIX *m0, const MATRIX *m1) {
    multiply_columns(m0->m, m1->m, m0->m, true);
    return m0;
}

MATRIX *SetMulMatrix(MATRIX *m0, const MATRIX *m1) {
    multiply_columns(m0->m, m1->m, gte_m.m, true);
    return m0;
}

MATRIX *CompMatrix(const MATRIX *m0, const MATRIX *m1, MATRIX *m2) {
    const MATRIX a = *m0, b = *m1;
    MATRIX out;
    multiply_columns(a.m, b.m, out.m, true);
    load_translation_vector(b.t);
    gte_flag = 0;
    psrt::gte::mat_vec(a.m, gte_v0.vx, gte_v0.vy, gte_v0.vz, kNoTranslation, true, false);
    const int32_t mac[3] = {gte_mac1, gte_mac2, gte_mac3};
    for (int i = 0; i < 3; ++i) {
        out.t[i] = wrap32(int64_t{a.t[i]} + mac[i]);
    }
    gte_flag = psrt::gte::flag_with_summary(gte_flag);
    *m2 = out;
    return m2;
}

void Psrt_GteCompMatrix(const MATRIX *m0, const MATRIX *m1, MATRIX *m2) {
    const MATRIX a = *m0, b = *m1;
    MATRIX out;
    SetRotMatrix(&a);
    gte_flag = 0;
    multiply_columns(gte_m.m, b.m, out.m, false);
    SetTransMatrix(&a);
    load_translation_vector(b.t);
    gte_flag = 0;
    psrt::gte::mat_vec(gte_m.m, gte_v0.vx, gte_v0.vy, gte_v0.vz, gte_m.t, true, false);
    out.t[0] = gte_mac1;
    out.t[1] = gte_mac2;
    out.t[2] = gte_mac3;
    gte_flag = psrt::gte::flag_with_summary(gte_flag);
    *m2 = out;
}
