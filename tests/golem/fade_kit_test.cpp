// The sub-screens' fade, TIM upload and outline over fakes of the host's graphics: the remaster's fade hook
// (accepting or declining), the wide-screen margin and the video-memory uploads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/src/overlays/common/screen_fade_kit.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"
#include "tests/support/frame_reader.h"
#include "tests/support/tim.h"

// Runs the fade, outline and TIM upload against fake host functions that record their arguments in
// one shared object, which the fixtures reset before each test. Fade and outline packets go into a
// local buffer and ordering table and are read back as text, while uploads are compared by
// rectangle and words. This comparison sits outside the unnamed namespace so that
// argument-dependent lookup finds it from inside the test macros.
inline bool operator==(const RECT &a, const RECT &b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

namespace {

struct Offer {
    int brightness, x, y, w, h;
};
struct Upload {
    RECT rect;
    std::vector<uint16_t> words;
};
struct Host {
    bool remaster_accepts = false;
    int margin = 0;
    std::vector<Offer> offers;
    std::vector<Upload> uploads;
};
// The fakes are free functions with fixed signatures, so the tests can reach them only through
// this object: settings go in before the call, records are read after it.
Host s_host;

}  // namespace

// The offer is recorded whether or not it is accepted, so a test can tell a declined offer from
// one that was never made.
int kesh_draw_fade(uint32_t *, int brightness, int x, int y, int w, int h) {
    s_host.offers.push_back({brightness, x, y, w, h});
    return s_host.remaster_accepts ? 1 : 0;
}
int kesh_native_widescreen_margin() { return s_host.margin; }
int kesh_graphics_upload(const RECT *area, const void *pixels) {
    const auto *words = static_cast<const uint16_t *>(pixels);
    // The rectangle's width counts 16-bit words, so width times height words are copied; the
    // source must hold that many.
    s_host.uploads.push_back({*area, std::vector<uint16_t>(words, words + size_t(area->w) * size_t(area->h))});
    return 0;
}

namespace {

class FadeKit : public ::testing::Test {
protected:
    void SetUp() override {
        s_host = Host{};
        ClearOTagR(ot_, 2);
        cursor_ = packets_.get();
    }

    // One fade frame from `current` towards the target; what it drew, as draw-mode words and primitives.
    std::vector<std::string> frame() {
        // Each frame writes its packets from the start of the buffer again, so the table must be
        // emptied first or it would still link to the overwritten ones.
        ClearOTagR(ot_, 2);
        uint8_t *start = packets_.get();
        cursor_ = render_screen_fade(pair(), start, start + kBytes, &ot_[0]);
        return drawn();
    }
    std::vector<std::string> drawn() {
        std::vector<std::string> out;
        // ClearOTagR links the table from its last entry down to the first, so the walk starts at
        // entry 1 to reach packets linked at entry 0.
        for (const std::string &line : kesh::test::draw_calls(&ot_[1])) {
            if (line.rfind("PushPrim", 0) == 0 || line.rfind("SetTexpageMode", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }
    // Both members are pointers into the fixture, so the level and the step count that a frame
    // changes carry over to the next one.
    ScreenFadePair pair() { return {&target_, &current_}; }
    size_t used() const { return static_cast<size_t>(cursor_ - packets_.get()); }

    static constexpr size_t kBytes = 4096;
    OT_TYPE ot_[2];
    std::unique_ptr<uint8_t[]> packets_ = std::make_unique<uint8_t[]>(kBytes);
    uint8_t *cursor_ = nullptr;
    ScreenFade target_{};
    ScreenFade current_{};
};

// Levels centre on 256. Above it the tile adds level - 257, so 512 gives 255; below it the tile
// subtracts 255 - level, so 100 gives 155, or 9b. Bits 5 and 6 of the draw mode pick the blend:
// e1000025 adds, e1000045 subtracts. The colour word holds blue, green, red from high to low, so
// 100, 120, 256 reads 00879b.
TEST_F(FadeKit, EachLevelDrawsItsTileOrNothing) {
    struct Case {
        const char *name;
        ScreenFade level;
        bool remaster_accepts;
        std::vector<std::string> drawn;
        std::vector<int> offered;  // brightnesses offered to the remaster
    } cases[] = {
        {"neutral draws nothing, not even its draw mode", {256, 256, 256, 0}, false, {}, {}},
        {"257 adds black", {257, 257, 257, 0}, false, {"SetTexpageMode e1000025", "PushPrim 62000000 00000000 00f00140"}, {}},
        {"512 adds white", {512, 512, 512, 0}, false, {"SetTexpageMode e1000025", "PushPrim 62ffffff 00000000 00f00140"}, {}},
        {"grey darkening the remaster declines subtracts", {100, 100, 100, 0}, false,
         {"SetTexpageMode e1000045", "PushPrim 629b9b9b 00000000 00f00140"}, {100}},
        {"grey darkening the remaster takes is its one packet", {100, 100, 100, 0}, true,
         {"PushPrim 64808080 0000ffcb 00000000 00f001aa"}, {100}},
        {"unequal levels never go to the remaster; a neutral channel subtracts nothing", {100, 120, 256, 0}, true,
         {"SetTexpageMode e1000045", "PushPrim 6200879b 00000000 00f00140"}, {}},
        {"a negative grey is no darkening for the remaster", {-1, -1, -1, 0}, true,
         {"SetTexpageMode e1000045", "PushPrim 62000000 00000000 00f00140"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case clears the previous one's offers
        // itself.
        s_host = Host{};
        s_host.margin = 53;
        s_host.remaster_accepts = c.remaster_accepts;
        target_ = c.level;
        // The target has no steps left, so this single frame lands on the case's level whatever
        // the current one is.
        current_ = {0, 0, 0, 0};
        EXPECT_EQ(c.drawn, frame());
        std::vector<int> offered;
        for (const Offer &o : s_host.offers) {
            offered.push_back(o.brightness);
            // The offer covers the wide picture: 320 + 2 * 53 = 426 across, starting at -53, which
            // is the ffcb in the accepted packet. The kit's own tile stays 320 wide.
            EXPECT_EQ(-53, o.x);
            EXPECT_EQ(426, o.w);
            EXPECT_EQ(240, o.h);
        }
        EXPECT_EQ(c.offered, offered);
        if (c.drawn.empty()) {
            EXPECT_EQ(0u, used());
        }
    }
}

TEST_F(FadeKit, AFadeOfNStepsIsReachedAfterNFrames) {
    current_ = {256, 256, 256, 0};
    // 256 over 4 steps falls by 64 a frame; the two extra frames check that the level then stays
    // at the target.
    set_screen_fade_target(pair(), 0, 0, 0, 4);
    std::vector<int16_t> levels;
    for (int i = 0; i < 6; ++i) {
        frame();
        levels.push_back(current_.red);
    }
    EXPECT_EQ((std::vector<int16_t>{192, 128, 64, 0, 0, 0}), levels);
    EXPECT_EQ(0, target_.steps_remaining);

    // A target equal to the level still counts its steps down, drawing every frame.
    set_screen_fade_target(pair(), 0, 0, 0, 3);
    for (int i = 0; i < 3; ++i) {
        // The two lines are the draw mode and the tile.
        EXPECT_EQ(2u, frame().size());
    }
    EXPECT_EQ(0, target_.steps_remaining);

    // Fading in from the image's level: truncation toward zero on the way up.
    current_ = {10, 10, 10, 0};
    set_screen_fade_target(pair(), 256, 256, 256, 6);
    frame();
    // 256 - 10 = 246, a sixth of which is 41, so the first frame reaches 51.
    EXPECT_EQ(10 + 246 / 6, current_.red);
}

TEST_F(FadeKit, AFullArenaTakesNoPacket) {
    target_ = {100, 100, 100, 0};
    uint8_t *start = packets_.get();
    // Only 32 bytes lie between the cursor and the end. The cursor comes back unmoved and nothing
    // is linked, though this level would otherwise draw.
    EXPECT_EQ(start + 8, render_screen_fade(pair(), start + 8, start + 40, &ot_[0]));
    EXPECT_TRUE(drawn().empty());
}

TEST_F(FadeKit, TheOutlineIsFourLinesRoundTheRectangle) {
    uint8_t *start = packets_.get();
    cursor_ = emit_panel_outline(start, start + kBytes, &ot_[0], 10, 20, 30, 40, 0x123456);
    EXPECT_EQ(4 * sizeof(LINE_F2), used());
    // Each line is linked as it is built, so the last one is drawn first.
    EXPECT_EQ((std::vector<std::string>{"PushPrim 40123456 0014000a 003c000a", "PushPrim 40123456 003c0028 003c000a",
                                        "PushPrim 40123456 00140028 003c0028", "PushPrim 40123456 0014000a 00140028"}),
              drawn());
    // Only what fits is built.
    ClearOTagR(ot_, 2);
    // Room for two lines and 4 bytes more: the third line does not fit, and the two before it are
    // kept.
    cursor_ = emit_panel_outline(start, start + 2 * sizeof(LINE_F2) + 4, &ot_[0], 0, 0, 1, 1, 0);
    EXPECT_EQ(2 * sizeof(LINE_F2), used());
}

class TimUpload : public ::testing::Test {
protected:
    void SetUp() override { s_host = Host{}; }
    static constexpr TimUploadDestination kPlace = {320, 0, 16, 498};
};

TEST_F(TimUpload, TheColourRowAndThePixelsGoWhereTheCallerSays) {
    kesh::test::TimImage tim = kesh::test::indexed_tim(4, 6, 3, 256, 5);
    tim.palette->x = 999;  // the places a TIM holds are not used
    tim.pixels.x = 7;
    const kesh::test::Bytes bytes = kesh::test::tim_bytes(tim);
    ASSERT_TRUE(upload_tim_to_vram(kPlace, bytes));
    // The order matters to the checks below: the colour row is uploaded first, then the pixels.
    ASSERT_EQ(2u, s_host.uploads.size());
    const Upload &clut = s_host.uploads[0];
    EXPECT_EQ((RECT{16, 498, 256, 1}), clut.rect);
    EXPECT_EQ(tim.palette->words, clut.words);
    const Upload &pixels = s_host.uploads[1];
    EXPECT_EQ((RECT{320, 0, 6, 3}), pixels.rect);
    EXPECT_EQ(tim.pixels.words, pixels.words);
}

TEST_F(TimUpload, WithoutAColourTableOnlyThePixelsFromByte20) {
    const kesh::test::Bytes bytes = kesh::test::tim_bytes(kesh::test::indexed_tim(8, 4, 2, 0, 9));
    ASSERT_TRUE(upload_tim_to_vram(kPlace, bytes));
    ASSERT_EQ(1u, s_host.uploads.size());
    EXPECT_EQ((RECT{320, 0, 4, 2}), s_host.uploads[0].rect);
    uint16_t first = 0;
    // With no colour block, the pixels follow the 8-byte file header and the block's own 12-byte
    // header.
    std::memcpy(&first, bytes.data() + 20, 2);
    EXPECT_EQ(first, s_host.uploads[0].words[0]);
}

// Everything has to be checked before the first upload: in the first case the colour table is
// whole, yet not even that may be sent.
TEST_F(TimUpload, AnImageThatPassesItsBytesUploadsNothing) {
    const kesh::test::Bytes whole = kesh::test::tim_bytes(kesh::test::indexed_tim(4, 6, 3, 256, 5));
    struct Case {
        const char *name;
        kesh::test::Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"pixel block cut short", kesh::test::Bytes(whole.begin(), whole.end() - 2)});
    kesh::test::Bytes long_colours = whole;
    long_colours[8] = 0xFF;  // the colour block's length runs past the file
    long_colours[9] = 0xFF;
    cases.push_back({"colour block past the file", long_colours});
    kesh::test::Bytes tall = whole;
    // File header, block header, then 256 colours of 2 bytes: the pixel block starts at byte 532,
    // and its height is 10 bytes in, after the length, x, y and width.
    const size_t pixel_block = 8 + 12 + 512;
    tall[pixel_block + 10] = 0xFF;  // the pixel block's height
    cases.push_back({"pixel block taller than the file", tall});
    // With 16 colours and one pixel word the file is 8 + 12 + 32 + 12 + 2 = 66 bytes, while a row
    // of 256 colours would need 532.
    cases.push_back({"a short colour table in a short file",
                     kesh::test::tim_bytes(kesh::test::indexed_tim(4, 1, 1, 16, 5))});
    cases.push_back({"no header", kesh::test::Bytes(whole.begin(), whole.begin() + 6)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_host = Host{};
        // Capture has to start before the call and be collected in every case, since the message
        // names that case's own size.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(upload_tim_to_vram(kPlace, c.bytes));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s_host.uploads.empty());
        EXPECT_EQ("[kesh-native] A TIM image is not uploaded: its colour table or its pixel block does not fit in its " +
                      std::to_string(c.bytes.size()) + " bytes.\n",
                  said);
    }
}

}  // namespace

