// The room crossfade's holds, fades and lines, with the time set by the test and a picture that is a token.
#include "src/gpu/room_crossfade.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_rect.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/mods/switches.h"
#include "tests/presentation/crossfade_doubles.h"

namespace {

using kesh::test::set_crossfade_now;

// The 320 by 240 size is what the kept-picture line must print, and the non-zero x makes an
// overlay that loses its placement show up.
const SDL_GPUBlitRegion kSource{nullptr, 0, 0, 0, 0, 320, 240};
const SDL_Rect kPlaced{171, 0, 1024, 768};

// One presented frame. Whether it keeps a picture depends on the switch, the format and a running
// hold, so the cases steer those around it.
void present() { kesh_crossfade_capture(nullptr, nullptr, &kSource, &kPlaced); }

class RoomCrossfade : public ::testing::Test {
protected:
    // The switch, the clock and the kept picture outlive a case, so each case starts from a
    // shutdown at 10,000 ms. The last call discards the copies counted so far, which lets a case
    // check an exact number.
    void SetUp() override {
        kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 1);
        kesh::test::set_crossfade_format(true);
        kesh_crossfade_shutdown(nullptr);
        set_crossfade_now(10'000);
        kesh::test::take_crossfade_copies();
    }
    void TearDown() override {
        kesh_crossfade_shutdown(nullptr);
        kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 0);
    }
};

TEST_F(RoomCrossfade, AReleasedHoldFadesOutOver350Milliseconds) {
    present();
    ASSERT_EQ(1, kesh_crossfade_hold());
    EXPECT_EQ(1, kesh_crossfade_holding());
    EXPECT_EQ(0, kesh_crossfade_hold()) << "one hold at a time";
    present();
    EXPECT_EQ(1, kesh::test::take_crossfade_copies()) << "nothing new is kept while holding";

    set_crossfade_now(10'500);
    KeshCrossfadeOverlay held = kesh_crossfade_overlay();
    ASSERT_NE(nullptr, held.texture);
    EXPECT_FLOAT_EQ(1.0f, held.alpha);
    EXPECT_EQ(kPlaced.x, static_cast<int>(held.x));
    EXPECT_EQ(kPlaced.w, static_cast<int>(held.w));
    EXPECT_EQ(kPlaced.h, static_cast<int>(held.h));

    kesh_crossfade_release();
    // This call fixes the fade's start at 10,500. Without it the call at 10,675 would be the first
    // after the release and would still answer 1 instead of one half.
    EXPECT_FLOAT_EQ(1.0f, kesh_crossfade_overlay().alpha) << "the fade starts at the next question";
    EXPECT_EQ(0, kesh_crossfade_holding());
    set_crossfade_now(10'675);
    EXPECT_NEAR(0.5f, kesh_crossfade_overlay().alpha, 1e-6f);
    set_crossfade_now(10'849);
    const KeshCrossfadeOverlay last = kesh_crossfade_overlay();
    ASSERT_NE(nullptr, last.texture);
    EXPECT_GT(last.alpha, 0.0f);
    // At 349 of 350 ms a straight line would still stand at 1/350, about 0.0029. The bound asks
    // for a curve that flattens towards its end yet passes one half at 175 ms.
    EXPECT_LT(last.alpha, 0.001f);
    set_crossfade_now(10'850);
    EXPECT_EQ(nullptr, kesh_crossfade_overlay().texture);
    EXPECT_EQ(0, kesh_crossfade_hold()) << "no hold after a fade until a new picture is kept";
    present();
    EXPECT_EQ(1, kesh_crossfade_hold());
}

TEST_F(RoomCrossfade, AHoldEndsByItselfAfterTwoSeconds) {
    present();
    ASSERT_EQ(1, kesh_crossfade_hold());
    set_crossfade_now(12'000);
    EXPECT_FLOAT_EQ(1.0f, kesh_crossfade_overlay().alpha);
    EXPECT_EQ(1, kesh_crossfade_holding()) << "2,000 ms is still held";
    // The limit itself still counts as held, so the hold ends one millisecond later. The overlay
    // call at that time also starts the fade, which puts one half at 12,001 + 175 = 12,176.
    set_crossfade_now(12'001);
    EXPECT_FLOAT_EQ(1.0f, kesh_crossfade_overlay().alpha);
    EXPECT_EQ(0, kesh_crossfade_holding());
    set_crossfade_now(12'176);
    EXPECT_NEAR(0.5f, kesh_crossfade_overlay().alpha, 1e-6f);
}

TEST_F(RoomCrossfade, AHoldNeedsAPictureKeptWithinTheLastTwoPresents) {
    struct Case {
        const char *name;
        int presents_without_capture;
        int hold;
    };
    const Case cases[] = {
        {"just kept", 0, 1},
        {"two presents old", 2, 1},
        {"three presents old", 3, 0},
        {"many presents old", 50, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kesh_crossfade_shutdown(nullptr);
        kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 1);
        present();
        // With the switch off the following presents age the kept picture without replacing it.
        // The next round has to switch it on again before its own capture.
        kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 0);
        for (int i = 0; i < c.presents_without_capture; ++i) {
            present();
        }
        EXPECT_EQ(c.hold, kesh_crossfade_hold());
    }
    kesh_crossfade_shutdown(nullptr);
    EXPECT_EQ(0, kesh_crossfade_hold()) << "no picture after shutdown";
    const SDL_GPUBlitRegion empty{nullptr, 0, 0, 0, 0, 0, 240};
    // The switch must be on here, or the capture would keep nothing whatever its size and the zero
    // width would go untested.
    kesh_native_switch_set_setting(KESH_SWITCH_QUICK_ROOM_CHANGES, 1);
    kesh_crossfade_capture(nullptr, nullptr, &empty, &kPlaced);
    EXPECT_EQ(0, kesh_crossfade_hold()) << "an empty source keeps nothing";
}

// Each line of the crossfade is written once in a run, so each run is a new program of its own: it exits with 0
// when the line came exactly once and `holds` holds were granted.
void run_and_count(bool format, const std::string &line, int holds) {
    // The child's error stream goes to a file of its own while it runs, then back.
    std::FILE *file = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(file), STDERR_FILENO);
    kesh::test::set_crossfade_format(format);
    int granted = 0;
    // Three full rounds give a line that repeats the chance to be counted more than once.
    for (int i = 0; i < 3; ++i) {
        present();
        granted += kesh_crossfade_hold();
        kesh_crossfade_release();
        // The first overlay call after the release starts the fade and the second, 500 ms later,
        // finds it over, so the next round can keep a new picture and be granted its hold.
        set_crossfade_now(20'000 + 1'000 * i);
        kesh_crossfade_overlay();
        set_crossfade_now(20'500 + 1'000 * i);
        kesh_crossfade_overlay();
    }
    dup2(saved, STDERR_FILENO);
    std::string said;
    // The descriptor shares its file offset with the stream, so the writes have left it at the
    // end.
    std::rewind(file);
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) {
        said.push_back(static_cast<char>(ch));
    }
    size_t count = 0;
    for (size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1)) {
        ++count;
    }
    // The death test matches its pattern against the child's real error stream, so the captured
    // text is passed on once that stream is restored.
    std::fputs(said.c_str(), stderr);
    // The first and last place of the prefix must be the same, so a different line of the
    // crossfade fails the run too.
    std::exit(count == 1 && said.find("[kesh-native] quick_room_changes") == said.rfind("[kesh-native] quick_room_changes") &&
                      granted == holds
                  ? 0
                  : 1);
}

TEST_F(RoomCrossfade, EachOfItsLinesIsWrittenOnceInARun) {
    // A child that starts the program afresh, whatever the earlier cases wrote.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_and_count(true,
                              "[kesh-native] quick_room_changes: keeping the old room's picture (320x240) to fade "
                              "into the next.\n",
                              3),
                testing::ExitedWithCode(0), "keeping");
    // Without a usable format no picture is kept, so all three holds are refused and the total is
    // 0.
    EXPECT_EXIT(run_and_count(false,
                              "[kesh-native] quick_room_changes: this GPU can't keep the old room's picture, so "
                              "rooms fade quickly instead.\n",
                              0),
                testing::ExitedWithCode(0), "can't keep");
}

}  // namespace
