#pragma once
// The geometry coprocessor: one process-wide register file, the register-level access that code
// translated from coprocessor instructions uses, the commands, and the load and store routines of the
// console geometry library. Only the game's thread touches it; nothing here locks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "psrt/geometry_types.h"

// ---------------------------------------------------------------------------------------------------
// Register storage. All zero at start except LZCR (32, the count for LZCS = 0). The geometry library
// reads and writes these directly; everyone else goes through the routines below. They live in the one
// program that links the layer statically; hidden visibility keeps every access a direct one, which
// matters to the commands that run for every vertex.

#pragma GCC visibility push(hidden)
extern SVECTOR gte_v0, gte_v1, gte_v2;     // V0..V2
extern CVECTOR gte_rgbc;                   // RGBC: colour and CODE
extern uint16_t gte_otz;                   // OTZ
extern int16_t gte_ir0, gte_ir1, gte_ir2, gte_ir3;
extern int16_t gte_sx0, gte_sy0, gte_sx1, gte_sy1, gte_sx2, gte_sy2;  // SXY0 oldest .. SXY2 newest
extern uint16_t gte_sz0, gte_sz1, gte_sz2, gte_sz3;                   // SZ0 oldest .. SZ3 newest
extern int32_t gte_mac0, gte_mac1, gte_mac2, gte_mac3;
extern uint32_t gte_rgb0, gte_rgb1, gte_rgb2;  // colour FIFO, R G B CODE from the low byte up
extern uint32_t gte_res1;
extern MATRIX gte_m;   // RT in m, TR in t
extern MATRIX gte_l1;  // LLM in m, BK in t
extern MATRIX gte_l2;  // LCM in m, FC in t
extern int32_t gte_ofx, gte_ofy;  // 16.16
extern uint16_t gte_h;
extern int16_t gte_dqa;
extern int32_t gte_dqb;
extern int16_t gte_zsf3, gte_zsf4;
extern uint32_t gte_flag;
extern uint32_t kesh_lzcs, kesh_lzcr;
#pragma GCC visibility pop

// ---------------------------------------------------------------------------------------------------
// Register numbers.

enum class GteData : uint32_t {
    VXY0, VZ0, VXY1, VZ1, VXY2, VZ2, RGBC, OTZ,
    IR0, IR1, IR2, IR3, SXY0, SXY1, SXY2, SXYP,
    SZ0, SZ1, SZ2, SZ3, RGB0, RGB1, RGB2, RES1,
    MAC0, MAC1, MAC2, MAC3, IRGB, ORGB, LZCS, LZCR,
};

enum class GteCtrl : uint32_t {
    R11R12, R13R21, R22R23, R31R32, R33, TRX, TRY, TRZ,
    L11L12, L13L21, L22L23, L31L32, L33, RBK, GBK, BBK,
    LR1LR2, LR3LG1, LG2LG3, LB1LB2, LB3, RFC, GFC, BFC,
    OFX, OFY, H, DQA, DQB, ZSF3, ZSF4, FLAG,
};

// The FLAG register's bits.
struct GteFlag {
    static constexpr uint32_t kError = 0x8000'0000;  // summary of the bits in kErrorMask
    static constexpr uint32_t kMac1Positive = 0x4000'0000;
    static constexpr uint32_t kMac2Positive = 0x2000'0000;
    static constexpr uint32_t kMac3Positive = 0x1000'0000;
    static constexpr uint32_t kMac1Negative = 0x0800'0000;
    static constexpr uint32_t kMac2Negative = 0x0400'0000;
    static constexpr uint32_t kMac3Negative = 0x0200'0000;
    static constexpr uint32_t kIr1Saturated = 0x0100'0000;
    static constexpr uint32_t kIr2Saturated = 0x0080'0000;
    static constexpr uint32_t kIr3Saturated = 0x0040'0000;
    static constexpr uint32_t kColorRSaturated = 0x0020'0000;
    static constexpr uint32_t kColorGSaturated = 0x0010'0000;
    static constexpr uint32_t kColorBSaturated = 0x0008'0000;
    static constexpr uint32_t kSz3OtzSaturated = 0x0004'0000;
    static constexpr uint32_t kDivideOverflow = 0x0002'0000;
    static constexpr uint32_t kMac0Positive = 0x0001'0000;
    static constexpr uint32_t kMac0Negative = 0x0000'8000;
    static constexpr uint32_t kSx2Saturated = 0x0000'4000;
    static constexpr uint32_t kSy2Saturated = 0x0000'2000;
    static constexpr uint32_t kIr0Saturated = 0x0000'1000;

    // Bits 30-23 and 18-13 count towards the summary; 22-19 and 12 do not.
    static constexpr uint32_t kErrorMask = 0x7F87'E000;
    // What a write of the register keeps; bits 0-11 always read 0.
    static constexpr uint32_t kWritableMask = 0x7FFF'F000;
};

// A command word; bits not named here are ignored.
struct GteCommandWord {
    uint32_t raw = 0;

    static constexpr uint32_t kOpcodeMask = 0x0000'003F;
    static constexpr uint32_t kLmBit = 0x0000'0400;       // IR results limited to 0..0x7FFF
    static constexpr uint32_t kCvMask = 0x0000'6000;      // MVMVA translation: TR, BK, FC, none
    static constexpr uint32_t kVMask = 0x0001'8000;       // MVMVA vector: V0, V1, V2, IR
    static constexpr uint32_t kMxMask = 0x0006'0000;      // MVMVA matrix: RT, LLM, LCM, fixed
    static constexpr uint32_t kSfBit = 0x0008'0000;       // results shifted right by 12

    uint32_t opcode() const { return raw & kOpcodeMask; }
    bool lm() const { return raw & kLmBit; }
    uint32_t cv() const { return (raw & kCvMask) >> 13; }
    uint32_t v() const { return (raw & kVMask) >> 15; }
    uint32_t mx() const { return (raw & kMxMask) >> 17; }
    bool sf() const { return raw & kSfBit; }
    int shift() const { return sf() ? 12 : 0; }
};

// ---------------------------------------------------------------------------------------------------
// Register-level access: data and control registers by number (0..31; others read 0, writes ignored).

uint32_t Psrt_GteDataRead(uint32_t idx);
void Psrt_GteDataWrite(uint32_t idx, uint32_t value);
uint32_t Psrt_GteCtrlRead(uint32_t idx);
void Psrt_GteCtrlWrite(uint32_t idx, uint32_t value);

// Runs the operation that the low six bits of the word select, passing it the whole word.
void Psrt_GteCommand(uint32_t cmd);

namespace psrt::gte {

// The operations, each a function of the whole command word.
using Operation = void (*)(uint32_t cmd);
void RTPS(uint32_t cmd);
void RTPT(uint32_t cmd);
void NCLIP_cmd(uint32_t cmd);
void OP(uint32_t cmd);
void DPCS(uint32_t cmd);
void DPCT(uint32_t cmd);
void INTPL(uint32_t cmd);
void DCPL(uint32_t cmd);
void MVMVA(uint32_t cmd);
void NCS(uint32_t cmd);
void NCT(uint32_t cmd);
void NCCS(uint32_t cmd);
void NCCT(uint32_t cmd);
void NCDS(uint32_t cmd);
void NCDT(uint32_t cmd);
void CC(uint32_t cmd);
void CDP(uint32_t cmd);
void SQR(uint32_t cmd);
void AVSZ3_cmd(uint32_t cmd);
void AVSZ4_cmd(uint32_t cmd);
void GPF(uint32_t cmd);
void GPL(uint32_t cmd);
void NOOP(uint32_t cmd);  // the codes with no operation: nothing changes, FLAG included

// Opcode to operation.
extern const std::array<Operation, 64> gte_ops;

// The multiply step shared by MVMVA and the lighting commands: MAC1..MAC3 = (T * 4096 + M * vector)
// >> (sf ? 12 : 0), limited into IR1..IR3; adds FLAG bits and never clears FLAG.
void mat_vec(const int16_t (&m)[3][3], int16_t x, int16_t y, int16_t z, const int32_t (&t)[3], bool sf,
             bool lm);

}  // namespace psrt::gte

// Fixed-command routines: each is one operation with a fixed word.
void Psrt_GteRtps();    // RTPS, sf = 1, lm = 0
void Psrt_GteRtpt();    // RTPT, sf = 1, lm = 0
void Psrt_GteNclip();
void Psrt_GteAvsz3();
void Psrt_GteAvsz4();
void Psrt_GteDpcs();    // 0x780010
void Psrt_GteNccs();    // 0x108041B
void Psrt_GteOp12();    // 0x178000C
void Psrt_GteGpl0();    // 0x1A0003E
void Psrt_GteGpl12();   // 0x1A8003E
// MVMVA with sf = 1, lm = 0.
void Psrt_GteRt();      // RT x V0 + TR
void Psrt_GteRtv0tr();
void Psrt_GteRtv1tr();
void Psrt_GteRtv2tr();
void Psrt_GteRtv0bk();  // RT x Vn + BK
void Psrt_GteRtv1bk();
void Psrt_GteRtv2bk();
void Psrt_GteRtv0();    // RT x Vn
void Psrt_GteRtv1();
void Psrt_GteRtv2();
void Psrt_GteRtir();    // RT x IR
void Psrt_GteLcir();    // LCM x IR

// ---------------------------------------------------------------------------------------------------
// Load and store routines. Each copies exactly what it names; none touches FLAG. 16-bit registers take
// the low half of a 32-bit source; IR stores sign-extend, SZ and OTZ stores zero-extend. A routine
// ending in "c" reads or writes consecutive elements of one array. Screen words are packed: x in the
// low half, y in the high half.

void Psrt_GteLdv0(const SVECTOR *v);
void Psrt_GteLdv3(const SVECTOR *v0, const SVECTOR *v1, const SVECTOR *v2);
void Psrt_GteLdv01c(const SVECTOR *v);
void Psrt_GteLdv3c(const SVECTOR *v);
void Psrt_GteLdlv0(const VECTOR *v);
void Psrt_GteLdopv1(const VECTOR *v);  // outer-product diagonal: R11R12 = vx, R22R23 = vy, R33 = vz
void Psrt_GteLdopv2(const VECTOR *v);  // IR1..IR3
void kesh_native_gte_ldlvl(const VECTOR *v);
void Psrt_GteLdbv(const uint8_t *p);
void Psrt_GteLdcv(const uint8_t *p);
void Psrt_GteLdClmv(const MATRIX *m);
void Psrt_GteStClmv(MATRIX *m);
void Psrt_GteLdRgb(const CVECTOR *v);
void Psrt_GteLdRgb3(const CVECTOR *c0, const CVECTOR *c1, const CVECTOR *c2);  // RGBC = c2 as well
void Psrt_GteLdRgb3c(const CVECTOR *v);
void Psrt_GteStRgb(CVECTOR *v);
void Psrt_GteStRgb3(CVECTOR *c0, CVECTOR *c1, CVECTOR *c2);
void Psrt_GteLdDp(int32_t p);
void Psrt_GteLdSz3(int32_t z1, int32_t z2, int32_t z3);
void Psrt_GteLdSz4(int32_t z0, int32_t z1, int32_t z2, int32_t z3);
void Psrt_GteLdTr(int32_t x, int32_t y, int32_t z);
void Psrt_GteLdTx(int32_t x);
void Psrt_GteLdTy(int32_t y);
void Psrt_GteLdTz(int32_t z);
void Psrt_GteSttr(VECTOR *v);
void Psrt_GteLdfc(const VECTOR *v);
void Psrt_GteLdsxy0(int32_t w);
void Psrt_GteLdsxy1(int32_t w);
void Psrt_GteLdsxy2(int32_t w);
void Psrt_GteLdsxy3(int32_t w0, int32_t w1, int32_t w2);
void Psrt_GteLdsxy3c(const int32_t *p);
// Row 0 of RT, LLM or LCM from vx, vy, vz, and element [1][0] from pad.
void Psrt_GteLdsvrtrow0(const SVECTOR *v);
void Psrt_GteLdsvllrow0(const SVECTOR *v);
void Psrt_GteLdsvlcrow0(const SVECTOR *v);
void Psrt_GteStsxy(int32_t *p);   // SXY2
void Psrt_GteStsxy2(int32_t *p);
void Psrt_GteStsxy0(int32_t *p);
void Psrt_GteStsxy1(int32_t *p);
void Psrt_GteStsxy01(int32_t *p0, int32_t *p1);
void Psrt_GteStsxy01c(int32_t *p);
void Psrt_GteStsxy3(int32_t *p0, int32_t *p1, int32_t *p2);
void Psrt_GteStsxy3c(int32_t *p);
void Psrt_GteStsz(int32_t *p);    // SZ3
void Psrt_GteStsz3(int32_t *p0, int32_t *p1, int32_t *p2);  // SZ1..SZ3
void Psrt_GteStsz3c(int32_t *p);
void Psrt_GteStsz4(int32_t *p0, int32_t *p1, int32_t *p2, int32_t *p3);  // SZ0..SZ3
void Psrt_GteStsz4c(int32_t *p);
int32_t Psrt_GteStszotz(int32_t *p);  // *p = SZ3 >> 2, returned as well
void Psrt_GteStotz(int32_t *p);
void Psrt_GteStopz(int32_t *p);   // MAC0
void Psrt_GteStdp(int32_t *p);    // IR0
void Psrt_GteStlvnl(VECTOR *v);   // MAC1..MAC3
void Psrt_GteStlvl(VECTOR *v);    // IR1..IR3
void Psrt_GteStsv(SVECTOR *v);    // IR1..IR3
uint32_t Psrt_GteReadflg();

// Stores into drawing primitives. They take any primitive record with the console's fields (x0 y0 ..
// x2 y2; r0 g0 b0 code, r1 g1 b1 and its pad byte, r2 g2 b2 and its pad byte), so they work with the
// graphics library's records without this header depending on them. A quad's fourth vertex is left
// alone.
namespace psrt::gte_detail {

template <class Poly>
void store_sxy3(Poly *p) {
    p->x0 = gte_sx0;
    p->y0 = gte_sy0;
    p->x1 = gte_sx1;
    p->y1 = gte_sy1;
    p->x2 = gte_sx2;
    p->y2 = gte_sy2;
}

// The colour FIFO goes in as whole words, so the primitive's code byte receives RGB0's fourth byte.
template <class Poly>
void store_rgb3(Poly *p) {
    static_assert(offsetof(Poly, code) == offsetof(Poly, r0) + 3, "r0 g0 b0 code must be one word");
    static_assert(offsetof(Poly, b1) == offsetof(Poly, r1) + 2 && offsetof(Poly, b2) == offsetof(Poly, r2) + 2,
                  "each colour must be one word");
    auto *bytes = reinterpret_cast<unsigned char *>(p);
    std::memcpy(bytes + offsetof(Poly, r0), &gte_rgb0, 4);
    std::memcpy(bytes + offsetof(Poly, r1), &gte_rgb1, 4);
    std::memcpy(bytes + offsetof(Poly, r2), &gte_rgb2, 4);
}

}  // namespace psrt::gte_detail

template <class Poly> void Psrt_GteStsxy3F3(Poly *p) { psrt::gte_detail::store_sxy3(p); }
template <class Poly> void Psrt_GteStsxy3F4(Poly *p) { psrt::gte_detail::store_sxy3(p); }
template <class Poly> void Psrt_GteStsxy3Ft3(Poly *p) { psrt::gte_detail::store_sxy3(p); }
template <class Poly> void Psrt_GteStsxy3Ft4(Poly *p) { psrt::gte_detail::store_sxy3(p); }
template <class Poly> void Psrt_GteStsxy3G3(Poly *p) { psrt::gte_detail::store_sxy3(p); }
template <class Poly> void Psrt_GteStsxy3G4(Poly *p) { psrt::gte_detail::store_sxy3(p); }
template <class Poly> void Psrt_GteStsxy3Gt3(Poly *p) { psrt::gte_detail::store_sxy3(p); }
template <class Poly> void Psrt_GteStsxy3Gt4(Poly *p) { psrt::gte_detail::store_sxy3(p); }
template <class Poly> void Psrt_GteStRgb3G3(Poly *p) { psrt::gte_detail::store_rgb3(p); }
template <class Poly> void Psrt_GteStRgb3Gt3(Poly *p) { psrt::gte_detail::store_rgb3(p); }
template <class Poly> void Psrt_GteStRgb3G4(Poly *p) { psrt::gte_detail::store_rgb3(p); }
template <class Poly> void Psrt_GteStRgb3Gt4(Poly *p) { psrt::gte_detail::store_rgb3(p); }
