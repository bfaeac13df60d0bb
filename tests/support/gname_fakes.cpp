// The name-entry unit's globals, which the unit's bindings define in the game, and recording fakes of the
// screen's graphics neighbours, for the name entry's tests and fuzz target (no test framework).
#include "tests/support/gname_fakes.h"

#include <algorithm>
#include <cstring>

#include "game/src/overlays/gname/gname.h"

int32_t g_pad_input;
uint32_t g_panel_char_offsets[5];
uint32_t g_kanji_cat_entries[kGnameCategories];
GlyphInfo g_glyph_table[kGnameGlyphs];
TabCursorEntry g_tab_cursor_pos[kGnameTabEntries];
uint32_t g_kanji_entry_offsets[kGnameKanjiOffsets];
uint8_t g_panel_data_base[kGnameDataBytes];
uint8_t g_name_entry_tim[kGnameTimBytes];
GlyphSeqEntry g_layout_sprite_sequence[kGnameBackgroundSprites];
GlyphAppendAnimSlot g_glyph_append_anim_frames[kGnameAnimFrames][kGnameAnimSlots];

namespace gname_test {
std::vector<Upload> g_uploads;
int g_high_definition = 0;
}  // namespace gname_test

void field_reset_input_repeat() {}

void kesh_draw_gname_background(uint32_t *, int, int) {}
void kesh_draw_gname_glyph(uint32_t *, int, int, int) {}
int kesh_draw_gname_column() { return gname_test::g_high_definition; }
int kesh_draw_gname_tab_shift() { return 0; }
void kesh_draw_gname_cursor(int, int *, int *) {}

int kesh_graphics_upload(const RECT *area, const void *pixels) {
    gname_test::Upload u{*area, {}};
    const size_t words = std::min<size_t>(4, static_cast<size_t>(area->w) * static_cast<size_t>(area->h));
    u.first_words.resize(words);
    std::memcpy(u.first_words.data(), pixels, 2 * words);
    gname_test::g_uploads.push_back(u);
    return 0;
}
