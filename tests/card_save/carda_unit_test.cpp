// The save screen's copy of the card library's globals is its unit's objects, filled from its image.
#include "game/src/overlays/carda/carda_save.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_events.h"
#include "generated/units/carda_globals.h"
#include "src/core/unit.h"
#include "tests/card_save/card_save_fixture.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/unit_image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using card_save_test::CardSaveTest;
using kesh::test::Bytes;
using kesh::test::unit_row;

// Addresses in the console's memory, the form in which the image stores its pointers. The idle
// program lies 8 bytes into the programs and the rescan program 12.
constexpr uint32_t kPrograms = 0x80165BD8;
constexpr uint32_t kIdleProgram = 0x80165BE0;
constexpr uint32_t kRescanProgram = 0x80165BE4;
constexpr uint32_t kStep = 0x80167118;
constexpr uint32_t kRasterCursor = 0x80167D74;
constexpr uint32_t kRasterBuffer = 0x80167D78;

class CardaUnit : public CardSaveTest {
protected:
    // The base setup has already written the globals, so the image is loaded after it and its
    // values replace those.
    void SetUp() override {
        CardSaveTest::SetUp();
        // The pieces from the programs to the digits adjoin: 84 bytes from 0x80165BD8 end at
        // 0x80165C2C, where the character chart's 4164 begin, and these end at 0x80166C70. The
        // programs are filler, since the tests look at addresses within them and not at their
        // contents.
        image_.bytes(0x8014BFA0, kesh::test::card_title_template().data(), 24)
            .bytes(0x8014BFD4, kesh::test::card_icon_block().data(), 2924)
            .noise(kPrograms, 84, 3)
            .bytes(0x80165C2C, kesh::test::card_character_chart().data(), 4164)
            .bytes(0x80166C70, kesh::test::card_decimal_digits().data(), 24)
            .bytes(0x80166C88, kesh::test::card_hex_digits().data(), 40)
            .u32(0x80166E18, 1)
            .u32(kStep, kRescanProgram)
            .u32(kRasterCursor, kRasterBuffer + 128);
        kesh_unit_load(&kesh_unit_carda, image_.data(), image_.data());
        carda_enter_card_library();
    }

    kesh::test::UnitImage image_{kesh_unit_carda.vram, kesh_unit_carda.image_size};
};

TEST_F(CardaUnit, TheLibraryWorksOnTheUnitsOwnObjects) {
    const CardLibraryGlobals &library = card_library();
    // Each row's host object must be the very address the library holds; equal contents in another
    // object would not do.
    const std::pair<const char *, const void *> rows[] = {
        {"g_card_software_event_io_complete", library.software_events[0]},
        {"g_card_software_event_error", library.software_events[1]},
        {"g_card_software_event_timeout", library.software_events[2]},
        {"g_card_software_event_new_card", library.software_events[3]},
        {"g_card_hardware_event_io_complete", library.hardware_events[0]},
        {"g_card_hardware_event_error", library.hardware_events[1]},
        {"g_card_hardware_event_timeout", library.hardware_events[2]},
        {"g_card_hardware_event_new_card", library.hardware_events[3]},
        {"g_card_slot", library.slot},
        {"g_card_menu_progress_bar_active", library.progress_bar_active},
        {"g_card_menu_entry_scan_active", library.entry_scan_active},
        {"g_card_step", library.step},
        {"g_glyph_cache", library.glyph_cache},
        {"g_glyph_raster_buffer", library.raster_buffer},
        {"g_glyph_raster_cursor", library.raster_cursor},
        {"g_glyph_cursor_x", library.cursor_x},
        {"g_glyph_cursor_y", library.cursor_y},
        {"g_glyph_line_start_x", library.line_start_x},
        {"g_glyph_upload_x", library.upload_x},
        {"g_glyph_upload_y", library.upload_y},
        {"g_glyph_decimal_digits", library.decimal_digits},
        {"g_glyph_hex_digits", library.hex_digits},
        {"g_glyph_single_byte_chart", library.character_chart},
    };
    for (const auto &[row, object] : rows) {
        EXPECT_EQ(unit_row(kesh_unit_carda, row).host, object) << row;
    }
    EXPECT_EQ(kesh_unit_host_address(kIdleProgram, "probe"), library.steps_idle);
    // The base setup put 0 in the slot. The 1 comes from the image, which shows that the load
    // reached the object the library uses.
    EXPECT_EQ(1, *library.slot);
    // The image holds console addresses and the load turns them into host pointers: the step now
    // points at the rescan program and the cursor 128 bytes into the buffer.
    EXPECT_EQ(kesh_unit_host_address(kRescanProgram, "probe"), *library.step);
    EXPECT_EQ(library.raster_buffer + 128, *library.raster_cursor);
    EXPECT_EQ(0, std::memcmp(library.character_chart, kesh::test::card_character_chart().data(), 4164));
}

TEST_F(CardaUnit, TheIdleProgramIsTheImagesOwnPlace) {
    restart_card_sequence();
    uint32_t step = 0;
    // The step is a host pointer in memory. Reading it through its console address gives the
    // console form back, which matches only if it points into the unit's own programs.
    ASSERT_EQ(1, kesh_unit_read_ps1(kStep, &step, sizeof step));
    EXPECT_EQ(kIdleProgram, step);
}

TEST_F(CardaUnit, TheSaveTakesTheImagesTemplateAndIcons) {
    std::memcpy(game().characters[0].name, "Hero", 4);
    game().control.set_artifact_count(26);
    SaveFile file;
    carda_build_save_file(file, 1);
    // Of the template's 24 bytes only the first 18 are compared; the check says nothing about the
    // rest.
    EXPECT_EQ(0, std::memcmp(file.header.title, kesh::test::card_title_template().data(), 18));
    const Bytes icon = kesh::test::card_icon(9);
    EXPECT_EQ(0, std::memcmp(file.header.clut, icon.data(), icon.size()));
}

}  // namespace
