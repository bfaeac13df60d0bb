// The load and store routines: what each moves, how it extends, and that none of them touches FLAG.

#include <gtest/gtest.h>

#include "psrt/gpu_types.h"
#include "psrt/gte.h"
#include "tests/psrt_gte/gte_state.h"

using namespace psrt_gte_test;

namespace {

// Each test starts from the same random state, so a routine that leaves a register unwritten meets
// leftover words rather than zeros. TearDown then compares FLAG with the value SetUp recorded,
// which covers every load and store in the body.
class GteLoadStore : public testing::Test {
protected:
    void SetUp() override {
        std::mt19937_64 rng(11);
        load_state(random_state(rng));
        // The pattern mixes set and clear bits, so both clearing FLAG and raising more bits would
        // be noticed. The value is read back instead of reusing the literal because FLAG derives
        // bit 31 itself.
        Psrt_GteCtrlWrite(static_cast<uint32_t>(GteCtrl::FLAG), 0x0123'4000);
        flag_ = Psrt_GteReadflg();
    }
    void TearDown() override { EXPECT_EQ(flag_, Psrt_GteReadflg()) << "a load or store changed FLAG"; }

    uint32_t flag_ = 0;
};

}  // namespace

TEST_F(GteLoadStore, VectorLoadsTakeThreeFieldsAndLowHalves) {
    const SVECTOR v[3] = {{1, -2, 3, 99}, {4, 5, -6, 99}, {-7, 8, 9, 99}};
    Psrt_GteLdv3c(v);
    EXPECT_EQ(0xFFFE'0001u, Psrt_GteDataRead(0));
    EXPECT_EQ(3u, Psrt_GteDataRead(1));
    EXPECT_EQ(0xFFFF'FFFAu, Psrt_GteDataRead(3));
    EXPECT_EQ(0x0008'FFF9u, Psrt_GteDataRead(4));

    // Only the low 16 bits of each component survive: 0x1234'8001 becomes 0x8001, which is -0x7FFF
    // once IR1 sign-extends it.
    const VECTOR lv = {0x1234'8001, 0x0000'7FFF, -1, 0};
    Psrt_GteLdlv0(&lv);
    EXPECT_EQ(0x7FFF'8001u, Psrt_GteDataRead(0));
    EXPECT_EQ(0xFFFF'FFFFu, Psrt_GteDataRead(1));

    kesh_native_gte_ldlvl(&lv);
    VECTOR out{};
    Psrt_GteStlvl(&out);  // IR sign-extends into 32 bits
    EXPECT_EQ(-0x7FFF, out.vx);
    EXPECT_EQ(0x7FFF, out.vy);
    EXPECT_EQ(-1, out.vz);
}

// The high halves are not dropped here: vx = 0x0002'0001 sets R11 to 1 and R12 to 2, and vy fills
// R22 and R23 the same way. Only vz is cut to its low half.
TEST_F(GteLoadStore, OuterProductDiagonalTakesWholeWordsAsElementPairs) {
    const VECTOR v = {0x0002'0001, static_cast<int32_t>(0xFFFF'0004), 0x0001'0005, 0};
    Psrt_GteLdopv1(&v);
    EXPECT_EQ(0x0002'0001u, Psrt_GteCtrlRead(static_cast<uint32_t>(GteCtrl::R11R12)));
    EXPECT_EQ(0xFFFF'0004u, Psrt_GteCtrlRead(static_cast<uint32_t>(GteCtrl::R22R23)));
    EXPECT_EQ(5u, Psrt_GteCtrlRead(static_cast<uint32_t>(GteCtrl::R33)));
}

// R13 and R21 share one control word, so loading the first row also replaces m[1][0]. Loading the
// second row before the first would lose its first element.
TEST_F(GteLoadStore, RowLoadsPutThePadIntoTheSecondRow) {
    const SVECTOR v = {11, 12, 13, 21};
    Psrt_GteLdsvrtrow0(&v);
    Psrt_GteLdsvllrow0(&v);
    Psrt_GteLdsvlcrow0(&v);
    for (const MATRIX *m : {&gte_m, &gte_l1, &gte_l2}) {
        EXPECT_EQ(11, m->m[0][0]);
        EXPECT_EQ(12, m->m[0][1]);
        EXPECT_EQ(13, m->m[0][2]);
        EXPECT_EQ(21, m->m[1][0]);
    }
}

TEST_F(GteLoadStore, ColourLoadsAndStores) {
    const CVECTOR c[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    Psrt_GteLdRgb3c(c);
    EXPECT_EQ(0x0403'0201u, Psrt_GteDataRead(static_cast<uint32_t>(GteData::RGB0)));
    EXPECT_EQ(0x0C0B'0A09u, Psrt_GteDataRead(static_cast<uint32_t>(GteData::RGB2)));
    EXPECT_EQ(0x0C0B'0A09u, Psrt_GteDataRead(static_cast<uint32_t>(GteData::RGBC)));  // RGBC follows c2

    CVECTOR out{};
    Psrt_GteStRgb(&out);
    EXPECT_EQ(12, out.cd);

    POLY_G4 g4{};
    g4.x3 = 77;
    g4.r3 = 66;
    // Whole colour words are stored, so a primitive's code has to be set after this call or it is
    // overwritten.
    Psrt_GteStRgb3G4(&g4);
    EXPECT_EQ(4, g4.code);  // the code byte comes with RGB0's fourth byte
    EXPECT_EQ(7, g4.b1);
    EXPECT_EQ(8, g4.pad1);
    EXPECT_EQ(12, g4.pad2);
    EXPECT_EQ(66, g4.r3);

    POLY_GT3 gt3{};
    gt3.clut = 0x1234;
    Psrt_GteStRgb3Gt3(&gt3);
    EXPECT_EQ(5, gt3.r1);
    EXPECT_EQ(12, gt3.p2);
    EXPECT_EQ(0x1234, gt3.clut);

    // All three values are above 127, so a signed reading would show: 202 would come back as
    // 0xFFFF'FFCA.
    const uint8_t bytes[3] = {200, 201, 202};
    Psrt_GteLdcv(bytes);
    EXPECT_EQ(202u, Psrt_GteDataRead(static_cast<uint32_t>(GteData::IR3)));  // unsigned bytes
}

TEST_F(GteLoadStore, ScreenWordsAndDepths) {
    // Each word holds x in the low half and y in the high half: the first is (-1, 1), and the
    // others reach the signed 16-bit extremes.
    const int32_t words[3] = {0x0001'FFFF, static_cast<int32_t>(0x8000'0002), 0x7FFF'8000};
    Psrt_GteLdsxy3c(words);
    int32_t out[3] = {};
    Psrt_GteStsxy3c(out);
    EXPECT_EQ(words[0], out[0]);
    EXPECT_EQ(words[1], out[1]);
    EXPECT_EQ(words[2], out[2]);

    POLY_G4 g4{};
    g4.x3 = 77;
    Psrt_GteStsxy3G4(&g4);
    EXPECT_EQ(-1, g4.x0);
    EXPECT_EQ(1, g4.y0);
    EXPECT_EQ(-0x8000, g4.y1);
    EXPECT_EQ(0x7FFF, g4.y2);
    EXPECT_EQ(77, g4.x3);  // the fourth vertex is left alone

    // The first depth is cut to 16 bits, giving 1. The last is the one Psrt_GteStszotz divides by
    // four below: 0xFFFF >> 2 is 0x3FFF.
    Psrt_GteLdSz4(0x1'0001, 2, 3, 0xFFFF);
    int32_t sz[4] = {};
    Psrt_GteStsz4c(sz);
    EXPECT_EQ(1, sz[0]);
    EXPECT_EQ(0xFFFF, sz[3]);  // zero-extended
    int32_t otz = 0;
    EXPECT_EQ(0x3FFF, Psrt_GteStszotz(&otz));
    EXPECT_EQ(0x3FFF, otz);
}

TEST_F(GteLoadStore, TranslationAndFarColour) {
    Psrt_GteLdTr(1, -2, 3);
    // Replaces Y alone, so X and Z must still hold the values from the call before. The value also
    // shows that translations keep all 32 bits.
    Psrt_GteLdTy(0x7FFF'FFFF);
    VECTOR tr{};
    Psrt_GteSttr(&tr);
    EXPECT_EQ(1, tr.vx);
    EXPECT_EQ(0x7FFF'FFFF, tr.vy);
    EXPECT_EQ(3, tr.vz);

    const VECTOR fc = {10, 20, 30, 0};
    Psrt_GteLdfc(&fc);
    EXPECT_EQ(20u, Psrt_GteCtrlRead(static_cast<uint32_t>(GteCtrl::GFC)));
}
