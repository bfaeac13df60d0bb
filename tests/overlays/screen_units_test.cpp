// The title, name-entry and home-placement units as the generator makes them from their descriptions.
#include "game/src/overlays/title/title.h"
#include "game/src/overlays/wsel/wsel.h"
#include "generated/units/field_globals.h"
#include "generated/units/gname_globals.h"
#include "generated/units/title_globals.h"
#include "generated/units/wsel_globals.h"
#include "src/core/unit.h"
#include "tests/support/overlay_image.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Plain byte views of the native objects, so their contents can be compared directly with ranges
// of the console image.
extern unsigned char g_frame_counter[4];
extern unsigned char g_field_party_portraits[3552];
extern unsigned char g_wsel_last_input_state[4];
extern unsigned char g_wsel_sprites[192];

namespace {

using kesh::test::Bytes;
using kesh::test::overlay_image;
using kesh::test::UnitImage;

constexpr uint32_t kTitleId = 16;
constexpr uint32_t kWselId = 13;
constexpr uint32_t kTexTable = 0x800F98BC;
constexpr uint32_t kTimTable = 0x800523A8;

// Copies a native object into the type that UnitImage::range() is compared with, so both sides of
// an EXPECT_EQ are byte vectors.
Bytes host_bytes(const void *p, size_t n) {
    const auto *b = static_cast<const uint8_t *>(p);
    return Bytes(b, b + n);
}

class ScreenUnits : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::empty_unit_slots(); }
    void TearDown() override { kesh::test::empty_unit_slots(); }
};

// Reads the descriptions only and loads nothing, so it needs no fixture to empty the unit slots.
TEST(ScreenUnitDescriptors, FollowTheEdition) {
    struct Case {
        const KeshUnit &unit;
        const char *name;
        uint32_t vram, image_size;
        size_t globals, functions, without_code;
    };
    // The last three numbers count globals, functions, and functions that have no native code. For
    // the title that is 76 functions, of which 15 have a null code pointer and 61 are bound.
    for (const Case &c : {Case{kesh_unit_title, "title", 0x8004FDD8, 0xB29B4, 32, 76, 15},
                          Case{kesh_unit_gname, "gname", 0x80140000, 0xFE44, 9, 31, 24},
                          Case{kesh_unit_wsel, "wsel", 0x8004FDD8, 0x7ABCC, 32, 67, 28}}) {
        EXPECT_STREQ(c.name, c.unit.name);
        EXPECT_EQ(c.vram, c.unit.vram) << c.name;
        EXPECT_EQ(c.image_size, c.unit.image_size) << c.name;
        ASSERT_EQ(c.globals, c.unit.global_count) << c.name;
        ASSERT_EQ(c.functions, c.unit.function_count) << c.name;
        size_t without_code = 0;
        for (size_t i = 0; i < c.unit.function_count; ++i) {
            without_code += c.unit.functions[i].code == nullptr;
        }
        EXPECT_EQ(c.without_code, without_code) << c.name;
        // Every global has bytes in the image, so every row decodes and encodes.
        for (size_t i = 0; i < c.unit.global_count; ++i) {
            const KeshUnitGlobal &g = c.unit.globals[i];
            // A global may end exactly where the image ends, which for the title is 0x8004FDD8 +
            // 0xB29B4 = 0x8010278C. Only the upper end is checked here.
            EXPECT_LE(g.address + g.size, c.unit.vram + c.unit.image_size) << g.name;
            EXPECT_TRUE(g.decode != nullptr && g.encode != nullptr) << g.name;
        }
    }
}

// Both units define these objects, and each has one native copy. After the second load the copy
// must hold the title's bytes, and the field must no longer count as loaded.
TEST_F(ScreenUnits, TitleAfterFieldFillsTheObjectsTheFieldShares) {
    UnitImage field = overlay_image(kesh_unit_field, 4);
    kesh::test::load_unit(kesh_unit_field, field);
    UnitImage title = overlay_image(kesh_unit_title, kTitleId, 7);
    kesh::test::load_unit(kesh_unit_title, title);

    EXPECT_FALSE(kesh_unit_is_loaded("field"));
    EXPECT_TRUE(kesh_unit_is_loaded("title"));
    EXPECT_EQ(title.range(0x800F1D54, 4), host_bytes(g_frame_counter, 4));
    EXPECT_EQ(title.range(0x800FE220, 3552), host_bytes(g_field_party_portraits, 3552));
    // A console address in a shared global reaches the one native object.
    EXPECT_EQ(static_cast<void *>(g_field_party_portraits + 16), kesh_unit_host_address(0x800FE230, "probe"));
}

TEST_F(ScreenUnits, SaveLayoutTexturesDecodeAndEncodeToTheirBytes) {
    UnitImage title = overlay_image(kesh_unit_title, kTitleId, 3);
    for (uint32_t i = 0; i < 11; ++i) {
        // Rows are 16 bytes: four 16-bit values, the source address at offset 8 and the control
        // word at offset 12.
        const uint32_t at = kTexTable + 16 * i;
        // Bits 0 to 2 hold the mode, 3 to 12 the width, 13 to 22 the height, and the nine bits
        // above are all set. Row 2 thus packs mode 2, width 102 and height 202, as checked below.
        // The remainder by 8 keeps the mode inside its three bits, so row 8 has mode 0 again.
        const uint32_t control = (i % 8) | (100 + i) << 3 | (200 + i) << 13 | 0xFF800000u;  // reserved bits too
        // Each row gets different values, so a row decoded from the wrong place shows up. Row 5
        // has a null source, which must decode to nullptr and encode back to 0.
        title.u16(at, static_cast<uint16_t>(640 + i)).u16(at + 2, static_cast<uint16_t>(256 + i))
            .u16(at + 4, 0x8000 | i).u16(at + 6, 0xFFFF).u32(at + 8, i == 5 ? 0 : kTimTable + 0x400 * i)
            .u32(at + 12, control);
    }
    title.u32(0x80102728, 0x80100000);  // g_title_audio_bank_base: into the field-start template
    kesh::test::load_unit(kesh_unit_title, title);

    EXPECT_EQ(640 + 3, g_save_layout_tex_table[3].tex_x);
    EXPECT_EQ(2u, g_save_layout_tex_table[2].control.mode);
    EXPECT_EQ(102u, g_save_layout_tex_table[2].control.width);
    EXPECT_EQ(202u, g_save_layout_tex_table[2].control.height);
    // Row 7 points 7 * 0x400 bytes into the table at kTimTable, and must become the same offset
    // into the native table.
    EXPECT_EQ(static_cast<const void *>(g_title_menu_tim_table + 0x400 * 7), g_save_layout_tex_table[7].src);
    EXPECT_EQ(nullptr, g_save_layout_tex_table[5].src);
    EXPECT_EQ(kesh_unit_host_address(0x80100000, "probe"), static_cast<void *>(g_title_audio_bank_base));

    // 11 rows of 16 bytes. Reading them back must restore the console addresses, the null source
    // and the reserved bits exactly.
    Bytes encoded(176);
    ASSERT_EQ(1, kesh_unit_read_ps1(kTexTable, encoded.data(), 176));
    EXPECT_EQ(title.range(kTexTable, 176), encoded);
}

TEST_F(ScreenUnits, InputWordsOfTitleAndHomePlacementStayApart) {
    UnitImage title = overlay_image(kesh_unit_title, kTitleId, 1);
    kesh::test::load_unit(kesh_unit_title, title);
    UnitImage wsel = overlay_image(kesh_unit_wsel, kWselId, 2);
    // The console address is 64 bytes into the sprites, so the decoded pointer must equal
    // g_wsel_sprites + 64.
    wsel.u32(0x800C6930, 0x800C67E0 + 64);  // g_wsel_render_context: into the screen's sprites
    kesh::test::load_unit(kesh_unit_wsel, wsel);

    EXPECT_FALSE(kesh_unit_is_loaded("title"));
    // The title is already replaced here, but its native word must keep the value it was given:
    // loading the home placement writes to its own word.
    EXPECT_EQ(title.range(0x80102754, 4), host_bytes(&g_title_last_input_state, 4));
    EXPECT_EQ(wsel.range(0x800CA960, 4), host_bytes(g_wsel_last_input_state, 4));
    EXPECT_EQ(static_cast<void *>(g_wsel_sprites + 64), static_cast<void *>(g_wsel_render_context));
}

TEST_F(ScreenUnits, FieldModulesInTitleAndHomePlacementBindOneNativeFunction) {
    struct Case {
        uint32_t address;
        const char *name;
    };
    for (const Case &c : {Case{0x80063FA4, "field_text_init"}, Case{0x800A9EE0, "field_process_input"},
                          Case{0x800CA04C, "golem_find_logic_block_recipe"}}) {
        UnitImage title = overlay_image(kesh_unit_title, kTitleId);
        kesh::test::load_unit(kesh_unit_title, title);
        // Looked up while the title is loaded, because the next load replaces that unit and the
        // same address is then resolved through the home placement.
        const KeshUnitCode from_title = kesh_unit_host_code(c.address, c.name);
        UnitImage wsel = overlay_image(kesh_unit_wsel, kWselId);
        kesh::test::load_unit(kesh_unit_wsel, wsel);
        // Checked first because two null results would also compare equal.
        EXPECT_NE(nullptr, from_title) << c.name;
        EXPECT_EQ(from_title, kesh_unit_host_code(c.address, c.name)) << c.name;
    }
}

TEST_F(ScreenUnits, CodeWithoutNativeFunctionIsRefused) {
    UnitImage gname = overlay_image(kesh_unit_gname, 5);
    kesh::test::load_unit(kesh_unit_gname, gname);
    EXPECT_NE(nullptr, kesh_unit_host_code(0x80140004, "probe"));  // gname_run
    // The call ends the process, so gtest runs it in a child and matches its stderr. The test's
    // own process goes on with the unit still loaded.
    EXPECT_DEATH(kesh_unit_host_code(0x80141918, "probe"), "unit decode: probe: gname_render isn't built natively");
}

TEST_F(ScreenUnits, PointerThatNamesNothingStopsTheLoad) {
    UnitImage title = overlay_image(kesh_unit_title, kTitleId);
    // The source field of row 4, at 0x800F98BC + 64 + 8 = 0x800F9904. The expected message names
    // the field and the address that could not be resolved.
    title.u32(kTexTable + 16 * 4 + 8, 0x80300000);  // past the 2 MiB of main memory
    EXPECT_DEATH(kesh::test::load_unit(kesh_unit_title, title),
                 "unit decode: g_save_layout_tex_table.src: no loaded unit has 0x80300000");
}

}  // namespace
