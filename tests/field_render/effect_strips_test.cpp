// The strip renderers over records of one slot: the radial fan's points, the trail's band to the previous
// record, the ribbon's quads and random numbers, and the sprite frame's pieces, palettes and footprint.
#include "tests/field_render/render_fixture.h"

#include "game/src/overlays/field/render/effect_strips.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "psrt/libgte.h"
#include "src/core/random.h"
#include "src/field/field_math.h"

#include <cstring>
#include <string>
#include <utility>

namespace kesh::test {
namespace {

// Runs the strip renderers on hand-filled records and checks the packets they write. The tests
// share one path: SetUp() empties the slot, record() prepares it and fills a record, a renderer
// gets a packet pointer and table(), and the packets are read back by byte offset with at() or
// through the ordering table with drawn(). Loops over cases call SetUp() again, because record()
// prepares the slot only while storage_ is empty and would otherwise keep the previous case's
// part.
constexpr int kSlot = 3;
// Records at (50, 0, 20) in map units: screen (210, 92).
constexpr int kQx = 210;
// With the view offsets at 0, x is 160 + 50 = 210 and y is 112 + 0 − 20 = 92.
constexpr int kQy = 92;

class EffectStripsTest : public RenderTest {
public:
    void SetUp() override {
        RenderTest::SetUp();
        storage_.clear();
        std::memset(g_field_resource_blob, 0, 64);
        std::memset(g_field_ribbon_frame_flags, 0, sizeof g_field_ribbon_frame_flags);
        // Each halfword is one corner, u in the low byte and v in the high one: 0x101F is u 31, v
        // 16. The two sets have no corner in common, so the uv in a packet tells which set was
        // used.
        const uint16_t corners[2][4] = {{0x1000, 0x101F, 0x3000, 0x301F}, {0x2000, 0x202F, 0x4000, 0x402F}};
        std::memcpy(g_field_ribbon_uv_corners, corners, sizeof corners);
    }

    // The part counts only in the first call after SetUp(); later calls fill further records of
    // the same slot and ignore it. The whole record is reset here, so a test must set its own
    // fields after this call.
    FieldMotionRecord &record(EffectPartWriter part = EffectPartWriter{}, int i = 0) {
        if (storage_.empty()) {
            EffectSlotSetup setup;
            setup.slot_index = kSlot;
            setup.owner = 0;
            setup.target = 2;
            // Both scales are written last, over whatever the caller's part held for them.
            setup.parts = {part.set("scale_xz", 64).set("scale_y", 64).part()};
            prepare_effect_slot(setup, storage_);
        }
        FieldMotionRecord &e = g_field_effect_records[i];
        e = FieldMotionRecord{};
        e.state = 1;
        e.owner_slot = kSlot;
        // x counts 256 to a map unit and z 512, so the two factors differ on purpose.
        e.x = 50 * 256;
        e.z = 20 * 512;
        e.flags = 0;
        return e;
    }

    // The renderers return their end and leave cursor() where it was, so offset 0 is the first
    // packet written. The caller has to name the type that lies there and step by its sizeof.
    template <typename Primitive>
    Primitive &at(size_t offset) {
        return *reinterpret_cast<Primitive *>(cursor() + offset);
    }

    // The prepared slot's parts. Being empty also serves as the sign that record() still has to
    // prepare the slot.
    std::vector<FieldObjectPart> storage_;
};

// The line count is animation_active, but at least 1. Five points lie at angles 0, 819, 1638, 2457
// and 3276 of 4096, with radii 80, 5, 80, 5 and 80.
TEST_F(EffectStripsTest, TheFanAlternatesOuterAndInnerPointsAndCloses) {
    struct Case {
        uint8_t points;
        int lines;
    } cases[] = {{0, 1}, {1, 1}, {5, 5}};
    for (const Case &c : cases) {
        SetUp();
        // linked_part 15: inner radius (15 × 5 + 5) >> 4 = 5.
        FieldMotionRecord &e = record(EffectPartWriter{}.set("linked_part", 15));
        e.animation_active = c.points;
        uint8_t *end = field_render_effect_radial_fan(&e, cursor(), table());
        // One page packet follows the whole fan, not one per line. The assertion also keeps at()
        // from reading lines that were not written.
        ASSERT_EQ(c.lines * sizeof(LINE_F2) + sizeof(DR_TPAGE), static_cast<size_t>(end - cursor())) << int{c.points};
        const int n = c.lines;
        // Each point is (radius sin a, 0, radius cos a) turned by the part's matrix, its z dropped.
        MATRIX m{};
        // The expected points use the game's own matrix builder, so this test pins the fan's
        // geometry on top of that matrix and not the matrix itself.
        field_build_effect_part_matrix(reinterpret_cast<FieldActor *>(&e), &storage_.at(0), &m,
                                       &g_field_actor_slots[kSlot]);
        // The shift by 12 happens twice, once after the sine and cosine and once after the matrix.
        // The comparison is exact, so merging the two shifts could move a point by a pixel.
        const auto point = [&](int k) {
            const int32_t a = 4096 * k / n;
            const int32_t r = k % 2 == 0 ? 80 : 5;
            const int32_t v[3] = {(r * rsin(a)) >> 12, 0, (r * rcos(a)) >> 12};
            int32_t xy[2];
            for (int row = 0; row < 2; ++row) {
                xy[row] = (m.m[row][0] * v[0] + m.m[row][1] * v[1] + m.m[row][2] * v[2]) >> 12;
            }
            return std::pair{kQx + xy[0], kQy + xy[1]};
        };
        for (int k = 0; k < n; ++k) {
            const LINE_F2 &line = at<LINE_F2>(k * sizeof(LINE_F2));
            EXPECT_EQ(point(k), std::pair(int32_t{line.x0}, int32_t{line.y0})) << int{c.points} << " line " << k;
            // The modulo sends the last line back to point 0.
            EXPECT_EQ(point((k + 1) % n), std::pair(int32_t{line.x1}, int32_t{line.y1})) << int{c.points} << " " << k;
            EXPECT_EQ(0x40, line.code);
        }
        // The closing line joins the last point to point 0 (for five points two outer ones).
        const LINE_F2 &last = at<LINE_F2>((n - 1) * sizeof(LINE_F2));
        EXPECT_EQ(point(0).first, last.x1);
        // With one point the line starts and ends at point 0 and has no length.
        if (n == 1) {
            EXPECT_EQ(last.x0, last.x1);
        }
    }
}

TEST_F(EffectStripsTest, ATrailIsABandToThePreviousRecordOfItsChain) {
    struct Case {
        const char *name;
        uint8_t previous;
        uint8_t previous_state;
        bool drawn;
    } cases[] = {{"no previous record", 255, 1, false}, {"a freed previous record", 0, 255, false},
                 {"a live previous record", 0, 5, true}};
    for (const Case &c : cases) {
        SetUp();
        // Called for the slot it prepares; chain_trail() then places record 0 at x 60 and record 1
        // at x 50.
        record();
        // Record 1 chained to record 0.
        chain_trail(0, kSlot, 0, 5, {{.x = 60 * 256, .z = 20 * 512, .half_x = 3, .half_y = -4},
                                     {.x = 50 * 256, .z = 20 * 512, .half_x = 2, .half_y = 1}});
        FieldMotionRecord &e = g_field_effect_records[1];
        // State and link are set after chaining, so that they replace what chain_trail() left
        // there.
        g_field_effect_records[0].state = c.previous_state;
        e.previous_effect_index = c.previous;
        uint8_t *end = field_render_effect_trail(&e, cursor(), table());
        // Without a live previous record not even the page packet is written.
        if (!c.drawn) {
            EXPECT_EQ(cursor(), end) << c.name;
            continue;
        }
        ASSERT_EQ(sizeof(POLY_F4) + sizeof(DR_TPAGE), static_cast<size_t>(end - cursor()));
        const POLY_F4 &band = at<POLY_F4>(0);
        EXPECT_EQ(0x28, band.code);
        // Corners 0 and 2 are this record minus and plus its half extents, (208, 91) and (212,
        // 93). Corners 1 and 3 are the previous record's, ten pixels to the right: (217, 96) and
        // (223, 88).
        const int16_t expected[8] = {kQx - 2, kQy - 1, kQx + 10 - 3, kQy + 4, kQx + 2, kQy + 1, kQx + 10 + 3, kQy - 4};
        const int16_t got[8] = {band.x0, band.y0, band.x1, band.y1, band.x2, band.y2, band.x3, band.y3};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(expected[i], got[i]) << i;
        }
    }
}

// The quad count is animation_active held between 1 and 20, so 0 gives 1 and 30 gives 20.
TEST_F(EffectStripsTest, TheRibbonHasItsQuadCountAndDrawsItsNumbersInOrder) {
    struct Case {
        uint8_t active;
        int quads;
    } cases[] = {{0, 1}, {1, 1}, {4, 4}, {20, 20}, {30, 20}};
    for (const Case &c : cases) {
        SetUp();
        FieldMotionRecord &e = record(EffectPartWriter{}.set_bits("track_flags", "rotation_mode", 1)
                                          .set_bits("track_flags", "rotation_track", 3));
        e.animation_active = c.active;
        e.color_position.position_source = 2;  // the owner, object 0
        kesh_native_srand(99);
        uint8_t *end = field_render_effect_ribbon(&e, cursor(), table());
        // Textured quads carry their own texture page, so no page packet is added here.
        ASSERT_EQ(c.quads * sizeof(POLY_FT4), static_cast<size_t>(end - cursor())) << int{c.active};
        // Two numbers a joint, then the arc and its sign: the next is number 2 (quads − 1) + 2 of the sequence.
        const int next = kesh_native_rand();
        kesh_native_srand(99);
        // Four quads use 2 × 3 + 2 = 8 numbers, so the ninth must match. A renderer that drew one
        // number more or less would shift all later random results.
        for (int k = 0; k < 2 * (c.quads - 1) + 2; ++k) kesh_native_rand();
        EXPECT_EQ(kesh_native_rand(), next) << int{c.active};
        // The strip starts at the record and ends at the target, each quad starting where the last ended.
        const POLY_FT4 &first = at<POLY_FT4>(0);
        EXPECT_EQ(0x7B05, first.clut);
        EXPECT_EQ(0x2C, first.code);
        EXPECT_EQ(kQx, (first.x0 + first.x1) / 2);
        // A quad's edge from corner 2 to 3 is the next quad's edge from corner 0 to 1.
        for (int k = 1; k < c.quads; ++k) {
            EXPECT_EQ(at<POLY_FT4>((k - 1) * sizeof(POLY_FT4)).x2, at<POLY_FT4>(k * sizeof(POLY_FT4)).x0);
            EXPECT_EQ(at<POLY_FT4>((k - 1) * sizeof(POLY_FT4)).y3, at<POLY_FT4>(k * sizeof(POLY_FT4)).y1);
        }
        const FieldActor &owner = g_field_actors[0];
        const FieldScreenPoint t = field_screen_point(owner.x, owner.y, owner.z);
        const POLY_FT4 &last = at<POLY_FT4>((c.quads - 1) * sizeof(POLY_FT4));
        EXPECT_EQ(t.x, (last.x2 + last.x3) / 2);
        EXPECT_EQ(t.y, (last.y2 + last.y3) / 2);
    }
}

// The seed and the record are the same in both runs, so any difference in the packet words would
// come from state left over from the first run.
TEST_F(EffectStripsTest, ARibbonAndAFanFromOneSequenceGiveTheSamePacketsTwice) {
    std::vector<uint32_t> runs[2];
    for (std::vector<uint32_t> &run : runs) {
        SetUp();
        FieldMotionRecord &e = record(EffectPartWriter{}.set_bits("behavior_flags", "scale_tracked", 1)
                                          .set_bits("behavior_flags", "scale_track", 2)
                                          .set_bits("track_flags", "rotation_mode", 1)
                                          .set_bits("track_flags", "rotation_track", 5));
        e.animation_active = 6;
        e.age = 7;
        e.color_position.position_source = 2;
        // Entry 7 matches the record's age of 7; SetUp() has cleared the other entries.
        g_field_ribbon_frame_flags[7] = 0xC1;  // the second set, mirrored both ways, twice as wide
        kesh_native_srand(4321);
        uint8_t *end = field_render_effect_ribbon(&e, cursor(), table());
        // The fan starts where the ribbon ended, so both lie in one packet area and the size above
        // all counts them together.
        end = field_render_effect_radial_fan(&e, end, table());
        ASSERT_EQ(6 * sizeof(POLY_FT4) + 6 * sizeof(LINE_F2) + sizeof(DR_TPAGE), static_cast<size_t>(end - cursor()));
        for (const DrawnPrimitive &p : drawn()) {
            run.insert(run.end(), p.words.begin(), p.words.end());
        }
        // The ribbon's packets show the frame's uv set with u and v swapped.
        const POLY_FT4 &q = at<POLY_FT4>(0);
        // Mirrored both ways, vertex 0 shows the set's last corner, 0x402F, and vertex 3 its
        // first, 0x2000.
        EXPECT_EQ(0x2F, q.u0);
        EXPECT_EQ(0x40, q.v0);
        EXPECT_EQ(0x00, q.u3);
        EXPECT_EQ(0x20, q.v3);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(EffectStripsTest, AStripWithoutRoomWritesNothing) {
    using Renderer = uint8_t *(*)(FieldMotionRecord *, uint8_t *, OT_TYPE *);
    for (Renderer render : {Renderer{field_render_effect_radial_fan}, Renderer{field_render_effect_ribbon}}) {
        SetUp();
        FieldMotionRecord &e = record();
        e.animation_active = 4;
        // Four lines or four quads need more than 40 bytes. The renderer has to give back the
        // start pointer and link nothing, rather than draw the part of the strip that would fit.
        uint8_t *start = with_room(40);
        EXPECT_EQ(start, render(&e, start, table()));
        EXPECT_TRUE(drawn().empty());
    }
}

// A frame in the field image's blob: the count, then nine-byte pieces.
const uint8_t *frame_of(const std::vector<std::array<uint8_t, 9>> &pieces) {
    // Call this after SetUp(), which clears the first 64 bytes of the blob: exactly the count and
    // seven pieces, 1 + 9 × 7. The next call overwrites the frame.
    g_field_resource_blob[0] = static_cast<uint8_t>(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::memcpy(g_field_resource_blob + 1 + 9 * i, pieces[i].data(), 9);
    }
    return g_field_resource_blob;
}

TEST_F(EffectStripsTest, SpriteFramesDrawTheirPiecesAndAFootprintShadow) {
    const std::array<uint8_t, 9> quad{static_cast<uint8_t>(-8), static_cast<uint8_t>(-16), 32, 48, 16, 16, 5, 0x00, 0};
    const std::array<uint8_t, 9> footprint{static_cast<uint8_t>(-100), 0, 100, 0, 100, 4, static_cast<uint8_t>(-100), 0x22, 4};
    struct Case {
        const char *name;
        std::vector<std::array<uint8_t, 9>> pieces;
        bool shadow_bit;
        int quads;
        bool shadow;
    } cases[] = {
        {"no pieces", {}, true, 0, false},
        {"a quad without a footprint", {quad}, true, 1, false},
        {"a footprint, never a quad", {footprint, quad}, true, 1, true},
        {"a footprint the part does not shadow", {footprint, quad}, false, 1, false},
    };
    for (const Case &c : cases) {
        SetUp();
        FieldMotionRecord &e = record(EffectPartWriter{}.set_bits("effect_flags", "footprint_shadow", c.shadow_bit));
        uint8_t *end = field_render_effect_sprite_frames(&e, cursor(), table(), frame_of(c.pieces));
        const std::vector<DrawnPrimitive> frame = drawn();
        // The shadow has a different code from the pieces, so it shows up only as a packet beyond
        // the quad count.
        EXPECT_EQ(static_cast<size_t>(c.quads), with_code(frame, 0x2C).size()) << c.name;
        EXPECT_EQ(c.shadow, frame.size() > static_cast<size_t>(c.quads)) << c.name;
        if (c.pieces.empty()) {
            EXPECT_EQ(cursor(), end);
        }
    }
}

// A palette number is row × 64 + column. Selector 20 splits into 20 >> 4 = 1 row down and column
// 20 & 15 = 4, which gives 491 × 64 + 4. The second row takes column 0 instead of the piece's 5.
TEST_F(EffectStripsTest, SpritePiecesTakeThePaletteOfTheirSourceAndMode) {
    // Source 0 (row 490), column 5; selector 20.
    const std::array<uint8_t, 9> piece{0, 0, 0, 0, 8, 8, 5, 0x00, 0};
    struct Case {
        const char *name;
        uint32_t mode;
        uint32_t second_row;
        uint16_t clut;
    } cases[] = {
        {"mode 0 the piece's column", 0, 0, 490 * 64 + 5},
        {"mode 1 the selector, a row down from 16", 1, 0, 491 * 64 + 4},
        {"mode 2 for object 0 as mode 0", 2, 0, 490 * 64 + 5},
        {"mode 3 as mode 0", 3, 0, 490 * 64 + 5},
        {"the second row", 0, 1, 491 * 64},
    };
    for (const Case &c : cases) {
        SetUp();
        FieldMotionRecord &e = record(EffectPartWriter{}.set("palette_selector", 20)
                                          .set_bits("placement_flags", "palette_mode", c.mode)
                                          .set_bits("track_flags", "palette_track", c.second_row));
        field_render_effect_sprite_frames(&e, cursor(), table(), frame_of({piece}));
        EXPECT_EQ(c.clut, at<POLY_FT4>(0).clut) << c.name;
        // The low five bits of tpage are the page number; the bits above hold blending and colour
        // depth and are left out.
        EXPECT_EQ(6, at<POLY_FT4>(0).tpage & 0x1F) << c.name;
    }
}

TEST_F(EffectStripsTest, EveryStripTakesTheBaseColourAndTheSemiTransparentCode) {
    const std::array<uint8_t, 9> piece{0, 0, 0, 0, 8, 8, 5, 0x00, 0};
    struct Case {
        const char *name;
        uint8_t code;
    } cases[] = {{"fan", 0x40}, {"trail", 0x28}, {"ribbon", 0x2C}, {"sprite frame", 0x2C}};
    for (const Case &c : cases) {
        for (const bool semi : {false, true}) {
            SetUp();
            // This call has to come first: its part, with the tints, becomes the slot's part, and
            // the default part in the next call is ignored. Record 1 also serves as the trail's
            // previous record.
            record(EffectPartWriter{}.set("tint_red", 10).set("tint_green", 20).set("tint_blue", 30), 1);
            FieldMotionRecord &e = record(EffectPartWriter{}, 0);
            e.flags = semi ? 1u << 23 : 0;
            e.previous_effect_index = 1;
            e.animation_active = 3;
            const std::string name = c.name;
            if (name == "fan") field_render_effect_radial_fan(&e, cursor(), table());
            if (name == "trail") field_render_effect_trail(&e, cursor(), table());
            if (name == "ribbon") field_render_effect_ribbon(&e, cursor(), table());
            if (name == "sprite frame") field_render_effect_sprite_frames(&e, cursor(), table(), frame_of({piece}));
            // Colour and code share the first word after the tag in all four packet types, so
            // POLY_F4 can read any of them.
            const POLY_F4 &p = at<POLY_F4>(0);
            // Bit 23 of the record's flags adds 2, the semi-transparency bit of the drawing
            // command: 0x40 becomes 0x42.
            EXPECT_EQ(c.code + (semi ? 2 : 0), p.code) << c.name << " " << semi;
            EXPECT_EQ(10, p.r0) << c.name;
            EXPECT_EQ(20, p.g0) << c.name;
            EXPECT_EQ(30, p.b0) << c.name;
        }
    }
}

}  // namespace
}  // namespace kesh::test
