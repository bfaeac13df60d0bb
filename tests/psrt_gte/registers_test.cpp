// The register file: widths, extension, packing, the FIFO, IRGB/ORGB, LZCS/LZCR and FLAG.

#include <gtest/gtest.h>

#include "psrt/gte.h"
#include "tests/psrt_gte/gte_state.h"

using namespace psrt_gte_test;

namespace {

// Taken before any test runs: the register file is constant-initialised, so this is the start state.
const Registers kStartState = read_all();

// Gives the index within the data registers, as the Psrt_GteData calls take it. The cast is
// spelled out because a scoped enum does not convert by itself.
uint32_t D(GteData r) { return static_cast<uint32_t>(r); }
// Counts from 0 within the control registers, so FLAG is 31 here; ctrl() adds the 32 needed to
// index a Registers array.
uint32_t C(GteCtrl r) { return static_cast<uint32_t>(r); }

}  // namespace

// LZCR is 32 because LZCS is 0 and all 32 of its bits equal the sign bit.
TEST(GteRegisters, StartStateIsZeroExceptTheLeadingZeroCount) {
    Registers expected{};
    expected[data(D(GteData::LZCR))] = 32;
    EXPECT_EQ(expected, kStartState);
}

TEST(GteRegisters, WritesKeepTheirWidthAndReadsExtendAsTheRegisterDoes) {
    // idx counts within the file that is_data selects. Indexes 32 and 40 lie past the end of
    // either file; such a write must be ignored and the read must give 0.
    struct Case { bool is_data; uint32_t idx; uint32_t written; uint32_t read; };
    const Case cases[] = {
        {true, D(GteData::VXY0), 0x8001'7FFF, 0x8001'7FFF},
        {true, D(GteData::VZ1), 0x1234'8001, 0xFFFF'8001},     // sign-extended
        {true, D(GteData::VZ2), 0xFFFF'7FFF, 0x0000'7FFF},
        {true, D(GteData::RGBC), 0x89AB'CDEF, 0x89AB'CDEF},
        {true, D(GteData::OTZ), 0xFFFF'8001, 0x0000'8001},     // zero-extended
        {true, D(GteData::IR0), 0x0000'8000, 0xFFFF'8000},
        {true, D(GteData::IR3), 0xFFFF'0001, 0x0000'0001},
        {true, D(GteData::SXY1), 0x8000'FFFF, 0x8000'FFFF},    // SX stays in the low half
        {true, D(GteData::SZ2), 0xFFFF'FFFF, 0x0000'FFFF},
        {true, D(GteData::RES1), 0xDEAD'BEEF, 0xDEAD'BEEF},
        {true, D(GteData::MAC2), 0x8000'0000, 0x8000'0000},
        {true, D(GteData::ORGB), 0x7FFF, 0},                   // ORGB writes are ignored; IR is 0
        {true, 32, 0x1234'5678, 0},                            // past the file
        {false, C(GteCtrl::R33), 0x0001'8000, 0xFFFF'8000},
        {false, C(GteCtrl::L33), 0x0000'7FFF, 0x0000'7FFF},
        {false, C(GteCtrl::LB3), 0xABCD'9000, 0xFFFF'9000},
        {false, C(GteCtrl::R13R21), 0x8765'4321, 0x8765'4321},
        {false, C(GteCtrl::H), 0x0000'9000, 0xFFFF'9000},      // unsigned, but read sign-extended
        {false, C(GteCtrl::H), 0x0001'7000, 0x0000'7000},
        {false, C(GteCtrl::DQA), 0x0000'8000, 0xFFFF'8000},
        {false, C(GteCtrl::ZSF4), 0x1234'FFFF, 0xFFFF'FFFF},
        {false, C(GteCtrl::DQB), 0x8000'0001, 0x8000'0001},
        {false, 40, 0x1234'5678, 0},
    };
    for (const Case &c : cases) {
        // Clearing before each case makes the expected value depend on that one write. The ORGB
        // case needs it, since ORGB is computed from IR1 to IR3 and reads 0 only while they are 0.
        clear_state();
        if (c.is_data) {
            Psrt_GteDataWrite(c.idx, c.written);
            EXPECT_EQ(c.read, Psrt_GteDataRead(c.idx)) << "data " << c.idx;
        } else {
            Psrt_GteCtrlWrite(c.idx, c.written);
            EXPECT_EQ(c.read, Psrt_GteCtrlRead(c.idx)) << "control " << c.idx;
        }
    }
}

// Matrix control words pack two elements in row order, the lower half first, and a pair can
// straddle two rows. The hex digits written spell row and column: 0x0021'0013 puts 0x13 in row 1
// column 3 and 0x21 in row 2 column 1. The last element, R33, has a word to itself.
TEST(GteRegisters, MatrixElementsLandWhereTheirNamesSay) {
    clear_state();
    Psrt_GteCtrlWrite(C(GteCtrl::R13R21), 0x0021'0013);
    Psrt_GteCtrlWrite(C(GteCtrl::R33), 0x33);
    Psrt_GteCtrlWrite(C(GteCtrl::L31L32), 0x0032'0031);
    Psrt_GteCtrlWrite(C(GteCtrl::LR3LG1), 0x0021'0013);  // LR3 is row 1 column 3, LG1 row 2 column 1
    Psrt_GteCtrlWrite(C(GteCtrl::RBK), 0x1234'5678);
    Psrt_GteCtrlWrite(C(GteCtrl::GFC), 0x8765'4321);
    EXPECT_EQ(0x13, gte_m.m[0][2]);
    EXPECT_EQ(0x21, gte_m.m[1][0]);
    EXPECT_EQ(0x33, gte_m.m[2][2]);
    EXPECT_EQ(0x31, gte_l1.m[2][0]);
    EXPECT_EQ(0x32, gte_l1.m[2][1]);
    EXPECT_EQ(0x13, gte_l2.m[0][2]);
    EXPECT_EQ(0x21, gte_l2.m[1][0]);
    EXPECT_EQ(0x1234'5678, gte_l1.t[0]);  // the background colour travels with the light matrix
    EXPECT_EQ(static_cast<int32_t>(0x8765'4321), gte_l2.t[1]);  // the far colour with the colour matrix
}

// With P as the pushed word, SXY0 to SXY2 go from (0, 1, 2) to (1, 2, P) and then (2, P, P), so
// SXY0 ends with the word first written to SXY2. Reading SXYP gives SXY2 and does not move the
// FIFO.
TEST(GteRegisters, SxypPushesTheScreenFifo) {
    clear_state();
    Psrt_GteDataWrite(D(GteData::SXY1), 0x0001'0001);
    Psrt_GteDataWrite(D(GteData::SXY2), 0x0002'0002);
    Psrt_GteDataWrite(D(GteData::SXYP), 0x1234'5678);
    Psrt_GteDataWrite(D(GteData::SXYP), 0x1234'5678);
    EXPECT_EQ(0x0002'0002u, Psrt_GteDataRead(D(GteData::SXY0)));  // the former SXY1 moved down twice
    EXPECT_EQ(0x1234'5678u, Psrt_GteDataRead(D(GteData::SXY1)));
    EXPECT_EQ(0x1234'5678u, Psrt_GteDataRead(D(GteData::SXY2)));
    Psrt_GteDataWrite(D(GteData::SXY2), 0xABCD'0123);
    EXPECT_EQ(0xABCD'0123u, Psrt_GteDataRead(D(GteData::SXYP)));
}

TEST(GteRegisters, ReadOnlyRegistersIgnoreWrites) {
    std::mt19937_64 rng(7);
    load_state(random_state(rng));
    // Taken with read_all instead of from the random words, because registers narrower than 32
    // bits do not read back everything written to them.
    const Registers before = read_all();
    Psrt_GteDataWrite(D(GteData::ORGB), 0xFFFF'FFFF);
    Psrt_GteDataWrite(D(GteData::LZCR), 0x0000'0005);
    EXPECT_EQ(before, read_all());
}

// A channel is an IR value divided by 0x80. Unpacking multiplies, so 31 becomes 0xF80; packing
// drops the remainder and limits the result to 0 to 31.
TEST(GteRegisters, IrgbPacksAndUnpacksFiveBitChannels) {
    clear_state();
    Psrt_GteDataWrite(D(GteData::IRGB), 0x7FFF);
    EXPECT_EQ(0xF80u, Psrt_GteDataRead(D(GteData::IR1)));
    EXPECT_EQ(0xF80u, Psrt_GteDataRead(D(GteData::IR2)));
    EXPECT_EQ(0xF80u, Psrt_GteDataRead(D(GteData::IR3)));
    EXPECT_EQ(0x7FFFu, Psrt_GteDataRead(D(GteData::IRGB)));
    EXPECT_EQ(0x7FFFu, Psrt_GteDataRead(D(GteData::ORGB)));

    // The low 15 bits of 0x8421 hold 1 in each channel, and bit 15 is dropped with the upper half,
    // so each IR becomes 1 * 0x80.
    Psrt_GteDataWrite(D(GteData::IRGB), 0xFFFF'8421);  // bits above 14 are not channels
    EXPECT_EQ(0x80u, Psrt_GteDataRead(D(GteData::IR1)));
    EXPECT_EQ(0x80u, Psrt_GteDataRead(D(GteData::IR2)));
    EXPECT_EQ(0x80u, Psrt_GteDataRead(D(GteData::IR3)));

    struct Case { int32_t ir1, ir2, ir3; uint32_t packed; };
    // Red is in the low five bits, then green, then blue. In the first case -5 is limited to 0,
    // 0x1000 / 0x80 = 32 is limited to 31, and 0x0100 gives 2. The second shows that nothing is
    // rounded up: 0xF7F gives 30 and 0xF80 gives 31.
    const Case cases[] = {
        {-5, 0x1000, 0x0100, 0 | 31 << 5 | 2 << 10},
        {0, 0xF7F, 0xF80, 0 | 30 << 5 | 31 << 10},
        {0x7F, 0x80, -0x8000, 0 | 1 << 5 | 0 << 10},
    };
    for (const Case &c : cases) {
        Psrt_GteDataWrite(D(GteData::IR1), static_cast<uint32_t>(c.ir1));
        Psrt_GteDataWrite(D(GteData::IR2), static_cast<uint32_t>(c.ir2));
        Psrt_GteDataWrite(D(GteData::IR3), static_cast<uint32_t>(c.ir3));
        EXPECT_EQ(c.packed, Psrt_GteDataRead(D(GteData::IRGB))) << c.ir1 << " " << c.ir2 << " " << c.ir3;
        EXPECT_EQ(c.packed, Psrt_GteDataRead(D(GteData::ORGB)));
    }
}

// The sign bit counts itself, so the result runs from 1 to 32 and is never 0: 0x8000'0000 gives 1
// and 0xFFFF'FFFE gives 31. No clearing is needed between cases because each write to LZCS
// rebuilds LZCR.
TEST(GteRegisters, LeadingCountCountsBitsEqualToTheSign) {
    struct Case { uint32_t lzcs, lzcr; };
    for (const Case c : {Case{0, 32}, Case{0xFFFF'FFFF, 32}, Case{1, 31}, Case{0x4000'0000, 1},
                         Case{0x8000'0000, 1}, Case{0x0000'FFFF, 16}, Case{0xFFFF'0000, 16},
                         Case{0xFFFF'FFFE, 31}}) {
        Psrt_GteDataWrite(D(GteData::LZCS), c.lzcs);
        EXPECT_EQ(c.lzcs, Psrt_GteDataRead(D(GteData::LZCS)));
        EXPECT_EQ(c.lzcr, Psrt_GteDataRead(D(GteData::LZCR))) << std::hex << c.lzcs;
    }
}

// Bits 0 to 11 are dropped and a written bit 31 is ignored, so 0x8000'0000 reads 0. Bit 31 is
// worked out from the error bits among the others: bit 13 or 23 alone raises it, while bit 22
// alone, or bits 12 and 19 together, do not.
TEST(GteRegisters, FlagKeepsBits12To30AndDerivesTheSummary) {
    struct Case { uint32_t written, read; };
    for (const Case c : {Case{0xFFFF'FFFF, 0xFFFF'F000}, Case{0x0040'0000, 0x0040'0000},
                         Case{0x0000'2000, 0x8000'2000}, Case{0x8000'0000, 0}, Case{0x0007'9FFF, 0x8007'9000},
                         Case{0x0008'0000 | 0x1000, 0x0008'1000}, Case{0x0080'0000, 0x8080'0000}}) {
        // A write replaces FLAG instead of adding to it: after the all-ones case, 0x0040'0000 must
        // read back with no other bit left over.
        Psrt_GteCtrlWrite(C(GteCtrl::FLAG), c.written);
        EXPECT_EQ(c.read, Psrt_GteCtrlRead(C(GteCtrl::FLAG))) << std::hex << c.written;
    }
}
