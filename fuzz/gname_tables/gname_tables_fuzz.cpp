// Any bytes as the name entry's tables (the panel data block with its record tables, the panel and category
// words, the glyph, button and flourish tables) and as its initial name, with a pad script from the input's
// first bytes: its set-up and frames read nothing outside the tables (the sanitizer's guard), never write
// past the 21 bytes of the edited name, keep a terminator inside it, and build every packet inside the
// frame's packet area.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/gname/name_text.h"
#include "psrt/gpu.h"

extern int32_t g_pad_input;

namespace {

constexpr size_t kFrames = 16;
constexpr size_t kScriptBytes = 2 * kFrames;

struct Region {
    void *place;
    size_t bytes;
};

const Region kTables[] = {
    {g_panel_data_base, sizeof g_panel_data_base},
    {g_panel_char_offsets, sizeof g_panel_char_offsets},
    {g_kanji_cat_entries, sizeof g_kanji_cat_entries},
    {g_kanji_entry_offsets, sizeof g_kanji_entry_offsets},
    {g_glyph_table, sizeof g_glyph_table},
    {g_tab_cursor_pos, sizeof g_tab_cursor_pos},
    {g_layout_sprite_sequence, sizeof g_layout_sprite_sequence},
    {g_glyph_append_anim_frames, sizeof g_glyph_append_anim_frames},
    {g_initial_name, sizeof g_initial_name},
    {g_custom_name_buf, sizeof g_custom_name_buf},
};

RenderContext s_render;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t input_size) {
    // The script, then the tables in order; what the input does not reach stays zero.
    const uint8_t *at = input;
    const uint8_t *end = input + input_size;
    uint16_t script[kFrames] = {};
    const size_t script_bytes = std::min(input_size, kScriptBytes);
    std::memcpy(script, at, script_bytes);
    at += script_bytes;
    for (const Region &r : kTables) {
        const size_t n = std::min(static_cast<size_t>(end - at), r.bytes);
        std::memset(r.place, 0, r.bytes);
        std::memcpy(r.place, at, n);
        at += n;
    }

    // The edited name is exactly a name's buffer, so a write past it is caught.
    std::vector<uint8_t> name(kNameBufferBytes);
    g_active_name = name.data();
    g_name_source_mode = script[0] & 7;
    g_history_name_idx = script[1];
    g_allow_empty_cancel = script[2] & 1;
    g_overlay_result = GNAME_RESULT_PENDING;
    gname_init();
    g_startup_delay = 0;
    for (size_t frame = 0; frame < kFrames && g_overlay_result == GNAME_RESULT_PENDING; ++frame) {
        s_render.frame_parity = static_cast<int32_t>(frame % 2);
        ClearOTagR(s_render.ot, RenderContext::kOrderingTableEntries);
        s_render.prim_cursor = reinterpret_cast<uint8_t *>(s_render.packets);
        g_pad_input = script[frame];
        gname_tick(&s_render);
        const uint8_t *packets_end = reinterpret_cast<const uint8_t *>(s_render.packets + RenderContext::kPacketWords);
        if (s_render.prim_cursor < reinterpret_cast<uint8_t *>(s_render.packets) || s_render.prim_cursor > packets_end ||
            std::find(name.begin(), name.end(), 0) == name.end() ||
            name_glyph_count(name.data()) > static_cast<int32_t>(kNameMaxGlyphs)) {
            std::abort();
        }
    }
    g_active_name = nullptr;
    return 0;
}
