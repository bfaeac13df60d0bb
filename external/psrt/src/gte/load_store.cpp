// The geometry library's register loads and stores as functions. None of them touches FLAG.

#include "gte/internal.h"

namespace {

// Copies values between caller memory and the global gte_ registers, so that the commands find
// their operands there and callers can fetch the results afterwards. Loads narrow 32-bit arguments
// by dropping the high bits, without saturating, and stores widen by the register's own
// signedness. FIFO registers are addressed by fixed slot: a load overwrites that slot and shifts
// nothing. Grouped variants are built on the single-register ones and differ in how the caller's
// pointers are passed.
int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

// The register's pad field keeps its old value.
void load_vector(SVECTOR &reg, const SVECTOR &v) {
    reg.vx = v.vx;
    reg.vy = v.vy;
    reg.vz = v.vz;
}

int32_t pack_xy(int16_t x, int16_t y) {
    // The cast to uint16_t keeps a negative x from filling the y half: x = -1, y = 2 gives
    // 0x0002FFFF.
    return static_cast<int32_t>(static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

void unpack_xy(int32_t w, int16_t &x, int16_t &y) {
    x = low16(w);
    y = low16(w >> 16);
}

uint32_t pack_color(const CVECTOR &c) {
    // The channels are widened first because a cd of 0x80 or more, shifted by 24, would not fit a
    // signed int.
    return c.r | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | uint32_t{c.cd} << 24;
}

CVECTOR unpack_color(uint32_t w) {
    return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
            static_cast<uint8_t>(w >> 24)};
}

// Row 0 and element [1][0] of a matrix from the four fields of a short vector.
void load_row0(MATRIX &m, const SVECTOR &v) {
    m.m[0][0] = v.vx;
    m.m[0][1] = v.vy;
    m.m[0][2] = v.vz;
    m.m[1][0] = v.pad;
}

}  // namespace

void Psrt_GteLdv0(const SVECTOR *v) { load_vector(gte_v0, *v); }

void Psrt_GteLdv3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2) {
    load_vector(gte_v0, *v0);
    load_vector(gte_v1, *v1);
    load_vector(gte_v2, *v2);
}

void Psrt_GteLdv01c(const SVECTOR *v) {
    load_vector(gte_v0, v[0]);
    load_vector(gte_v1, v[1]);
}

void Psrt_GteLdv3c(const SVECTOR *v) { Psrt_GteLdv3(&v[0], &v[1], &v[2]); }

// Takes 32-bit components but keeps their low halves: 0x12345 is loaded as 0x2345.
void Psrt_GteLdlv0(const VECTOR *v) {
    gte_v0.vx = low16(v->vx);
    gte_v0.vy = low16(v->vy);
    gte_v0.vz = low16(v->vz);
}

// The whole 32-bit components go in as element pairs, the way the console's macro stores them.
void Psrt_GteLdopv1(const VECTOR *v) {
    // OP reads its first operand from the diagonal. The high halves land in [0][1] and [1][2], so
    // the rotation matrix must be reloaded before the next projection.
    gte_m.m[0][0] = low16(v->vx);
    gte_m.m[0][1] = low16(v->vx >> 16);
    gte_m.m[1][1] = low16(v->vy);
    gte_m.m[1][2] = low16(v->vy >> 16);
    gte_m.m[2][2] = low16(v->vz);
}

// Second operand of OP. The product overwrites IR1..IR3, so load it again for each product; the
// diagonal stays.
void Psrt_GteLdopv2(const VECTOR *v) {
    gte_ir1 = low16(v->vx);
    gte_ir2 = low16(v->vy);
    gte_ir3 = low16(v->vz);
}

void kesh_native_gte_ldlvl(const VECTOR *v) {
    Psrt_GteDataWrite(static_cast<uint32_t>(GteData::IR1), static_cast<uint32_t>(v->vx));
    Psrt_GteDataWrite(static_cast<uint32_t>(GteData::IR2), static_cast<uint32_t>(v->vy));
    Psrt_GteDataWrite(static_cast<uint32_t>(GteData::IR3), static_cast<uint32_t>(v->vz));
}

// Bytes are zero-extended, so 0xFF loads as 255, not -1. IR3 keeps its value.
void Psrt_GteLdbv(const uint8_t *p) {
    gte_ir1 = p[0];
    gte_ir2 = p[1];
}

void Psrt_GteLdcv(const uint8_t *p) {
    gte_ir1 = p[0];
    gte_ir2 = p[1];
    gte_ir3 = p[2];
}

// Puts column 0 into IR, where an MVMVA with the IR vector, such as Psrt_GteRtir, can multiply it;
// Psrt_GteStClmv then writes the result back as a column.
void Psrt_GteLdClmv(const MATRIX *m) {
    gte_ir1 = m->m[0][0];
    gte_ir2 = m->m[1][0];
    gte_ir3 = m->m[2][0];
}

void Psrt_GteStClmv(MATRIX *m) {
    m->m[0][0] = gte_ir1;
    m->m[1][0] = gte_ir2;
    m->m[2][0] = gte_ir3;
}

void Psrt_GteLdRgb(const CVECTOR *v) { gte_rgbc = *v; }

void Psrt_GteLdRgb3(const CVECTOR *c0, const CVECTOR *c1, const CVECTOR *c2) {
    gte_rgb0 = pack_color(*c0);
    gte_rgb1 = pack_color(*c1);
    gte_rgb2 = pack_color(*c2);
    // DPCT blends the three FIFO colours but takes the code byte from RGBC, so all three results
    // carry c2's code.
    gte_rgbc = *c2;
}

void Psrt_GteLdRgb3c(const CVECTOR *v) { Psrt_GteLdRgb3(&v[0], &v[1], &v[2]); }

void Psrt_GteStRgb(CVECTOR *v) { *v = unpack_color(gte_rgb2); }

void Psrt_GteStRgb3(CVECTOR *c0, CVECTOR *c1, CVECTOR *c2) {
    *c0 = unpack_color(gte_rgb0);
    *c1 = unpack_color(gte_rgb1);
    *c2 = unpack_color(gte_rgb2);
}

// No limit to 0..0x1000 is applied here, unlike the IR0 that a projection leaves.
void Psrt_GteLdDp(int32_t p) { gte_ir0 = low16(p); }

// These are the three depths AVSZ3 sums; SZ0, which only AVSZ4 adds, is unchanged.
void Psrt_GteLdSz3(int32_t z1, int32_t z2, int32_t z3) {
    gte_sz1 = static_cast<uint16_t>(z1);
    gte_sz2 = static_cast<uint16_t>(z2);
    gte_sz3 = static_cast<uint16_t>(z3);
}

void Psrt_GteLdSz4(int32_t z0, int32_t z1, int32_t z2, int32_t z3) {
    gte_sz0 = static_cast<uint16_t>(z0);
    Psrt_GteLdSz3(z1, z2, z3);
}

void Psrt_GteLdTr(int32_t x, int32_t y, int32_t z) {
    gte_m.t[0] = x;
    gte_m.t[1] = y;
    gte_m.t[2] = z;
}

void Psrt_GteLdTx(int32_t x) { gte_m.t[0] = x; }
void Psrt_GteLdTy(int32_t y) { gte_m.t[1] = y; }
void Psrt_GteLdTz(int32_t z) { gte_m.t[2] = z; }

void Psrt_GteSttr(VECTOR *v) {
    v->vx = gte_m.t[0];
    v->vy = gte_m.t[1];
    v->vz = gte_m.t[2];
}

// The far colour lives in the translation part of the light-colour matrix, whose 3x3 elements are
// not touched.
void Psrt_GteLdfc(const VECTOR *v) {
    gte_l2.t[0] = v->vx;
    gte_l2.t[1] = v->vy;
    gte_l2.t[2] = v->vz;
}

void Psrt_GteLdsxy0(int32_t w) { unpack_xy(w, gte_sx0, gte_sy0); }
void Psrt_GteLdsxy1(int32_t w) { unpack_xy(w, gte_sx1, gte_sy1); }
void Psrt_GteLdsxy2(int32_t w) { unpack_xy(w, gte_sx2, gte_sy2); }

void Psrt_GteLdsxy3(int32_t w0, int32_t w1, int32_t w2) {
    Psrt_GteLdsxy0(w0);
    Psrt_GteLdsxy1(w1);
    Psrt_GteLdsxy2(w2);
}

void Psrt_GteLdsxy3c(const int32_t *p) { Psrt_GteLdsxy3(p[0], p[1], p[2]); }

void Psrt_GteLdsvrtrow0(const SVECTOR *v) { load_row0(gte_m, *v); }
void Psrt_GteLdsvllrow0(const SVECTOR *v) { load_row0(gte_l1, *v); }
void Psrt_GteLdsvlcrow0(const SVECTOR *v) { load_row0(gte_l2, *v); }

void Psrt_GteStsxy(int32_t *p) { *p = pack_xy(gte_sx2, gte_sy2); }
void Psrt_GteStsxy2(int32_t *p) { *p = pack_xy(gte_sx2, gte_sy2); }
void Psrt_GteStsxy0(int32_t *p) { *p = pack_xy(gte_sx0, gte_sy0); }
void Psrt_GteStsxy1(int32_t *p) { *p = pack_xy(gte_sx1, gte_sy1); }

void Psrt_GteStsxy01(int32_t *p0, int32_t *p1) {
    Psrt_GteStsxy0(p0);
    Psrt_GteStsxy1(p1);
}

void Psrt_GteStsxy01c(int32_t *p) { Psrt_GteStsxy01(&p[0], &p[1]); }

void Psrt_GteStsxy3(int32_t *p0, int32_t *p1, int32_t *p2) {
    Psrt_GteStsxy0(p0);
    Psrt_GteStsxy1(p1);
    Psrt_GteStsxy2(p2);
}

void Psrt_GteStsxy3c(int32_t *p) { Psrt_GteStsxy3(&p[0], &p[1], &p[2]); }

void Psrt_GteStsz(int32_t *p) { *p = gte_sz3; }

// After RTPT these are the depths of V0, V1 and V2 in that order.
void Psrt_GteStsz3(int32_t *p0, int32_t *p1, int32_t *p2) {
    *p0 = gte_sz1;
    *p1 = gte_sz2;
    *p2 = gte_sz3;
}

void Psrt_GteStsz3c(int32_t *p) { Psrt_GteStsz3(&p[0], &p[1], &p[2]); }

void Psrt_GteStsz4(int32_t *p0, int32_t *p1, int32_t *p2, int32_t *p3) {
    *p0 = gte_sz0;
    Psrt_GteStsz3(p1, p2, p3);
}

void Psrt_GteStsz4c(int32_t *p) { Psrt_GteStsz4(&p[0], &p[1], &p[2], &p[3]); }

int32_t Psrt_GteStszotz(int32_t *p) {
    *p = gte_sz3 >> 2;
    return *p;
}

void Psrt_GteStotz(int32_t *p) { *p = gte_otz; }
// After NCLIP this is the signed cross product, whose sign tells the winding of the three screen
// points.
void Psrt_GteStopz(int32_t *p) { *p = gte_mac0; }
void Psrt_GteStdp(int32_t *p) { *p = gte_ir0; }

// Full 32-bit MAC results; Psrt_GteStlvl stores the same vector after its limit to 16 bits.
void Psrt_GteStlvnl(VECTOR *v) {
    v->vx = gte_mac1;
    v->vy = gte_mac2;
    v->vz = gte_mac3;
}

void Psrt_GteStlvl(VECTOR *v) {
    v->vx = gte_ir1;
    v->vy = gte_ir2;
    v->vz = gte_ir3;
}

void Psrt_GteStsv(SVECTOR *v) {
    v->vx = gte_ir1;
    v->vy = gte_ir2;
    v->vz = gte_ir3;
}

// Commands clear FLAG when they start, so read it before issuing the next one.
uint32_t Psrt_GteReadflg() { return gte_flag; }
