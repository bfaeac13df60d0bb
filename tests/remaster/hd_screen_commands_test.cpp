// The HD screens' art over the remaster fixture folder: the piece a sprite covers over a grid of sprites,
// regions and margins beside a Python model; the world select's, the world map's, the ring menu's and the
// card screens' primitives rewritten into picture commands and drawn through the console layer's
// ordering-table walk into a recording HD provider; the ring menu's close after a wide visit; HD text lines. The host's wide-screen margin and display calls are the test's.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/gpu_types.h"
#include "psrt/sdk_misc.h"
#include "remaster_draw.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/hd_text.h"
#include "src/remaster/remaster.h"
#include "src/remaster/vram_shadow.h"
#include "tests/support/instant_time.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/remaster_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

// The host's wide-screen switch and margin, and its display calls, as the test sets and sees them.
namespace {
// The switch and the margin are separate. A case may set a margin directly without turning
// wide-screen on, and the fixture's SetUp puts both back to 0.
int s_wide_enabled = 0;
int s_margin = 0;
std::vector<std::array<int, 4>> s_displays;  // each display made current: x, y, w, h
}  // namespace

int kesh_native_widescreen_enabled() { return s_wide_enabled; }
int kesh_native_widescreen_set_enabled(int enabled) { return s_wide_enabled = enabled != 0 ? 1 : 0; }
// Here the margin is either the full one or 0, and the assignment is also the answer.
int kesh_native_widescreen_begin_frame(int wide) { return s_margin = wide != 0 ? KESH_WIDESCREEN_MARGIN : 0; }
int kesh_native_widescreen_margin() { return s_margin; }
void kesh_native_widescreen_reset() { s_margin = 0; }
void kesh_native_widescreen_stretch(uint32_t *, int, int) {}

DISPENV *kesh_graphics_default_display(DISPENV *env, int x, int y, int w, int h) {
    env->disp = RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
    return env;
}
DISPENV *kesh_graphics_set_display(DISPENV *env) {
    // The four numbers are copied at the time of the call, so reusing env for the next display
    // does not alter what was recorded.
    s_displays.push_back({env->disp.x, env->disp.y, env->disp.w, env->disp.h});
    return env;
}

namespace {

using kesh::test::RecordingHdRenderer;
using Quad = RecordingHdRenderer::Quad;

// The remaster's hooks take a primitive from its colour word, one word past the ordering-table
// tag. The command is the top byte of that word, which is why the checks read w[0] >> 24.
uint32_t *words_of(SPRT &s) { return reinterpret_cast<uint32_t *>(&s.r0); }
uint32_t *words_of(POLY_FT4 &p) { return reinterpret_cast<uint32_t *>(&p.r0); }

// The default colour has three different channels, so a swapped or dropped channel shows in the
// expected 0x405060FF.
SPRT sprite(int x, int y, int w, int h, int u = 0, int v = 0, uint8_t r = 0x40, uint8_t g = 0x50, uint8_t b = 0x60) {
    SPRT s{};
    SetSprt(&s);
    s.r0 = r;
    s.g0 = g;
    s.b0 = b;
    s.x0 = static_cast<int16_t>(x);
    s.y0 = static_cast<int16_t>(y);
    s.w = static_cast<int16_t>(w);
    s.h = static_cast<int16_t>(h);
    s.u0 = static_cast<uint8_t>(u);
    s.v0 = static_cast<uint8_t>(v);
    return s;
}

// The order is top left, top right, bottom left, bottom right, the order in which a four-point
// primitive lists its corners.
std::array<int, 8> corners(int x0, int y0, int x1, int y1) { return {x0, y0, x1, y0, x0, y1, x1, y1}; }

// What a piece of a picture drawn at xy looks like at the recording provider; a null area: the whole picture.
Quad drawn(const char *file, const char *label, const std::array<int, 4> *area, const std::array<int, 8> &xy,
           uint32_t rgba, int tpage = -1) {
    // The picture is looked up as it is resident at this moment, so this has to run after the
    // hooks have asked for it.
    const kesh::remaster::Image *image = kesh::remaster::picture(file, label);
    Quad q{};
    if (image == nullptr) {
        // This failure does not stop the test. Returning the empty quad avoids reading a null
        // image, and the comparison that follows fails as well.
        ADD_FAILURE() << file << "#" << (label != nullptr ? label : "") << " is not resident";
        return q;
    }
    const std::array<int, 4> a = area != nullptr ? *area : std::array<int, 4>{0, 0, image->w, image->h};
    // The area is relative to the picture, while the texture coordinates are relative to the layer
    // that holds it, so the picture's own position there is added.
    const std::array<int, 8> uv = corners(image->x + a[0], image->y + a[1], image->x + a[0] + a[2], image->y + a[1] + a[3]);
    for (int i = 0; i < 8; ++i) {
        q.xy[i] = static_cast<int16_t>(xy[i]);
        q.uv[i] = static_cast<uint16_t>(uv[i]);
    }
    q.rgba = rgba;
    q.tpage = tpage;
    q.flags = 0x1800;
    q.selector = image->layer;
    return q;
}

class HdScreenCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new kesh::test::TempDir();
        kesh::test::write_remaster_folder(root_->path());
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override {
        kesh::test::use_instant_time();
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
        ResetGraph(5);
        DrawSync(0);
        // The folder has to be known before the remaster's user interface is initialized from it.
        kesh_remaster_set_found(root_->str().c_str());
        kesh_remaster_ui_initialize();
        kesh_native_remaster_set_text_supported(0);  // as the program starts: the art is the disc's Japanese
        s_wide_enabled = 0;
        s_margin = 0;
        s_displays.clear();
    }
    void TearDown() override {
        // Drawing is finished before the folder is taken away. The two recording renderers are
        // members, so they still exist here.
        DrawSync(0);
        kesh_remaster_set_found(nullptr);
    }

    // The primitives linked into one ordering-table entry, in the order given, drawn.
    void draw(const std::vector<void *> &primitives) {
        OT_TYPE ot[2];
        ClearOTagR(ot, 2);
        // AddPrim puts a primitive at the front of its entry, so the last one drawn is linked
        // first. Walking the list backwards makes the drawing order the order given.
        for (auto it = primitives.rbegin(); it != primitives.rend(); ++it) {
            AddPrim(&ot[1], *it);
        }
        hd_.quads.clear();
        // ClearOTagR links the table from its highest entry down, so the walk starts at entry 1
        // and ends through entry 0.
        DrawOTag(&ot[1]);
        DrawSync(0);
    }

    static kesh::test::TempDir *root_;
    kesh::test::RecordingRenderer gpu_;
    RecordingHdRenderer hd_;
};

kesh::test::TempDir *HdScreenCommands::root_ = nullptr;

TEST_F(HdScreenCommands, ThePieceASpriteCoversEqualsTheModelOverAGrid) {
    const std::vector<int32_t> model =
        kesh::test::model_numbers(KESH_PYTHON3, "tests/remaster/hd_art_part_model.py", "0,1,53");
    // A case is 29 numbers. Numbers 0 to 15 are the arguments of art_part, 16 is the expected
    // answer, 17 to 20 the area and 21 to 28 the corners. The model script and the indices below
    // must change together.
    constexpr size_t kCase = 29;
    ASSERT_GT(model.size(), 0u);
    ASSERT_EQ(model.size() % kCase, 0u);
    size_t filled = 0;
    for (size_t at = 0; at < model.size(); at += kCase) {
        const int32_t *c = &model[at];
        KeshRemasterPart part{};
        const int got = kesh::remaster::art_part("f", "l", c, c + 4, c[8], c[9], c[10], c + 11, c[15], &part);
        ASSERT_EQ(got, c[16]) << "case " << at / kCase;
        // Without a piece there is no area or corner to compare, so the model's remaining numbers
        // are passed over.
        if (got == 0) {
            continue;
        }
        ++filled;
        for (int i = 0; i < 4; ++i) ASSERT_EQ(part.area[i], c[17 + i]) << "case " << at / kCase << " area " << i;
        for (int i = 0; i < 8; ++i) ASSERT_EQ(part.xy[i], c[21 + i]) << "case " << at / kCase << " corner " << i;
    }
    // More than a quarter of the cases must give a piece, or the comparisons above would pass
    // while checking next to nothing.
    EXPECT_GT(filled, model.size() / kCase / 4) << "the grid should hit the regions often";
}

// The cases the screens must get right: each builds its primitives and calls the remaster as the screen
// does, then says what must have become of each primitive and what the table's walk draws.
struct Primitive {
    // Both pointers refer to one primitive. The hooks and checks use words, from the colour on,
    // while the ordering table needs packet, which starts at the tag.
    uint32_t *words;
    void *packet;
};
// kNothing is still a picture command, but one whose placement word is all ones, so the walk
// passes it and draws nothing.
enum class Became { kUntouched, kPlacement, kNothing };
struct Case {
    const char *name;
    int margin;
    // Builds the primitives and calls the hooks; answers them in drawing order.
    std::function<std::vector<Primitive>()> run;
    // There is one entry for each primitive that run answers, in the same order.
    std::vector<Became> became;
    // This is a function and not a list because the pictures can be looked up only once the hooks
    // have run.
    std::function<std::vector<Quad>()> quads;
};

// A sprite left as the game wrote it (its command 0x64), or a picture command with a placement or none.
void expect_became(const uint32_t *w, Became became, size_t i) {
    // The sprite check is exact, so it fits opaque sprites only: a semi-transparent one carries
    // 0x66. The picture check masks the two low bits, so a command that kept the semi-transparency
    // bit passes too.
    switch (became) {
    case Became::kUntouched:
        EXPECT_EQ(0x64u, w[0] >> 24) << "primitive " << i;
        break;
    case Became::kPlacement:
        EXPECT_EQ(0x1Cu, w[0] >> 24 & 0xFC) << "primitive " << i;
        EXPECT_LT(w[2], 1024u) << "primitive " << i;
        break;
    case Became::kNothing:
        EXPECT_EQ(0x1Cu, w[0] >> 24 & 0xFC) << "primitive " << i;
        EXPECT_EQ(0xFFFFFFFFu, w[2]) << "primitive " << i;
        break;
    }
}

TEST_F(HdScreenCommands, TheScreensSpritesBecomePictureCommandsThatDrawTheirPieces) {
    // The sprites live outside the cases because run answers pointers to them and they are drawn
    // after it has returned. Each case overwrites them.
    SPRT a{}, b{};
    // The background has 4.5 HD pixels to a console pixel and its screen origin at (240, 36). A
    // sprite of 64 is 288 HD pixels, and a margin of 53 adds 238 on the left: x is 240 - 238 = 2
    // and the width 238 + 288 = 526.
    const std::array<int, 4> left_edge{2, 36, 526, 288};
    // The sprite at (80, 40) starts at 240 + 80 * 4.5 = 600 and 36 + 40 * 4.5 = 216.
    const std::array<int, 4> both_bg{600, 216, 288, 288};
    // The map inset begins at (96, 48) on screen, inside the sprite. Its piece therefore starts at
    // the inset's own corner and covers the 48 x 56 console pixels up to the sprite's end at (144,
    // 104).
    const std::array<int, 4> both_inset{5, 5, 211, 246};
    const std::array<int, 4> whole_kameo{0, 0, 260, 300};
    // The orb's piece is drawn smaller than the 16 x 16 sprite: it starts 2 pixels in and is 13 x
    // 12, so a sprite at (30, 200) gives (32, 202) to (45, 214).
    const std::array<int, 4> orb{30, 30, 68, 68};
    const Case cases[] = {
        {"a background sprite at the left screen edge spreads 53 pixels out, 238 HD pixels further left", 53,
         [&] {
             a = sprite(0, 0, 64, 64);
             kesh_remaster_wsel_picture(words_of(a), sizeof(SPRT), 1, 1, 0, 0, 0);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kPlacement},
         [&] {
             return std::vector<Quad>{
                 drawn("map_select.psb.m", "map_select_bg", &left_edge, corners(-53, 0, 64, 64), 0x405060FF)};
         }},
        {"a sprite over the background and the map inset draws two pieces with one command", 0,
         [&] {
             a = sprite(80, 40, 64, 64);
             kesh_remaster_wsel_picture(words_of(a), sizeof(SPRT), 1, 1, 0, 0, 0);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kPlacement},
         [&] {
             return std::vector<Quad>{
                 drawn("map_select.psb.m", "map_select_bg", &both_bg, corners(80, 40, 144, 104), 0x405060FF),
                 drawn("map_select.psb.m", "map_select_map", &both_inset, corners(96, 48, 144, 104), 0x405060FF)};
         }},
        {"the picture's drop-shadow copy is hidden", 0,
         [&] {
             a = sprite(80, 40, 64, 64);
             // The third flag is what marks the shadow copy. The sprite and its place are the same
             // as in the case before, which draws two pieces.
             kesh_remaster_wsel_picture(words_of(a), sizeof(SPRT), 1, 1, 1, 0, 0);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kNothing}, [] { return std::vector<Quad>{}; }},
        {"a status spirit after a shell without an HD form changes nothing", 0,
         [&] {
             a = sprite(10, 10, 48, 56, 0, 0);  // v 0 is not the shell's
             b = sprite(10, 10, 48, 56, 96, 56);
             // The shell has to be handed over before its spirit, because what became of the shell
             // decides the spirit. With the shell untouched, the spirit stays untouched too,
             // although its own cell has an HD form.
             kesh_remaster_wmap_status(words_of(a), 0);
             kesh_remaster_wmap_status(words_of(b), 1);
             return std::vector<Primitive>{{words_of(a), &a}, {words_of(b), &b}};
         },
         {Became::kUntouched, Became::kUntouched}, [] { return std::vector<Quad>{}; }},
        {"the weekday spirit at u 96, v 56 is the dryad's, drawn with the shell at its place", 0,
         [&] {
             a = sprite(10, 10, 48, 56, 0, 168);
             b = sprite(10, 10, 48, 56, 96, 56, 0x20, 0x30, 0x40);
             // Semi-transparency shows in the expected colour, whose alpha is 0x80 and not 0xFF.
             SetSemiTrans(&b, 1);
             kesh_remaster_wmap_status(words_of(a), 0);
             // The spirit's picture joins the shell's command and is drawn right after the shell,
             // in the spirit's own colour. The spirit's sprite then has nothing left to draw, or
             // it would appear twice.
             kesh_remaster_wmap_status(words_of(b), 1);
             return std::vector<Primitive>{{words_of(a), &a}, {words_of(b), &b}};
         },
         {Became::kPlacement, Became::kNothing},
         [&] {
             const auto xy = corners(10, 10, 58, 66);
             return std::vector<Quad>{drawn("kameo.psb.m", "none_k", &whole_kameo, xy, 0x405060FF),
                                      drawn("kameo.psb.m", "dryad_k", &whole_kameo, xy, 0x20304080)};
         }},
        {"a meter orb at index 1 keeps its console look", 0,
         [&] {
             a = sprite(30, 200, 16, 16, 128, 16);
             kesh_remaster_wmap_spirit(words_of(a), 4, 1);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kUntouched}, [] { return std::vector<Quad>{}; }},
        {"the salamander's full orb is \"salamander3\", its colour held at 128", 0,
         [&] {
             // Red is 0xC8, or 200, and is cut to 128. Green and blue are below that and pass as
             // they are, giving 0x806440FF.
             a = sprite(30, 200, 16, 16, 176, 48, 0xC8, 0x64, 0x40);
             kesh_remaster_wmap_spirit(words_of(a), 4, 1);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kPlacement},
         [&] {
             return std::vector<Quad>{
                 drawn("spirit_meter.psb.m", "salamander3", &orb, corners(32, 202, 45, 214), 0x806440FF)};
         }},
        {"a faded empty orb takes its shade", 0,
         [&] {
             // The shade scales the sprite's colour out of 128: 128 * 96 / 128 is 96, or 0x60 in
             // each channel.
             a = sprite(30, 200, 16, 16, 144, 0, 0x80, 0x80, 0x80);  // index 4: "zero" at shade 96
             kesh_remaster_wmap_spirit(words_of(a), 0, 1);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kPlacement},
         [&] {
             return std::vector<Quad>{drawn("spirit_meter.psb.m", "zero", &orb, corners(32, 202, 45, 214), 0x606060FF)};
         }},
        {"a land label with no opaque texel is centred on the whole sprite", 0,
         [&] {
             // The label picture is 100 wide and the sprite 90. With no text found, the sprite's
             // centre at 100 + 45 = 145 is used, so the label runs from 95 to 195.
             a = sprite(100, 150, 90, 16, 0, 32);
             // A colour table's row sits above the low six bits of the clut word. Together with
             // the selection, that row decides which label file is taken.
             a.clut = static_cast<uint16_t>(506 << 6);
             kesh_remaster_wmap_label(words_of(a), 5, 43);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kPlacement},
         [&] {
             return std::vector<Quad>{drawn("system/image/land_name/JP/map_landname_0006.psb.m", nullptr, nullptr,
                                            corners(95, 150, 195, 166), 0x405060FF)};
         }},
        {"a label is centred on its console text", 0,
         [&] {
             // Opaque texels at columns 10-29 and rows 4-11 of the label's texels.
             std::vector<uint16_t> row(23, 0);
             // A word holds four 4-bit texels, the leftmost in the lowest bits. Column 10 is word
             // 2, bits 8 to 11. The 23 words make 92 texels, enough for the 90 of the sprite.
             for (int t = 10; t < 30; ++t) row[t / 4] = static_cast<uint16_t>(row[t / 4] | (1 << ((t & 3) * 4)));
             // The sprite's v of 64 is added to the row, so the text stands in the same texels
             // that the label call looks through to find its box.
             for (int y = 64 + 4; y < 64 + 12; ++y) kesh_gpu_image_loaded(11 * 64, 256 + y, 23, 1, row.data());
             a = sprite(100, 150, 90, 16, 0, 64);
             a.clut = static_cast<uint16_t>(508 << 6);
             // Selections from 64 on are artifacts and count from 1 again: 70 - 64 + 1 is the file
             // numbered 0007.
             kesh_remaster_wmap_label(words_of(a), 70, 27);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kPlacement},
         [&] {
             // Box (10, 4, 20, 8) on screen: centre (120, 158); the label 100 x 16.
             return std::vector<Quad>{drawn("system/image/land_name/JP/map_artifactname_0007.psb.m", nullptr, nullptr,
                                            corners(70, 150, 170, 166), 0x405060FF)};
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The margin is set before run, since the hooks fix the corners of each piece when they
        // are called and not when the table is drawn.
        s_margin = k.margin;
        const std::vector<Primitive> primitives = k.run();
        // The counts are compared first because the loop below uses one index for both lists.
        ASSERT_EQ(primitives.size(), k.became.size());
        std::vector<void *> packets;
        for (size_t i = 0; i < primitives.size(); ++i) {
            expect_became(primitives[i].words, k.became[i], i);
            packets.push_back(primitives[i].packet);
        }
        draw(packets);
        // The order counts as well as the contents: overlapping pieces must come out back to
        // front.
        EXPECT_EQ(k.quads(), hd_.quads);
    }
}

TEST_F(HdScreenCommands, TheZoomedMapAndThePanelTakeTheQuadsCornersAndPage) {
    const auto quad = [] {
        POLY_FT4 q{};
        SetPolyFT4(&q);
        q.r0 = q.g0 = q.b0 = 0x80;
        // The corners form no rectangle, so a corner that was moved, swapped or squared off would
        // show.
        q.x0 = 10, q.y0 = 20, q.x1 = 200, q.y1 = 22, q.x2 = 12, q.y2 = 180, q.x3 = 205, q.y3 = 190;
        q.tpage = 0x1234;
        // This byte lies in the quad's last word. Being nonzero, it makes the check that the later
        // words are cleared mean something.
        q.u3 = 7;
        return q;
    };
    POLY_FT4 q = quad();
    kesh_remaster_wsel_zoom(words_of(q));
    EXPECT_EQ(0x1Cu, words_of(q)[0] >> 24 & 0xFC);
    // Word 8 holds the fourth corner's texture coordinates. The picture command is shorter than
    // the quad, and what is left of the quad must not be taken for commands.
    EXPECT_EQ(0u, words_of(q)[8]) << "the quad's later words are cleared";
    draw({&q});
    const std::array<int, 4> inset{5, 5, 563, 527};
    std::array<int, 8> xy{10, 20, 200, 22, 12, 180, 205, 190};
    // A quad passes its texture page on to the drawn piece, whereas the sprites' pieces are
    // expected with -1.
    Quad zoom = drawn("map_select.psb.m", "map_select_map", &inset, xy, 0x808080FF, 0x1234);
    EXPECT_EQ(std::vector<Quad>{zoom}, hd_.quads);

    // The stage is held within 0 to 9 and the panel's number is one higher: -3 gives panel01, 4
    // gives panel05 and 12 gives panel10.
    for (const auto &[stage, label] : std::vector<std::pair<int, const char *>>{{-3, "panel01"}, {4, "panel05"}, {12, "panel10"}}) {
        POLY_FT4 p = quad();
        kesh_remaster_wmap_panel(words_of(p), stage);
        draw({&p});
        EXPECT_EQ(std::vector<Quad>{drawn("vesh_panel.psb.m", label, nullptr, xy, 0x808080FF, 0x1234)}, hd_.quads)
            << stage;
    }
}

TEST_F(HdScreenCommands, WithoutTheSwitchOrAPictureTheScreensKeepTheirConsoleLook) {
    EXPECT_EQ(1, kesh_remaster_wsel_wide());
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_WORLD_SELECT, 0);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_WORLD_MAP, 0);
    EXPECT_EQ(0, kesh_remaster_wsel_wide());
    SPRT a = sprite(80, 40, 64, 64);
    SPRT b = sprite(30, 200, 16, 16, 176, 48);
    SPRT c = sprite(10, 10, 48, 56, 0, 168);
    // With the switch on, these flags would hide the sprite as the shadow copy. With it off, even
    // that must not happen.
    kesh_remaster_wsel_picture(words_of(a), sizeof(SPRT), 1, 1, 1, 0, 0);
    kesh_remaster_wmap_spirit(words_of(b), 4, 1);
    kesh_remaster_wmap_status(words_of(c), 0);
    for (SPRT *s : {&a, &b, &c}) EXPECT_EQ(0x64u, words_of(*s)[0] >> 24);
    // SetUp does not touch the switches, so they are turned on again here for the tests that
    // follow.
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_WORLD_SELECT, 1);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_WORLD_MAP, 1);
    // A land label whose picture the edition lacks (the fixture's land names are the Japanese art's only),
    // and a selection out of range.
    kesh_native_remaster_set_text_supported(1);
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_ENGLISH);
    // This makes sure that the label below is refused for its missing English picture and not for
    // a language that was never taken.
    ASSERT_EQ(KESH_REMASTER_TEXT_ENGLISH, kesh_remaster_names_language());
    SPRT d = sprite(100, 150, 90, 16);
    kesh_remaster_wmap_label(words_of(d), 5, 43);
    // Back in Japanese the pictures exist, so the next two calls can be refused for their
    // selection alone.
    kesh_native_remaster_set_text(0);
    kesh_native_remaster_set_text_supported(0);
    kesh_remaster_wmap_label(words_of(d), 128, 43);
    kesh_remaster_wmap_label(words_of(d), -1, 43);
    // All three label calls were given the same sprite, so one check covers them.
    EXPECT_EQ(0x64u, words_of(d)[0] >> 24);
}

TEST_F(HdScreenCommands, CompanionPiecesFollowTheScreensRules) {
    const int rect[4] = {10, 20, 24, 24};
    KeshRemasterPart part;
    int shade = 0;
    struct Icon {
        int spirit, u, v;
        const char *label;  // null: no HD form
    };
    // Each cell is 24 pixels wide and the label's number counts them from 1: u 96 is cell 4 and
    // gives gnome5. In the accepted cases v is 24 times the spirit, 120 for 5 and 168 for 7.
    for (const Icon &c : {Icon{5, 96, 120, "gnome5"}, Icon{5, 0, 120, "gnome1"}, Icon{7, 48, 168, "undine3"},
                          Icon{7, 72, 168, nullptr}, Icon{0, 0, 24, nullptr}, Icon{8, 0, 192, nullptr}}) {
        // These part calls answer 0 for a piece and -1 for none, unlike the menu icon's, which
        // answers 1 and 0.
        const int got = kesh_remaster_spirit_part(c.spirit, 0, c.u, c.v, rect, &part, &shade);
        EXPECT_EQ(got, c.label != nullptr ? 0 : -1) << c.spirit << " " << c.u;
        if (c.label != nullptr) {
            EXPECT_STREQ(part.label, c.label);
            EXPECT_EQ(shade, 128);
        }
    }
    char file[96];
    struct Land {
        int language, selection, row;
        const char *file;  // null: refused
    };
    // Selections 0 to 63 are lands and 64 to 127 artifacts, each numbered from 1: 63 gives 0064,
    // and so does 127. Row 508 adds the "c" to a land's file name. Language 0 and selection 128
    // are both just out of range.
    for (const Land &c : {Land{5, 0, 506, "system/image/land_name/JP/map_landname_0001.psb.m"},
                          Land{1, 63, 508, "system/image/land_name/US/map_landname_c_0064.psb.m"},
                          Land{8, 127, 506, "system/image/land_name/TW/map_artifactname_0064.psb.m"},
                          Land{0, 1, 506, nullptr}, Land{5, 128, 506, nullptr}}) {
        const int got = kesh_remaster_land_name_file(c.language, c.selection, c.row, file, sizeof file);
        EXPECT_EQ(got, c.file != nullptr ? 0 : -1) << c.selection;
        if (c.file != nullptr) {
            EXPECT_STREQ(file, c.file);
        }
    }
    const int name[4] = {200, 30, 40, 16};
    ASSERT_EQ(0, kesh_remaster_day_name_part(3, 64, 32, name, &part));
    EXPECT_STREQ(part.file, "system/image/hiduke_fr.psb.m");
    EXPECT_EQ((std::array<int, 4>{288, 144, 180, 72}), (std::array<int, 4>{part.area[0], part.area[1], part.area[2], part.area[3]}));
    EXPECT_EQ(part.xy[1], 34) << "drawn 4 pixels lower";
    // The same call is refused for a v outside the names' cells and then for a language past the
    // last one.
    EXPECT_EQ(-1, kesh_remaster_day_name_part(3, 64, 192, name, &part));
    EXPECT_EQ(-1, kesh_remaster_day_name_part(9, 64, 32, name, &part));
    // The first argument is 0 for the spirit and 1 for the shell, the other way round from
    // kesh_remaster_wmap_status.
    EXPECT_EQ(-1, kesh_remaster_kameo_part(0, 96, 112, rect, &part)) << "day 6 has no spirit";
    EXPECT_EQ(-1, kesh_remaster_kameo_part(1, 0, 160, rect, &part)) << "above the shell's cells";
}

// The ring menu's and the card screens' cases, as the world's above: primitives handed over as the screens
// do, then what became of them and what the table's walk draws.
TEST_F(HdScreenCommands, TheMenuAndCardScreensSpritesBecomePictureCommandsThatDrawTheirPieces) {
    SPRT a{}, b{};
    int spread[2];
    kesh_remaster_background_spread(KESH_WIDESCREEN_MARGIN, spread);
    // Both backgrounds have 4.5 HD pixels to a row. The menu's 240 rows use all 1080. The cards'
    // 224 rows use 1008 and start 8 rows, or 36 HD pixels, down.
    const std::array<int, 4> menu_background{spread[0], 0, spread[1], 1080};
    const std::array<int, 4> card_background{spread[0], 36, spread[1], 1008};
    // Wide-screen must be on before the two begin calls. The columns and the card art are settled
    // there, as the asserts below show.
    s_wide_enabled = 1;
    kesh_remaster_menu_begin();
    kesh_remaster_cards_begin();
    ASSERT_EQ(1, kesh_remaster_menu_columns());
    ASSERT_EQ(1, kesh_remaster_cards_on());
    const Case cases[] = {
        {"a mirrored pet icon is \"pet_stat\" in the Japanese art", 0,
         [&] {
             a = sprite(100, 40, 32, 16);
             kesh_remaster_menu_icon(words_of(a), 1, sizeof(SPRT), 6, 1);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kPlacement},
         [&] { return std::vector<Quad>{drawn("micon_jp.psb.m", "pet_stat", nullptr, corners(100, 40, 134, 56), 0x405060FF)}; }},
        {"every sprite of an icon group becomes a whole icon at its own place, 2 pixels right for the equipment", 0,
         [&] {
             a = sprite(10, 40, 32, 16);
             b = sprite(10, 60, 32, 16);
             // The hook steps from sprite to sprite by the given size, so the group has to lie in
             // one array. That array ends with the lambda, and the rewritten sprites are copied
             // out to a and b, which last until the draw.
             SPRT group[2] = {a, b};
             kesh_remaster_menu_icon(words_of(group[0]), 2, sizeof(SPRT), 5, 0);
             a = group[0];
             b = group[1];
             return std::vector<Primitive>{{words_of(a), &a}, {words_of(b), &b}};
         },
         {Became::kPlacement, Became::kPlacement},
         [&] {
             return std::vector<Quad>{drawn("micon_jp.psb.m", "equip", nullptr, corners(12, 40, 46, 56), 0x405060FF),
                                      drawn("micon_jp.psb.m", "equip", nullptr, corners(12, 60, 46, 76), 0x405060FF)};
         }},
        {"the menu background spreads over both margins once, the rest of it drawing nothing", KESH_WIDESCREEN_MARGIN,
         [&] {
             // The console needs two sprites for a screen 320 wide. The first takes the whole
             // picture, from -53 to 373 and 8 rows higher than the sprite stood, and the second is
             // emptied so that it does not cover it.
             SPRT background[2] = {sprite(0, 0, 256, 240), sprite(256, 0, 64, 240)};
             kesh_remaster_menu_background(words_of(background[0]), sizeof(SPRT), 2);
             a = background[0];
             b = background[1];
             return std::vector<Primitive>{{words_of(a), &a}, {words_of(b), &b}};
         },
         {Became::kPlacement, Became::kNothing},
         [&] {
             return std::vector<Quad>{drawn("system/image/mainmenu_bg.psb.m", "mainmenu_bg", &menu_background,
                                            corners(-53, -8, 373, 232), 0x405060FF)};
         }},
        {"the card background spreads over both margins", KESH_WIDESCREEN_MARGIN,
         [&] {
             a = sprite(0, 0, 320, 224);
             kesh_remaster_cards_background(words_of(a), sizeof(SPRT), 1);
             return std::vector<Primitive>{{words_of(a), &a}};
         },
         {Became::kPlacement},
         [&] {
             return std::vector<Quad>{drawn("system/image/sl_losd_bg.psb.m", "sl_losd_bg", &card_background,
                                            corners(-53, 0, 373, 224), 0x405060FF)};
         }},
        {"a card picture fills its rectangle; an unknown one keeps the sprite", 0,
         [&] {
             a = sprite(10, 20, 30, 40);
             b = sprite(10, 20, 30, 40);
             // Picture 3 is the heroine and stretches to the rectangle given. Picture 7 has no HD
             // form, and its sprite must come back unchanged.
             kesh_remaster_cards_picture(words_of(a), 3, 10, 20, 30, 40);
             kesh_remaster_cards_picture(words_of(b), 7, 10, 20, 30, 40);
             return std::vector<Primitive>{{words_of(a), &a}, {words_of(b), &b}};
         },
         {Became::kPlacement, Became::kUntouched},
         [&] { return std::vector<Quad>{drawn("icon_pc.psb.m", "heroine", nullptr, corners(10, 20, 40, 60), 0x405060FF)}; }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        s_margin = k.margin;
        const std::vector<Primitive> primitives = k.run();
        ASSERT_EQ(primitives.size(), k.became.size());
        std::vector<void *> packets;
        for (size_t i = 0; i < primitives.size(); ++i) {
            expect_became(primitives[i].words, k.became[i], i);
            packets.push_back(primitives[i].packet);
        }
        draw(packets);
        EXPECT_EQ(k.quads(), hd_.quads);
    }
    kesh_remaster_menu_end();
    kesh_remaster_cards_end();
    // Without wide-screen the card screens keep their console look, every picture there as it is.
    s_wide_enabled = 0;
    // The card screens read the wide-screen switch when they begin, so they are begun again after
    // the change.
    kesh_remaster_cards_begin();
    EXPECT_EQ(0, kesh_remaster_cards_on());
    a = sprite(0, 0, 320, 224);
    kesh_remaster_cards_background(words_of(a), sizeof(SPRT), 1);
    expect_became(words_of(a), Became::kUntouched, 0);
    // The icons' art by text language: the disc's Japanese without remaster text; the English for Korean and
    // both Chinese.
    kesh_native_remaster_set_text_supported(1);
    const int rect[4] = {0, 0, 32, 16};
    // The list ends with 0, which also leaves the text language as the other tests expect it.
    for (const auto &[language, file] : std::vector<std::pair<int, const char *>>{
             {KESH_REMASTER_TEXT_KOREAN, "micon_en.psb.m"}, {KESH_REMASTER_TEXT_CHINESE_SIMPLIFIED, "micon_en.psb.m"},
             {KESH_REMASTER_TEXT_CHINESE_TRADITIONAL, "micon_en.psb.m"}, {KESH_REMASTER_TEXT_GERMAN, "micon_de.psb.m"},
             {0, "micon_jp.psb.m"}}) {
        kesh_native_remaster_set_text(language);
        KeshRemasterPart part;
        ASSERT_EQ(1, kesh_remaster_menu_icon_part(1, 0, rect, &part));
        EXPECT_STREQ(part.file, file) << language;
    }
    kesh_native_remaster_set_text_supported(0);
}

// HD text lines in the fixture's fonts (each letter advancing 9 HD pixels; byte 2 and a number set the pen),
// and the text entries, which place nothing and leave the game's sprite to its console glyphs.
TEST_F(HdScreenCommands, TextLinesTakeTheLanguagesFontAndTheirConsoleSize) {
    // The Korean font is added so that Korean text can be seen to take its own file. It stays in
    // the shared folder for the tests after this one.
    kesh::test::write_file(root_->path() / "system/font/font_kr.psb.m", kesh::test::remaster_ascii_font());
    struct Line {
        int language;
        std::string text;
        const char *file;  // null: no line
        int hd_w, w;       // 55 HD rows make 12 console rows
    };
    // A line is 3 HD pixels wider than its pen travel: "Hi" is 2 * 9 + 3 = 21, and a pen at 1428
    // with one letter is 1428 + 9 + 3 = 1440. Console sizes are the HD ones times 2 / 9, rounded:
    // 21 gives 5, 1440 gives 320 and 55 rows give 12.
    const Line lines[] = {
        {KESH_REMASTER_TEXT_ENGLISH, "Hi", "system/font/font_us.psb.m", 21, 5},
        {KESH_REMASTER_TEXT_KOREAN, "Hi", "system/font/font_kr.psb.m", 21, 5},
        {KESH_REMASTER_TEXT_PS1, "\x02" "1428;A", "system/font/font_us.psb.m", 1440, 320},
        {KESH_REMASTER_TEXT_ENGLISH, "", nullptr, 0, 0},
        {KESH_REMASTER_TEXT_ENGLISH, std::string(400, 'a'), nullptr, 0, 0},  // a label past 320 bytes
        {KESH_REMASTER_TEXT_ENGLISH, "\xE2\x82\xAC", nullptr, 0, 0},         // a letter no font has
    };
    for (const Line &c : lines) {
        SCOPED_TRACE(c.text.substr(0, 12));
        KeshRemasterLine line{};
        const int got = kesh_remaster_line(c.language, c.text.c_str(), 0xFFFFFF, 0x000000, &line);
        ASSERT_EQ(got, c.file != nullptr ? 0 : -1);
        if (c.file == nullptr) {
            continue;
        }
        EXPECT_STREQ(line.file, c.file);
        EXPECT_EQ(std::string("%FFFFFF000000|") + c.text, line.label);
        EXPECT_EQ(c.hd_w, line.hd_w);
        EXPECT_EQ(55, line.hd_h);
        EXPECT_EQ(c.w, line.w);
        EXPECT_EQ(12, line.h);
    }
    // The text entries and a dialog line while the HD dialog is off: the sprite stays the game's.
    SPRT a = sprite(10, 20, 8, 12);
    // The value -7 stands for "not written": an entry that places nothing must leave both numbers
    // alone, since its caller still holds the console's own.
    int left = -7;
    int width = -7;
    EXPECT_EQ(0, kesh_remaster_text_place(words_of(a), "Hi", 0xFFFFFF, 0, 511, 10, 30, 0, &left, &width));
    EXPECT_EQ(0, kesh_remaster_screen_text(words_of(a), "Hi", 0, 10, 30, 0, &left, &width));
    EXPECT_EQ(0, kesh_remaster_menu_text(words_of(a), "Hi", 0, 10, 30, 0, &left, &width));
    EXPECT_EQ(-7, left);
    EXPECT_EQ(-7, width);
    // With a glyph recorded, the line is not empty, so the sprite stays the game's for no other
    // reason than the dialog being off.
    kesh_remaster_text_window_record(0, 0, 0, 'H', 0);
    const RECT area{0, 0, 64, 16};
    kesh_remaster_text_window_line(words_of(a), 4, sizeof(SPRT), 1, 0, 0, 0, &area, 1, 0);
    expect_became(words_of(a), Became::kUntouched, 0);
    // The record outlasts the test, so the window is emptied again.
    kesh_remaster_text_window_clear(0);
}

TEST_F(HdScreenCommands, ClosingTheMenuAfterAWideVisitResetsBothDisplaysWithoutAFrame) {
    s_wide_enabled = 1;
    kesh_remaster_menu_begin();
    ASSERT_EQ(1, kesh_remaster_menu_columns());
    ASSERT_EQ(1, kesh_remaster_menu_hd());
    kesh_remaster_menu_end();
    // The displays are set while closing, with no primitive drawn in between. They are the two
    // console buffers, 320 wide and 232 rows apart, in that order.
    EXPECT_EQ((std::vector<std::array<int, 4>>{{0, 0, 320, 240}, {0, 232, 320, 240}}), s_displays);
    EXPECT_EQ(0, kesh_remaster_menu_columns());
    EXPECT_EQ(0, kesh_remaster_menu_hd());
    // Without wide-screen the icons are HD but the menu has no columns, and closing it leaves the displays.
    s_wide_enabled = 0;
    // The first visit's two displays are dropped here, so that whatever is in the list at the end
    // comes from the second.
    s_displays.clear();
    kesh_remaster_menu_begin();
    EXPECT_EQ(1, kesh_remaster_menu_hd());
    EXPECT_EQ(0, kesh_remaster_menu_columns());
    kesh_remaster_menu_end();
    EXPECT_TRUE(s_displays.empty());
}

}  // namespace
