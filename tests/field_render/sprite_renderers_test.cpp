// The sprite-frame renderers over sheets in resource entries: texture pages and palettes, the quad's
// corners and texture edges, the object's contact quads, bounds and footprint, and what they refuse to read
// or write.
#include "tests/field_render/render_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/render/sprite_renderers.h"
#include "game/src/overlays/field/runtime/field_runtime.h"

#include <string>

namespace kesh::test {
namespace {

// A record at rest at screen (260, 72): object 0 at x 100, z 40.
constexpr int kOriginX = 260;
constexpr int kOriginY = 72;
constexpr uint32_t kEntry = (40 * 512) >> 7;

// Puts a sheet into an entry and renders it for object 0. Some cases set the actor's
// resource_index to 1 or 8 and are still drawn from entry 0, so a frame's data bounds do not
// depend on that index.
class SpriteRendererTest : public RenderTest {
public:
    FieldActor &actor() { return g_field_actors[0]; }
    FieldObjectPart &part() { return g_field_object_parts[0]; }
    FieldObjectState &object() { return g_field_object_states[0]; }

    // Returns the address past the packets written, or the start when nothing was drawn. The
    // context's cursor is not moved, so a second draw without SetUp passes the first one's end as
    // `at` to keep its packets.
    uint8_t *draw(const FrameSheetWriter &w, bool wide, int32_t limit = 0, uint8_t *at = nullptr) {
        uint8_t *start = at != nullptr ? at : cursor();
        if (wide) {
            return field_render_effect_frame16(&actor(), start, table(), sheet(w.frame16()), limit, &part());
        }
        return field_render_effect_frame8(&actor(), start, table(), sheet(w.frame8()), limit, &part());
    }

    static POLY_FT4 &quad_at(uint8_t *p) { return *reinterpret_cast<POLY_FT4 *>(p); }
};

// The palette word is row × 64 + column, so 501 * 64 + 4 is column 4 of row 501. Piece offset 2
// adds 12 to the column: 4 becomes 16 and 1 becomes 13. The blend mode lands at bit 5 of the page
// word, so mode 2 adds 64 to page 11.
TEST_F(SpriteRendererTest, PiecesTakeTheirTexturePageAndPaletteByTheRules) {
    constexpr uint32_t kGroup2 = 0x00020000, kPetrified = 0x00040000, kKind3 = 0x00180000;
    // The rows are positional: name, layer, page offset, column, control word, palette mode,
    // selector, owner, resource, blend mode, then the expected page and palette. The last value,
    // semi-transparency, is left out where it is false.
    struct Case {
        const char *name;
        uint32_t layer;
        uint8_t page_offset, column;
        uint32_t control = 0;
        uint32_t palette_mode = 0;
        uint8_t selector = 0, owner = 0, resource = 1;
        uint32_t blend = 0;
        uint16_t page, clut;
        bool semi = false;
    } cases[] = {
        {"layer 0, offset 0", 0, 0, 4, 0, 0, 0, 0, 1, 0, 14, 501 * 64 + 4},
        {"layer 0, offset 1", 0, 1, 4, 0, 0, 0, 0, 1, 0, 15, 501 * 64 + 4},
        {"layer 3, offset 1", 3, 1, 4, 0, 0, 0, 0, 1, 0, 11, 501 * 64 + 4},
        {"layer 9, offset 0: the lower row", 9, 0, 4, 0, 0, 0, 0, 1, 0, 31, 501 * 64 + 4},
        {"blend mode 2 on the page", 3, 1, 4, 0, 0, 0, 0, 1, 2, 11 + 64, 501 * 64 + 4},
        {"column 11 is semi-transparent", 3, 1, 11, 0, 0, 0, 0, 1, 0, 11, 501 * 64 + 11, true},
        {"lower half: columns 12 on", 3, 2, 4, 0, 0, 0, 0, 1, 0, 12, 501 * 64 + 16},
        {"lower half, column 1 is semi-transparent", 3, 2, 1, 0, 0, 0, 0, 1, 0, 12, 501 * 64 + 13, true},
        {"entry 8 takes row 490", 3, 1, 4, 0, 0, 0, 0, 8, 0, 11, 490 * 64 + 4},
        {"selector below 64", 3, 1, 4, 0, 1, 0x25, 0, 1, 0, 11, 492 * 64 + 5},
        {"selector of owner 1", 3, 1, 4, 0, 1, 0x45, 1, 1, 0, 11, 496 * 64 + 5},
        {"selector of a monster owner", 3, 1, 4, 0, 1, 0x45, 5, 1, 0, 11, 498 * 64 + 5},
        {"mode 2 selects for monsters", 3, 1, 4, 0, 2, 0x25, 4, 1, 0, 11, 492 * 64 + 5},
        {"mode 2 of a party owner is standard", 3, 1, 4, 0, 2, 0x25, 0, 1, 0, 11, 501 * 64 + 4},
        {"mode 3 takes the standard word", 3, 1, 4, 0, 3, 0x25, 0, 1, 0, 11, 501 * 64 + 4},
        {"petrified", 3, 1, 0, kPetrified, 0, 0, 0, 1, 0, 11, 501 * 64 + 9},
        {"petrified, selector rule B", 3, 1, 0, kPetrified, 1, 0x45, 0, 1, 0, 11, 498 * 64 + 5},
        {"palette kind 3", 3, 1, 0, kKind3, 0, 0, 0, 1, 0, 11, 501 * 64 + 3},
        {"colour group 2", 3, 1, 0, kGroup2, 2, 0, 0, 1, 0, 11, 497 * 64 + 16},
        {"a column of its own keeps the standard rule", 3, 1, 5, kGroup2, 0, 0, 0, 1, 0, 11, 501 * 64 + 5},
    };
    for (const Case &c : cases) {
        // Empties the ordering table and resets object 0, so the frame read below holds this
        // case's quad alone.
        SetUp();
        actor().texture_slot = c.layer;
        actor().control.word = c.control;
        actor().resource_index = c.resource;
        part().placement_flags = c.palette_mode << 12;
        part().palette_selector = c.selector;
        part().behavior_flags = c.blend << 22;
        // SetUp gave this slot to object 0. The owner decides how a selector is read: 0x45 gives
        // row 496 for owner 1 and row 498 for owner 5, both with column 5 from its low four bits.
        g_field_actor_slots[kSpriteSlot].owner_object_index = c.owner;
        FrameSheetWriter w;
        w.drawn({.x = 0, .y = 0, .clut_column = c.column, .flags = c.page_offset});
        draw(w, false);
        const std::vector<DrawnPrimitive> quads = drawn();
        ASSERT_EQ(1u, quads.size()) << c.name;
        EXPECT_EQ(c.page, quads[0].texture_page) << c.name;
        EXPECT_EQ(c.clut, quads[0].palette) << c.name;
        // Bit 1 of the primitive code turns on semi-transparency: 0x2C is the opaque textured
        // quad, 0x2E the blended one.
        EXPECT_EQ(c.semi ? 0x2E : 0x2C, quads[0].code) << c.name;
    }
}

// The pieces have offset 2, which in the 8-bit layout would add 12 to the column; here column 2
// stays 2 under the standard rule. Selector 0x25 counts in mode 1 and gives row 492, column 5, but
// not in modes 0 and 3.
TEST_F(SpriteRendererTest, TheWideLayoutKeepsToTheStandardAndSelectorRules) {
    struct Case {
        uint32_t control;
        uint32_t palette_mode;
        uint8_t column;
        uint16_t clut;
    } cases[] = {
        {0x00040000, 0, 4, 501 * 64 + 4},  // petrified does not apply
        {0, 0, 2, 501 * 64 + 2},           // nor does the lower half (offset 2)
        {0, 1, 2, 492 * 64 + 5},
        {0, 3, 2, 501 * 64 + 2},
    };
    for (const Case &c : cases) {
        SetUp();
        actor().resource_index = 1;
        actor().texture_slot = 3;
        actor().control.word = c.control;
        part().placement_flags = c.palette_mode << 12;
        part().palette_selector = 0x25;
        FrameSheetWriter w;
        // -300 does not fit a signed byte, so a quad at 260 - 300 = -40 shows that x was read as
        // 16 bits.
        w.drawn({.x = -300, .y = 2, .v = 16, .clut_column = c.column, .flags = 2});
        draw(w, true);
        const std::vector<DrawnPrimitive> quads = drawn();
        ASSERT_EQ(1u, quads.size());
        EXPECT_EQ(c.clut, quads[0].palette);
        EXPECT_EQ(kOriginX - 300, quads[0].x) << "the wide x";
        EXPECT_EQ(16u, (quads[0].words[2] >> 8) & 0xFF) << "no lower-half v bit";
    }
}

// Width 10 from x 3 ends at 3 + 10 - 1 = 12. Mirrored about the origin, the left edge is -(3 + 10)
// = -13 and the right edge -13 + 9 = -4. The actor's mirror and the piece's own u mirror cancel
// out, so u runs from 20 to 29 again. In the last row 250 + 9 = 259 keeps its low byte, 3.
TEST_F(SpriteRendererTest, MirroringMovesTheQuadAndExchangesItsTextureEdges) {
    struct Case {
        const char *name;
        bool mirrored;
        uint8_t flags;
        uint8_t u;
        int left, right;
        uint8_t u_left, u_right, v_top, v_bottom;
    } cases[] = {
        {"plain", false, 0, 20, 3, 12, 20, 29, 40, 47},
        {"mirrored: the left edge at -13", true, 0, 20, -13, -4, 29, 20, 40, 47},
        {"mirrored with its own u mirror", true, 0x40, 20, -13, -4, 20, 29, 40, 47},
        {"u mirror alone", false, 0x40, 20, 3, 12, 29, 20, 40, 47},
        {"v mirror", false, 0x80, 20, 3, 12, 20, 29, 47, 40},
        {"the right edge at 256 is 255", false, 0, 246, 3, 12, 246, 255, 40, 47},
        {"past 256 the byte wraps", false, 0, 250, 3, 12, 250, 3, 40, 47},
    };
    for (const Case &c : cases) {
        SetUp();
        actor().animation = c.mirrored ? FieldActor::kMirroredBit : 0;
        FrameSheetWriter w;
        w.drawn({.x = 3, .y = -8, .u = c.u, .v = 40, .width = 10, .height = 8, .flags = c.flags});
        draw(w, false);
        const std::vector<DrawnPrimitive> quads = drawn();
        ASSERT_EQ(1u, quads.size()) << c.name;
        // Word 0 holds the colour and code; then each corner has a position and a texture word.
        // Words 1 and 2 are the upper left corner, 3 and 4 the upper right, 5 and 6 the lower
        // left. In a texture word u is the low byte and v the next.
        const std::vector<uint32_t> &q = quads[0].words;
        EXPECT_EQ(kOriginX + c.left, word_x(q[1])) << c.name;
        EXPECT_EQ(kOriginX + c.right, word_x(q[3])) << c.name;
        EXPECT_EQ(kOriginY - 8, word_y(q[1])) << c.name;
        EXPECT_EQ(kOriginY - 1, word_y(q[5])) << c.name;
        EXPECT_EQ(c.u_left, q[2] & 0xFF) << c.name;
        EXPECT_EQ(c.u_right, q[4] & 0xFF) << c.name;
        EXPECT_EQ(c.v_top, (q[2] >> 8) & 0xFF) << c.name;
        EXPECT_EQ(c.v_bottom, (q[6] >> 8) & 0xFF) << c.name;
    }
}

// Tilt 64 is a quarter of a turn of 256. Width 11 and height 5 put the corners 10 and 4 pixels
// apart, and the turn exchanges the axes of these distances. Their signs are left open, so the
// sense of the turn is not checked.
TEST_F(SpriteRendererTest, AQuarterTiltTurnsThePieceAboutItsFirstCorner) {
    FrameSheetWriter w;
    w.drawn({.x = 0, .y = 0, .width = 11, .height = 5, .tilt = 64});
    draw(w, false);
    const std::vector<uint32_t> q = drawn().at(0).words;
    EXPECT_EQ(kOriginX, word_x(q[1]));
    EXPECT_EQ(kOriginY, word_y(q[1]));
    // Its width now runs along the screen's y and its height along x.
    EXPECT_EQ(0, word_x(q[3]) - word_x(q[1]));
    EXPECT_EQ(10, std::abs(word_y(q[3]) - word_y(q[1])));
    EXPECT_EQ(4, std::abs(word_x(q[5]) - word_x(q[1])));
}

TEST_F(SpriteRendererTest, AnEmptyFrameDrawsNothingAndClearsTheCollision) {
    struct Case {
        bool wide;
        int32_t limit;
        int16_t vertex_left;  // what the object's own quads keep
    } cases[] = {{false, 0, 0}, {false, 1, 7}, {true, 0, 0}, {true, 1, 0}};
    for (const Case &c : cases) {
        SetUp();
        object().collision = {5, 9};
        // Vertex 6 belongs to the second quad, vertices 4 to 7. Like the 5 and 9 above, the 7 is
        // there so that a clear can be told from a value left alone.
        object().effect_vertices[6] = {7, 7};
        uint8_t *end = draw(FrameSheetWriter{}, c.wide, c.limit);
        EXPECT_EQ(cursor(), end);
        EXPECT_EQ(0, object().collision.extent);
        EXPECT_EQ(0, object().collision.center_offset);
        // With its limit an 8-bit record leaves the object's own quads alone; a 16-bit one clears them.
        EXPECT_EQ(c.vertex_left, object().effect_vertices[6].x) << c.wide << " " << c.limit;
    }
}

// The collision gets the middle and the width of the footprint: -6 and 10 give 2 and 16. The
// 16-bit layout keeps seven tenths of the width, 40 × 7 / 10 = 28, yet its bounds stay at -20.
// Mirroring turns -10 to 30 into -30 to 10, hence centre -10 and left bound -30.
TEST_F(SpriteRendererTest, TheFootprintGivesTheCollisionAndTheShadow) {
    constexpr uint32_t kShadowBit = 1u << 20;
    struct Case {
        const char *name;
        bool wide;
        uint32_t effect_flags;
        bool mirrored;
        std::vector<std::pair<int16_t, int16_t>> footprints;
        int16_t center;
        uint16_t extent;
        FieldScreenBounds bounds;
    } cases[] = {
        {"8-bit", false, kShadowBit, false, {{-20, 20}}, 0, 40, {-20, -4, -20, 4}},
        {"16-bit: seven tenths", true, kShadowBit, false, {{-20, 20}}, 0, 28, {-20, -4, -20, 4}},
        {"the later footprint wins", false, kShadowBit, false, {{-20, 20}, {-6, 10}}, 2, 16, {-6, -4, -6, 4}},
        {"mirrored", false, kShadowBit, true, {{-10, 30}}, -10, 40, {-30, -4, -30, 4}},
        {"without the part's shadow bit: bounds alone", false, 0, false, {{-20, 20}}, 0, 0, {-20, -4, -20, 4}},
    };
    for (const Case &c : cases) {
        SetUp();
        part().effect_flags = c.effect_flags;
        actor().animation = c.mirrored ? FieldActor::kMirroredBit : 0;
        FrameSheetWriter w;
        for (const auto &[x0, x1] : c.footprints) {
            w.footprint(x0, x1);
        }
        uint8_t *end = draw(w, c.wide);
        const FieldObjectState &o = object();
        EXPECT_EQ(c.center, o.collision.center_offset) << c.name;
        EXPECT_EQ(c.extent, o.collision.extent) << c.name;
        EXPECT_EQ(c.bounds.left, o.bounds.left) << c.name;
        EXPECT_EQ(c.bounds.top, o.bounds.top) << c.name;
        EXPECT_EQ(c.bounds.bottom, o.bounds.bottom) << c.name;
        // The shadow is one semi-transparent quad and the footprint draws nothing else, so the
        // returned address moves by one POLY_FT4 or not at all.
        const std::vector<DrawnPrimitive> shadows = with_code(drawn(), 0x2E);
        EXPECT_EQ(c.effect_flags != 0 ? 1u : 0u, shadows.size()) << c.name;
        EXPECT_EQ(cursor() + (c.effect_flags != 0 ? sizeof(POLY_FT4) : 0), end) << c.name;
    }
}

TEST_F(SpriteRendererTest, TheFootprintCentresTheSpriteWhenThePartAsks) {
    // Bit 4 asks for the centring. The bounds do not follow the shifted origin: left stays the
    // footprint's own 4, not 4 - 14 = -10.
    part().motion_flags = 1u << 4;
    FrameSheetWriter w;
    w.footprint(4, 24, -10, 6).drawn({.x = 0, .y = 0});
    draw(w, false);
    const std::vector<uint32_t> q = drawn().at(0).words;
    // The centre (14, -2) moves the origin by itself and back by its rotation: the sprite stays, drawn
    // about the footprint's centre in the sprite's plane.
    EXPECT_EQ(kOriginX, word_x(q[1]));
    EXPECT_EQ(kOriginY, word_y(q[1]));
    EXPECT_EQ(4, object().bounds.left);
}

// The object's vertices are the origin plus the piece's points, less the lift: 72 - 3 - 12 = 57
// for the upper edge and 72 - 3 = 69 for the lower. Kind 0 fills vertices 0 to 3 and kind 3 fills
// 4 to 7. The 8-bit layout also takes the height off the top bound, -12 - 3 = -15.
TEST_F(SpriteRendererTest, ContactPiecesBecomeTheObjectsQuadsAndBounds) {
    // The four x values come first, then the four y values, so point 0 is (-5, -12) and point 3 is
    // (5, 0).
    const SheetPoints points{{-5, 5, -5, 5}, {-12, -12, 0, 0}};
    struct Case {
        const char *name;
        bool wide;
        uint8_t kind;
        int32_t limit;
        bool hidden;
        int first;  // the first vertex written, -1 none
        int16_t top;
    } cases[] = {
        {"first quad", false, 0, 0, false, 0, -12 - 3},
        {"first quad, 16-bit: no height in the bounds", true, 0, 0, false, 0, -12},
        {"second quad", false, 3, 0, false, 4, 0},
        {"a shown object keeps its own quad", false, 0, 1, false, -1, 0},
        {"a hidden object's quad comes from the record", false, 0, 1, true, 0, -12 - 3},
    };
    for (const Case &c : cases) {
        SetUp();
        actor().height = 3;
        object().contact.word = c.hidden ? FieldContactWord::kAnimationHiddenBit : 0;
        FrameSheetWriter w;
        w.control(c.kind, points);
        draw(w, c.wide, c.limit);
        const FieldObjectState &o = object();
        const int lift = 3;
        if (c.first < 0) {
            EXPECT_EQ(0, o.effect_vertices[0].x) << c.name;
            continue;
        }
        EXPECT_EQ(kOriginX - 5, o.effect_vertices[c.first].x) << c.name;
        EXPECT_EQ(kOriginY - lift - 12, o.effect_vertices[c.first].y) << c.name;
        EXPECT_EQ(kOriginX + 5, o.effect_vertices[c.first + 3].x) << c.name;
        EXPECT_EQ(kOriginY - lift, o.effect_vertices[c.first + 3].y) << c.name;
        if (c.kind == 0) {
            EXPECT_EQ(-5, o.bounds.left) << c.name;
            EXPECT_EQ(c.top, o.bounds.top) << c.name;
        }
    }
}

// The lift is height + (next - height) × ticks / length: 4 + 8 × 2 / 4 = 8. Length 0 is taken as
// 1, which avoids a division by zero and gives 4 + 8 × 2 = 20. A negative height lowers the
// sprite: -6 + 6 × 1 / 3 = -4.
TEST_F(SpriteRendererTest, TheLiftMovesTowardTheNextHeightEvenInAFrameOfNoLength) {
    struct Case {
        int8_t height;
        uint8_t next, ticks, length;
        int lift;
    } cases[] = {
        {0, 0, 3, 4, 0},
        {4, 12, 2, 4, 8},
        {4, 12, 2, 0, 20},  // a frame of no length counts as one tick
        {-6, 0, 1, 3, -4},
    };
    for (const Case &c : cases) {
        SetUp();
        actor().height = c.height;
        actor().next_height = c.next;
        actor().frame_ticks = c.ticks;
        actor().frame_length = c.length;
        FrameSheetWriter w;
        w.drawn({.x = 0, .y = 0});
        draw(w, false);
        // Screen y grows downward, so the lift is subtracted: 8 gives 64 and -4 gives 76. The
        // int{} makes the byte-sized values print as numbers, not characters.
        EXPECT_EQ(kOriginY - c.lift, word_y(drawn().at(0).words[1])) << int{c.height} << " " << int{c.length};
    }
}

// A sheet is a count byte followed by pieces of 9 bytes, or 11 in the 16-bit layout. Keeping 1 + 9
// + 4 = 14 bytes leaves the second piece 4 of its 9, and 1 + 11 + 10 = 22 leaves it one byte
// short; either way the first piece alone is drawn.
TEST_F(SpriteRendererTest, ReadingStopsAtTheEndOfTheResourceEntrysData) {
    struct Case {
        const char *name;
        bool wide;
        uint8_t claimed;
        size_t kept;  // bytes of the sheet kept in the entry
        size_t quads;
    } cases[] = {
        {"a count past the pieces", false, 200, 0, 2},
        {"a piece cut short", false, 2, 1 + 9 + 4, 1},
        {"16-bit, a count past the pieces", true, 9, 0, 2},
        {"16-bit, a piece cut short", true, 2, 1 + 11 + 10, 1},
    };
    for (const Case &c : cases) {
        SetUp();
        FrameSheetWriter w;
        w.drawn({.x = 0, .y = 0}).drawn({.x = 8, .y = 0}).count(c.claimed);
        std::vector<uint8_t> bytes = c.wide ? w.frame16() : w.frame8();
        // Cut before sheet() is called, because the entry's end is taken from the size at that
        // moment; 0 stands for the whole sheet.
        if (c.kept != 0) bytes.resize(c.kept);
        const uint8_t *frame = sheet(bytes);
        if (c.wide) {
            field_render_effect_frame16(&actor(), cursor(), table(), frame, 0, &part());
        } else {
            field_render_effect_frame8(&actor(), cursor(), table(), frame, 0, &part());
        }
        EXPECT_EQ(c.quads, drawn().size()) << c.name;
    }
}

// These bytes are never passed to sheet(), and SetUp emptied the entries, so no entry holds their
// address. The cursor comes back unmoved and the diagnostic code tells why.
TEST_F(SpriteRendererTest, AFrameOutsideEveryEntryDrawsNothing) {
    const std::vector<uint8_t> loose = FrameSheetWriter{}.drawn({}).frame8();
    g_game_diagnostic_code = 0;
    g_frame_counter += 1;
    EXPECT_EQ(cursor(), field_render_effect_frame8(&actor(), cursor(), table(), loose.data(), 0, &part()));
    EXPECT_EQ(FIELD_DIAG_FRAME_BOUNDS, g_game_diagnostic_code);
}

TEST_F(SpriteRendererTest, PiecesThatDoNotFitTheAreaAreLeftOutWithOneDiagnosticAFrame) {
    FrameSheetWriter w;
    w.drawn({.x = 0, .y = 0}).drawn({.x = 8, .y = 0}).drawn({.x = 16, .y = 0});
    // A new frame number, so that a diagnostic already given in this frame cannot hold back the
    // one expected below.
    g_frame_counter += 1;
    g_game_diagnostic_code = 0;
    // Room for two quads and 8 bytes: the third quad does not fit, and the end of the second is
    // returned.
    uint8_t *start = with_room(2 * sizeof(POLY_FT4) + 8);
    uint8_t *end = draw(w, false, 0, start);
    EXPECT_EQ(start + 2 * sizeof(POLY_FT4), end);
    EXPECT_EQ(2u, drawn().size());
    EXPECT_EQ(FIELD_DIAG_PRIMITIVE_AREA, g_game_diagnostic_code);
    g_game_diagnostic_code = 0;
    // The frame number is the same and 8 bytes are left, so again a piece is left out, but the
    // cleared code stays 0.
    draw(w, false, 0, end);
    EXPECT_EQ(0, g_game_diagnostic_code) << "once a frame";
    // A cursor outside both halves has no room at all.
    uint8_t outside[64];
    EXPECT_EQ(outside, draw(w, false, 0, outside));
}

// The sprite belongs to object 0, so player record 0 holds the flag. Of the two lower-half pieces,
// columns 2 and 3, one is dropped when it is set.
TEST_F(SpriteRendererTest, AHiddenShieldLeavesOutThePartyMembersShieldPiece) {
    for (uint8_t hide : {0, 1}) {
        SetUp();
        g_field_player_records[0].hide_shield_sprite = hide;
        FrameSheetWriter w;
        w.drawn({.clut_column = 2, .flags = 2}).drawn({.clut_column = 3, .flags = 2});
        draw(w, false);
        EXPECT_EQ(hide != 0 ? 1u : 2u, drawn().size());
    }
    // SetUp does not reset the player records, so the flag is put back for the tests that follow.
    g_field_player_records[0].hide_shield_sprite = 0;
}

}  // namespace
}  // namespace kesh::test
