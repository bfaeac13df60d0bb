// Any bytes as the title's image table, hero choice layout and texture table: the title's and the hero
// choice's set-up and three frames of the hero choice read nothing outside the image table (the sanitizer's
// guard), upload nothing outside video memory, and build every packet inside the frame's packet area.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/title/title.h"
#include "game/src/overlays/title/title_frames.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"

namespace {

constexpr size_t kLayoutBytes = sizeof g_save_layout_table;
constexpr size_t kTextureBytes = 16;  // the console record: four places, the image's offset, the control word
constexpr size_t kTexturesBytes = kTextureBytes * kSaveLayoutTextures;

TitleMenuContext s_context;

// Every upload lands inside video memory.
void check_upload(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD &&
        ((a & 0xFFFF) + (b & 0xFFFF) > 1024 || (a >> 16) + (b >> 16) > 512)) {
        std::abort();
    }
}

void take_textures(const uint8_t *bytes) {
    for (size_t i = 0; i < kSaveLayoutTextures; ++i, bytes += kTextureBytes) {
        SaveLayoutTex &t = g_save_layout_tex_table[i];
        std::memcpy(&t.tex_x, bytes, 8);
        uint32_t offset;
        std::memcpy(&offset, bytes + 8, 4);
        // The unit hands over any place in the image: inside the table, or a place that is not.
        t.src = reinterpret_cast<const TimPrefix *>(offset < kTitleTimTableBytes ? g_title_menu_tim_table + offset
                                                                                 : g_cursor_blink_u_offsets);
        std::memcpy(&t.control, bytes + 12, 4);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t input_size) {
    // A short input is the end of a zero-filled one, so the fuzzer reaches the layout and the textures
    // without first growing past their 824 bytes.
    std::vector<uint8_t> padded(std::max(input_size, kLayoutBytes + kTexturesBytes));
    std::copy(input, input + input_size, padded.end() - static_cast<std::ptrdiff_t>(input_size));
    const uint8_t *data = padded.data();
    const size_t size = padded.size();
    const size_t table_bytes = std::min(size - kLayoutBytes - kTexturesBytes, kTitleTimTableBytes);
    std::memset(g_title_menu_tim_table, 0, kTitleTimTableBytes);
    std::memcpy(g_title_menu_tim_table, data, table_bytes);
    std::memcpy(g_save_layout_table, data + size - kLayoutBytes - kTexturesBytes, kLayoutBytes);
    take_textures(data + size - kTexturesBytes);

    kesh_native_boundary_set_observer(check_upload);
    g_previous_game_state = 0;
    init_title_menu_state();
    init_save_slot_menu();
    for (int frame = 0; frame < 3; ++frame) {
        ScreenFrame &f = frame % 2 == 0 ? s_context.screen : s_context.screen2;
        kesh::title::begin_frame(&s_context, f, 0);
        update_and_draw_fade(&f);
        render_save_slot_menu(&s_context);
        if (f.prim_cursor < reinterpret_cast<uint8_t *>(f.packets) || f.prim_cursor > kesh::title::packets_end(f)) {
            std::abort();
        }
    }
    return 0;
}
