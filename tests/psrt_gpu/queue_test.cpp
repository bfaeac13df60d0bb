// The command queue: ordering tables built with the library decode into the renderer calls of their
// primitives and environment records; the walk's limits, the queue's size, custom commands, the
// remaster's hooks and the image transfers' order against drawing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gpu_fixture.h"
#include "tests/support/log_capture.h"

namespace psrt_gpu_test {
namespace {

// Feeds packet chains and raw words to the command queue and compares the renderer calls with
// expected trace lines. Chains come from library primitives or from Packet, which builds headers
// by hand, even false ones. DrawOTag walks a chain and puts its entries into the queue; DrawSync,
// or a flush when the next packet does not fit, decodes them into renderer calls, and synced()
// adds the ResetBuffer and FlushBuffer lines around them. Refused input is checked through the
// captured log. Command handlers stay registered between calls, so a test removes its own before
// the data they point to goes away.
uint64_t address_of(const void *p) { return reinterpret_cast<uintptr_t>(p); }

// A packet built by hand: a header and its payload, of 32-bit words or 64-bit entries.
class Packet {
public:
    // The length counts words, while storage is in 64-bit entries, so an odd count is rounded up:
    // 5 words need 3 entries. The copy starts behind the two header entries.
    static Packet words(const std::vector<uint32_t> &words) {
        Packet p(words.size(), (words.size() + 1) / 2);
        std::memcpy(p.storage_.data() + 2, words.data(), words.size() * sizeof(uint32_t));
        return p;
    }
    // Here the length and the storage are both in 64-bit entries. Nothing in the header tells the
    // two forms apart; that depends on the command code.
    static Packet entries(const std::vector<uint64_t> &entries) {
        Packet p(entries.size(), entries.size());
        std::copy(entries.begin(), entries.end(), p.storage_.begin() + 2);
        return p;
    }
    // `len` entries of zero (no-ops).
    static Packet zeros(uint64_t len) { return Packet(len, len); }
    // A header that claims `len` entries and holds none.
    static Packet claiming(uint64_t len) { return Packet(len, 0); }

    void *get() { return storage_.data(); }
    // Stores an address, so the linked packet or primitive must outlive the draw.
    void link(const void *next) { storage_[0] = address_of(next); }
    void link(Packet &next) { link(next.get()); }
    void link_null() { storage_[0] = 0; }

private:
    // Entry 0 is the link and entry 1 the length. Starting with the end marker makes an unlinked
    // packet a complete chain.
    Packet(uint64_t len, size_t payload_entries) : storage_(2 + payload_entries, 0) {
        storage_[0] = PSRT_PACKET_END;
        storage_[1] = len;
    }
    std::vector<uint64_t> storage_;
};

using GpuQueue = GpuTest;

TEST_F(GpuQueue, EveryPrimitiveDecodesIntoItsWords) {
    POLY_F3 f3{};
    SetPolyF3(&f3);
    f3.r0 = 0x11, f3.g0 = 0x22, f3.b0 = 0x33;
    // x goes into the low and y into the high half of a word, so (5, -6) becomes fffa0005.
    f3.x0 = 1, f3.y0 = 2, f3.x1 = 3, f3.y1 = 4, f3.x2 = 5, f3.y2 = -6;

    POLY_G3 g3{};
    SetPolyG3(&g3);
    g3.r0 = 0x11, g3.g0 = 0x22, g3.b0 = 0x33, g3.r1 = 0x44, g3.g1 = 0x55, g3.b1 = 0x66;
    g3.r2 = 0x77, g3.g2 = 0x88, g3.b2 = 0x99;
    g3.x0 = 10, g3.y0 = 20, g3.x1 = 30, g3.y1 = 40, g3.x2 = 50, g3.y2 = 60;

    POLY_FT3 ft3{};
    SetPolyFT3(&ft3);
    ft3.r0 = ft3.g0 = ft3.b0 = 0x80;
    // The palette shares a word with u and v: 0x7FC0, 4 and 3 make 7fc00403. The page travels the
    // same way with the second vertex.
    ft3.x0 = 1, ft3.y0 = 2, ft3.u0 = 3, ft3.v0 = 4, ft3.clut = 0x7FC0;
    ft3.x1 = 5, ft3.y1 = 6, ft3.u1 = 7, ft3.v1 = 8, ft3.tpage = 0x0009;
    ft3.x2 = 9, ft3.y2 = 10, ft3.u2 = 11, ft3.v2 = 12;

    POLY_GT3 gt3{};
    SetPolyGT3(&gt3);
    gt3.r0 = 0x11, gt3.g0 = 0x22, gt3.b0 = 0x33, gt3.x0 = 1, gt3.y0 = 2, gt3.u0 = 3, gt3.v0 = 4, gt3.clut = 0x1234;
    gt3.r1 = 0x44, gt3.g1 = 0x55, gt3.b1 = 0x66, gt3.x1 = 5, gt3.y1 = 6, gt3.u1 = 7, gt3.v1 = 8, gt3.tpage = 0x18;
    gt3.r2 = 0x77, gt3.g2 = 0x88, gt3.b2 = 0x99, gt3.x2 = 9, gt3.y2 = 10, gt3.u2 = 11, gt3.v2 = 12;

    POLY_F4 f4{};
    SetPolyF4(&f4);
    // Sets bit 0x02 of the command, 28 to 2a; SetShadeTex below sets bit 0x01, 2c to 2d.
    SetSemiTrans(&f4, 1);
    f4.r0 = 0xFF, f4.x0 = 0, f4.y0 = 0, f4.x1 = 1023, f4.y1 = 0, f4.x2 = 0, f4.y2 = 511, f4.x3 = 1023, f4.y3 = 511;

    POLY_FT4 ft4{};
    SetPolyFT4(&ft4);
    SetShadeTex(&ft4, 1);
    ft4.x0 = 0, ft4.y0 = 0, ft4.u0 = 0, ft4.v0 = 0, ft4.clut = 0x7FC0;
    ft4.x1 = 48, ft4.y1 = 0, ft4.u1 = 48, ft4.v1 = 0, ft4.tpage = GetTPage(0, 0, 640, 0);
    ft4.x2 = 0, ft4.y2 = 48, ft4.u2 = 0, ft4.v2 = 48;
    ft4.x3 = 48, ft4.y3 = 48, ft4.u3 = 48, ft4.v3 = 48;

    POLY_G4 g4{};
    SetPolyG4(&g4);
    g4.r0 = 1, g4.r1 = 2, g4.r2 = 3, g4.r3 = 4;
    g4.x0 = 1, g4.x1 = 2, g4.x2 = 3, g4.x3 = 4;

    POLY_GT4 gt4{};
    SetPolyGT4(&gt4);
    gt4.r0 = gt4.g0 = gt4.b0 = 0x80, gt4.clut = 0x0010, gt4.tpage = 0x0100;
    gt4.r1 = 1, gt4.r2 = 2, gt4.r3 = 3, gt4.x3 = 7, gt4.y3 = 8, gt4.u3 = 9, gt4.v3 = 10;

    SPRT_8 s8{};
    SetSprt8(&s8);
    s8.r0 = s8.g0 = s8.b0 = 0x80, s8.x0 = 16, s8.y0 = 32, s8.u0 = 8, s8.v0 = 16, s8.clut = 0x7FC0;
    SPRT_16 s16{};
    SetSprt16(&s16);
    s16.x0 = -16, s16.y0 = -32, s16.u0 = 240, s16.v0 = 224, s16.clut = 0x7FC1;
    SPRT sprt{};
    SetSprt(&sprt);
    sprt.x0 = 100, sprt.y0 = 50, sprt.u0 = 250, sprt.v0 = 0, sprt.clut = 0x7FC2, sprt.w = 16, sprt.h = 24;

    TILE_1 t1{};
    SetTile1(&t1);
    t1.r0 = 0xFF, t1.x0 = 1, t1.y0 = 1;
    TILE_8 t8{};
    SetTile8(&t8);
    t8.g0 = 0xFF, t8.x0 = 8, t8.y0 = 8;
    TILE_16 t16{};
    SetTile16(&t16);
    t16.b0 = 0xFF, t16.x0 = 10, t16.y0 = 20;
    TILE tile{};
    SetTile(&tile);
    tile.r0 = tile.g0 = tile.b0 = 0x40, tile.x0 = 0, tile.y0 = 0, tile.w = 320, tile.h = 240;

    LINE_F2 lf2{};
    SetLineF2(&lf2);
    lf2.r0 = 0xFF, lf2.x0 = 0, lf2.y0 = 0, lf2.x1 = 3, lf2.y1 = 1;
    LINE_G2 lg2{};
    SetLineG2(&lg2);
    lg2.r0 = 0xFF, lg2.b1 = 0xFF, lg2.x0 = 5, lg2.y0 = 6, lg2.x1 = 7, lg2.y1 = 8;
    LINE_F3 lf3{};
    SetLineF3(&lf3);
    lf3.x0 = 1, lf3.x1 = 2, lf3.x2 = 3;
    LINE_G3 lg3{};
    SetLineG3(&lg3);
    lg3.r0 = 1, lg3.r1 = 2, lg3.r2 = 3, lg3.y0 = 1, lg3.y1 = 2, lg3.y2 = 3;
    LINE_F4 lf4{};
    SetLineF4(&lf4);
    lf4.x0 = 1, lf4.x1 = 2, lf4.x2 = 3, lf4.x3 = 4;
    LINE_G4 lg4{};
    SetLineG4(&lg4);
    lg4.g0 = 1, lg4.g1 = 2, lg4.g2 = 3, lg4.g3 = 4, lg4.y3 = 9;

    // The order must match the expected trace: ot is linked forwards and each entry takes one
    // primitive, so prims[0] is drawn first.
    void *const prims[] = {&f3, &g3, &ft3, &gt3, &f4, &ft4, &g4, &gt4, &s8, &s16, &sprt, &t1, &t8,
                           &t16, &tile, &lf2, &lg2, &lf3, &lg3, &lf4, &lg4};
    constexpr int kCount = sizeof prims / sizeof prims[0];
    OT_TYPE ot[kCount];
    ClearOTag(ot, kCount);
    for (int i = 0; i < kCount; ++i) {
        AddPrim(&ot[i], prims[i]);
    }
    // State carries from one primitive to the next. The free-size sprite reports page 100 because
    // the quad before the sprites set page 0x0100 and sprites name no page.
    EXPECT_EQ(synced({
                  "PushPrim 20332211 00020001 00040003 fffa0005",
                  "PushPrim 30332211 0014000a 00665544 0028001e 00998877 003c0032",
                  // A textured polygon sets the page its second vertex carries.
                  "SetTexpageMode e1000009",
                  "PushPrim 24808080 00020001 7fc00403 00060005 00090807 000a0009 00000c0b",
                  "SetTexpageMode e1000018",
                  "PushPrim 34332211 00020001 12340403 00665544 00060005 00180807 00998877 000a0009 00000c0b",
                  "PushPrim 2a0000ff 00000000 000003ff 01ff0000 01ff03ff",
                  "SetTexpageMode e100000a",
                  // The remaster may draw textured quads and free-size sprites itself.
                  "prim_filter 9 00a",
                  "PushPrim 2d000000 00000000 7fc00000 00000030 000a0030 00300000 00003000 00300030 00003030",
                  "PushPrim 38000001 00000001 00000002 00000002 00000003 00000003 00000004 00000004",
                  "SetTexpageMode e1000100",
                  "PushPrim 3c808080 00000000 00100000 00000001 00000000 01000000 00000002 00000000 00000000 "
                  "00000003 00080007 00000a09",
                  // Sprites keep the current page.
                  "PushPrim 74808080 00200010 7fc01008",
                  "PushPrim 7c000000 ffe0fff0 7fc1e0f0",
                  "prim_filter 9 100",
                  "PushPrim 64000000 00320064 7fc200fa 00180010",
                  "PushPrim 680000ff 00010001",
                  "PushPrim 7000ff00 00080008",
                  "PushPrim 78ff0000 0014000a",
                  "PushPrim 60404040 00000000 00f00140",
                  "PushPrim 400000ff 00000000 00010003",
                  "PushPrim 500000ff 00060005 00ff0000 00080007",
                  "PushPrim 48000000 00000001 00000002 00000003 55555555",
                  "PushPrim 58000001 00010000 00000002 00020000 00000003 00030000 55555555",
                  "PushPrim 4c000000 00000001 00000002 00000003 00000004 55555555",
                  "PushPrim 5c000100 00000000 00000200 00000000 00000300 00000000 00000400 00090000 55555555",
              }),
              draw(ot));
}

TEST_F(GpuQueue, EveryEnvironmentRecordDecodesIntoItsState) {
    DR_TPAGE tpage;
    // The page word is 0x13A: 2 << 7 for the colour depth, 1 << 5 for the blend mode, 0x10 for y
    // 256 and 640 / 64 = 10. The two flags add 0x600, giving e100073a.
    SetDrawTPage(&tpage, 1, 1, GetTPage(2, 1, 640, 256));
    DR_TWIN twin;
    const RECT window = {16, 32, 16, 16};
    SetTexWindow(&twin, &window);
    DR_AREA area;
    const RECT clip = {16, 8, 320, 240};
    SetDrawArea(&area, &clip);
    DR_OFFSET offset;
    const int16_t ofs[2] = {-8, 700};
    SetDrawOffset(&offset, ofs);
    DR_PRIO prio;
    SetPriority(&prio, 1, 0);
    DR_MODE mode;
    const RECT no_window = {0, 0, 0, 0};
    SetDrawMode(&mode, 0, 1, 0x1F, &no_window);
    DR_MOVE move;
    const RECT from = {-4, 0, 16, 16};
    SetDrawMove(&move, &from, 32, 48);
    DR_LOAD load;
    const RECT pixels = {0, 0, 2, 1};
    SetDrawLoad(&load, &pixels);
    load.p[0] = 0x001F7C00;  // two pixels: taken as a no-op
    DRAWENV env;
    SetDefDrawEnv(&env, 0, 0, 320, 240);
    env.ofs[0] = 8;
    env.ofs[1] = 16;
    env.isbg = 1;
    env.r0 = 1, env.g0 = 2, env.b0 = 3;
    DR_ENV dr_env;
    SetDrawEnv(&dr_env, &env);
    // After a page with dither and display drawing, a textured polygon keeps those two bits.
    POLY_FT3 ft3{};
    SetPolyFT3(&ft3);
    ft3.tpage = 0x0005;

    void *const records[] = {&tpage, &twin, &area, &offset, &prio, &mode, &move, &load, &dr_env, &ft3};
    constexpr int kCount = sizeof records / sizeof records[0];
    OT_TYPE ot[kCount];
    // This table is linked backwards, so drawing starts at the last entry and record 0 has to go
    // there.
    ClearOTagR(ot, kCount);
    for (int i = 0; i < kCount; ++i) {
        AddPrim(&ot[kCount - 1 - i], records[i]);
    }
    EXPECT_EQ(synced({
                  "SetTexpageMode e100073a",
                  "SetTextureWindow 30 30 2 4",
                  "SetAreaStart 16 8",
                  "SetAreaEnd 335 247",
                  "SetOffset -8 700",
                  "SetMask 0 1",
                  "SetTexpageMode e100021f",
                  "SetTextureWindow 0 0 0 0",
                  "MoveImage -4 0 16 16 32 48",
                  "image_moved -4 0 16 16 32 48",
                  "SetAreaStart 0 0",
                  "SetAreaEnd 319 239",
                  "SetOffset 8 16",
                  "SetTexpageMode e100060a",
                  "SetTextureWindow 0 0 0 0",
                  "SetMask 0 0",
                  "PushPrim 60030201 fff0fff8 00f00140",
                  "SetTexpageMode e1000605",
                  "PushPrim 24000000 00000000 00000000 00000000 00050000 00000000 00000000",
              }),
              draw(&ot[kCount - 1]));
}

TEST_F(GpuQueue, PacketsLinkedLastAreDrawnFirst) {
    OT_TYPE ot[3];
    ClearOTagR(ot, 3);
    TILE_1 a{}, b{}, c{};
    for (TILE_1 *t : {&a, &b, &c}) {
        SetTile1(t);
    }
    a.x0 = 1, b.x0 = 2, c.x0 = 3;
    AddPrim(&ot[2], &a);
    // AddPrim inserts in front, so b, added second, precedes a. c hangs on ot[0], which a backward
    // table reaches last.
    AddPrim(&ot[2], &b);
    AddPrim(&ot[0], &c);
    EXPECT_EQ(synced({"PushPrim 68000000 00000002", "PushPrim 68000000 00000001", "PushPrim 68000000 00000003"}),
              draw(&ot[2]));
}

TEST_F(GpuQueue, FillingTheQueueFlushesOnlyPastItsSize) {
    struct Case {
        uint64_t first;   // entries of a packet of no-ops after a two-word tile
        uint64_t second;  // entries of a second one
        bool flushed;
        bool long_packet;
    };
    // The queue holds 16384 entries and the tile takes 2. 2 + 16380 + 2 just fits; 2 + 16381 + 2
    // is one too many and flushes. The same edge is tried with a second packet of 384 = 0x180
    // entries, whose length is reported when it does not fit, and with an empty one.
    for (const Case &c : {Case{16380, 2, false, false}, Case{16381, 2, true, false}, Case{15998, 384, false, false},
                          Case{15999, 384, true, true}, Case{16382, 0, false, false}}) {
        kesh::test::SdlLogCapture log;
        TILE_1 tile{};
        SetTile1(&tile);
        Packet first = Packet::zeros(c.first);
        Packet second = Packet::zeros(c.second);
        CatPrim(&tile, first.get());
        first.link(second);
        // A flush while walking draws the tile in a batch of its own, ahead of the sync's.
        DrawOTag(&tile);
        const Trace tile_drawn = {"ResetBuffer", "PushPrim 68000000 00000000", "FlushBuffer"};
        // Without a flush nothing reaches the renderer before the sync. After one, the tile has
        // already been drawn and the sync finds no-ops only.
        EXPECT_EQ(c.flushed ? tile_drawn : Trace{}, trace_.take()) << c.first;
        EXPECT_EQ(c.flushed ? 1u : 0u, log.lines_with("GPU queue full, flushing").size()) << c.first;
        EXPECT_EQ(c.long_packet ? 1u : 0u, log.lines_with("packet 0x180 long, likely corrupted").size()) << c.first;
        EXPECT_EQ(c.flushed ? synced({}) : tile_drawn, sync()) << c.first;
    }
}

TEST_F(GpuQueue, WordsWrittenIntoAFullQueueAreDropped) {
    Packet full = Packet::zeros(PSRT_GPU_QUEUE_ENTRIES);
    DrawOTag(full.get());
    kesh::test::SdlLogCapture log;
    // Single words do not flush a full queue as a chain does: each is dropped with its own log
    // line. The pair after the sync shows that the queue takes words again.
    Psrt_GpuWriteGP0(0x68FF0000);
    Psrt_GpuWriteGP0(0x00000000);
    EXPECT_EQ(2u, log.lines_with("GPU queue full").size());
    EXPECT_EQ(synced({}), sync());

    Psrt_GpuWriteGP0(0x68FF0000);
    Psrt_GpuWriteGP0(0x00050004);
    EXPECT_EQ(synced({"PushPrim 68ff0000 00050004"}), sync());
}

TEST_F(GpuQueue, PacketsLongerThanTheQueueAreSkipped) {
    kesh::test::SdlLogCapture log;
    // A length past the queue, and one whose sum with the queued entries would wrap.
    Packet too_long = Packet::claiming(PSRT_GPU_QUEUE_ENTRIES + 1);
    // This is 2^64 - 3. With the 3 entries of some already queued, the sum wraps to 0 and would
    // pass a plain size test.
    Packet wrapping = Packet::claiming(~uint64_t{0} - 2);
    TILE_1 tile{};
    SetTile1(&tile);
    tile.x0 = 9;
    Packet some = Packet::zeros(3);
    // Both oversized packets sit between good ones, so the walk must still follow their links,
    // without reading a payload, to reach the tile.
    some.link(too_long);
    too_long.link(wrapping);
    wrapping.link(&tile);
    TermPrim(&tile);
    EXPECT_EQ(synced({"PushPrim 68000000 00000009"}), draw(some.get()));
    const auto skipped = log.lines_with("-entry queue: skipped");
    ASSERT_EQ(2u, skipped.size());
    EXPECT_NE(std::string::npos, skipped[0].text.find(" of 16385 entries cannot fit the 16384-entry queue"));
    EXPECT_EQ(SDL_LOG_PRIORITY_ERROR, skipped[0].priority);
}

TEST_F(GpuQueue, TheWalkStopsAtANullLinkAndAfterItsLimit) {
    kesh::test::SdlLogCapture log;
    TILE_1 tile{};
    SetTile1(&tile);
    // Null is not the end marker. The tile is still queued and drawn, and the walk then stops at
    // its link with a log line.
    tile.tag = 0;
    EXPECT_EQ(synced({"PushPrim 68000000 00000000"}), draw(&tile));
    EXPECT_EQ(1u, log.lines_with("links to null: walk stopped").size());

    EXPECT_EQ(Trace{"ResetBuffer"}, draw(nullptr));
    EXPECT_EQ(1u, log.lines_with("packet chain starts at null").size());

    // A table entry that links to itself would be walked for ever.
    OT_TYPE loop;
    loop.tag = address_of(&loop);
    // No entries, so the walk never fills the queue and the packet limit alone ends it.
    loop.len = 0;
    EXPECT_EQ(Trace{"ResetBuffer"}, draw(&loop));
    EXPECT_EQ(1u, log.lines_with("walk stopped after 4194304 packets without an end marker").size());
}

TEST_F(GpuQueue, APrimitiveCutShortByTheQueueEndIsNotDecoded) {
    kesh::test::SdlLogCapture log;
    // A quad whose packet holds only three of its five words, then a tile that is never reached.
    Packet cut = Packet::words({0x28FF0000, 0x00000000, 0x00100010});
    TILE_1 tile{};
    SetTile1(&tile);
    cut.link(&tile);
    TermPrim(&tile);
    Psrt_GpuWriteGP0(0xE5000000);
    DrawOTag(cut.get());
    Psrt_GpuWriteGP0(0x02000000);  // a fill with no rectangle
    // The quad needs five words and its packet brought three, so the tile's two words are taken as
    // the missing ones. That leaves one word of the fill, which needs three and is not drawn.
    EXPECT_EQ(synced({"SetOffset 0 0", "PushPrim 28ff0000 00000000 00100010 68000000 00000000"}), sync());
    EXPECT_EQ(1u, log.lines_with("command 02 needs 3 entries, 1 queued").size());
    TermPrim(cut.get());
    EXPECT_EQ(synced({}), draw(cut.get()));
    EXPECT_EQ(1u, log.lines_with("command 28 needs 5 entries, 3 queued").size());
}

TEST_F(GpuQueue, DrawPrimDrawsBeforeTheNextSync) {
    TILE_16 queued{};
    SetTile16(&queued);
    TermPrim(&queued);
    DrawOTag(&queued);
    TILE_8 alone{};
    SetTile8(&alone);
    alone.x0 = 5;
    // Work already queued is drawn and flushed first, then the primitive gets a flush of its own,
    // so the next sync has nothing left.
    DrawPrim(&alone);
    EXPECT_EQ((Trace{"ResetBuffer", "PushPrim 78000000 00000000", "FlushBuffer", "PushPrim 70000000 00000005",
                     "FlushBuffer"}),
              trace_.take());
    EXPECT_EQ(Trace{"ResetBuffer"}, sync());
}

// Logs the low 32 bits of the first entry and the number of entries queued from there on, then
// claims three. The return value tells the decoder how far to move.
int consume_three(const uint64_t *entries, int available, void *userdata) {
    auto *seen = static_cast<std::vector<std::string> *>(userdata);
    char line[64];
    std::snprintf(line, sizeof line, "handler %08x %d", static_cast<uint32_t>(entries[0]), available);
    seen->push_back(line);
    return 3;
}

// A negative setting asks for one more than is available, which depends on the queue and so is
// worked out here.
int answer_of(const uint64_t *, int available, void *userdata) {
    const int answer = *static_cast<int *>(userdata);
    return answer < 0 ? available + 1 : answer;
}

TEST_F(GpuQueue, CustomCommandsGoToTheirHandlers) {
    std::vector<std::string> seen;
    ASSERT_EQ(0, Psrt_GpuRegisterCommandHandler(0x14, consume_three, &seen));
    ASSERT_EQ(0, kesh_psrt_gpu_command_is_packet(0x14, 1));
    // Marked as a packet command, its packets carry 32-bit words like a primitive.
    Packet hd = Packet::words({0x14000007, 0x11111111, 0x22222222, 0x68000000, 0x00000000});
    // Five words became five entries. The handler claims three, and the remaining two decode as a
    // tile.
    EXPECT_EQ(synced({"PushPrim 68000000 00000000"}), draw(hd.get()));
    EXPECT_EQ((std::vector<std::string>{"handler 14000007 5"}), seen);

    // Unmarked, the same code's packets carry 64-bit entries.
    ASSERT_EQ(0, kesh_psrt_gpu_command_is_packet(0x14, 0));
    seen.clear();
    Packet wide = Packet::entries({0xABCD000014000001, 0x68000000, 0x00000000});
    // The three 64-bit entries are all claimed, so no tile appears. The handler prints 14000001,
    // as the upper half of the first entry is cut off.
    EXPECT_EQ(synced({}), draw(wide.get()));
    EXPECT_EQ((std::vector<std::string>{"handler 14000001 3"}), seen);

    // Command codes are one byte, so 256 is the first value past the range.
    EXPECT_EQ(-1, Psrt_GpuRegisterCommandHandler(256, consume_three, nullptr));
    EXPECT_EQ(-1, kesh_psrt_gpu_command_is_packet(256, 1));
    // seen is local, so the handler that points to it is removed before the test ends.
    EXPECT_EQ(0, Psrt_GpuRegisterCommandHandler(0x14, nullptr, &seen));
}

TEST_F(GpuQueue, BadHandlerAnswersAndUnclaimedCodesMoveOnByOneEntry) {
    struct Case {
        int answer;  // negative: one more than the entries available
        const char *warning;
    };
    for (const Case &c : {Case{0, "custom command 99 returned invalid length 0"},
                          Case{-1, "custom command 99 returned invalid length 4"}}) {
        kesh::test::SdlLogCapture log;
        int answer = c.answer;
        Psrt_GpuRegisterCommandHandler(0x99, answer_of, &answer);
        Psrt_GpuWriteGP0(0x99000000);
        Psrt_GpuWriteGP0(0xE5000000 | 16);
        Psrt_GpuWriteGP0(0x00000000);
        // After a refused answer the decoder skips one entry. The next one, e5000010, is then
        // decoded as an offset of 16. With three entries queued, the -1 case answers 4.
        EXPECT_EQ(synced({"SetOffset 16 0"}), sync()) << c.warning;
        EXPECT_EQ(1u, log.lines_with(c.warning).size()) << c.warning;
        Psrt_GpuRegisterCommandHandler(0x99, nullptr, nullptr);
    }
    kesh::test::SdlLogCapture log;
    Psrt_GpuWriteGP0(0x1F000000);
    Psrt_GpuWriteGP0(0xE7000000);
    EXPECT_EQ(synced({}), sync());
    EXPECT_EQ(1u, log.lines_with("unsupported command 1F").size());
    EXPECT_EQ(1u, log.lines_with("unsupported command E7").size());
}

TEST_F(GpuQueue, PrimitivesTheRemasterDrawsAreNotPushed) {
    POLY_FT4 face{};
    SetPolyFT4(&face);
    face.tpage = 0x0007;
    TermPrim(&face);
    // The filter's answer is the number of words it has dealt with itself. 9 is the whole quad, so
    // no PushPrim follows, yet the page is still set and passed on as 007.
    trace_.set_prim_filter_answer(9);
    EXPECT_EQ(synced({"SetTexpageMode e1000007", "prim_filter 9 007"}), draw(&face));

    SPRT sprite{};
    SetSprt(&sprite);
    sprite.w = 48;
    TILE_1 after{};
    SetTile1(&after);
    CatPrim(&sprite, &after);
    TermPrim(&after);
    // 4 covers the sprite's own words, so decoding goes on with the tile behind them.
    trace_.set_prim_filter_answer(4);
    EXPECT_EQ(synced({"prim_filter 6 007", "PushPrim 68000000 00000000"}), draw(&sprite));
    // The sprite's four words and the two after them, all that was queued.
    EXPECT_EQ((std::vector<uint32_t>{0x64000000, 0, 0, 48, 0x68000000, 0}), trace_.prim_filter_words());
    trace_.set_prim_filter_answer(0);
}

TEST_F(GpuQueue, DownloadsArriveOnceTheQueuedWorkIsDrawn) {
    uint16_t pixels[16];
    const RECT rect = {0, 0, 16, 1};
    // With an empty queue the download is finished within the call, as ExequeSync shows. With a
    // tile queued, the tile is drawn first and the pixels arrive at the next sync, so the buffer
    // must stay valid until then.
    StoreImage(&rect, pixels);
    EXPECT_EQ((Trace{"ResetBuffer", "StoreImage 0 0 16 1", "ExequeSync"}), trace_.take());

    TILE_1 tile{};
    SetTile1(&tile);
    TermPrim(&tile);
    DrawOTag(&tile);
    StoreImage(&rect, pixels);
    EXPECT_EQ((Trace{"ResetBuffer", "PushPrim 68000000 00000000", "FlushBuffer", "StoreImage 0 0 16 1"}),
              trace_.take());
    EXPECT_EQ((Trace{"ResetBuffer", "ExequeSync"}), sync());
}

TEST_F(GpuQueue, AnUploadFromAPendingDownloadWaitsForItsPixels) {
    uint16_t pixels[32];
    const RECT rect = {0, 0, 16, 1};
    Psrt_GpuWriteGP0(0);  // work queued: the download waits for the next sync
    StoreImage(&rect, pixels);
    trace_.clear();
    const RECT elsewhere = {64, 0, 8, 1};
    // Reads pixels 16 to 23, while the pending download writes 0 to 15, so no wait is needed.
    LoadImage(&elsewhere, pixels + 16);
    EXPECT_EQ((Trace{"ResetBuffer", "LoadImage 64 0 8 1", "image_loaded 64 0 8 1"}), trace_.take());
    // Pixels 12 to 19 overlap the download's last four. Uploading before ExequeSync would send old
    // contents. The wait also settles the download, so the final sync has none to deliver.
    LoadImage(&elsewhere, pixels + 12);
    EXPECT_EQ((Trace{"ResetBuffer", "ExequeSync", "LoadImage 64 0 8 1", "image_loaded 64 0 8 1"}), trace_.take());
    EXPECT_EQ(Trace{"ResetBuffer"}, sync());
}

TEST_F(GpuQueue, SixtyFourPendingDownloadsAreDeliveredBeforeAnother) {
    uint16_t pixels[4];
    const RECT rect = {0, 0, 2, 1};
    Psrt_GpuWriteGP0(0);
    // Fills the list of pending downloads. The 65th has them delivered before it is added, and
    // then waits for the sync itself.
    for (int i = 0; i < 64; ++i) {
        StoreImage(&rect, pixels);
    }
    trace_.clear();
    StoreImage(&rect, pixels);
    EXPECT_EQ((Trace{"ResetBuffer", "ExequeSync", "StoreImage 0 0 2 1"}), trace_.take());
    EXPECT_EQ((Trace{"ResetBuffer", "ExequeSync"}), sync());
}

TEST_F(GpuQueue, ImageCopiesAndFillsAreQueuedInOrder) {
    TILE_1 before{};
    SetTile1(&before);
    TermPrim(&before);
    DrawOTag(&before);
    const RECT from = {-10, 500, 64, 32};
    EXPECT_EQ(0, MoveImage(&from, 1000, 0));
    const RECT empty = {0, 0, 0, 4};
    EXPECT_EQ(-1, MoveImage(&empty, 8, 8));
    // Not const, because ClearImage writes the clamped size back.
    RECT whole = {0, 0, 1024, 512};
    EXPECT_EQ(0, ClearImage(&whole, 1, 2, 3));
    EXPECT_EQ(1023, whole.w);  // clamped in place
    EXPECT_EQ(511, whole.h);
    // A negative width becomes 0 and a height of 600 becomes 511.
    RECT negative = {8, 8, -4, 600};
    ClearImage2(&negative, 4, 5, 6);
    // Copies and fills take their place in the queue behind the tile, and each fill is preceded by
    // a SetMask 0 0.
    EXPECT_EQ(synced({"PushPrim 68000000 00000000", "MoveImage -10 500 64 32 1000 0", "image_moved -10 500 64 32 1000 0",
                      "SetMask 0 0", "ClearImage 0 0 1023 511 1 2 3", "SetMask 0 0", "ClearImage 8 8 0 511 4 5 6"}),
              sync());
}

TEST_F(GpuQueue, DisplayCommands) {
    kesh::test::SdlLogCapture log;
    // The top byte selects the command. 0x01 leaves no trace, 0x03 turns the display off when its
    // low bit is set, 0x05 drops the lowest bit of x (0x3FF gives 1022), 0x09 is only logged, and
    // 0x40 acts as 0x00, hence the second Reset.
    for (uint32_t cmd : {0x00000000u, 0x01000000u, 0x03000001u, 0x03000000u, 0x05000000u | (200 << 10) | 0x3FF,
                         0x06000000u | (3168 << 12) | 608, 0x07000000u | (256 << 10) | 16, 0x08ABCDEFu, 0x09000001u,
                         0x40000000u}) {
        Psrt_GpuDisplayCommand(cmd);
    }
    EXPECT_EQ((Trace{"Reset", "DisplayEnable 0", "DisplayEnable 1", "DisplayArea 1022 200",
                     "DisplayHorizontalRange 608 3168", "DisplayVerticalRange 16 256", "SetDisplayMode abcdef",
                     "Reset"}),
              trace_.take());
    EXPECT_EQ(1u, log.lines_with("unhandled ctl 09 (09000001)").size());
    EXPECT_EQ(0, Psrt_GpuSetHorizontalGrid(320, 368));
    EXPECT_EQ(-1, Psrt_GpuSetHorizontalGrid(0, 368));
}

}  // namespace
}  // namespace psrt_gpu_test
