// The world map's frame hooks, its run under the checkpoint with the disc hooks and the stop guard, the mesh
// widened into the margins (against a model in Python), and the matrix product on the coprocessor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/core/game.h"
#include "src/core/overlay_hooks.h"
#include "tests/overlay_hooks/hook_fakes.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using hooks_test::g_fakes;

// Length of the ordering tables as the tests clear them; drawing starts at the last entry, 178.
constexpr int kEntries = 179;
// Indexed by frame number: frame 0 builds in the first buffer, frame 1 in the second.
uint8_t *const kBuffers[] = {g_wmap_packet_buffer_0, g_wmap_packet_buffer_1};

// What the entry of a run does; the run's entry calls it and returns 7.
std::function<void()> s_body;
// The run takes a plain function pointer, which cannot carry a lambda's captures, so the body
// reaches it through s_body.
int enter_body() {
    s_body();
    return 7;
}

struct RunEnd {
    int status;
    int32_t next_state;
    std::string err;
};

// Runs a body under the checkpoint and gathers what is left afterwards. The next state starts at
// -99, so a result of -99 shows that the run ended before its entry's return value was stored. A
// stopped run also comes back here, which is why the stderr capture can be closed in one place.
RunEnd run(std::function<void()> body) {
    s_body = std::move(body);
    int32_t next_state = -99;
    testing::internal::CaptureStderr();
    const int status = kesh_native_wmap_run_entry(enter_body, &next_state);
    return {status, next_state, testing::internal::GetCapturedStderr()};
}

class WorldMap : public ::testing::Test {
protected:
    // Brings the frames to the state a map pass expects: empty tables, a cursor at the start of
    // the frame's own buffer and frame 0 current. Several tests call it again for each case,
    // because a case may spoil these pointers.
    void SetUp() override {
        hooks_test::reset();
        for (int f = 0; f < 2; ++f) {
            // After a reverse clear, entry n links to entry n - 1; entry_nine depends on this to
            // find the end of its list.
            ClearOTagR(g_wmap_frames[f].ordering_table, kEntries);
            g_wmap_frames[f].packet_cursor = kBuffers[f];
        }
        g_wmap_current_frame = &g_wmap_frames[0];
    }
    void TearDown() override { hooks_test::request_quit(false); }

    // Builds frame f as the map does and ends it.
    static void draw_frame(int f) {
        // The draw hook checks the current frame pointer and its packet cursor, so the pointer has
        // to follow the frame being drawn.
        g_wmap_current_frame = &g_wmap_frames[f];
        kesh_native_wmap_ClearOTagR(g_wmap_frames[f].ordering_table, kEntries);
        kesh_native_wmap_DrawOTag(&g_wmap_frames[f].ordering_table[kEntries - 1]);
    }

    kesh::test::RecordingRenderer renderer_;
};

TEST_F(WorldMap, BothFramesClipToTheFrameWidth) {
    struct Case {
        int enabled;
        int16_t x, w;
    };
    // Narrow frames clip from x 8 with width 312, wide ones from 0 with 320; the right edge is 320
    // in both.
    for (const Case c : {Case{0, 8, 312}, Case{1, 0, 320}}) {
        g_fakes.widescreen_enabled = c.enabled;
        // One clear of the second frame's table must set the clip of both frames, which the loop
        // below checks.
        EXPECT_EQ(g_wmap_frames[1].ordering_table, kesh_native_wmap_ClearOTagR(g_wmap_frames[1].ordering_table, kEntries));
        for (const WmapFrame &frame : g_wmap_frames) {
            EXPECT_EQ(c.x, frame.draw_env.clip.x) << c.enabled;
            EXPECT_EQ(c.w, frame.draw_env.clip.w) << c.enabled;
        }
    }
    // The fakes are not reset between the two cases, so both requests are in the list.
    EXPECT_EQ((std::vector<int>{0, 1}), g_fakes.wide_requests);
}

TEST_F(WorldMap, AFrameIsCheckedBeforeItIsDrawn) {
    struct Case {
        const char *what;
        std::function<void()> set_up;
        const char *failure;  // null: drawn
    };
    // The limits are inclusive: 32,000 bytes and a cursor exactly at its buffer's end are drawn,
    // one more of either is refused. A cursor must also lie in its own frame's buffer, so a good
    // address in the other one fails. The last case points just past the two-frame array, at
    // neither frame.
    const Case cases[] = {
        {"32,000 bytes", [] { g_wmap_packet_bytes = 32000; }, nullptr},
        {"32,001 bytes", [] { g_wmap_packet_bytes = 32001; }, "packet bounds"},
        {"a cursor at its buffer's end", [] { g_wmap_frames[0].packet_cursor = kBuffers[0] + kWmapPacketBufferBytes; },
         nullptr},
        {"a cursor a byte past it",
         [] {
             // Going through an integer avoids pointer arithmetic beyond the array's end, which
             // the language leaves undefined.
             g_wmap_frames[0].packet_cursor =
                 reinterpret_cast<uint8_t *>(reinterpret_cast<uintptr_t>(kBuffers[0]) + kWmapPacketBufferBytes + 1);
         },
         "packet bounds"},
        {"a cursor a byte before it",
         [] { g_wmap_frames[0].packet_cursor = reinterpret_cast<uint8_t *>(reinterpret_cast<uintptr_t>(kBuffers[0]) - 1); },
         "packet bounds"},
        {"a cursor in the other frame's buffer", [] { g_wmap_frames[0].packet_cursor = kBuffers[1]; }, "packet bounds"},
        {"no frame", [] { g_wmap_current_frame = nullptr; }, "frame pointer"},
        {"a frame of neither", [] { g_wmap_current_frame = &g_wmap_frames[0] + 2; }, "frame pointer"},
    };
    for (const Case &c : cases) {
        SetUp();
        const int presents = g_fakes.presents;
        const RunEnd r = run([&] {
            // The state is spoiled inside the run, so that a failing check finds the run's guard
            // in place and ends the run instead of the process.
            c.set_up();
            kesh_native_wmap_DrawOTag(&g_wmap_frames[0].ordering_table[kEntries - 1]);
        });
        if (c.failure == nullptr) {
            EXPECT_EQ(0, r.status) << c.what;
            EXPECT_EQ(7, r.next_state) << c.what;
            EXPECT_EQ("", r.err) << c.what;
            EXPECT_EQ(presents + 1, g_fakes.presents) << c.what;
            EXPECT_EQ(std::vector<std::string>{"WMAP"}, g_fakes.labels) << c.what;
        } else {
            // A failed check leaves the run at once: the status is -1, the entry's 7 is not stored
            // and nothing is presented.
            EXPECT_EQ(-1, r.status) << c.what;
            EXPECT_EQ(-99, r.next_state) << c.what;
            EXPECT_EQ("[kesh-native] WMAP " + std::string(c.failure) + " failed.\n", r.err) << c.what;
            EXPECT_EQ(presents, g_fakes.presents) << c.what;
        }
        // The run has to take its disc hooks and guard away again on both ways out; a leftover
        // guard would later jump into a run that has ended.
        EXPECT_EQ(nullptr, g_fakes.cd_hooks) << c.what;
        EXPECT_EQ(nullptr, g_fakes.guard) << c.what;
    }
}

TEST_F(WorldMap, ARunEndsWithItsEntryOrAQuitOrAStop) {
    struct Case {
        const char *what;
        std::function<void()> body;
        int status;
        int32_t next_state;
    };
    // A normal return gives status 0 and the entry's 7, a quit gives 1, and a stop passes its own
    // status through. In the last two the next state stays at -99.
    const Case cases[] = {
        {"the entry returns", [] {}, 0, 7},
        {"a quit at the frame end",
         [] {
             hooks_test::request_quit(true);
             kesh_native_wmap_DrawOTag(&g_wmap_frames[0].ordering_table[kEntries - 1]);
         },
         1, -99},
        {"a stop with -2", [] { kesh_native_game_stop(-2); }, -2, -99},
        {"a nested run",
         [] {
             int32_t inner = 0;
             // The inner run is refused before its entry is called. Were it not, enter_body would
             // call this same body again without end. The outer run is not disturbed and still
             // finishes with 0 and 7.
             EXPECT_EQ(-1, run_wmap(enter_body, &inner));
         },
         0, 7},
    };
    for (const Case &c : cases) {
        SetUp();
        g_fakes.margin = 53;
        const RunEnd r = run(c.body);
        EXPECT_EQ(c.status, r.status) << c.what;
        EXPECT_EQ(c.next_state, r.next_state) << c.what;
        EXPECT_EQ(nullptr, g_fakes.cd_hooks) << c.what;
        EXPECT_EQ(nullptr, g_fakes.guard) << c.what;
        // Wide screen is reset once however the run ends, and the refused nested run adds no
        // second reset.
        EXPECT_EQ(1, g_fakes.widescreen_resets) << c.what;
        hooks_test::request_quit(false);
    }
    hooks_test::reset();
    int32_t next_state = 0;
    // A missing result pointer or a missing entry is refused up front.
    EXPECT_EQ(-1, kesh_native_wmap_run_entry(enter_body, nullptr));
    EXPECT_EQ(-1, kesh_native_wmap_run_entry(nullptr, &next_state));
    EXPECT_EQ(0, g_fakes.widescreen_resets) << "a refused run changes nothing";
}

TEST_F(WorldMap, TheDiscHooksFailTheRunOnStreamAndReadErrors) {
    struct Case {
        KeshNativeCdCall call;
        int32_t result;
        KeshNativeCdError error;
        const char *err;  // empty: the run goes on
    };
    // A stream fails on a negative result or on a recorded error, so 2048 with a decompression
    // error still ends the run. A read fails on the recorded error alone: -1 with no error goes
    // on. A wait is ignored even with an error.
    const Case cases[] = {
        {KESH_NATIVE_CD_CALL_STREAM, -6, KESH_NATIVE_CD_ERROR_NONE,
         "WMAP resource 0012 error 0\n[kesh-native] WMAP resource decompression failed.\n"},
        {KESH_NATIVE_CD_CALL_STREAM, 2048, KESH_NATIVE_CD_ERROR_DECOMPRESSION,
         "WMAP resource 0012 error 6\n[kesh-native] WMAP resource decompression failed.\n"},
        {KESH_NATIVE_CD_CALL_STREAM, 2048, KESH_NATIVE_CD_ERROR_NONE, ""},
        {KESH_NATIVE_CD_CALL_READ, 2048, KESH_NATIVE_CD_ERROR_IO, "[kesh-native] WMAP resource read failed.\n"},
        {KESH_NATIVE_CD_CALL_READ, -1, KESH_NATIVE_CD_ERROR_NONE, ""},
        {KESH_NATIVE_CD_CALL_WAIT, -1, KESH_NATIVE_CD_ERROR_CALLBACK_BLOCKED, ""},
    };
    for (const Case &c : cases) {
        SetUp();
        const RunEnd r = run([&] {
            // ASSERT_NE leaves just this lambda when it fails, and the run would then end
            // normally.
            ASSERT_NE(nullptr, g_fakes.cd_hooks);
            EXPECT_EQ(nullptr, g_fakes.cd_hooks->before);
            // The error goes in first, because the hook asks the disc layer for it while handling
            // the call.
            g_fakes.cd_error = c.error;
            // Calls the hook in the disc layer's place. The resource number 0x12 is printed as
            // four hexadecimal digits, hence 0012 in the messages above.
            g_fakes.cd_hooks->after(c.call, 0x12, c.result);
        });
        const bool fails = c.err[0] != '\0';
        EXPECT_EQ(fails ? -1 : 0, r.status) << c.call << " " << c.result;
        EXPECT_EQ(c.err, r.err) << c.call << " " << c.result;
    }
}

TEST_F(WorldMap, AFailureWithNoRunEndsTheProcess) {
    // The call runs in a child process, so its end does not take the test program with it. The
    // expected text is searched for within the output and need not match the whole line.
    EXPECT_DEATH(fail_checkpoint("frame pointer"), "WMAP frame pointer failed");
}

// ---- The mesh widened into the margins.

struct Lcg {
    uint32_t state;
    // Returns a value from 0 to range - 1, so range must not be 0. The unsigned arithmetic wraps
    // at 32 bits by definition, and the shift drops the lowest bits, which repeat soonest in a
    // generator of this kind.
    uint32_t next(uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % range;
    }
};

// The corner of mesh point k in a copy.
WmapTriangle &triangle_of(int copy, size_t k) {
    // Three points in a row make one triangle: point 7 is in triangle 2, at corner 1.
    WmapTriangle *const copies[] = {g_wmap_transition_mesh_triangles_0, g_wmap_transition_mesh_triangles_1};
    return copies[copy][k / 3];
}
void set_corner(int copy, size_t k, int16_t x, int16_t y, uint8_t r, uint8_t g, uint8_t b) {
    WmapTriangle &t = triangle_of(copy, k);
    // Corners lie 8 bytes apart, with the colour in the first bytes and x and y at offset 4. For
    // point 7, 7 % 3 = 1, so its red byte is 8 bytes after r0. The fourth byte is left as it was,
    // since for corner 0 it does not belong to the colour.
    uint8_t *base = reinterpret_cast<uint8_t *>(&t) + offsetof(WmapTriangle, r0) + (k % 3) * 8;
    base[0] = r;
    base[1] = g;
    base[2] = b;
    const uint16_t xy[2] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    std::memcpy(base + 4, xy, sizeof xy);
}

// A mesh of 528 points: most anywhere on the screen, and at the start points at and just inside both
// edge columns, a rest height taken twice on each side and more than 8 points on each side. Returns the
// fixture's lines for the model.
std::string make_mesh(int margin) {
    // The fixed seed gives the same mesh on each call, and the margin affects the fixture's first
    // line alone.
    Lcg lcg{2024};
    struct Forced {
        size_t k;
        int16_t x, y;
    };
    // The left side gets 12 points with x up to 8, at 11 different heights, and the right 10
    // points with x from 312, at 9 heights. Height 120 comes twice on the left and 150 twice on
    // the right. Points 1 and 3, at x 9 and 311, lie one pixel too far in to count.
    const Forced forced[] = {
        {0, 8, 120}, {1, 9, 40},  {2, 312, 150}, {3, 311, 30},  {4, 0, 200}, {5, 4, 120}, {6, 319, 150},
        {7, 2, 10},  {8, 320, 5}, {9, 7, 230},   {10, 315, 99}, {11, 1, 77}, {12, 6, 64}, {13, 316, 12},
        {14, 3, 180}, {15, 5, 33}, {16, 313, 211}, {17, 314, 170}, {18, 0, 90}, {19, 318, 64}, {20, 8, 55},
        {21, 317, 140}, {22, 312, 101}, {23, 2, 160},
    };
    std::ostringstream fixture;
    fixture << margin << " " << g_wmap_frame_count << "\n";
    for (size_t k = 0; k < kWmapMeshPoints; ++k) {
        // Random points have x from 20 to 299, clear of both edge columns, so the forced points
        // alone decide what the edges hold. The braces fix the order of the two draws, x before y.
        WmapMeshPoint rest{static_cast<int16_t>(20 + lcg.next(280)), static_cast<int16_t>(lcg.next(240))};
        for (const Forced &f : forced) {
            if (f.k == k) {
                rest = {f.x, f.y};
            }
        }
        g_wmap_transition_mesh_vertices[k] = rest;
        fixture << rest.x << " " << rest.y;
        for (int copy = 0; copy < 2; ++copy) {
            // Each copy's corner is moved by -4 to 4 from the rest position on its own, so drawing
            // from the wrong copy, or from the rest points, changes the output.
            const auto x = static_cast<int16_t>(rest.x + static_cast<int>(lcg.next(9)) - 4);
            const auto y = static_cast<int16_t>(rest.y + static_cast<int>(lcg.next(9)) - 4);
            const auto r = static_cast<uint8_t>(lcg.next(256));
            const auto g = static_cast<uint8_t>(lcg.next(256));
            const auto b = static_cast<uint8_t>(lcg.next(256));
            set_corner(copy, k, x, y, r, g, b);
            fixture << " " << x << " " << y << " " << int{r} << " " << int{g} << " " << int{b};
        }
        fixture << "\n";
    }
    return fixture.str();
}

// The primitives at entry 9 of frame f, in drawing order, as the model prints them.
std::string entry_nine(int f) {
    std::ostringstream out;
    const OT_TYPE *ot = g_wmap_frames[f].ordering_table;
    // Follows the links from entry 9 until they reach entry 8, where the cleared table would lead
    // directly. If nothing was added, the first link is already that address and the text is
    // empty.
    for (auto p = ot[9].tag; p != reinterpret_cast<uint64_t>(&ot[8]);
         p = reinterpret_cast<const OT_TYPE *>(p)->tag) {
        const auto *tag = reinterpret_cast<const P_TAG *>(p);
        // The code byte tells the two kinds apart; whatever is not 0x3A is read as a textured
        // triangle, and its printed code then has to agree with the model.
        if (tag->code == 0x3A) {
            const auto *q = reinterpret_cast<const POLY_G4 *>(p);
            out << "G4 " << int{q->code} << " " << q->x0 << " " << q->y0 << " " << q->x1 << " " << q->y1 << " " << q->x2
                << " " << q->y2 << " " << q->x3 << " " << q->y3;
            for (const uint8_t c : {q->r0, q->g0, q->b0, q->r1, q->g1, q->b1, q->r2, q->g2, q->b2, q->r3, q->g3, q->b3}) {
                out << " " << int{c};
            }
            EXPECT_EQ(8u, q->len);
        } else {
            const auto *t = reinterpret_cast<const POLY_FT3 *>(p);
            out << "FT3 " << int{t->code} << " " << t->x0 << " " << t->y0 << " " << t->x1 << " " << t->y1 << " " << t->x2
                << " " << t->y2 << " " << t->tpage;
            EXPECT_EQ(7u, t->len);
        }
        out << "\n";
    }
    return out.str();
}

TEST_F(WorldMap, TheMeshIsWidenedAsTheModelSays) {
    kesh::test::TempDir dir;
    for (const int frame_count : {7, 8}) {
        for (const int f : {0, 1}) {
            // Restores empty tables before each of the four combinations; primitives linked in the
            // round before would otherwise still be listed.
            SetUp();
            g_fakes.widescreen_enabled = 1;
            // Must come before make_mesh, which writes the count into the fixture's first line for
            // the model to read.
            g_wmap_frame_count = frame_count;
            const std::string fixture = make_mesh(53);
            const auto path = dir / "mesh.txt";
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the model opens it.
            std::ofstream(path) << fixture;
            const kesh::test::ProgramResult model = kesh::test::run_program(
                KESH_PYTHON3, {(kesh::test::source_dir() / "tests/overlay_hooks/mesh_extension_model.py").string(),
                               path.string()});
            // Without a clean exit the model's output means nothing, so the comparison is not
            // attempted.
            ASSERT_TRUE(model.exited && model.exit_status == 0) << model.err;
            draw_frame(f);
            const std::string drawn = entry_nine(f);
            EXPECT_EQ(model.out, drawn) << "frame count " << frame_count << ", frame " << f;
            // 8 distinct rest heights a side: 7 quads each, and the blend triangle.
            EXPECT_EQ(15, std::count(drawn.begin(), drawn.end(), '\n'));
            // An untouched table still links entry 9 straight to entry 8.
            const OT_TYPE *other = g_wmap_frames[1 - f].ordering_table;
            EXPECT_EQ(reinterpret_cast<uint64_t>(&other[8]), other[9].tag) << "the other frame is left alone";
        }
    }
}

TEST_F(WorldMap, TheMeshStaysInsideANarrowFrameAndWhenHidden) {
    // The fourth combination, wide and not hidden, is the one in which the mesh is extended, as
    // the test above checks.
    const int cases[][2] = {{0, 0}, {0, 1}, {1, 1}};  // wide-screen switch, mesh hidden
    for (const auto &c : cases) {
        SetUp();
        // The same edge points as in the wide test, so an empty list comes from the switch or the
        // hidden flag and not from a mesh without edges.
        make_mesh(53);
        g_fakes.widescreen_enabled = c[0];
        g_wmap_transition_mesh_hidden = c[1];
        draw_frame(0);
        EXPECT_EQ("", entry_nine(0)) << c[0] << " " << c[1];
    }
}

// ---- The matrix product.

TEST_F(WorldMap, TheMatrixProductIsTheLibrarysWithSixteenBitTranslations) {
    // A fixed seed makes a failure repeatable, and the index i in the message tells which pair it
    // was.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> element(-32768, 32767);
    std::uniform_int_distribution<int32_t> translation(INT32_MIN, INT32_MAX);
    const auto random_matrix = [&] {
        MATRIX m{};
        for (auto &row : m.m) {
            for (auto &e : row) {
                // About half of the elements are divided by 8 to stay within -4096 to 4095,
                // roughly -1 to 1 in the matrix format, where 4096 is one. The rest span the full
                // 16 bits and can drive the product into its limits.
                e = static_cast<int16_t>(element(random) / ((random() & 1) != 0 ? 8 : 1));
            }
        }
        for (auto &t : m.t) {
            // Dividing by 65536 gives a translation that fits 16 bits; the others mostly do not,
            // so both kinds are tried.
            t = translation(random) / ((random() & 1) != 0 ? 65536 : 1);
        }
        return m;
    };
    for (int i = 0; i < 200; ++i) {
        const MATRIX left = random_matrix();
        const MATRIX right = random_matrix();
        // The hook is to treat the right matrix's translation as 16 bits wide, so the library gets
        // a copy cut the same way. A translation of 40000, for example, becomes -25536.
        MATRIX cut = right;
        for (auto &t : cut.t) {
            t = static_cast<int16_t>(t);
        }
        MATRIX expected{};
        CompMatrix(&left, &cut, &expected);
        const auto same = [&](const MATRIX &m, const char *what) {
            // Rotation and translation are compared separately, because the padding between them
            // is not part of the library's result.
            EXPECT_EQ(0, std::memcmp(&expected.m, &m.m, sizeof m.m)) << what << " " << i;
            EXPECT_EQ(0, std::memcmp(&expected.t, &m.t, sizeof m.t)) << what << " " << i;
        };

        MATRIX a = left, b = right;
        MATRIX out;
        // The filler makes the padding check below meaningful: the two bytes are zero just if the
        // hook wrote them.
        std::memset(&out, 0xAB, sizeof out);
        EXPECT_EQ(&out, kesh_native_wmap_CompMatrix(&a, &b, &out));
        same(out, "into a third matrix");
        uint16_t pad;
        // Nine 16-bit elements take 18 bytes and the 32-bit translations start at 20, which leaves
        // two bytes between them.
        std::memcpy(&pad, reinterpret_cast<const uint8_t *>(&out) + sizeof out.m, sizeof pad);
        EXPECT_EQ(0, pad);
        MATRIX loaded{};
        // Reads the coprocessor's rotation registers back. It has to come before the next product,
        // which loads them again.
        ReadRotMatrix(&loaded);
        EXPECT_EQ(0, std::memcmp(&left.m, &loaded.m, sizeof left.m)) << "left stays loaded";

        // The operands are set afresh, since a product written over one of its inputs destroys it.
        // The hook must have read what it needs from that input before storing the result.
        a = left, b = right;
        EXPECT_EQ(&b, kesh_native_wmap_CompMatrix(&a, &b, &b));
        same(b, "into the right");
        a = left, b = right;
        EXPECT_EQ(&a, kesh_native_wmap_CompMatrix(&a, &b, &a));
        same(a, "into the left");
    }
}

}  // namespace
