// The library front: ordering tables, the encodings of environments and drawing state, the display
// commands of PutDispEnv, the image calls and the debug output.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gpu_fixture.h"
#include "tests/support/log_capture.h"

namespace psrt_gpu_test {
namespace {

// Checks what the library calls leave behind: links and words in the caller's packets, renderer
// calls in the recorded trace, and text on stdout or in the log. Packets are queued and reach the
// renderer through draw() or sync(), whereas display commands and image uploads show up at once
// and are read with trace_.take(). The library remembers the video mode, display mask, reverse
// flag and last environments between calls, so the order of calls within a test decides which
// commands are sent. The fixture resets the library before each test.
uint64_t address_of(const void *p) { return reinterpret_cast<uintptr_t>(p); }

// The text of %p depends on the C library, so the expected debug output is built with the same
// format instead of a written-out address.
std::string pointer_text(const void *p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

using GpuLibrary = GpuTest;

TEST_F(GpuLibrary, ClearOTagLinksForwardToTheTerminator) {
    OT_TYPE ot[8];
    EXPECT_EQ(&ot[7], ClearOTag(ot, 8));
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(address_of(&ot[i + 1]), ot[i].tag) << i;
        EXPECT_EQ(0u, ot[i].len) << i;
    }
    // The terminator is a packet of four zero entries that ends the chain.
    const auto *end = reinterpret_cast<const uint64_t *>(ot[7].tag);
    EXPECT_EQ(0u, ot[7].len);
    EXPECT_EQ(PSRT_PACKET_END, end[0]);
    EXPECT_EQ(4u, end[1]);
    // The terminator's four no-op entries are still queued, so an empty table gives a flush. A
    // chain that queues nothing gives ResetBuffer alone.
    EXPECT_EQ(synced({}), draw(ot));
}

TEST_F(GpuLibrary, ClearOTagRLinksBackwardToTheTerminator) {
    OT_TYPE ot[4];
    EXPECT_EQ(ot, ClearOTagR(ot, 4));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(address_of(&ot[i - 1]), ot[i].tag) << i;
    }
    EXPECT_EQ(IsEndPrim(NextPrim(ot)), 1);

    OT_TYPE one[1];
    ClearOTagR(one, 1);
    EXPECT_EQ(1, IsEndPrim(NextPrim(one)));
    EXPECT_EQ(synced({}), draw(one));
}

TEST_F(GpuLibrary, PrimitiveLinks) {
    OT_TYPE ot[1];
    ClearOTag(ot, 1);
    // Kept because AddPrim moves the old link of the table entry into the new primitive.
    const uint64_t end = ot[0].tag;
    TILE_1 a{}, b{}, c{};
    AddPrim(ot, &a);
    EXPECT_EQ(address_of(&a), ot[0].tag);
    EXPECT_EQ(end, a.tag);
    // CatPrim joins b to c without a table; AddPrims then points the entry at b and gives c the
    // old head, so the chain runs b, c, a, end.
    CatPrim(&b, &c);
    AddPrims(ot, &b, &c);  // b..c go in front of a
    EXPECT_EQ(address_of(&b), ot[0].tag);
    EXPECT_EQ(address_of(&c), b.tag);
    EXPECT_EQ(address_of(&a), c.tag);
    EXPECT_EQ(&c, NextPrim(&b));
    EXPECT_EQ(0, IsEndPrim(&b));
    TermPrim(&b);
    EXPECT_EQ(1, IsEndPrim(&b));
}

TEST_F(GpuLibrary, MargePrimJoinsNeighboursIntoOnePrimitive) {
    // Members of one struct, so that the second tile starts right where the first ends, which
    // MargePrim requires.
    struct {
        TILE_1 first;
        TILE_1 second;
    } pair{};
    SetTile1(&pair.first);
    SetTile1(&pair.second);
    pair.first.x0 = 1;
    pair.second.x0 = 2;
    pair.second.tag = 0x1234;
    ASSERT_EQ(0, MargePrim(&pair.first, &pair.second));
    // Two words of the first tile plus the whole second one, 16 bytes of header and two words,
    // make 2 + 6 = 8. The header is decoded along with the rest, and its zero words count as
    // no-ops.
    EXPECT_EQ(2u + sizeof(TILE_1) / 4, pair.first.len);
    EXPECT_EQ(0u, pair.second.tag);  // the second header lies inside the joined words, zeroed
    EXPECT_EQ(0u, pair.second.len);
    TermPrim(&pair.first);
    EXPECT_EQ(synced({"PushPrim 68000000 00000001", "PushPrim 68000000 00000002"}), draw(&pair.first));

    // Behind one another only, and below 256 words.
    EXPECT_EQ(-1, MargePrim(&pair.second, &pair.first));
    // 130 entries of 8 bytes put the second tile 260 words behind the first, past the limit.
    static uint64_t far_apart[140];
    SetTile1(reinterpret_cast<TILE_1 *>(&far_apart[0]));
    SetTile1(reinterpret_cast<TILE_1 *>(&far_apart[130]));
    EXPECT_EQ(-1, MargePrim(&far_apart[0], &far_apart[130]));
}

TEST_F(GpuLibrary, TextureWindowWords) {
    struct Case {
        RECT tw;
        uint32_t word;
    };
    // The mask is the negated size in units of 8 pixels, in five bits: 16 gives -2 & 0x1F = 0x1E
    // and 256 gives 0. The offset is the position in the same units, so x 16 and y 32 become 2 and
    // 4.
    for (const Case &c : {Case{{0, 0, 0, 0}, 0xE2000000}, Case{{16, 32, 16, 16}, 0xE2000000 | 0x1E | (0x1E << 5) | (2 << 10) | (4 << 15)},
                          Case{{0, 0, 256, 256}, 0xE2000000 | 0x00 | (0x00 << 5)}, Case{{8, 8, 8, 8}, 0xE2000000 | 0x1F | (0x1F << 5) | (1 << 10) | (1 << 15)}}) {
        DR_TWIN p;
        SetTexWindow(&p, &c.tw);
        EXPECT_EQ(2u, p.len);
        EXPECT_EQ(c.word, p.code[0]) << c.tw.x << "," << c.tw.y << " " << c.tw.w << "x" << c.tw.h;
        EXPECT_EQ(0u, p.code[1]);
    }
    DR_TWIN none;
    SetTexWindow(&none, nullptr);
    EXPECT_EQ(0u, none.code[0]);
}

TEST_F(GpuLibrary, DrawingStateRecords) {
    DR_AREA area;
    const RECT clipped = {-8, 100, 2000, 600};
    SetDrawArea(&area, &clipped);
    EXPECT_EQ(0xE3000000u | (100 << 10), area.code[0]);  // coordinates clamp into video memory
    EXPECT_EQ(0xE4000000u | (511 << 10) | 1023, area.code[1]);

    DR_OFFSET offset;
    // Both offsets are packed as 11-bit fields: -8 becomes 2048 - 8 = 0x7F8, and 700 sits in the
    // field above it.
    const int16_t ofs[2] = {-8, 700};
    SetDrawOffset(&offset, ofs);
    EXPECT_EQ(0xE5000000u | (700 << 11) | 0x7F8, offset.code[0]);

    DR_PRIO prio;
    SetPriority(&prio, 1, 0);
    EXPECT_EQ(0xE6000002u, prio.code[0]);
    SetPriority(&prio, 0, 1);
    EXPECT_EQ(0xE6000001u, prio.code[0]);

    DR_MODE mode;
    const RECT tw = {0, 0, 0, 0};
    // Of the page 0xFFFF the bits 0x9FF are kept. The two flags add 0x400 and 0x200; the
    // SetDrawTPage call below, with the second flag alone, shows 0x200.
    SetDrawMode(&mode, 1, 1, 0xFFFF, &tw);
    EXPECT_EQ(2u, mode.len);
    EXPECT_EQ(0xE10009FFu | 0x600, mode.code[0]);
    EXPECT_EQ(0xE2000000u, mode.code[1]);
    SetDrawMode(&mode, 0, 0, 10, nullptr);
    EXPECT_EQ(0u, mode.code[1]);

    DR_TPAGE page;
    SetDrawTPage(&page, 0, 1, 10);
    EXPECT_EQ(1u, page.len);
    EXPECT_EQ(0xE100020Au, page.code[0]);

    DR_MOVE move;
    const RECT from = {0, 0, 16, 0};
    SetDrawMove(&move, &from, 32, 48);
    EXPECT_EQ(0u, move.len);  // an empty copy is an empty packet

    DR_LOAD load;
    const RECT small = {4, 8, 2, 1};
    SetDrawLoad(&load, &small);
    // Three command words, the pixels two to a word, and one closing word: 2x1 takes 3 + 1 + 1 =
    // 5, and 4x6 takes 3 + 12 + 1 = 16, which fills p up to p[12].
    EXPECT_EQ(5u, load.len);
    EXPECT_EQ(0xA0000000u, load.code[0]);
    EXPECT_EQ((8u << 16) | 4, load.code[1]);
    EXPECT_EQ((1u << 16) | 2, load.code[2]);
    EXPECT_EQ(0x01000000u, load.p[1]);
    const RECT full = {0, 0, 4, 6};
    SetDrawLoad(&load, &full);
    EXPECT_EQ(16u, load.len);
    EXPECT_EQ(0x01000000u, load.p[12]);
    // Loads past the record's room leave it empty and write nothing outside it.
    for (const RECT r : {RECT{0, 0, 5, 5}, RECT{0, 0, -7, 5}}) {
        // A marker that must be overwritten with 0. 25 pixels need 13 words, one more than the 4x6
        // load above.
        load.len = 99;
        SetDrawLoad(&load, &r);
        EXPECT_EQ(0u, load.len) << r.w << "x" << r.h;
    }
}

TEST_F(GpuLibrary, DefaultDrawEnvAllowsDrawingToTheDisplayForOneFieldOfLines) {
    struct Case {
        long video_mode;
        int h;
        uint8_t dfe;
    };
    for (const Case &c : {Case{PSRT_VIDEO_MODE_NTSC, 256, 1}, Case{PSRT_VIDEO_MODE_NTSC, 257, 0},
                          Case{PSRT_VIDEO_MODE_PAL, 288, 1}, Case{PSRT_VIDEO_MODE_PAL, 289, 0}}) {
        // SetDefDrawEnv picks the limit from the current video mode, 256 lines for NTSC and 288
        // for PAL, so the mode is set first.
        SetVideoMode(c.video_mode);
        DRAWENV env;
        SetDefDrawEnv(&env, 0, 0, 320, c.h);
        EXPECT_EQ(c.dfe, env.dfe) << c.video_mode << " " << c.h;
        EXPECT_EQ(1, env.dtd);
        EXPECT_EQ(10, env.tpage);
        EXPECT_EQ(0, env.isbg);
    }
}

TEST_F(GpuLibrary, BackgroundClearOfSetDrawEnvIsDrawnThroughTheOffset) {
    DRAWENV env;
    SetDefDrawEnv(&env, 0, 0, 320, 240);
    env.ofs[0] = 8;
    env.ofs[1] = 16;
    env.isbg = 1;
    env.r0 = 1;
    env.g0 = 2;
    env.b0 = 3;
    DR_ENV dr;
    SetDrawEnv(&dr, &env);
    ASSERT_EQ(9u, dr.len);
    EXPECT_EQ(0x60030201u, dr.code[6]);
    // The rectangle is moved by the drawing offset, so the offset is subtracted beforehand: 0 - 8
    // is 0xFFF8 and 0 - 16 is 0xFFF0, and the clear lands on the clip corner.
    EXPECT_EQ(0xFFF0FFF8u, dr.code[7]);  // (clip.x - 8, clip.y - 16)
    EXPECT_EQ(0x00F00140u, dr.code[8]);
    env.isbg = 0;
    SetDrawEnv(&dr, &env);
    EXPECT_EQ(6u, dr.len);
}

TEST_F(GpuLibrary, PutDrawEnvClearsTheWholeMemoryAsItsLargestFill) {
    DRAWENV env;
    SetDefDrawEnv(&env, 0, 0, 1024, 512);
    env.isbg = 1;
    env.r0 = 0x10;
    env.g0 = 0x20;
    env.b0 = 0x30;
    PutDrawEnv(&env);
    EXPECT_EQ(PSRT_PACKET_END, env.dr_env.tag);
    EXPECT_EQ(synced({"SetAreaStart 0 0", "SetAreaEnd 1023 511", "SetOffset 0 0", "SetTexpageMode e100020a",
                      "SetTextureWindow 0 0 0 0", "SetMask 0 0", "ClearImage 0 0 1023 511 16 32 48"}),
              sync());
    DRAWENV got;
    GetDrawEnv(&got);
    // Only the fill is cut to 1023 by 511; the remembered environment keeps the size given.
    EXPECT_EQ(1024, got.clip.w);
    EXPECT_EQ(9u, got.dr_env.len);
}

TEST_F(GpuLibrary, DrawOTagEnvPutsTheEnvironmentInFrontOfTheTable) {
    OT_TYPE ot[2];
    ClearOTagR(ot, 2);
    TILE_8 tile{};
    SetTile8(&tile);
    AddPrim(&ot[1], &tile);
    DRAWENV env;
    SetDefDrawEnv(&env, 320, 0, 320, 240);
    DrawOTagEnv(&ot[1], &env);
    EXPECT_EQ(address_of(&ot[1]), env.dr_env.tag);
    EXPECT_EQ(synced({"SetAreaStart 320 0", "SetAreaEnd 639 239", "SetOffset 320 0", "SetTexpageMode e100060a",
                      "SetTextureWindow 0 0 0 0", "SetMask 0 0", "PushPrim 70000000 00000000"}),
              sync());
    DRAWENV got;
    EXPECT_EQ(320, GetDrawEnv(&got)->clip.x);
}

TEST_F(GpuLibrary, PutDispEnvSendsOnlyWhatChanged) {
    DISPENV env;
    SetDefDispEnv(&env, 0, 240, 320, 240);
    PutDispEnv(&env);
    EXPECT_EQ((Trace{"DisplayArea 0 240", "DisplayHorizontalRange 608 3168", "DisplayVerticalRange 16 256",
                     "SetDisplayMode 000001"}),
              trace_.take());
    // An unchanged environment still sends the display area, while the ranges and the mode are
    // left out. A new disp.y sends the mode again as well.
    PutDispEnv(&env);
    EXPECT_EQ(Trace{"DisplayArea 0 240"}, trace_.take());
    env.disp.y = 0;
    PutDispEnv(&env);
    EXPECT_EQ((Trace{"DisplayArea 0 0", "SetDisplayMode 000001"}), trace_.take());

    // Turning the display off makes the next PutDispEnv send everything, even though nothing in
    // env changed.
    SetDispMask(0);
    PutDispEnv(&env);
    EXPECT_EQ((Trace{"DisplayEnable 0", "DisplayArea 0 0", "DisplayHorizontalRange 608 3168",
                     "DisplayVerticalRange 16 256", "SetDisplayMode 000001"}),
              trace_.take());
    SetDispMask(1);
    EXPECT_EQ(Trace{"DisplayEnable 1"}, trace_.take());
    DISPENV got;
    EXPECT_EQ(0, GetDispEnv(&got)->disp.y);
}

TEST_F(GpuLibrary, DisplayRangesFollowTheScreenAndTheVideoMode) {
    struct Case {
        long video_mode;
        RECT screen;
        const char *horizontal;
        const char *vertical;
    };
    // The horizontal start is 608 plus 10 per unit of screen.x, held within 500 and 3290: -20
    // gives 408, raised to 500, while the end is 408 + 2560 = 2968. The vertical start is 16 (19
    // for PAL) plus screen.y, also clamped: y 8 with height 224 gives 24 to 248.
    const Case cases[] = {
        {PSRT_VIDEO_MODE_NTSC, {0, 0, 0, 0}, "DisplayHorizontalRange 608 3168", "DisplayVerticalRange 16 256"},
        {PSRT_VIDEO_MODE_PAL, {0, 0, 0, 0}, "DisplayHorizontalRange 608 3168", "DisplayVerticalRange 19 259"},
        {PSRT_VIDEO_MODE_NTSC, {-20, -5, 0, 0}, "DisplayHorizontalRange 500 2968", "DisplayVerticalRange 16 251"},
        {PSRT_VIDEO_MODE_NTSC, {300, 250, 0, 0}, "DisplayHorizontalRange 3290 3290", "DisplayVerticalRange 256 258"},
        {PSRT_VIDEO_MODE_NTSC, {10, 8, 320, 224}, "DisplayHorizontalRange 708 3290", "DisplayVerticalRange 24 248"},
        {PSRT_VIDEO_MODE_PAL, {0, 300, 0, 0}, "DisplayHorizontalRange 608 3168", "DisplayVerticalRange 310 312"},
    };
    for (const Case &c : cases) {
        SetVideoMode(c.video_mode);
        // Forces all four commands, so that t[1] and t[2] are the ranges; the trace is cleared
        // afterwards to drop the DisplayEnable line.
        SetDispMask(0);
        DISPENV env;
        SetDefDispEnv(&env, 0, 0, 320, 240);
        env.screen = c.screen;
        trace_.clear();
        PutDispEnv(&env);
        const Trace t = trace_.take();
        ASSERT_EQ(4u, t.size()) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(c.horizontal, t[1]) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(c.vertical, t[2]) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(c.video_mode, env.pad0);
    }
}

TEST_F(GpuLibrary, DisplayModeWords) {
    struct Case {
        long video_mode;
        int w, h;
        uint8_t isinter, isrgb24;
        const char *mode;
    };
    // The mode is a sum of bits. 640x480 interlaced is 0x03 for the width, 0x04 for the height and
    // 0x20 for interlace, 0x27. PAL adds 0x08 and 24-bit colour 0x10. At 289 PAL lines both 0x04
    // and 0x20 are set although isinter is 0.
    const Case cases[] = {
        {PSRT_VIDEO_MODE_NTSC, 256, 240, 0, 0, "SetDisplayMode 000000"},
        {PSRT_VIDEO_MODE_NTSC, 320, 240, 0, 0, "SetDisplayMode 000001"},
        {PSRT_VIDEO_MODE_NTSC, 384, 240, 0, 0, "SetDisplayMode 000040"},
        {PSRT_VIDEO_MODE_NTSC, 512, 240, 0, 0, "SetDisplayMode 000002"},
        {PSRT_VIDEO_MODE_NTSC, 640, 480, 1, 0, "SetDisplayMode 000027"},
        {PSRT_VIDEO_MODE_NTSC, 320, 256, 0, 1, "SetDisplayMode 000011"},
        {PSRT_VIDEO_MODE_PAL, 320, 288, 0, 0, "SetDisplayMode 000009"},
        {PSRT_VIDEO_MODE_PAL, 320, 289, 0, 0, "SetDisplayMode 00002d"},
    };
    for (const Case &c : cases) {
        SetVideoMode(c.video_mode);
        DISPENV env;
        SetDefDispEnv(&env, 0, 0, c.w, c.h);
        env.isinter = c.isinter;
        env.isrgb24 = c.isrgb24;
        PutDispEnv(&env);
        EXPECT_EQ(c.mode, trace_.take().back()) << c.w << "x" << c.h;
    }
    SetGraphReverse(1);
    EXPECT_EQ(Trace{"SetDisplayMode 000080"}, trace_.take());
    DISPENV env;
    SetDefDispEnv(&env, 0, 0, 320, 240);
    PutDispEnv(&env);
    EXPECT_EQ("SetDisplayMode 000089", trace_.take().back());
    EXPECT_EQ(1, SetGraphReverse(0));
}

TEST_F(GpuLibrary, SmallStateCalls) {
    EXPECT_EQ(0, GetGraphType());
    EXPECT_EQ(0, GetODE());
    EXPECT_EQ(1, SetGraphQueue(0));
    EXPECT_EQ(0, SetGraphQueue(1));
    EXPECT_EQ(0, ResetGraph(1));

    // Static so that lambdas without captures can count in it and still convert to plain function
    // pointers.
    static int calls = 0;
    const PsrtDrawSyncCallback first = [] { ++calls; };
    const PsrtDrawSyncCallback second = [] { ++calls; };
    EXPECT_EQ(nullptr, DrawSyncCallback(first));
    EXPECT_EQ(first, DrawSyncCallback(second));
    DrawSync(0);
    EXPECT_EQ(0, calls);
}

TEST_F(GpuLibrary, DebugOutputTracesCallsWithTheirAddresses) {
    OT_TYPE ot[2];
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, SetGraphDebug(2));
    ClearOTag(ot, 2);
    DrawOTag(ot);
    DrawSync(0);
    const RECT r = {0, 0, 16, 1};
    const uint16_t pixels[16] = {};
    LoadImage(&r, pixels);
    EXPECT_EQ(2, SetGraphDebug(0));
    EXPECT_EQ("SetGraphDebug:level:2,type:0 reverse:0\nClearOTag(" + pointer_text(ot) + ",2)...\nDrawOTag(" +
                  pointer_text(ot) + ")...\nDrawSync(0)...\nLoadImage:(0,0)-(16,1)\n",
              testing::internal::GetCapturedStdout());

    testing::internal::CaptureStdout();
    // Level 1 reports the bad rectangle alone: the good upload prints nothing, and 1000 + 32
    // passes the right edge at 1024.
    SetGraphDebug(1);
    LoadImage(&r, pixels);
    const RECT bad = {1000, 0, 32, 1};
    LoadImage(&bad, pixels);
    SetGraphDebug(0);
    EXPECT_EQ("SetGraphDebug:level:1,type:0 reverse:0\nLoadImage:bad RECT(1000,0)-(32,1)\n",
              testing::internal::GetCapturedStdout());

    testing::internal::CaptureStdout();
    ResetGraph(0);
    const std::string reset = testing::internal::GetCapturedStdout();
    // The addresses differ between runs, so just the constant parts are checked.
    EXPECT_EQ(0u, reset.find("ResetGraph:jtb=0x")) << reset;
    EXPECT_NE(std::string::npos, reset.find(",env=0x")) << reset;
}

TEST_F(GpuLibrary, ImageCallsWithoutARectangleDoNothing) {
    kesh::test::SdlLogCapture log;
    uint16_t pixels[4] = {};
    EXPECT_EQ(-1, LoadImage(nullptr, pixels));
    EXPECT_EQ(-1, StoreImage(nullptr, pixels));
    EXPECT_EQ(-1, MoveImage(nullptr, 0, 0));
    EXPECT_EQ(-1, ClearImage(nullptr, 0, 0, 0));
    EXPECT_EQ(4u, log.lines_with("no rectangle given").size());
    EXPECT_EQ(Trace{"ResetBuffer"}, sync());  // nothing was queued
}

TEST_F(GpuLibrary, TexturePagesAndPalettesLoadAsSixteenBitPixels) {
    static const uint16_t pixels[256] = {};
    struct Case {
        int tp;
        const char *load;
    };
    for (const Case &c : {Case{0, "LoadImage 640 256 16 64"}, Case{1, "LoadImage 640 256 32 64"},
                          Case{2, "LoadImage 640 256 64 64"}}) {
        EXPECT_EQ(GetTPage(c.tp, 1, 640, 256), LoadTPage(pixels, c.tp, 1, 640, 256, 64, 64));
        // A 64-texel row takes 16, 32 or 64 pixels at 4, 8 or 16 bits. Skipping 18 characters
        // drops the call's name and position and leaves the size.
        EXPECT_EQ((Trace{"ResetBuffer", c.load, "image_loaded 640 256 " + std::string(c.load + 18)}), trace_.take())
            << c.tp;
    }
    EXPECT_EQ(GetClut(0, 480), LoadClut(pixels, 0, 480));
    EXPECT_EQ(GetClut(16, 481), LoadClut2(pixels, 16, 481));
    EXPECT_EQ((Trace{"ResetBuffer", "LoadImage 0 480 256 1", "image_loaded 0 480 256 1", "ResetBuffer",
                     "LoadImage 16 481 16 1", "image_loaded 16 481 16 1"}),
              trace_.take());
}

}  // namespace
}  // namespace psrt_gpu_test
