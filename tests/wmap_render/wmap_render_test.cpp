// Models and sprites drawn into a frame: face codes, blending, back faces, colour scaling and the divided
// depth; sprite fades, brightness, part placement, flips, texture words and the frame budget.
#include "game/src/overlays/wmap/render/wmap_model_render.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "tests/support/wmap_render_fixtures.h"
#include "tests/wmap_render/render_frame.h"

#include <gtest/gtest.h>

#include <numeric>

using kesh::test::WmapModelFace;
using kesh::test::WmapModelMesh;
using kesh::test::WmapSpritePart;
using namespace wmap_render_test;

namespace {

// These codes and the four tables below share one index, k, so a code added here needs an entry in
// each of them. In a code, 0x04 marks a textured face, 0x08 a quad and 0x10 a colour per corner:
// 0x2C is a textured quad in one colour. The semi-transparency bit, 0x02, is left out because the
// test works out itself when it must be set.
constexpr uint8_t kCodes[] = {0x20, 0x24, 0x28, 0x2C, 0x30, 0x34, 0x38, 0x3C};
// GPU words after the header, as the recording renderer receives them.
constexpr size_t kWords[] = {4, 7, 5, 9, 6, 9, 8, 12};
// Packet sizes as the frame's byte counter takes them: the GPU words above plus one word for the
// link tag, four bytes each. Code 0x2C has 9 words, so (9 + 1) * 4 = 40.
constexpr int32_t kConsoleBytes[] = {20, 32, 24, 40, 28, 40, 36, 52};
constexpr bool kTextured[] = {false, true, false, true, false, true, false, true};
// No single bit of the code decides this. The textured codes all divide, but of the untextured
// ones only 0x30 does, so the expectation is listed code by code.
constexpr bool kDividesZ[] = {false, true, false, true, true, true, false, true};
constexpr int32_t kOt = 20;

// A front face and its back (the same corners wound the other way), all corners at depth `z`.
WmapModelMesh square(uint8_t code, int16_t z) {
    // All four corners share one colour, so the expected colour is the same whether a code takes
    // one colour or one per corner.
    WmapModelFace front{code, 1, {0, 1, 2, 3}, {0x0201, 0x0403, 0x0605, 0x0807}, {}};
    front.colors = {{{100, 200, 30, 7}, {100, 200, 30, 7}, {100, 200, 30, 7}, {100, 200, 30, 7}}};
    WmapModelFace back = front;
    // Swapping the two middle corners reverses the winding. The mesh therefore gives one face
    // primitive when back faces are dropped and two when they are drawn.
    back.vertices = {0, 2, 1, 3};
    return {{{-50, -50, z}, {50, -50, z}, {-50, 50, z}, {50, 50, z}}, {front, back}};
}

// Puts the file into the map's load buffer first, since a model file outside the known buffers is
// not read, then draws at entry kOt. A blend or divisor of -1 turns that feature off, and a scale
// of 128 keeps the stored colours.
void draw(const std::vector<uint8_t> &file, int32_t blend, int32_t scale, int32_t z_divisor, int32_t index = 0,
          int32_t dx = 0, int32_t dy = 0) {
    wmap_draw_model(loaded(file, g_wmap_load_buffer), index, kOt, 0x1F, 0x7C00, blend, scale, dx, dy, z_divisor);
}

// Runs 8 codes by 3 blends by 3 scales by 3 divisors, 216 combinations. Each is drawn twice: a
// plain reference that fixes the position, then the combination itself, which is compared with it.
TEST(WmapModel, EveryFaceCodeBlendScaleAndDivisorDrawsItsPrimitives) {
    for (size_t k = 0; k < std::size(kCodes); ++k) {
        for (const int32_t blend : {-1, 1, 0x1001}) {
            for (const int32_t scale : {128, -1, 0x10080}) {
                for (const int32_t divisor : {-1, 0, 4}) {
                    SCOPED_TRACE(testing::Message() << std::hex << "code " << int(kCodes[k]) << " blend " << blend
                                                    << " scale " << scale << std::dec << " divisor " << divisor);
                    // Where the front face's first corner lands: at the divided depth only where this code divides.
                    fresh_frame();
                    // The reference model is built at the depth the tested draw should reach: 400
                    // / 4 = 100 for a code that divides. Divisors -1 and 0 must leave the depth at
                    // 400.
                    const int16_t seen_z = kDividesZ[k] && divisor == 4 ? 100 : 400;
                    draw(kesh::test::wmap_model_file({square(kCodes[k], seen_z)}), -1, 128, -1);
                    const std::vector<kesh::test::DrawnPrimitive> reference = drawn();
                    ASSERT_EQ(1u, reference.size());

                    fresh_frame();
                    // The offsets 3 and -2 differ in size and sign, so swapping or negating them
                    // would show in the position checks below.
                    draw(kesh::test::wmap_model_file({square(kCodes[k], 400)}), blend, scale, divisor, 0, 3, -2);
                    // Blend 1 blends the front face only, and 0x1001 asks for the back face as
                    // well. In both cases two extra page primitives are expected.
                    const bool blended = blend >= 0;
                    const bool back = blend == 0x1001;
                    // Textured faces ignore the blend here: they are semi-transparent unless scale
                    // bit 0x10000 is set. Code 0x24 becomes 0x26 at scale 128 but stays 0x24 at
                    // 0x10080, and also at -1, which has that bit set. Untextured faces follow the
                    // blend alone.
                    const bool semi = kTextured[k] ? (scale & 0x10000) == 0 : blended;
                    const uint8_t code = kCodes[k] | (semi ? 2 : 0);

                    std::vector<Linked> want;  // in drawing order: entry 24 first, pages before faces
                    // The page for entry 24 is expected even with blend 1, where no back face
                    // follows it. The list holds one primitive for blend -1, three for 1 and four
                    // for 0x1001.
                    if (blended) want.push_back({kOt + 4, 0x24, nullptr});
                    if (back) want.push_back({kOt + 4, code, nullptr});
                    if (blended) want.push_back({kOt, 0x24, nullptr});
                    want.push_back({kOt, code, nullptr});
                    const std::vector<Linked> got = linked();
                    // Must stop the test on a mismatch, because the loop below indexes both lists
                    // by the size of the first.
                    ASSERT_EQ(want.size(), got.size());
                    for (size_t i = 0; i < want.size(); ++i) {
                        EXPECT_EQ(want[i].entry, got[i].entry) << i;
                        EXPECT_EQ(want[i].code, got[i].code) << i;
                    }
                    const std::vector<kesh::test::DrawnPrimitive> prims = drawn();
                    ASSERT_EQ(want.size(), prims.size());
                    // The front face comes last in every combination: its entry is drawn after
                    // entry 24, and within the entry its page comes first.
                    const kesh::test::DrawnPrimitive &face = prims.back();
                    EXPECT_EQ(kWords[k], face.words.size());
                    EXPECT_EQ(reference[0].x + 3, face.x);
                    EXPECT_EQ(reference[0].y - 2, face.y);
                    // -1 scales textured colours to 255 or 254; the other scales keep the stored colour.
                    const bool saturated = kTextured[k] && scale == -1;
                    // Untextured faces are expected to keep 100, 200 and 30 at every scale, so
                    // only textured codes at scale -1 take the other branch.
                    EXPECT_EQ(saturated ? 255 : 100, face.r);
                    EXPECT_EQ(saturated ? 254 : 200, face.g);
                    EXPECT_EQ(saturated ? 255 : 30, face.b);
                    if (blended) {
                        // A primitive without a packet yields 0 here, which fails the comparison
                        // instead of crashing on a null pointer.
                        EXPECT_EQ(0x2C, got[0].prim == nullptr ? 0 : reinterpret_cast<const POLY_FT3 *>(got[0].prim)->tpage);
                    }
                    // The 64 is two page primitives of code 0x24 at 32 bytes each. For code 0x2C,
                    // blend 1 gives 40 + 64 = 104 bytes and blend 0x1001 gives 2 * 40 + 64 = 144.
                    EXPECT_EQ(kConsoleBytes[k] * (back ? 2 : 1) + (blended ? 64 : 0), g_wmap_packet_bytes);
                }
            }
        }
    }
}

// Each refused file must leave the frame empty. The good file comes first to show that the same
// draw call does produce a primitive when nothing is wrong.
TEST(WmapModel, ModelsOutsideTheFileAndBadFacesAreNotDrawn) {
    const WmapModelMesh good = square(0x28, 400);
    // Only the front face is spoiled here and in the next mesh. The back face stays valid but is
    // not drawn without blending, so the expected count is 0.
    WmapModelMesh bad_vertex = good;
    bad_vertex.faces[0].vertices[3] = 4;  // past the four vertices
    WmapModelMesh bad_code = good;
    bad_code.faces[0].code = 0x29;
    std::vector<uint8_t> truncated = kesh::test::wmap_model_file({good});
    // One byte short is enough: the last face no longer lies wholly inside the file.
    truncated.pop_back();
    std::vector<uint8_t> negative = kesh::test::wmap_model_file({good});
    // The file starts with a four-byte word and one four-byte offset, so the model begins at byte
    // 8 and its face count is the 16-bit value at bytes 10 and 11.
    negative[4 + 4 + 2] = 0xFF, negative[4 + 4 + 3] = 0xFF;  // face count -1
    std::vector<uint8_t> far_offset = kesh::test::wmap_model_file({good});
    // Overwrites the low half of the first model's offset with 0xFFF0, which is 65,520 bytes into
    // a far smaller file.
    far_offset[4] = 0xF0, far_offset[5] = 0xFF;
    struct Case {
        const char *what;
        std::vector<uint8_t> file;
        int32_t index;
        size_t drawn;
    };
    const Case cases[] = {
        {"a good model", kesh::test::wmap_model_file({good}), 0, 1},
        {"the second of two", kesh::test::wmap_model_file({square(0x20, 400), good}), 1, 1},
        {"a model number past the count", kesh::test::wmap_model_file({good}), 1, 0},
        {"a negative model number", kesh::test::wmap_model_file({good}), -1, 0},
        {"a vertex the model lacks skips its face", kesh::test::wmap_model_file({bad_vertex}), 0, 0},
        {"an unknown code skips its face", kesh::test::wmap_model_file({bad_code}), 0, 0},
        {"a model that runs past the file", truncated, 0, 0},
        {"a negative face count", negative, 0, 0},
        {"an offset past the file", far_offset, 0, 0},
    };
    for (const Case &c : cases) {
        fresh_frame();
        draw(c.file, -1, 128, -1, c.index);
        EXPECT_EQ(c.drawn, drawn().size()) << c.what;
    }
    // A file in no buffer the map knows is not read at all.
    fresh_frame();
    std::vector<uint8_t> elsewhere = kesh::test::wmap_model_file({good});
    wmap_draw_model(elsewhere.data(), 0, kOt, 0, 0, -1, 128, 0, 0, -1);
    EXPECT_TRUE(drawn().empty());
}

// --- Sprites.

class WmapSprite : public testing::Test {
protected:
    // Tests that loop over cases call this again for each one, so every case starts with an empty
    // frame and a reset actor.
    void SetUp() override {
        fresh_frame();
        kesh::test::wmap_fill_sprite_textures();
        for (int row = 0; row < kWmapQuadScaleRows; ++row) {
            // A scale of 256 means 1.0, so parts keep their size unless a test changes the table.
            kesh::test::wmap_fill_quad_scales(row, 256);
        }
        actor = {};
        // With shade and target equal the fade rests, and 128 is the one shade that draws at full
        // brightness without blending.
        actor.shade = actor.target_shade = 128;
        actor.scale_index = 15;
    }

    // The actor shows the frame of `parts` (count byte `count` when not negative).
    void show(const std::vector<WmapSpritePart> &parts, int count = -1) {
        uint8_t *bank = loaded(kesh::test::wmap_sprite_bank({{{0, 255}}}, {parts}, count),
                               g_wmap_resident_land_animation_data);
        slot.data = bank;
        actor.sequence = 0;
        // A previous sequence different from the current one makes the step below start sequence 0
        // afresh. Tests must call show() before they draw, since the actor gets its frame from
        // that step.
        actor.previous_sequence = -1;
        wmap_step_actor_animation(&actor, &slot);
    }

    WmapSpriteActor actor{};
    WmapAnimationSlot slot{};
    // The position is packed with x = 100 in the low half and y = 60 in the high half.
    static constexpr int32_t kAt = 100 | 60 << 16;
};

// Brightness rises with the shade up to 128 and then falls again as 256 - shade: 200 gives 56 and
// 255 gives 1. Any shade other than 128 sets the semi-transparency bit, turning 0x2C into 0x2E,
// and at 128 the part's own blend flag does so.
TEST_F(WmapSprite, ShadeGivesBrightnessAndBlending) {
    struct Case {
        int16_t shade;
        uint8_t blend;
        uint8_t brightness;
        uint8_t code;
    };
    for (const Case c : {Case{128, 0, 128, 0x2C}, Case{128, 1, 128, 0x2E}, Case{200, 0, 56, 0x2E},
                         Case{127, 0, 127, 0x2E}, Case{255, 0, 1, 0x2E}}) {
        SetUp();
        show({{.blend = c.blend}});
        actor.shade = actor.target_shade = c.shade;
        wmap_draw_actor_sprite(&actor, kAt, 2, 5, 0);
        const auto prims = drawn();
        ASSERT_EQ(1u, prims.size()) << c.shade;
        EXPECT_EQ(c.code, prims[0].code) << c.shade;
        EXPECT_EQ(c.brightness, prims[0].r) << c.shade;
        EXPECT_EQ(c.brightness, prims[0].b) << c.shade;
    }
}

TEST_F(WmapSprite, TheFadeStepsPastItsTargetAndSwings) {
    show({{}});
    // The distance of 10 is no multiple of the step 8, so the shade cannot land on its target. It
    // goes from 100 to 108 and 116, then turns back to 108, one step for each draw.
    actor.shade = 100, actor.target_shade = 110, actor.shade_step = 8;
    std::vector<int> shades;
    for (int i = 0; i < 4; ++i) {
        wmap_draw_actor_sprite(&actor, kAt, 0, 5, 0);
        shades.push_back(actor.shade);
    }
    EXPECT_EQ((std::vector<int>{108, 116, 108, 116}), shades);
    // Limits at both ends of the shade range.
    actor.shade = 250, actor.target_shade = 255, actor.shade_step = 16;
    wmap_draw_actor_sprite(&actor, kAt, 0, 5, 0);
    EXPECT_EQ(255, actor.shade);
    actor.shade = 5, actor.target_shade = 0;
    wmap_draw_actor_sprite(&actor, kAt, 0, 5, 0);
    EXPECT_EQ(0, actor.shade);
}

TEST_F(WmapSprite, PartsArePlacedFlippedAndTexturedFromTheTables) {
    struct Case {
        const char *what;
        WmapSpritePart part;
        int32_t variant;
        // Corners 0 and 3 are opposite each other, so together they fix both the place and the
        // size of the quad.
        int16_t x0, y0, x3, y3;
        uint8_t u0, u1, v0, v2;
    };
    // An unrotated part reads its x byte as signed, so 0x90 is -112, while a rotated one reads it
    // as 144. In the quarter turn the 16 by 8 part extends 8 to the left and 16 down. Parts that
    // name no size are expected to be 16 by 16.
    const Case cases[] = {
        {"a low byte of 0x90 reaches back unrotated", {.x = 0x90, .y = 4, .u = 10, .v = 20, .width = 16, .height = 8},
         0, 100 - 112, 64, 100 - 112 + 16, 72, 10, 26, 20, 28},
        {"and forward rotated", {.x = 0x90, .y = 4, .width = 16, .height = 8, .angle = 64},  // a quarter turn
         0, 100 + 144, 64, 100 + 144 - 8, 64 + 16, 0, 16, 0, 8},
        {"a high byte moves it a whole 256 on", {.x = 0x10, .x_high = 1}, 0, 100 + 272, 60, 100 + 288, 76, 0, 16, 0,
         16},
        {"a horizontal flip swaps u", {.u = 10, .flags = 0x80}, 0, 100, 60, 116, 76, 26, 10, 0, 16},
        {"a vertical flip swaps v without the offset", {.v = 20, .flags = 0x40}, 1024, 100, 60, 116, 76, 0, 16, 36,
         20},
        {"variant 1024 moves v by 192", {.v = 20}, 1024, 100, 60, 116, 76, 0, 16, 212, 228},
        {"variant 256 leaves v", {.v = 20}, 256, 100, 60, 116, 76, 0, 16, 20, 36},
    };
    for (const Case &c : cases) {
        SetUp();
        show({c.part});
        wmap_draw_actor_sprite(&actor, kAt, 2, 5, c.variant);
        const std::vector<Linked> got = linked();
        ASSERT_EQ(1u, got.size()) << c.what;
        ASSERT_EQ(5, got[0].entry) << c.what;
        const auto *q = reinterpret_cast<const POLY_FT4 *>(got[0].prim);
        EXPECT_EQ(c.x0, q->x0) << c.what;
        EXPECT_EQ(c.y0, q->y0) << c.what;
        EXPECT_EQ(c.x3, q->x3) << c.what;
        EXPECT_EQ(c.y3, q->y3) << c.what;
        EXPECT_EQ(c.u0, q->u0) << c.what;
        EXPECT_EQ(c.u1, q->u1) << c.what;
        EXPECT_EQ(c.v0, q->v0) << c.what;
        EXPECT_EQ(c.v2, q->v2) << c.what;
    }
}

TEST_F(WmapSprite, PageAndClutComeFromTheTextureTableAndStayInsideIt) {
    struct Case {
        int32_t texture_index;
        int8_t texture;
        uint8_t flags;
        uint16_t page, clut;
    };
    // The table has 48 rows of 14 words, and each word is expected to hold 0x1000 plus its own
    // index, so a result shows which word was read. The last index is 48 * 14 - 1 = 671.
    const uint16_t last = 0x1000 + 48 * 14 - 1;
    // The page is word 12 of the row texture_index + texture, and the CLUT is word 4 plus the low
    // six flag bits, counted from row texture_index alone. Row 47 with flags 0x3F would need word
    // 658 + 4 + 63 = 725, so the last word, 671, is used.
    for (const Case c : {Case{2, 0, 3, 0x1000 + 2 * 14 + 12, 0x1000 + 2 * 14 + 4 + 3},
                         Case{2, 1, 0x3F, 0x1000 + 3 * 14 + 12, 0x1000 + 2 * 14 + 4 + 63},
                         Case{2, -2, 0, 0x1000 + 12, 0x1000 + 2 * 14 + 4},
                         Case{47, 0, 0x3F, 0x1000 + 47 * 14 + 12, last},  // the CLUT word would be past the table
                         Case{47, 5, 0, last, 0x1000 + 47 * 14 + 4}}) {
        SetUp();
        show({{.flags = c.flags, .texture = c.texture}});
        wmap_draw_actor_sprite(&actor, kAt, c.texture_index, 5, 0);
        const auto prims = drawn();
        ASSERT_EQ(1u, prims.size());
        EXPECT_EQ(c.page, prims[0].texture_page) << c.texture_index << " " << int(c.texture);
        EXPECT_EQ(c.clut, prims[0].palette) << c.texture_index << " " << int(c.texture);
    }
}

TEST_F(WmapSprite, QuadScalesScaleEachCornerOfAnUnrotatedPart) {
    // One x and y pair for each corner, with 256 as 1.0. Corner 0 lies at offset (8, 8) and is
    // scaled by 2 and 1 to (16, 8), which lands at (116, 68). Corner 2, at (8, 16), keeps its x
    // and doubles its y to 32. The variant argument 1 selects this row, and scale_index 15 the
    // entry.
    g_wmap_land_quad_scales[1][15] = {512, 256, 128, 256, 256, 512, 256, 128};
    show({{.x = 8, .y = 8, .width = 16, .height = 8}});
    wmap_draw_actor_sprite(&actor, kAt, 0, 5, 1);
    const auto *q = reinterpret_cast<const POLY_FT4 *>(linked().at(0).prim);
    EXPECT_EQ((std::vector<int>{116, 60 + 8, 112, 60 + 8, 108, 60 + 32, 124, 60 + 8}),
              (std::vector<int>{q->x0, q->y0, q->x1, q->y1, q->x2, q->y2, q->x3, q->y3}));
}

TEST_F(WmapSprite, BadFramesDrawNothingButTheFadeSteps) {
    struct Case {
        const char *what;
        int count;
    };
    for (const Case c : {Case{"no parts", 0}, Case{"33 parts", 33}, Case{"more parts than the bank holds", 2}}) {
        SetUp();
        show({{}}, c.count);
        // Set after show() so that the single draw below accounts for the whole change, 100 + 4 =
        // 104.
        actor.shade = 100, actor.target_shade = 120, actor.shade_step = 4;
        wmap_draw_actor_sprite(&actor, kAt, 0, 5, 0);
        EXPECT_TRUE(drawn().empty()) << c.what;
        EXPECT_EQ(104, actor.shade) << c.what;
    }
    actor.frame_data = nullptr;
    wmap_draw_actor_sprite(&actor, kAt, 0, 5, 0);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(WmapSprite, AThousandFourPartSpritesStopAtTheBudget) {
    show({{}, {}, {}, {}});
    // Offers 4,000 quads of 40 bytes, 160,000 bytes in all, which must stay above the budget for
    // the limit to be reached.
    for (int i = 0; i < 1000; ++i) {
        wmap_draw_actor_sprite(&actor, kAt, 0, 5, 0);
    }
    // The exact match relies on the budget being a multiple of 40. With any other budget the
    // counter would stop a little below it.
    EXPECT_EQ(kWmapPacketBudget, g_wmap_packet_bytes);
    EXPECT_EQ(size_t(kWmapPacketBudget / 40), linked().size());
    // The frame goes on: a smaller primitive still fits nowhere, and nothing breaks.
    wmap_draw_model(loaded(kesh::test::wmap_model_file({square(0x20, 400)}), g_wmap_load_buffer), 0, kOt, 0, 0, -1,
                    128, 0, 0, -1);
    EXPECT_EQ(kWmapPacketBudget, g_wmap_packet_bytes);
}

}  // namespace
