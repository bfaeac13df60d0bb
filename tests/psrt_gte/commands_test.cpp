// The commands: dispatch, the division table, projection limits, depth averages, the lighting
// pipeline's edge cases and the fixed-command routines.

#include <gtest/gtest.h>

#include "external/psrt/src/gte/internal.h"
#include "psrt/gte.h"
#include "tests/psrt_gte/gte_state.h"

using namespace psrt_gte_test;
using psrt::gte::unr_table;

namespace {

// Drives the coprocessor's commands through its global registers: a test clears or loads the
// state, sets the inputs, issues a command word and compares results and FLAG bits with worked
// values. Since the registers are shared, each case must set up its own state before the command
// runs. Where two routes should agree, such as aliased codes or a fixed routine and its word, both
// start from the same random state and the full register sets are compared. The operation table
// and the division routine are also checked directly, without a command.
constexpr uint32_t kRtps = 0x0018'0001;  // sf = 1, lm = 0
constexpr uint32_t kRtpsLm = kRtps | GteCommandWord::kLmBit;
constexpr uint32_t kMvmvaBase = 0x0000'0012;

// Places the selectors side by side, two bits each: matrix at bit 17, vector at bit 15,
// translation at bit 13. They are not masked, so each must be 0 to 3 or it spills into the next
// field. mvmva(true, 2, 1, 2) gives 0x000CC012. The lm bit is left to the caller.
uint32_t mvmva(bool sf, uint32_t mx, uint32_t v, uint32_t cv) {
    return kMvmvaBase | (sf ? GteCommandWord::kSfBit : 0) | mx << 17 | v << 15 | cv << 13;
}

// A camera looking down +z through the identity rotation, with the screen centred on (160, 120).
void set_camera(uint16_t h) {
    // Clearing comes first because it would wipe the values set below; callers likewise set their
    // vertex and depth factors after this call.
    clear_state();
    for (int i = 0; i < 3; ++i) {
        // Matrix entries have 12 fraction bits, so 4096 is 1.0.
        gte_m.m[i][i] = 4096;
    }
    gte_h = h;
    // The screen offsets have 16 fraction bits, matching the quotient's scale, so whole pixels are
    // shifted up by 16.
    gte_ofx = 160 << 16;
    gte_ofy = 120 << 16;
}

void set_v0(int16_t x, int16_t y, int16_t z) { gte_v0 = {x, y, z, 0}; }

// True only when every bit of the mask is set. To show that bits are clear, the tests mask
// gte_flag and compare with 0, since !has() would accept a partly set mask.
bool has(uint32_t bits) { return (gte_flag & bits) == bits; }

}  // namespace

TEST(GteCommands, EmptyCodesChangeNothing) {
    std::mt19937_64 rng(3);
    for (uint32_t op = 0; op < 64; ++op) {
        // The table itself decides which codes count as empty; the next test pins down which those
        // are.
        if (psrt::gte::gte_ops[op] != &psrt::gte::NOOP) {
            continue;
        }
        load_state(random_state(rng));
        // Written after load_state so that it isn't overwritten. With FLAG bits standing, an empty
        // code that reset FLAG as real commands do would be caught.
        Psrt_GteCtrlWrite(static_cast<uint32_t>(GteCtrl::FLAG), 0x7FFF'F000);
        const Registers before = read_all();
        // Setting every bit above the low six also shows that the sf, lm and selector bits have no
        // effect on an empty code.
        Psrt_GteCommand(0xFFFF'FFC0 | op);
        EXPECT_EQ(before, read_all()) << "code 0x" << std::hex << op;
    }
}

TEST(GteCommands, TheTableNamesTwentyFourCodes) {
    using namespace psrt::gte;
    struct Entry { uint32_t op; Operation fn; };
    const Entry entries[] = {
        {0x00, RTPS},  {0x01, RTPS},  {0x06, NCLIP_cmd}, {0x0C, OP},   {0x10, DPCS},      {0x11, INTPL},
        {0x12, MVMVA}, {0x13, NCDS},  {0x14, CDP},       {0x16, NCDT}, {0x1A, DCPL},      {0x1B, NCCS},
        {0x1C, CC},    {0x1E, NCS},   {0x20, NCT},       {0x28, SQR},  {0x29, DCPL},      {0x2A, DPCT},
        {0x2D, AVSZ3_cmd}, {0x2E, AVSZ4_cmd}, {0x30, RTPT}, {0x3D, GPF}, {0x3E, GPL}, {0x3F, NCCT},
    };
    std::array<Operation, 64> expected;
    // Filled before the entries are laid over it, so an operation at an unlisted code fails the
    // comparison as well.
    expected.fill(NOOP);
    for (const Entry &e : entries) {
        expected[e.op] = e.fn;
    }
    for (uint32_t op = 0; op < 64; ++op) {
        EXPECT_EQ(expected[op], gte_ops[op]) << "code 0x" << std::hex << op;
    }
}

TEST(GteCommands, DivisionTableFollowsItsRule) {
    for (int i = 0; i < 257; ++i) {
        // Entry 0 is (1024 + 1) / 2 - 257 = 255. Entry 256 is (512 + 1) / 2 - 257 = -1, which the
        // max holds at 0.
        const int rule = std::max(0, (0x40000 / (i + 0x100) + 1) / 2 - 0x101);
        EXPECT_EQ(rule, unr_table[i]) << "entry " << i;
    }
}

TEST(GteCommands, DivisionQuotients) {
    struct Case { uint32_t h, z, q; bool overflow; };
    // Quotients have 16 fraction bits: 1000 / 600 gives 0x1AAAB, about 1.6667. The table makes
    // them approximate, so 0xFFFF / 0xFFFF comes out as 0xFFFF while 1 / 1 is exactly 0x10000.
    const Case cases[] = {
        {1000, 400, 0x1FFFF, true},     // H >= 2Z
        {0, 0, 0x1FFFF, true},
        {0xFFFF, 0x8000, 0x1FFFE, false},  // table entry 0
        {0xFFFF, 0xFFFF, 0xFFFF, false},   // table entry 256
        {1000, 600, 0x1AAAB, false},
        {0x8000, 0xFFFF, 0x8000, false},
        {1, 1, 0x10000, false},
    };
    for (const Case &c : cases) {
        // The division is called directly, with no command to reset FLAG, so the overflow bit of
        // an earlier case must be cleared by hand.
        gte_flag = 0;
        EXPECT_EQ(c.q, psrt::gte::unr_divide(c.h, c.z)) << c.h << " / " << c.z;
        EXPECT_EQ(c.overflow, has(GteFlag::kDivideOverflow)) << c.h << " / " << c.z;
    }
}

TEST(GteCommands, ProjectionOfAVertexInFront) {
    set_camera(1000);
    gte_dqa = 1;  // MAC0 then shows the quotient
    set_v0(100, -50, 1000);
    // H equals the depth, so the quotient is 1.0 and the vertex moves by its own x and y: 160 +
    // 100 = 260 and 120 - 50 = 70.
    Psrt_GteCommand(kRtps);
    EXPECT_EQ(0u, Psrt_GteReadflg());
    EXPECT_EQ(1000, gte_sz3);
    EXPECT_EQ(0x10000, gte_mac0);
    EXPECT_EQ(260, gte_sx2);
    EXPECT_EQ(70, gte_sy2);
    EXPECT_EQ(100, gte_mac1);
    EXPECT_EQ(-50, gte_ir2);
}

TEST(GteCommands, ProjectionLimits) {
    struct Case {
        const char *name;
        uint32_t cmd;
        uint16_t h;
        int16_t x, y, z;
        int32_t trz;
        uint32_t flags;   // must be set
        uint32_t absent;  // must be clear
        int16_t ir1, ir3, sx2;
        uint16_t sz3;
    };
    // In the first row the quotient is held at 0x1FFFF, just under 2, so x = 2 lands at 160 +
    // 3.99, cut to 163. In the 0x400 row the quotient is 1.0 and 864 + 160 = 1024, one past the
    // limit. FLAG bits named in neither mask are not checked.
    const Case cases[] = {
        {"H at least 2Z", kRtps, 1000, 2, 0, 400, 0, GteFlag::kDivideOverflow | GteFlag::kError, 0, 2, 400,
         163, 400},
        {"behind the viewer", kRtps, 1000, 0, 0, -400, 0,
         GteFlag::kSz3OtzSaturated | GteFlag::kDivideOverflow | GteFlag::kError, 0, 0, -400, 160, 0},
        {"lm limits a negative IR1 to 0 and projects from it", kRtpsLm, 1000, -300, 0, 1000, 0,
         GteFlag::kIr1Saturated, 0, 0, 1000, 160, 1000},
        {"depth beyond 16 bits: IR3 bit, IR3 stays 0x7FFF", kRtps, 1000, 0, 0, 0, 0x9000,
         GteFlag::kIr3Saturated, 0, 0, 0x7FFF, 160, 0x9000},
        {"negative depth with lm: IR3 0 without its bit", kRtpsLm, 1000, 0, 0, -5, 0, GteFlag::kSz3OtzSaturated,
         GteFlag::kIr3Saturated, 0, 0, 160, 0},
        {"X of 0x400 is held at 0x3FF", kRtps, 1000, 1024 - 160, 0, 1000, 0, GteFlag::kSx2Saturated,
         GteFlag::kMac0Positive, 864, 1000, 0x3FF, 1000},
        {"X beyond 16 bits sets the MAC0 bit too", kRtps, 0xFFFF, 0x7FFF, 0, 0x100, 0,
         GteFlag::kSx2Saturated | GteFlag::kMac0Positive | GteFlag::kError, 0, 0x7FFF, 0x100, 0x3FF, 0x100},
        {"X below 16 bits", kRtps, 0xFFFF, -0x8000, 0, 0x100, 0,
         GteFlag::kSx2Saturated | GteFlag::kMac0Negative, GteFlag::kMac0Positive, -0x8000, 0x100, -0x400,
         0x100},
    };
    for (const Case &c : cases) {
        // The order matters: set_camera clears the state, so the translation and the vertex have
        // to follow it.
        set_camera(c.h);
        gte_m.t[2] = c.trz;
        set_v0(c.x, c.y, c.z);
        Psrt_GteCommand(c.cmd);
        EXPECT_TRUE(has(c.flags)) << c.name << ": FLAG 0x" << std::hex << gte_flag;
        EXPECT_EQ(0u, gte_flag & c.absent) << c.name << ": FLAG 0x" << std::hex << gte_flag;
        EXPECT_EQ(c.ir1, gte_ir1) << c.name;
        EXPECT_EQ(c.ir3, gte_ir3) << c.name;
        EXPECT_EQ(c.sx2, gte_sx2) << c.name;
        EXPECT_EQ(c.sz3, gte_sz3) << c.name;
    }
}

TEST(GteCommands, DepthCueFactor) {
    struct Case { int16_t dqa; int32_t dqb; bool ir0_bit; int16_t ir0; int32_t mac0; uint32_t mac0_bit; };
    // MAC0 is dqb + dqa x quotient, and IR0 is MAC0 >> 12 held to 0..0x1000. The limit is tested
    // before the shift: 0x1000800 raises the bit, 0x1000000 does not. The overflowing sums are
    // written in unsigned arithmetic because the expected MAC0 wraps.
    const Case cases[] = {
        {0, 0x1000800, true, 0x1000, 0x1000800, 0},  // flags although IR0 reaches 0x1000 exactly
        {0, 0x1000000, false, 0x1000, 0x1000000, 0},
        {0, 0x0FFF000, false, 0x0FFF, 0x0FFF000, 0},
        {0, -1, true, 0, -1, 0},
        {0x7FFF, 0x7FFF'FFFF, true, 0x1000, static_cast<int32_t>(0x7FFF'FFFFu + 0x7FFFu * 0x1FFFFu),
         GteFlag::kMac0Positive},
        {-0x8000, -0x7FFF'FFFF, true, 0, static_cast<int32_t>(0x8000'0001u - 0x8000u * 0x1FFFFu),
         GteFlag::kMac0Negative},
    };
    for (const Case &c : cases) {
        set_camera(1000);
        // 1000 is at least 2 x 400, so the division saturates and every row has the same known
        // quotient.
        set_v0(0, 0, 400);  // q = 0x1FFFF
        gte_dqa = c.dqa;
        gte_dqb = c.dqb;
        Psrt_GteCommand(kRtps);
        EXPECT_EQ(c.ir0_bit, has(GteFlag::kIr0Saturated)) << c.dqb;
        EXPECT_EQ(c.ir0, gte_ir0) << c.dqb;
        EXPECT_EQ(c.mac0, gte_mac0) << c.dqb;
        EXPECT_EQ(c.mac0_bit, gte_flag & (GteFlag::kMac0Positive | GteFlag::kMac0Negative)) << c.dqb;
    }
}

TEST(GteCommands, ThreeVertexProjectionFillsTheFifosDirectly) {
    set_camera(1000);
    // An old depth that must move to SZ0 once the three new depths are pushed behind it.
    gte_sz3 = 777;
    gte_v0 = {-100, 0, 1000, 0};
    gte_v1 = {0, 100, 2000, 0};
    gte_v2 = {100, 0, 500, 0};
    gte_dqa = 1;
    // The quotients are 1.0, 0.5 and just under 2.0, giving 160 - 100 = 60 for the first x, 120 +
    // 50 = 170 for the second y and 160 + 199.99, cut to 359, for the third x.
    Psrt_GteCommand(0x0028'0030);
    EXPECT_EQ(777, gte_sz0);
    EXPECT_EQ(1000, gte_sz1);
    EXPECT_EQ(2000, gte_sz2);
    EXPECT_EQ(500, gte_sz3);
    EXPECT_EQ(60, gte_sx0);
    EXPECT_EQ(170, gte_sy1);
    EXPECT_EQ(359, gte_sx2);  // H = 2Z: the quotient is held just under 2.0
    EXPECT_EQ(100, gte_mac1);  // the accumulators keep the last vertex
    EXPECT_EQ(0x1FFFF, gte_mac0);  // and the depth factor its quotient
}

TEST(GteCommands, DepthAverages) {
    struct Case { uint32_t op; int16_t zsf; uint16_t sz; uint16_t otz; uint32_t flag; int32_t mac0; };
    // OTZ is MAC0 >> 12, held to 0..0xFFFF. In the first row 341 x 3 x 0xFFFF = 67042305, which
    // shifts down to 0x3FEF. The flag 0x80040000 is the depth saturation bit together with the
    // error bit.
    const Case cases[] = {
        {0x2D, 341, 0xFFFF, 0x3FEF, 0, 341 * 3 * 0xFFFF},
        {0x2E, 256, 0xFFFF, 0x3FFF, 0, 256 * 4 * 0xFFFF},
        {0x2E, -1, 10, 0, 0x8004'0000, -40},
        {0x2D, 0x7FFF, 0x4000, 0xFFFF, 0x8004'0000, 0x7FFF * 3 * 0x4000},  // above 0x0FFFFFFF
        // The product wraps in 32 bits and raises no MAC0 bit; wrapped negative, OTZ is 0.
        {0x2D, 0x7FFF, 0x8000, 0, 0x8004'0000, static_cast<int32_t>(0x7FFFu * 3u * 0x8000u)},
    };
    for (const Case &c : cases) {
        clear_state();
        // Both factors and all four depths get the same value, so a row can name either the
        // three-depth or the four-depth command.
        gte_zsf3 = gte_zsf4 = c.zsf;
        gte_sz0 = gte_sz1 = gte_sz2 = gte_sz3 = c.sz;
        Psrt_GteCommand(c.op);
        EXPECT_EQ(c.otz, gte_otz) << c.zsf << " x " << c.sz;
        EXPECT_EQ(c.flag, gte_flag) << c.zsf << " x " << c.sz;
        EXPECT_EQ(c.mac0, gte_mac0) << c.zsf << " x " << c.sz;
    }
}

TEST(GteCommands, NclipGivesTheWinding) {
    struct Case { int16_t x0, y0, x1, y1, x2, y2; int32_t sign; uint32_t flag; };
    // MAC0 is x0(y1 - y2) + x1(y2 - y0) + x2(y0 - y1); the first row gives 10 x 10 = 100. In the
    // last row 2147385345 + 1073741824 passes the 32-bit limit, then -1073676289 brings the total
    // back to 2147450880.
    const Case cases[] = {
        {0, 0, 10, 0, 0, 10, 1, 0},    // clockwise with y growing down
        {0, 0, 0, 10, 10, 0, -1, 0},   // counter-clockwise
        {0, 0, 5, 5, 10, 10, 0, 0},    // collapsed
        // The first two terms alone overflow 32 bits: the bit is raised although the sum fits.
        {0x7FFF, 0, -0x8000, 0x7FFF, 0x7FFF, -0x8000, 1, GteFlag::kMac0Positive | GteFlag::kError},
    };
    for (const Case &c : cases) {
        clear_state();
        gte_sx0 = c.x0, gte_sy0 = c.y0, gte_sx1 = c.x1, gte_sy1 = c.y1, gte_sx2 = c.x2, gte_sy2 = c.y2;
        Psrt_GteCommand(0x0140'0006);
        // Reduces MAC0 to 1, 0 or -1, because the winding depends on the sign and not on the size
        // of the area.
        EXPECT_EQ(c.sign, (gte_mac0 > 0) - (gte_mac0 < 0)) << c.x0 << "," << c.y0;
        EXPECT_EQ(c.flag, gte_flag) << c.x0 << "," << c.y0;
    }
}

TEST(GteCommands, MvmvaSelectors) {
    clear_state();
    for (int i = 0; i < 3; ++i) {
        gte_m.m[i][0] = gte_m.m[i][1] = gte_m.m[i][2] = 4096;
        gte_l2.m[i][0] = gte_l2.m[i][1] = gte_l2.m[i][2] = 4096;
        gte_l2.t[i] = 0x7FFF'FFFF;  // a far colour far beyond the accumulators
    }
    gte_v1 = {1, 2, 3, 0};
    // Far colour: the overflow bits rise, but neither FC nor the x term reaches the result.
    Psrt_GteCommand(mvmva(true, 2, 1, 2));
    EXPECT_TRUE(has(GteFlag::kMac1Positive | GteFlag::kMac2Positive | GteFlag::kMac3Positive | GteFlag::kError));
    EXPECT_EQ(0u, gte_flag & (GteFlag::kIr1Saturated | GteFlag::kIr2Saturated | GteFlag::kIr3Saturated));
    // Only y and z of V1 count: (4096 x 2 + 4096 x 3) >> 12 = 5. With the x term it would be 6.
    EXPECT_EQ(5, gte_mac1);
    EXPECT_EQ(5, gte_ir3);

    // The fixed matrix: [-(R*16), R*16, IR0], [R13 x3], [R22 x3].
    gte_rgbc.r = 10;
    gte_ir0 = 7;
    gte_m.m[0][2] = 100;
    gte_m.m[1][1] = -3;
    gte_v0 = {1, 2, 3, 0};
    // No shift and no translation, so MAC holds the plain sums: the second row is 100 x (1 + 2 +
    // 3) = 600 and the third is -3 x 6 = -18.
    Psrt_GteCommand(mvmva(false, 3, 0, 3));
    EXPECT_EQ(-160 + 320 + 21, gte_mac1);
    EXPECT_EQ(600, gte_mac2);
    EXPECT_EQ(-18, gte_mac3);

    // IR as the vector, lm limiting a negative result to 0.
    gte_ir1 = 1, gte_ir2 = -2, gte_ir3 = -3;
    // The IR registers are loaded just before this because the previous command overwrote them.
    // MAC1 keeps its negative sum; only IR1 is limited.
    Psrt_GteCommand(mvmva(false, 3, 3, 3) | GteCommandWord::kLmBit);
    EXPECT_EQ(-160 - 320 - 21, gte_mac1);
    EXPECT_EQ(0, gte_ir1);
    EXPECT_TRUE(has(GteFlag::kIr1Saturated | GteFlag::kError));
}

TEST(GteCommands, DepthCueOfTheFifoWithNoFactorKeepsTheColours) {
    clear_state();
    gte_rgb0 = 0x1102'0304;
    gte_rgb1 = 0x22F0'E0D0;
    gte_rgb2 = 0x3301'0203;
    gte_rgbc.cd = 0x99;
    // A far colour different from all three inputs, so that any blending by mistake would change
    // the result.
    gte_l2.t[0] = gte_l2.t[1] = gte_l2.t[2] = 0x0FFF;
    // Each step takes the oldest colour and pushes its result, so after three steps the order is
    // as before. The top byte of each comes from RGBC, which turns 0x11, 0x22 and 0x33 into 0x99.
    Psrt_GteCommand(0x0078'002A);  // DPCT, sf = 1, IR0 = 0
    EXPECT_EQ(0x9902'0304u, gte_rgb0);
    EXPECT_EQ(0x99F0'E0D0u, gte_rgb1);
    EXPECT_EQ(0x9901'0203u, gte_rgb2);
}

TEST(GteCommands, AliasedCodesRunTheSameOperation) {
    std::mt19937_64 rng(5);
    for (const auto &[a, b] : {std::pair{0x1Au, 0x29u}, std::pair{0x00u, 0x01u}}) {
        // Covers sf and lm, each on and off, with a fresh random state for every combination.
        for (uint32_t high : {0x0008'0000u, 0x0000'0400u, 0x0008'0400u, 0u}) {
            const Registers start = random_state(rng);
            load_state(start);
            Psrt_GteCommand(high | a);
            const Registers via_a = read_all();
            // The first run changed the registers, so the same start is loaded again before the
            // second code runs.
            load_state(start);
            Psrt_GteCommand(high | b);
            EXPECT_EQ(via_a, read_all()) << std::hex << a << " and " << b;
        }
    }
}

TEST(GteCommands, GplWithoutShiftWrapsQuietly) {
    clear_state();
    gte_mac1 = 0x7FFF'FFFF;
    gte_ir0 = 0x7FFF;
    gte_ir1 = 0x7FFF;
    // 0x7FFF x 0x7FFF = 0x3FFF0001, and adding 0x7FFFFFFF wraps to 0xBFFF0000, a negative MAC1. No
    // MAC1 bit reports it, but IR1 still saturates.
    Psrt_GteCommand(0x0000'003E);
    EXPECT_EQ(static_cast<int32_t>(0x7FFF'FFFFu + 0x7FFFu * 0x7FFFu), gte_mac1);
    EXPECT_EQ(0u, gte_flag & (GteFlag::kMac1Positive | GteFlag::kMac1Negative));
    EXPECT_TRUE(has(GteFlag::kIr1Saturated));

    // The first command replaced MAC1 and IR1, so both are loaded again; IR0 is an input it left
    // alone.
    gte_mac1 = 0x7FFF'FFFF;
    gte_ir1 = 0x7FFF;
    Psrt_GteCommand(0x0008'003E);  // with sf the exact sum is tested
    EXPECT_TRUE(has(GteFlag::kMac1Positive));
}

TEST(GteCommands, LightingPipeline) {
    clear_state();
    gte_l1.t[0] = 0x800;  // background red: 0x800 >> 4 = 0x80
    gte_l1.t[1] = 0x10000;  // green above 4095 saturates
    gte_l1.t[2] = -1;       // blue below 0
    gte_rgbc.cd = 0x30;
    // The light adds nothing, so the colour is the background alone, pushed as code, blue, green,
    // red. The blue colour bit is expected although IR3 is already limited to 0, because the
    // pushed colour is taken from MAC3, which is still -1.
    Psrt_GteCommand(0x00C8'041E);  // NCS with a zero light matrix
    EXPECT_EQ(0x3000'FF80u, gte_rgb2);
    EXPECT_EQ(GteFlag::kIr2Saturated | GteFlag::kIr3Saturated | GteFlag::kColorGSaturated |
                  GteFlag::kColorBSaturated | GteFlag::kError,
              gte_flag);

    // CC scales by RGBC: 0x800 x 0x80 x 16 >> 12 = 0x400, pushed as 0x40.
    clear_state();
    gte_ir1 = gte_ir2 = gte_ir3 = 0;
    gte_l1.t[0] = gte_l1.t[1] = gte_l1.t[2] = 0x800;
    // Green has half the factor of red, so it ends at 0x200 and is pushed as 0x20. Blue is
    // multiplied by 0, and the code byte 0x2C passes through unchanged.
    gte_rgbc = {0x80, 0x40, 0, 0x2C};
    Psrt_GteCommand(0x0138'041C);
    EXPECT_EQ(0x2C00'2040u, gte_rgb2);
    EXPECT_EQ(0u, gte_flag);
}

TEST(GteCommands, FixedCommandRoutinesRunTheirWords) {
    struct Case { const char *name; void (*routine)(); uint32_t word; };
    const Case cases[] = {
        {"Rtps", Psrt_GteRtps, 0x0008'0001},     {"Rtpt", Psrt_GteRtpt, 0x0008'0030},
        {"Nclip", Psrt_GteNclip, 0x0000'0006},   {"Avsz3", Psrt_GteAvsz3, 0x0000'002D},
        {"Avsz4", Psrt_GteAvsz4, 0x0000'002E},   {"Dpcs", Psrt_GteDpcs, 0x0078'0010},
        {"Nccs", Psrt_GteNccs, 0x0108'041B},     {"Op12", Psrt_GteOp12, 0x0178'000C},
        {"Gpl0", Psrt_GteGpl0, 0x01A0'003E},     {"Gpl12", Psrt_GteGpl12, 0x01A8'003E},
        {"Rt", Psrt_GteRt, mvmva(true, 0, 0, 0)},       {"Rtv0tr", Psrt_GteRtv0tr, mvmva(true, 0, 0, 0)},
        {"Rtv1tr", Psrt_GteRtv1tr, mvmva(true, 0, 1, 0)}, {"Rtv2tr", Psrt_GteRtv2tr, mvmva(true, 0, 2, 0)},
        {"Rtv0bk", Psrt_GteRtv0bk, mvmva(true, 0, 0, 1)}, {"Rtv1bk", Psrt_GteRtv1bk, mvmva(true, 0, 1, 1)},
        {"Rtv2bk", Psrt_GteRtv2bk, mvmva(true, 0, 2, 1)}, {"Rtv0", Psrt_GteRtv0, mvmva(true, 0, 0, 3)},
        {"Rtv1", Psrt_GteRtv1, mvmva(true, 0, 1, 3)},     {"Rtv2", Psrt_GteRtv2, mvmva(true, 0, 2, 3)},
        {"Rtir", Psrt_GteRtir, mvmva(true, 0, 3, 3)},     {"Lcir", Psrt_GteLcir, mvmva(true, 2, 3, 3)},
    };
    // The fixed seed makes every run draw the same states, so a failure can be repeated.
    std::mt19937_64 rng(9);
    for (const Case &c : cases) {
        for (int round = 0; round < 20; ++round) {
            const Registers start = random_state(rng);
            load_state(start);
            c.routine();
            const Registers by_routine = read_all();
            load_state(start);
            Psrt_GteCommand(c.word);
            // Comparing all registers also catches a routine that sets the right result but
            // differs in FLAG or a FIFO. ASSERT ends the test at the first mismatch, so one wrong
            // routine doesn't report up to twenty times.
            ASSERT_EQ(read_all(), by_routine) << c.name;
        }
    }
}
