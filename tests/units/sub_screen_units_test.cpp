// The sub-screens that load at 0x80140000 (the four card screens, the ring menu, the shop, the encyclopedia,
// the golem editor, the game-over screen and the workshop lists) as their descriptions make them: the census
// and function maps of the edition, images that load and encode back, one native object a unit for a name
// that several units hold, the card directory's rows, run-time state, the menu's content table and the
// functions without native code.
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/cload/cload.h"
#include "game/src/overlays/cload/cload_unit.h"
#include "game/src/overlays/golem/golem_unit.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/zukan/zukan_unit.h"
#include "generated/units/addhero_globals.h"
#include "generated/units/carda_globals.h"
#include "generated/units/cload_globals.h"
#include "generated/units/golem_globals.h"
#include "generated/units/gosub_globals.h"
#include "generated/units/gover_globals.h"
#include "generated/units/menu_globals.h"
#include "generated/units/niki_globals.h"
#include "generated/units/shop_globals.h"
#include "generated/units/zukan_globals.h"
#include "src/core/unit.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

extern uint8_t *g_addhero_card_step;
extern CardScreen g_addhero_card_screen;

namespace {

using kesh::test::Bytes;
using kesh::test::unit_row;
using kesh::test::UnitImage;

struct Edition {
    const KeshUnit &unit;
    uint32_t image_size;
    // Row counts by kind. The test compares whole maps, so a kind without rows must be left out
    // and not listed as 0; the game-over screen's empty map stands for a unit without globals.
    std::map<std::string, size_t> census;
    std::vector<std::pair<uint32_t, const char *>> ends;  // the function map's first and last rows
};

// The expected figures are written out here and not taken from the descriptors, so a generated
// table that drifts fails the test. A unit's counts add up to its number of rows: 67 + 4 + 2 + 1 =
// 74 for addhero. The list is built once, on first use.
const std::vector<Edition> &editions() {
    static const std::vector<Edition> all = {
        {kesh_unit_addhero, 0x2E720, {{"copy", 67}, {"pointer", 4}, {"record", 2}, {"long", 1}},
         {{0x8014011C, "addhero_init"}, {0x80146E28, "expand_text_glyph_codes"}}},
        {kesh_unit_carda, 0x2FD78, {{"copy", 82}, {"pointer", 4}, {"record", 2}, {"long", 1}},
         {{0x8014024C, "carda_init"}, {0x8014AE98, "expand_text_glyph_codes"}}},
        {kesh_unit_cload, 0x2C038, {{"copy", 59}, {"pointer", 3}, {"record", 2}, {"long", 1}, {"zero", 2}},
         {{0x801400C4, "cload_main"}, {0x80145D20, "expand_text_glyph_codes"}}},
        {kesh_unit_niki, 0x2E858, {{"copy", 66}, {"pointer", 4}, {"record", 2}, {"long", 1}},
         {{0x8014011C, "niki_init"}, {0x80146F70, "expand_text_glyph_codes"}}},
        {kesh_unit_menu, 0x2B0BC, {{"copy", 71}, {"pointer", 17}, {"pointers", 2}, {"record", 2}},
         {{0x801405B0, "menu_run"}, {0x8014FBC0, "memory_card_fill_test_data"}}},
        {kesh_unit_shop, 0x586C, {{"copy", 17}, {"pointer", 4}, {"record", 1}},
         {{0x80140004, "shop_init"}, {0x80142998, "shop_draw_sell_prompt"}}},
        {kesh_unit_zukan, 0x174F4, {{"copy", 23}, {"pointer", 3}},
         {{0x80140E00, "zukan_run"}, {0x80142D08, "zukan_build_category_entries"}}},
        {kesh_unit_golem, 0xC0D4, {{"copy", 30}, {"pointer", 2}},
         {{0x80140024, "golem_run"}, {0x801427F8, "encoded_text_copy"}}},
        {kesh_unit_gover, 0x104C, {}, {{0x80140004, "gover_show_screen"}, {0x80140648, "gover_load_sfx_bank"}}},
        {kesh_unit_gosub, 0x348A4, {{"copy", 7}},
         {{0x80140080, "gosub_open_screen_sequence"}, {0x80146DFC, "gosub_emit_panel_corners"}}},
    };
    return all;
}

// The units share one load address, so a unit left over from another test would still occupy the
// region. Clearing before and after keeps the tests independent of their order.
class SubScreenUnits : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::empty_unit_slots(); }
    void TearDown() override { kesh::test::empty_unit_slots(); }

    // Runs a row's encoder and returns its console bytes, g.size of them and not the native size.
    // The row must have an encoder, which the description test checks for the units listed here.
    // The 0xEE fill makes bytes that the encoder leaves alone show up in a comparison.
    static Bytes encoded(const KeshUnit &unit, const char *row) {
        const KeshUnitGlobal &g = unit_row(unit, row);
        Bytes bytes(g.size, 0xEE);
        g.encode(bytes.data());
        return bytes;
    }
};

TEST(SubScreenUnitDescriptions, CensusAndFunctionMapsFollowTheEdition) {
    for (const Edition &e : editions()) {
        const KeshUnit &unit = e.unit;
        EXPECT_EQ(0x80140000u, unit.vram) << unit.name;
        EXPECT_EQ(e.image_size, unit.image_size) << unit.name;
        EXPECT_EQ(e.census, kesh::test::checked_census(unit)) << unit.name;
        for (size_t i = 0; i < unit.global_count; ++i) {
            const KeshUnitGlobal &g = unit.globals[i];
            // The sums are made in 64 bits, so a row near the top of the address space can't wrap
            // round to a small value and pass.
            EXPECT_LE(uint64_t{g.address} + g.size, uint64_t{unit.vram} + unit.image_size) << g.name;
            EXPECT_TRUE(g.decode != nullptr && g.encode != nullptr) << g.name << ": every row lies in the image";
        }
        ASSERT_GE(unit.function_count, 2u) << unit.name;
        const KeshUnitFunction &first = unit.functions[0], &last = unit.functions[unit.function_count - 1];
        EXPECT_EQ(e.ends[0].first, first.address) << unit.name;
        EXPECT_STREQ(e.ends[0].second, first.name) << unit.name;
        EXPECT_EQ(e.ends[1].first, last.address) << unit.name;
        EXPECT_STREQ(e.ends[1].second, last.name) << unit.name;
    }
    // The globals that reach furthest end exactly at the image's end.
    for (const KeshUnit *unit : {&kesh_unit_addhero, &kesh_unit_carda, &kesh_unit_cload, &kesh_unit_niki,
                                 &kesh_unit_menu, &kesh_unit_shop, &kesh_unit_zukan, &kesh_unit_golem}) {
        // The rows are in address order, so the last one has the highest start; for the shop it
        // must end at 0x80140000 + 0x586C = 0x8014586C. The game-over screen can't join this list:
        // it has no rows, and global_count - 1 would wrap.
        const KeshUnitGlobal &g = unit->globals[unit->global_count - 1];
        EXPECT_EQ(unit->vram + unit->image_size, g.address + g.size) << unit->name;
    }
}

// Decodes an image into the native objects, encodes them again and expects the planted bytes. This
// covers both directions of a row's conversion, so a decoded pointer must keep enough to rebuild
// its console address. The second seed plants different values, so a result left over from the
// first load would be noticed.
TEST_F(SubScreenUnits, PlantedImagesLoadAndEncodeBackByteForByte) {
    for (const Edition &e : editions()) {
        for (const uint64_t seed : {3, 17}) {
            UnitImage image = kesh::test::sub_screen_unit_image(e.unit, seed);
            // A strict load stops at the first pointer, code word or run-time byte that does not decode.
            kesh::test::load_unit(e.unit, image);
            ASSERT_TRUE(kesh_unit_is_loaded(e.unit.name));
            for (size_t i = 0; i < e.unit.global_count; ++i) {
                const KeshUnitGlobal &g = e.unit.globals[i];
                EXPECT_EQ(image.range(g.address, g.size), encoded(e.unit, g.name))
                    << e.unit.name << " " << g.name << " with seed " << seed;
            }
        }
    }
}

// The first half compares the bindings of names that both units list. The second shows the effect:
// addhero is loaded and its values are copied, carda then takes its place in the region, and
// addhero's objects must still hold what they held.
TEST_F(SubScreenUnits, ANameInTwoUnitsIsTwoObjects) {
    std::map<std::string, const void *> addhero_rows;
    for (size_t i = 0; i < kesh_unit_addhero.global_count; ++i) {
        addhero_rows[kesh_unit_addhero.globals[i].name] = kesh_unit_addhero.globals[i].host;
    }
    size_t shared = 0;
    for (size_t i = 0; i < kesh_unit_carda.global_count; ++i) {
        const KeshUnitGlobal &g = kesh_unit_carda.globals[i];
        if (const auto it = addhero_rows.find(g.name); it != addhero_rows.end()) {
            EXPECT_NE(it->second, g.host) << g.name;
            ++shared;
        }
    }
    // Fixing the number of shared names keeps the loop from passing by finding none.
    EXPECT_EQ(64u, shared);

    UnitImage addhero = kesh::test::sub_screen_unit_image(kesh_unit_addhero, 5);
    kesh::test::load_unit(kesh_unit_addhero, addhero);
    uint8_t *const addhero_step = g_addhero_card_step;
    const CardScreen addhero_screen = g_addhero_card_screen;
    UnitImage carda = kesh::test::sub_screen_unit_image(kesh_unit_carda, 6);
    // Aims the step pointer at the start of the rescan row, whose native place is
    // g_carda_card_programs + 12. If that row had an object of its own, the decoded pointer would
    // differ.
    carda.u32(unit_row(kesh_unit_carda, "g_card_step").address, unit_row(kesh_unit_carda, "g_card_steps_rescan").address);
    carda.u32(unit_row(kesh_unit_carda, "g_card_entry_state").address, 17);
    kesh::test::load_unit(kesh_unit_carda, carda);

    EXPECT_EQ(g_carda_card_programs + 12, g_carda_card_step) << "the rescan program, inside the one block";
    EXPECT_EQ(17, g_carda_screen.list.entry_state);
    EXPECT_EQ(addhero_step, g_addhero_card_step);
    EXPECT_EQ(0, std::memcmp(&addhero_screen, &g_addhero_card_screen, sizeof addhero_screen));
}

// A link is accepted when it points to the start of an 800-byte row of twenty 40-byte entries.
// Entry 2 of row 0 keeps its link at 2 * 40 + 28 = 108. The address entries + 800 decodes to
// entries[1][0], while entries + 120, the fourth entry of row 0, is refused because it lies inside
// a row.
TEST_F(SubScreenUnits, DirectoryRowsLinkOnlyToTheStartOfARow) {
    const KeshUnitGlobal &entries = unit_row(kesh_unit_cload, "g_card_entries");
    constexpr uint32_t kEntry = 40, kRow = 800, kNext = 28, kAttr = 20;
    UnitImage image = kesh::test::sub_screen_unit_image(kesh_unit_cload, 2);
    image.u32(entries.address + 2 * kEntry + kNext, entries.address + kRow)
        .u32(entries.address + 2 * kEntry + kAttr, 0xFFFFFFFE);
    kesh::test::load_unit(kesh_unit_cload, image);
    DIRENTRY &entry = g_cload_card_screen.entries[0][2];
    EXPECT_EQ(&g_cload_card_screen.entries[1][0], entry.next);
    EXPECT_EQ(-2, entry.attr) << "a console long is sign-extended";
    EXPECT_EQ(image.range(entries.address, entries.size), encoded(kesh_unit_cload, "g_card_entries"));

    // A native link into the middle of a row has no console address: a read gives 0 there.
    entry.next = &g_cload_card_screen.entries[0][5];
    // The non-zero start value shows that the read itself stored the 0; its return value of 1
    // alone wouldn't.
    uint32_t word = 0xEEEEEEEE;
    ASSERT_EQ(1, kesh_unit_read_ps1(entries.address + 2 * kEntry + kNext, &word, sizeof word));
    EXPECT_EQ(0u, word);

    image.u32(entries.address + 2 * kEntry + kNext, entries.address + 3 * kEntry);
    EXPECT_DEATH(kesh::test::load_unit(kesh_unit_cload, image),
                 "unit decode: g_card_entries.next: points 120 bytes into g_card_entries, inside an element");
}

TEST_F(SubScreenUnits, TheContinueScreensBuffersMustBeZeroInTheImage) {
    // The buffers are dirtied first, so zeros found afterwards must come from the load.
    std::memset(static_cast<void *>(g_cload_render_buffers), 0x5A, sizeof g_cload_render_buffers);
    std::memset(g_cload_primitive_buffers, 0x5A, sizeof g_cload_primitive_buffers);
    UnitImage image = kesh::test::sub_screen_unit_image(kesh_unit_cload, 4);
    kesh::test::load_unit(kesh_unit_cload, image);
    const auto *halves = reinterpret_cast<const uint8_t *>(g_cload_render_buffers);
    EXPECT_EQ(Bytes(sizeof g_cload_render_buffers, 0), Bytes(halves, halves + sizeof g_cload_render_buffers));
    const uint8_t *buffers = &g_cload_primitive_buffers[0][0];
    EXPECT_EQ(Bytes(sizeof g_cload_primitive_buffers, 0), Bytes(buffers, buffers + sizeof g_cload_primitive_buffers))
        << "the whole native size, three times the console's";

    struct Case {
        const char *row;
        uint32_t offset;
    };
    for (const Case &c : {Case{"g_cload_render_buffers", 0}, Case{"g_cload_render_buffers", 31940 + 5},
                          Case{"g_cload_primitive_buffers", 32767}}) {
        // Each case works on a fresh copy. Otherwise the byte planted by an earlier case would
        // still be there and could be the one reported. The message gives the offset in decimal,
        // so 31940 + 5 appears as 31945.
        UnitImage bad = image;
        bad.u8(unit_row(kesh_unit_cload, c.row).address + c.offset, 0x21);
        EXPECT_DEATH(kesh::test::load_unit(kesh_unit_cload, bad),
                     std::string("unit decode: ") + c.row + " is listed as run-time state, but its byte " +
                         std::to_string(c.offset) + " in the file is 0x21");
    }
}

// The content table's row is 176 bytes, or 44 words, but the scripts start after 32 of them, so
// its last 48 bytes belong to both rows. Word 32 of the content table is therefore word 0 of the
// scripts. The planted words are null, the marker 1 and addresses of content items; one row
// decodes the shared bytes as pointers, the other copies them unchanged.
TEST_F(SubScreenUnits, TheContentTableHoldsMarkersAndReachesIntoTheScripts) {
    const uint32_t table = unit_row(kesh_unit_menu, "g_menu_content_table").address;
    const uint32_t scripts = unit_row(kesh_unit_menu, "g_script_table").address;
    const uint32_t items = unit_row(kesh_unit_menu, "g_menu_default_content_items").address;
    ASSERT_EQ(table + 4 * 32, scripts);
    UnitImage image = kesh::test::sub_screen_unit_image(kesh_unit_menu, 8);
    image.u32(table, 0).u32(table + 4, 1).u32(table + 8, items).u32(scripts, 1).u32(scripts + 4, items + 8);
    kesh::test::load_unit(kesh_unit_menu, image);

    EXPECT_EQ(nullptr, g_menu_content_table[0]);
    EXPECT_EQ(kMenuContentClosesMenu, g_menu_content_table[1]);
    EXPECT_EQ(g_menu_default_content_items, g_menu_content_table[2]);
    EXPECT_EQ(kMenuContentClosesMenu, g_menu_content_table[32]) << "decoded from the script table's bytes";
    // An item takes 8 bytes on the console, so items + 8 is the second one.
    EXPECT_EQ(&g_menu_default_content_items[1], g_menu_content_table[33]);
    EXPECT_EQ(image.range(scripts, 48), Bytes(reinterpret_cast<const uint8_t *>(g_script_table),
                                              reinterpret_cast<const uint8_t *>(g_script_table) + 48))
        << "and copied whole into the scripts";
    EXPECT_EQ(static_cast<void *>(&g_menu_content_table[33]), kesh_unit_host_address(scripts + 4, "probe"))
        << "the overlap translates through the content table, the first row";
    EXPECT_EQ(image.range(table, 176), encoded(kesh_unit_menu, "g_menu_content_table"));

    // The menu's image ends at 0x80140000 + 0x2B0BC = 0x8016B0BC, so this address lies outside it,
    // and it isn't a marker either.
    image.u32(table + 8, 0x80300000);
    EXPECT_DEATH(kesh::test::load_unit(kesh_unit_menu, image),
                 "unit decode: g_menu_content_table: no loaded unit has 0x80300000");
}

// Both units have rows of these names and load into the same region. The two targets get different
// values, so a shared object would show up as golem's value overwritten by zukan's. Golem's
// natives must keep their contents even after zukan has displaced it.
TEST_F(SubScreenUnits, TheGolemEditorAndTheEncyclopediaKeepFadesOfTheirOwn) {
    const ScreenFade golem_fade = {10, 20, 30, 4}, zukan_fade = {256, 128, 0, 6};
    UnitImage golem = kesh::test::sub_screen_unit_image(kesh_unit_golem, 1);
    golem.bytes(unit_row(kesh_unit_golem, "g_screen_fade_target").address, &golem_fade, sizeof golem_fade);
    UnitImage zukan = kesh::test::sub_screen_unit_image(kesh_unit_zukan, 2);
    zukan.bytes(unit_row(kesh_unit_zukan, "g_screen_fade_target").address, &zukan_fade, sizeof zukan_fade);
    kesh::test::load_unit(kesh_unit_golem, golem);
    kesh::test::load_unit(kesh_unit_zukan, zukan);

    EXPECT_FALSE(kesh_unit_is_loaded("golem"));
    for (const char *row : {"g_screen_fade_target", "g_screen_fade_current"}) {
        EXPECT_NE(unit_row(kesh_unit_golem, row).host, unit_row(kesh_unit_zukan, row).host) << row;
    }
    EXPECT_EQ(0, std::memcmp(&golem_fade, &g_golem_screen_fade_target, sizeof golem_fade));
    EXPECT_EQ(0, std::memcmp(&zukan_fade, &g_zukan_screen_fade_target, sizeof zukan_fade));
    EXPECT_EQ(golem.range(unit_row(kesh_unit_golem, "g_screen_fade_current").address, 8),
              Bytes(reinterpret_cast<const uint8_t *>(&g_golem_screen_fade_current),
                    reinterpret_cast<const uint8_t *>(&g_golem_screen_fade_current) + 8));
}

// A stored code address must match the start of a function in the map, and that function must have
// native code. The two failures have different messages: 0x80140600 lies 0x50 bytes past the start
// of menu_run and matches no map row, while the other addresses are listed but have no code.
// Offset 12 * 3 + 8 = 44 is the draw word of the fourth shop window.
TEST_F(SubScreenUnits, AStoredFunctionWithoutNativeCodeStopsTheLoad) {
    struct Case {
        const KeshUnit &unit;
        const char *row;
        uint32_t offset;  // of the code word in the row
        uint32_t address;
        const char *message;
    };
    const Case cases[] = {
        {kesh_unit_shop, "g_shop_windows", 12 * 3 + 8, 0x80142998,
         "unit decode: g_shop_windows.draw: shop_draw_sell_prompt isn't built natively"},
        {kesh_unit_addhero, "g_card_menu_element_pool", 8, 0x8014011C,
         "unit decode: g_card_menu_element_pool.draw: addhero_init isn't built natively"},
        {kesh_unit_menu, "g_menu_slots", 36 + 32, 0x80140600,
         "unit decode: g_menu_slots.tick_cb: no loaded unit has a function at 0x80140600"},
        // The image's card test routine has no native code: a slot that names it is refused, not called.
        {kesh_unit_menu, "g_menu_slots", 28, 0x8014FBC0,
         "unit decode: g_menu_slots.content_cb: memory_card_fill_test_data isn't built natively"},
    };
    for (const Case &c : cases) {
        // The image would load until this one word is replaced, so the death can be put down to
        // that word. The expected message is matched as a regular expression anywhere in the error
        // output.
        UnitImage image = kesh::test::sub_screen_unit_image(c.unit, 11);
        image.u32(unit_row(c.unit, c.row).address + c.offset, c.address);
        EXPECT_DEATH(kesh::test::load_unit(c.unit, image), c.message) << c.unit.name;
    }
    // The game-over screen has no globals; its map still refuses its five functions without native code.
    UnitImage gover = kesh::test::sub_screen_unit_image(kesh_unit_gover, 1);
    // This load succeeds because the unit has no rows that could store a code address. The refusal
    // comes when an address is translated on request.
    kesh::test::load_unit(kesh_unit_gover, gover);
    for (const auto &[address, name] : {std::pair{0x801401F0u, "gover_run"}, std::pair{0x80140380u, "gover_build_otag"},
                                        std::pair{0x80140538u, "gover_load_image_from_cd"},
                                        std::pair{0x80140588u, "gover_upload_image_to_vram"},
                                        std::pair{0x80140648u, "gover_load_sfx_bank"}}) {
        EXPECT_DEATH(kesh_unit_host_code(address, "probe"), std::string("unit decode: probe: ") + name + " isn't built natively");
    }
}

}  // namespace
