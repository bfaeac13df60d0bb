// The coprocessor's register file and what a register-level read or write of each register does.

#include "gte/internal.h"

// Defines the global gte_ registers as typed variables and gives them a second view as numbered
// 32-bit words, with one index space for data and one for control. The commands and the load and
// store helpers use the variables directly, so a word read here sees their latest results. Reads
// extend narrow registers by sign or with zeros, and writes keep the low bits that fit. Some
// indices do more than copy: SXYP shifts a FIFO, IRGB spreads over three registers and LZCS
// updates LZCR. The state is shared and unlocked, so concurrent use needs outside serialisation.
SVECTOR gte_v0, gte_v1, gte_v2;
CVECTOR gte_rgbc;
uint16_t gte_otz;
int16_t gte_ir0, gte_ir1, gte_ir2, gte_ir3;
// Screen-point FIFO: slot 0 is the oldest and slot 2 the newest.
int16_t gte_sx0, gte_sy0, gte_sx1, gte_sy1, gte_sx2, gte_sy2;
// Depth FIFO with one slot more than the screen points; SZ3 is the newest.
uint16_t gte_sz0, gte_sz1, gte_sz2, gte_sz3;
int32_t gte_mac0, gte_mac1, gte_mac2, gte_mac3;
// Colour FIFO, kept as packed words with red in the low byte, whereas RGBC is kept as separate
// channels.
uint32_t gte_rgb0, gte_rgb1, gte_rgb2;
uint32_t gte_res1;
// Each MATRIX holds a 3x3 matrix and a vector: rotation with translation, light directions with
// background colour, and light colours with far colour.
MATRIX gte_m, gte_l1, gte_l2;
int32_t gte_ofx, gte_ofy;
uint16_t gte_h;
int16_t gte_dqa;
int32_t gte_dqb;
int16_t gte_zsf3, gte_zsf4;
uint32_t gte_flag;
uint32_t kesh_lzcs;
// Matches the zero-initialised LZCS, since 32 is the count for a value of zero.
uint32_t kesh_lzcr = 32;

namespace psrt::gte {

namespace {

// Widening through int32_t copies the sign upwards: -2 becomes 0xFFFFFFFE.
uint32_t sign_extend16(int16_t v) { return static_cast<uint32_t>(static_cast<int32_t>(v)); }

// Two 16-bit fields of one word: the first in the low half.
uint32_t pack_pair(int16_t low, int16_t high) {
    // The low field goes through uint16_t so that its sign cannot overwrite the high field.
    return static_cast<uint16_t>(low) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
}

void unpack_pair(uint32_t word, int16_t &low, int16_t &high) {
    low = static_cast<int16_t>(word);
    high = static_cast<int16_t>(word >> 16);
}

uint32_t read_rgbc() {
    return gte_rgbc.r | uint32_t{gte_rgbc.g} << 8 | uint32_t{gte_rgbc.b} << 16 | uint32_t{gte_rgbc.cd} << 24;
}

// One 5-bit channel of IRGB/ORGB.
uint32_t color5(int16_t ir) {
    if (ir <= 0) {
        return 0;
    }
    // 0xF80 is 31 * 128. Without this limit 0x1000 >> 7 would give 32 and spill into the next
    // channel's bits.
    if (ir >= 0xF80) {
        return 31;
    }
    // Drops the seven low bits: 0x7FF becomes 15.
    return static_cast<uint32_t>(ir) >> 7;
}

// Computed from IR1..IR3 on each read, so it follows whatever a command last left there.
uint32_t read_orgb() { return color5(gte_ir1) | color5(gte_ir2) << 5 | color5(gte_ir3) << 10; }

void write_irgb(uint32_t value) {
    // Multiplying by 0x80 undoes the shift in color5: 31 is stored as 0xF80 and reads back as 31.
    // Bits above the third field are ignored.
    gte_ir1 = static_cast<int16_t>((value & 0x1F) * 0x80);
    gte_ir2 = static_cast<int16_t>(((value >> 5) & 0x1F) * 0x80);
    gte_ir3 = static_cast<int16_t>(((value >> 10) & 0x1F) * 0x80);
}

// The number of leading bits that equal bit 31: 1..32.
uint32_t leading_count(uint32_t value) {
    // XOR with the spread sign bit turns a leading run of ones into zeros: 0xFFF00000 folds to
    // 0x000FFFFF, which counts 12.
    const uint32_t folded = value ^ static_cast<uint32_t>(static_cast<int32_t>(value) >> 31);
    // __builtin_clz is undefined for 0, which is what both 0 and 0xFFFFFFFF fold to.
    return folded == 0 ? 32 : static_cast<uint32_t>(__builtin_clz(folded));
}

// Element i (0..8, row-major) of a matrix.
int16_t &element(MATRIX &mx, uint32_t i) { return mx.m[i / 3][i % 3]; }

// A matrix as the control registers see it: four words of two elements, then the last one alone.
uint32_t read_matrix(MATRIX &mx, uint32_t word) {
    // Words run across rows: word 1 holds elements 2 and 3, that is [0][2] and [1][0]. The word
    // must be 0..4, or element would index past the matrix.
    return word == 4 ? sign_extend16(element(mx, 8)) : pack_pair(element(mx, 2 * word), element(mx, 2 * word + 1));
}

void write_matrix(MATRIX &mx, uint32_t word, uint32_t value) {
    if (word == 4) {
        // The ninth element has no partner, so the upper half of the value is dropped.
        element(mx, 8) = static_cast<int16_t>(value);
    } else {
        unpack_pair(value, element(mx, 2 * word), element(mx, 2 * word + 1));
    }
}

}  // namespace

uint32_t flag_with_summary(uint32_t flag) {
    // Only ever adds the summary bit; the other bits pass through unchanged.
    return (flag & GteFlag::kErrorMask) ? flag | GteFlag::kError : flag;
}

}  // namespace psrt::gte

using namespace psrt::gte;

// Reading changes no register. An index that matches no case yields 0.
uint32_t Psrt_GteDataRead(uint32_t idx) {
    switch (static_cast<GteData>(idx)) {
    case GteData::VXY0: return pack_pair(gte_v0.vx, gte_v0.vy);
    case GteData::VZ0: return sign_extend16(gte_v0.vz);
    case GteData::VXY1: return pack_pair(gte_v1.vx, gte_v1.vy);
    case GteData::VZ1: return sign_extend16(gte_v1.vz);
    case GteData::VXY2: return pack_pair(gte_v2.vx, gte_v2.vy);
    case GteData::VZ2: return sign_extend16(gte_v2.vz);
    case GteData::RGBC: return read_rgbc();
    // OTZ and the SZ registers are unsigned and zero-extend: 0x8000 reads as 0x00008000, while the
    // same bits in IR1 read as 0xFFFF8000.
    case GteData::OTZ: return gte_otz;
    case GteData::IR0: return sign_extend16(gte_ir0);
    case GteData::IR1: return sign_extend16(gte_ir1);
    case GteData::IR2: return sign_extend16(gte_ir2);
    case GteData::IR3: return sign_extend16(gte_ir3);
    case GteData::SXY0: return pack_pair(gte_sx0, gte_sy0);
    case GteData::SXY1: return pack_pair(gte_sx1, gte_sy1);
    // Reading SXYP is the same as reading SXY2; only a write to it moves the FIFO.
    case GteData::SXY2:
    case GteData::SXYP: return pack_pair(gte_sx2, gte_sy2);
    case GteData::SZ0: return gte_sz0;
    case GteData::SZ1: return gte_sz1;
    case GteData::SZ2: return gte_sz2;
    case GteData::SZ3: return gte_sz3;
    case GteData::RGB0: return gte_rgb0;
    case GteData::RGB1: return gte_rgb1;
    case GteData::RGB2: return gte_rgb2;
    case GteData::RES1: return gte_res1;
    case GteData::MAC0: return static_cast<uint32_t>(gte_mac0);
    case GteData::MAC1: return static_cast<uint32_t>(gte_mac1);
    case GteData::MAC2: return static_cast<uint32_t>(gte_mac2);
    case GteData::MAC3: return static_cast<uint32_t>(gte_mac3);
    case GteData::IRGB:
    case GteData::ORGB: return read_orgb();
    case GteData::LZCS: return kesh_lzcs;
    case GteData::LZCR: return kesh_lzcr;
    }
    return 0;
}

// Values are stored without saturation and without raising FLAG bits. An index that matches no
// case is ignored.
void Psrt_GteDataWrite(uint32_t idx, uint32_t value) {
    const auto low = static_cast<int16_t>(value);
    switch (static_cast<GteData>(idx)) {
    case GteData::VXY0: unpack_pair(value, gte_v0.vx, gte_v0.vy); break;
    case GteData::VZ0: gte_v0.vz = low; break;
    case GteData::VXY1: unpack_pair(value, gte_v1.vx, gte_v1.vy); break;
    case GteData::VZ1: gte_v1.vz = low; break;
    case GteData::VXY2: unpack_pair(value, gte_v2.vx, gte_v2.vy); break;
    case GteData::VZ2: gte_v2.vz = low; break;
    case GteData::RGBC:
        gte_rgbc = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        break;
    case GteData::OTZ: gte_otz = static_cast<uint16_t>(value); break;
    case GteData::IR0: gte_ir0 = low; break;
    case GteData::IR1: gte_ir1 = low; break;
    case GteData::IR2: gte_ir2 = low; break;
    case GteData::IR3: gte_ir3 = low; break;
    case GteData::SXY0: unpack_pair(value, gte_sx0, gte_sy0); break;
    case GteData::SXY1: unpack_pair(value, gte_sx1, gte_sy1); break;
    // Replaces the newest point in place, unlike SXYP below.
    case GteData::SXY2: unpack_pair(value, gte_sx2, gte_sy2); break;
    case GteData::SXYP:
        // Oldest first, or a point would be overwritten before it is copied. Writing A, B, C in
        // turn leaves them in SXY0, SXY1 and SXY2.
        gte_sx0 = gte_sx1;
        gte_sy0 = gte_sy1;
        gte_sx1 = gte_sx2;
        gte_sy1 = gte_sy2;
        unpack_pair(value, gte_sx2, gte_sy2);
        break;
    case GteData::SZ0: gte_sz0 = static_cast<uint16_t>(value); break;
    case GteData::SZ1: gte_sz1 = static_cast<uint16_t>(value); break;
    case GteData::SZ2: gte_sz2 = static_cast<uint16_t>(value); break;
    // Does not shift the depth FIFO; only the projection commands do that.
    case GteData::SZ3: gte_sz3 = static_cast<uint16_t>(value); break;
    case GteData::RGB0: gte_rgb0 = value; break;
    case GteData::RGB1: gte_rgb1 = value; break;
    case GteData::RGB2: gte_rgb2 = value; break;
    case GteData::RES1: gte_res1 = value; break;
    case GteData::MAC0: gte_mac0 = static_cast<int32_t>(value); break;
    case GteData::MAC1: gte_mac1 = static_cast<int32_t>(value); break;
    case GteData::MAC2: gte_mac2 = static_cast<int32_t>(value); break;
    case GteData::MAC3: gte_mac3 = static_cast<int32_t>(value); break;
    // IRGB has no storage of its own: the write replaces IR1, IR2 and IR3.
    case GteData::IRGB: write_irgb(value); break;
    case GteData::LZCS:
        kesh_lzcs = value;
        // Counted at once, so a later read of LZCR always belongs to the LZCS last written here.
        kesh_lzcr = leading_count(value);
        break;
    case GteData::ORGB:
    case GteData::LZCR: break;  // read-only
    }
}

uint32_t Psrt_GteCtrlRead(uint32_t idx) {
    switch (static_cast<GteCtrl>(idx)) {
    case GteCtrl::R11R12:
    case GteCtrl::R13R21:
    case GteCtrl::R22R23:
    case GteCtrl::R31R32:
    // The rotation matrix starts at control index 0, so the index is already the word number.
    case GteCtrl::R33: return read_matrix(gte_m, idx);
    case GteCtrl::TRX: return static_cast<uint32_t>(gte_m.t[0]);
    case GteCtrl::TRY: return static_cast<uint32_t>(gte_m.t[1]);
    case GteCtrl::TRZ: return static_cast<uint32_t>(gte_m.t[2]);
    case GteCtrl::L11L12:
    case GteCtrl::L13L21:
    case GteCtrl::L22L23:
    case GteCtrl::L31L32:
    // The light matrix starts at index 8, so index 9 is word 1; the light-colour matrix below
    // starts at 16 in the same way.
    case GteCtrl::L33: return read_matrix(gte_l1, idx - 8);
    case GteCtrl::RBK: return static_cast<uint32_t>(gte_l1.t[0]);
    case GteCtrl::GBK: return static_cast<uint32_t>(gte_l1.t[1]);
    case GteCtrl::BBK: return static_cast<uint32_t>(gte_l1.t[2]);
    case GteCtrl::LR1LR2:
    case GteCtrl::LR3LG1:
    case GteCtrl::LG2LG3:
    case GteCtrl::LB1LB2:
    case GteCtrl::LB3: return read_matrix(gte_l2, idx - 16);
    case GteCtrl::RFC: return static_cast<uint32_t>(gte_l2.t[0]);
    case GteCtrl::GFC: return static_cast<uint32_t>(gte_l2.t[1]);
    case GteCtrl::BFC: return static_cast<uint32_t>(gte_l2.t[2]);
    case GteCtrl::OFX: return static_cast<uint32_t>(gte_ofx);
    case GteCtrl::OFY: return static_cast<uint32_t>(gte_ofy);
    // H is unsigned, but the console reads it sign-extended.
    case GteCtrl::H: return sign_extend16(static_cast<int16_t>(gte_h));
    case GteCtrl::DQA: return sign_extend16(gte_dqa);
    case GteCtrl::DQB: return static_cast<uint32_t>(gte_dqb);
    case GteCtrl::ZSF3: return sign_extend16(gte_zsf3);
    case GteCtrl::ZSF4: return sign_extend16(gte_zsf4);
    case GteCtrl::FLAG: return gte_flag;
    }
    return 0;
}

void Psrt_GteCtrlWrite(uint32_t idx, uint32_t value) {
    // Signed view of the value for the registers that keep all 32 bits.
    const auto word = static_cast<int32_t>(value);
    switch (static_cast<GteCtrl>(idx)) {
    case GteCtrl::R11R12:
    case GteCtrl::R13R21:
    case GteCtrl::R22R23:
    case GteCtrl::R31R32:
    case GteCtrl::R33: write_matrix(gte_m, idx, value); break;
    case GteCtrl::TRX: gte_m.t[0] = word; break;
    case GteCtrl::TRY: gte_m.t[1] = word; break;
    case GteCtrl::TRZ: gte_m.t[2] = word; break;
    case GteCtrl::L11L12:
    case GteCtrl::L13L21:
    case GteCtrl::L22L23:
    case GteCtrl::L31L32:
    case GteCtrl::L33: write_matrix(gte_l1, idx - 8, value); break;
    case GteCtrl::RBK: gte_l1.t[0] = word; break;
    case GteCtrl::GBK: gte_l1.t[1] = word; break;
    case GteCtrl::BBK: gte_l1.t[2] = word; break;
    case GteCtrl::LR1LR2:
    case GteCtrl::LR3LG1:
    case GteCtrl::LG2LG3:
    case GteCtrl::LB1LB2:
    case GteCtrl::LB3: write_matrix(gte_l2, idx - 16, value); break;
    case GteCtrl::RFC: gte_l2.t[0] = word; break;
    case GteCtrl::GFC: gte_l2.t[1] = word; break;
    case GteCtrl::BFC: gte_l2.t[2] = word; break;
    case GteCtrl::OFX: gte_ofx = word; break;
    case GteCtrl::OFY: gte_ofy = word; break;
    // Kept unsigned: 0x8000 divides as 32768, although Psrt_GteCtrlRead returns it as 0xFFFF8000.
    case GteCtrl::H: gte_h = static_cast<uint16_t>(value); break;
    case GteCtrl::DQA: gte_dqa = static_cast<int16_t>(value); break;
    case GteCtrl::DQB: gte_dqb = word; break;
    case GteCtrl::ZSF3: gte_zsf3 = static_cast<int16_t>(value); break;
    case GteCtrl::ZSF4: gte_zsf4 = static_cast<int16_t>(value); break;
    // Bits outside the writable mask are discarded first, then the summary is derived from the
    // error bits that remain.
    case GteCtrl::FLAG: gte_flag = flag_with_summary(value & GteFlag::kWritableMask); break;
    }
}
