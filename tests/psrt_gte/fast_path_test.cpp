// The projection path specialised for sf = 1, lm = 0 against the step-by-step path, bit for bit.

#include <gtest/gtest.h>

#include "external/psrt/src/gte/internal.h"
#include "tests/psrt_gte/gte_state.h"

using namespace psrt_gte_test;

namespace {

// Odd n runs RTPT and even n RTPS, so the two commands share these inputs equally. The last check
// of the test needs more than a tenth of them, 100,000, to end with FLAG 0.
constexpr int kInputs = 1'000'000;

// Half the inputs are wild states; the other half are scenes as a game sets them up (a rotation,
// a camera distance, a screen offset, a depth cue), most of which project cleanly and some of which
// reach a limit by a little.
Registers random_scene(std::mt19937_64 &rng) {
    // The scene branch overwrites only the vertices, rotation, translation, screen offset, H, DQA
    // and DQB. Everything else keeps its random words, so a path that wrongly changes another
    // register shows up in the comparison.
    Registers r = random_state(rng);
    if (rng() % 2) {
        return r;
    }
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The uint16_t casts stop a negative low half from sign-extending over the high one: pair(-1,
    // 2) gives 0x0002'FFFF.
    const auto pair = [](int low, int high) {
        return static_cast<uint32_t>(static_cast<uint16_t>(low)) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
    };
    for (uint32_t v = 0; v < 3; ++v) {
        r[data(2 * v)] = pair(pick(-2000, 2000), pick(-2000, 2000));
        r[data(2 * v + 1)] = static_cast<uint32_t>(pick(-2000, 2000));
    }
    // Elements lie within +-4096, which is 1.0 after the 12-bit shift that sf selects. They are
    // drawn independently, so the matrix need not be a true rotation.
    for (uint32_t i = 0; i < 4; ++i) {
        r[ctrl(i)] = pair(pick(-4096, 4096), pick(-4096, 4096));
    }
    r[ctrl(4)] = static_cast<uint32_t>(pick(-4096, 4096));
    r[ctrl(5)] = static_cast<uint32_t>(pick(-500, 500));
    r[ctrl(6)] = static_cast<uint32_t>(pick(-500, 500));
    r[ctrl(7)] = static_cast<uint32_t>(pick(500, 12000));
    r[ctrl(24)] = static_cast<uint32_t>(pick(0, 320) << 16 | pick(0, 0xFFFF));
    r[ctrl(25)] = static_cast<uint32_t>(pick(0, 240) << 16 | pick(0, 0xFFFF));
    r[ctrl(26)] = static_cast<uint32_t>(pick(100, 1200));
    r[ctrl(27)] = static_cast<uint32_t>(pick(-300, 0));
    // DQB runs past 0x1000000, the largest depth factor that raises no flag, so with DQA near 0
    // some scenes pass that limit.
    r[ctrl(28)] = static_cast<uint32_t>(pick(0, 0x1400000));
    return r;
}

}  // namespace

TEST(GteFastPath, AgreesWithTheGeneralPathOnAMillionInputs) {
    std::mt19937_64 rng(0x67'7465);
    int mismatches = 0, clean = 0;
    for (int n = 0; n < kInputs && mismatches < 5; ++n) {
        const Registers start = random_scene(rng);
        const bool three = n % 2;

        load_state(start);
        three ? psrt::gte::rtpt_general(GteCommandWord::kSfBit | 0x30) : psrt::gte::rtps_general(GteCommandWord::kSfBit | 0x01);
        const Registers general = read_all();

        // The first run has overwritten the registers, so the second needs the same start loaded
        // again.
        load_state(start);
        three ? psrt::gte::rtpt_fast() : psrt::gte::rtps_fast();
        const Registers fast = read_all();
        clean += fast[ctrl(31)] == 0;

        if (general != fast) {
            ++mismatches;
            for (size_t i = 0; i < general.size(); ++i) {
                EXPECT_EQ(general[i], fast[i]) << (three ? "RTPT" : "RTPS") << " input " << n << ", register " << i;
            }
        }
    }
    EXPECT_EQ(0, mismatches);
    // The fast path hands anything that reaches a limit to the general one; make sure that a good
    // share of the inputs stayed on it to the end (those are the ones that leave FLAG 0).
    EXPECT_GT(clean, kInputs / 10);
}

// The direct call to the general path is the reference for what the dispatcher does with each
// word. The words cover sf alone, sf with unrelated higher bits, neither bit, sf with lm (0x400),
// and lm without sf. Code 0 must give the RTPS result too.
TEST(GteFastPath, CommandWordsTakeItOnlyForSfWithoutLm) {
    std::mt19937_64 rng(17);
    for (uint32_t word : {0x0008'0001u, 0x0018'0001u, 0x0008'0000u, 0x0028'0030u, 0x0000'0001u, 0x0008'0401u,
                          0x0000'0430u}) {
        for (int round = 0; round < 200; ++round) {
            const Registers start = random_scene(rng);
            load_state(start);
            ((word & 0x3F) == 0x30 ? psrt::gte::rtpt_general : psrt::gte::rtps_general)(word);
            const Registers general = read_all();
            load_state(start);
            Psrt_GteCommand(word);
            ASSERT_EQ(general, read_all()) << std::hex << word;
        }
    }
}

// The base state has an identity rotation and all vertices at zero, so the transformed position
// equals the translation, (0, 0, 1000). Each case then changes only what its limit needs.
TEST(GteFastPath, AgreesAtEachLimitItTests) {
    struct Case {
        const char *name;
        void (*set)();
        bool clean;  // no limit reached: FLAG ends 0
    };
    // The IR1 and IR2 cases set H to 0, which makes the quotient 0, so a large coordinate cannot
    // also push the screen position over its limit. The accumulator case lands exactly on the
    // bound: 0x7FFF'FFFF * 4096 is 2^43 - 4096, and the vertex adds 1 * 4096.
    const Case cases[] = {
        {"X at 0x3FF", [] { gte_ofx = 0x3FF << 16; }, true},
        {"X at 0x400", [] { gte_ofx = 0x400 << 16; }, false},
        {"X at -0x400", [] { gte_ofx = -0x400 * 65536; }, true},
        {"X at -0x401", [] { gte_ofx = -0x401 * 65536; }, false},
        {"Y at 0x3FF", [] { gte_ofy = 0x3FF << 16; }, true},
        {"Y at -0x401", [] { gte_ofy = -0x401 * 65536; }, false},
        {"depth 0x7FFF", [] { gte_m.t[2] = 0x7FFF; }, true},
        {"depth 0x8000", [] { gte_m.t[2] = 0x8000; }, false},
        {"depth 1", [] { gte_m.t[2] = 1; gte_h = 1; }, true},
        {"depth 0", [] { gte_m.t[2] = 0; }, false},
        {"H just under 2Z", [] { gte_h = 1999; }, true},
        {"H at 2Z", [] { gte_h = 2000; }, false},
        {"IR1 at 0x7FFF", [] { gte_m.t[0] = 0x7FFF; gte_h = 0; }, true},
        {"IR1 at 0x8000", [] { gte_m.t[0] = 0x8000; gte_h = 0; }, false},
        {"IR2 at -0x8000", [] { gte_m.t[1] = -0x8000; gte_h = 0; }, true},
        {"IR2 at -0x8001", [] { gte_m.t[1] = -0x8001; gte_h = 0; }, false},
        {"depth factor at 0x1000000", [] { gte_dqb = 0x1000000; }, true},
        {"depth factor at 0x1000001", [] { gte_dqb = 0x1000001; }, false},
        {"depth factor at -1", [] { gte_dqb = -1; }, false},
        {"accumulator at 2^43", [] { gte_m.t[0] = 0x7FFF'FFFF; gte_m.m[0][0] = 4096; gte_v0.vx = 1; }, false},
    };
    for (const Case &c : cases) {
        for (const bool three : {false, true}) {
            clear_state();
            for (int i = 0; i < 3; ++i) {
                gte_m.m[i][i] = 4096;
            }
            gte_m.t[2] = 1000;
            gte_h = 1000;
            // Must follow the defaults, which it overrides, and precede the read of start, so that
            // both paths get the changed state.
            c.set();
            const Registers start = read_all();

            three ? psrt::gte::rtpt_general(GteCommandWord::kSfBit | 0x30) : psrt::gte::rtps_general(GteCommandWord::kSfBit | 0x01);
            const Registers general = read_all();
            load_state(start);
            three ? psrt::gte::rtpt_fast() : psrt::gte::rtps_fast();
            EXPECT_EQ(general, read_all()) << c.name << (three ? " (RTPT)" : " (RTPS)");
            EXPECT_EQ(c.clean, general[ctrl(31)] == 0) << c.name << ": FLAG 0x" << std::hex << general[ctrl(31)];
        }
    }
}
