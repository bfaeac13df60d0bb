// The draw hooks: the two that link the field's primitives, what the others answer while no remastered
// edition exists, and the generator that makes them from their table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "psrt/gpu.h"
#include "src/core/boundary.h"
#include "src/gpu/draw_hooks.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// One call of the observer, without the boundary itself, which observe checks. The defaulted
// equality lets a test compare whole lists of events, order included.
struct Event {
    uint32_t what, a, b;
    bool operator==(const Event &) const = default;
};
std::vector<Event> s_events;

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    EXPECT_EQ(KESH_BOUNDARY_GRAPHICS, boundary);
    s_events.push_back({what, a, b});
}

uint64_t address_of(const void *p) { return reinterpret_cast<uintptr_t>(p); }

// SetUp empties the list before it installs the observer and TearDown takes the observer out
// again, so what a test finds in s_events comes from its own calls.
class DrawHooks : public ::testing::Test {
protected:
    void SetUp() override {
        s_events.clear();
        kesh_native_boundary_set_observer(observe);
    }
    void TearDown() override { kesh_native_boundary_set_observer(nullptr); }
};

}  // namespace

TEST_F(DrawHooks, FieldSpritesGoInFrontOfTheirEntrySoTheLastIsDrawnFirst) {
    OT_TYPE list[1];
    ClearOTagR(list, 1);
    // Read before anything is linked: the first sprite must inherit this tag, or the list would
    // lose its end.
    const uint64_t end = list[0].tag;
    POLY_FT4 first{}, second{};
    kesh_draw_field_sprite(list, &first, 7, 3, -2, 99, 5);
    EXPECT_EQ(end, first.tag);
    EXPECT_EQ(address_of(&first), list[0].tag);
    // Both values are wider than 16 bits: x 0x12345 is reported as 0x2345, and z 0x1FFFF loses its
    // top bit when shifted up by 16, giving 0xFFFF2345. In the call before, x -2 becomes 0xFFFE
    // and z 5 goes above it, giving 0x0005FFFE.
    kesh_draw_field_sprite(list, &second, 300, 0, 0x12345, 0, 0x1FFFF);
    EXPECT_EQ(address_of(&second), list[0].tag);
    EXPECT_EQ(address_of(&first), second.tag);
    // x keeps its low 16 bits and z sits above them; y and the frame are not reported.
    EXPECT_EQ((std::vector<Event>{{10, 7, 0x0005FFFE}, {10, 300, 0xFFFF2345}}), s_events);
}

TEST_F(DrawHooks, FieldTilesGoInFrontOfTheirEntryAsOneChain) {
    OT_TYPE list[1];
    ClearOTagR(list, 1);
    POLY_FT4 sprite{}, a{}, b{}, c{};
    kesh_draw_field_sprite(list, &sprite, 1, 0, 0, 0, 0);
    CatPrim(&a, &b);
    CatPrim(&b, &c);
    // The hook gets just the two ends of a chain that CatPrim has already joined. The entry must
    // point at a, c must take over the old head, the sprite, and the links from a to b to c must
    // survive.
    kesh_draw_field_tiles(list, &a, &c, 4, 0x80);
    EXPECT_EQ(address_of(&a), list[0].tag);
    EXPECT_EQ(address_of(&b), a.tag);
    EXPECT_EQ(address_of(&c), b.tag);
    EXPECT_EQ(address_of(&sprite), c.tag);
    // The sprite's own event comes earlier in the list, so the last one is looked at. It carries
    // the 0x80 but not the 4.
    EXPECT_EQ((Event{11, 0x80, 0}), s_events.back());
}

TEST_F(DrawHooks, WithoutTheRemasterNothingIsReplacedAndLayoutValuesStayTheGames) {
    // A slide and a glyph advance come back unchanged: the screens lay themselves out with them.
    EXPECT_EQ(-37, kesh_draw_hero_select_slide(2, -37));
    EXPECT_EQ(11, kesh_draw_text_window_advance(0, 1, 24, 0x41, 11));
    // Every other question is answered no, and what the caller keeps is left alone.
    int left = 5, width = 6;
    // The non-zero first word, like the 5 and 6 above, makes a stray write by a hook show up in
    // the checks below.
    uint32_t sprite[4] = {0x64808080, 0, 0, 0};
    EXPECT_EQ(0, kesh_draw_text(sprite, "text", 1, 0, 10, 0, &left, &width));
    EXPECT_EQ(0, kesh_draw_field_room_extent(320, 240, &left, &width));
    EXPECT_EQ(5, left);
    EXPECT_EQ(6, width);
    EXPECT_EQ(0, kesh_draw_field_layer_shift(8, 100, 640, 256));
    EXPECT_EQ(0, kesh_draw_fade(sprite, 200, 0, 0, 320, 240));
    EXPECT_EQ(nullptr, kesh_draw_menu_prompt(1));
    EXPECT_EQ(0x64808080u, sprite[0]);
    EXPECT_TRUE(s_events.empty());
}

TEST(DrawHookTable, TheGeneratorRefusesRowsItCannotForwardAndLeavesConvertingHooksToHand) {
    struct Case {
        const char *what;
        const char *rows;
        const char *message;
    };
    const Case cases[] = {
        {"a missing column", "kesh_draw_a\tvoid\tkesh_remaster_a\n", "a row is a hook, a result"},
        {"a column too many", "kesh_draw_a\tvoid\t-\tkesh_remaster_a\t-\n", "a row is a hook, a result"},
        {"a hook not named as one", "draw_a\tvoid\t-\tkesh_remaster_a\n", "is not named kesh_draw_"},
        {"a type the hooks do not hand over", "kesh_draw_a\tvoid\tfloat f\tkesh_remaster_a\n", "has a type outside"},
        {"an answer the remaster does not give", "kesh_draw_a\tint\t-\tvoid kesh_remaster_a()\n",
         "answers int but kesh_remaster_a answers void"},
        {"a hook twice", "kesh_draw_a\tvoid\t-\tkesh_remaster_a\nkesh_draw_a\tvoid\t-\tkesh_remaster_b\n",
         "kesh_draw_a is already given at"},
    };
    kesh::test::TempDir dir;
    const std::string generator = (kesh::test::source_dir() / "src/gpu/draw_hooks.py").string();
    // Both kinds read the same rows.tsv and overwrite the same out.cpp, so the output has to be
    // read before the next call.
    const auto generate = [&](const char *kind) {
        return kesh::test::run_program("/usr/bin/python3",
                                       {generator, kind, (dir / "out.cpp").string(), (dir / "rows.tsv").string()});
    };
    for (const Case &c : cases) {
        kesh::test::write_file(dir / "rows.tsv", std::string_view(c.rows));
        const auto result = generate("forwarders");
        // A Python traceback also ends with status 1, so the two message checks below are what
        // tell a refusal from a crash.
        EXPECT_TRUE(result.exited && result.exit_status == 1) << c.what;
        EXPECT_NE(std::string::npos, result.err.find("rows.tsv:")) << c.what << ": the row is named";
        EXPECT_NE(std::string::npos, result.err.find(c.message)) << c.what << ": " << result.err;
    }

    // The first hook takes an int while its target takes a path, so its argument cannot be passed
    // straight through. The second row gives one parameter list for both sides, which a one-line
    // forwarder can serve.
    kesh::test::write_file(dir / "rows.tsv",
                           std::string_view("kesh_draw_a\tvoid\tint resource\tvoid kesh_remaster_a(const char *path)\n"
                                            "kesh_draw_b\tint\tint x\tkesh_remaster_b\n"));
    ASSERT_TRUE(generate("forwarders").exit_status == 0);
    const std::string forwarders = kesh::test::read_text(dir / "out.cpp");
    EXPECT_NE(std::string::npos, forwarders.find("decltype(kesh_draw_a), void(int)")) << "its declaration is checked";
    // The declaration check names kesh_draw_a too, but without "void " directly before it, so this
    // search can only hit a definition.
    EXPECT_EQ(std::string::npos, forwarders.find("void kesh_draw_a(")) << "its forwarder is written by hand";
    EXPECT_NE(std::string::npos, forwarders.find("int kesh_draw_b(int x) { return kesh_remaster_b(x); }"));
    ASSERT_TRUE(generate("declarations").exit_status == 0);
    EXPECT_NE(std::string::npos, kesh::test::read_text(dir / "out.cpp").find("void kesh_remaster_a(const char *path);"));
}
