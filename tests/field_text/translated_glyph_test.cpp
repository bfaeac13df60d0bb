// A converted string typeset by the field's text code with a translation in use: its wide glyph, made from
// the remaster font, is what the text texture draws.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/translations.h"
#include "tests/support/hd_archives.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

uint8_t pixel(int u, int v) { return field_text_texture()[128 * v + u / 2] >> (4 * (u % 2)) & 0xF; }

void write(const std::filesystem::path &path, const Bytes &bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST(TranslatedText, AWideGlyphTypesetByTheFieldDrawsTheFontsBitmap) {
    TempDir root;
    // A diagonal stroke on the page, so that the glyph has a shape of its own.
    Bytes page(52 * 52, 0);
    for (int i = 0; i < 52; ++i) {
        for (int d = 0; d < 6 && i + d < 52; ++d) page[static_cast<size_t>(52 * i + i + d)] = 255;
    }
    write(root / "system/font/font_jp.psb.m", font_archive({{"漢", 0, 0, 0, 52, 52, 52, 0, 0}}, {{52, page, "A8", 52}}));
    write(root / "text/JA_JP.psb.m", translation_archive({{"field", {{"0", "漢"}}}}));
    kesh_remaster_set_found(root.str().c_str());
    kesh_native_remaster_set_text_supported(1);
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_JAPANESE);
    ASSERT_EQ(1, remaster_text_open(KESH_REMASTER_TEXT_JAPANESE));
    uint8_t converted[16];
    ASSERT_EQ(4, remaster_text_convert("漢", converted, sizeof converted));
    const int code = remaster_text_wide_code(0x6F22);
    const uint8_t *bitmap = kesh_native_text_glyph(static_cast<uint32_t>(code));
    ASSERT_NE(nullptr, bitmap);
    int inked_rows = 0;
    for (int r = 0; r < 12; ++r) inked_rows += (bitmap[2 * r] | bitmap[2 * r + 1]) != 0 ? 1 : 0;
    ASSERT_GE(inked_rows, 10) << "the stroke crosses the cell";

    std::memset(field_text_texture(), 0, 128 * 96);
    FieldTextState &w = field_workspace().windows[2];
    w = {};
    w.flags.word = FIELD_TEXT_ACTIVE | FieldTextFlags::kInstantBit;
    w.width = w.remaining_width = w.line_advance = 256;
    w.line_height = 12;
    w.cursor_u = w.region_start_u = w.region_end_u = 4;
    w.region_end_v = 12;
    w.text_cursor = converted;
    field_text_typeset(&w, 0);
    EXPECT_EQ(256 - 12, w.remaining_width) << "one glyph typed";
    for (int r = 0; r < 12; ++r) {
        const uint16_t row = static_cast<uint16_t>(bitmap[2 * r] << 8 | bitmap[2 * r + 1]);
        for (int c = 0; c < 12; ++c) {
            const bool ink = (row & (0x8000u >> c)) != 0;
            // Ink pixels take the text colour's ink; the others are clear or the shadow.
            const uint8_t p = pixel(4 + c, r);
            EXPECT_EQ(ink, p == 2) << "row " << r << " column " << c << " pixel " << int(p);
        }
    }
    remaster_text_open(0);
    kesh_native_remaster_set_text(0);
    kesh_remaster_set_found(nullptr);
}

}  // namespace
}  // namespace kesh::test
