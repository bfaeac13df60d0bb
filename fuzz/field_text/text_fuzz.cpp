// Scene strings and macros come from the disc. Property: typesetting any bytes (followed by a few zero
// bytes) in every kind of window always ends, reads nothing past the padding and writes nothing outside the
// text texture; AddressSanitizer checks the reads and writes, the frame limit the end.
#include "game/src/overlays/field/actors/scene_animation.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern FieldTextMacro g_field_text_macros[kFieldTextMacroSlots];

namespace {

constexpr size_t kPadding = 4;
constexpr int kFrames = 64;

// A copy that ends exactly at the padding, so any read past it is caught.
std::vector<uint8_t> padded(const uint8_t *data, size_t size) {
    std::vector<uint8_t> out(data, data + size);
    out.resize(size + kPadding, 0);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte picks the window's layout (its style and size), the rest is split between a macro
    // and the string.
    const uint8_t kind = data[0];
    const size_t split = 1 + (size - 1) / 3;
    const std::vector<uint8_t> macro = padded(data + 1, split - 1);
    const std::vector<uint8_t> string = padded(data + split, size - split);

    static std::vector<uint8_t> primitives(1 << 20);
    std::memset(&field_workspace(), 0, sizeof(FieldWorkspace));
    FieldTextConfig queued[kFieldTextWindows]{};
    field_workspace().text_configs = queued;
    field_workspace().primitive_buffers[0] = primitives.data();
    field_workspace().primitive_buffers[1] = primitives.data() + primitives.size() / 2;
    field_workspace().top = primitives.data() + primitives.size();
    for (FieldTextMacro &m : g_field_text_macros) {
        m = {static_cast<uint8_t>(kind * 7), {}, macro.data()};
    }
    FieldTextLayout *layouts = reinterpret_cast<FieldTextLayout *>(g_field_text_window_layouts);
    for (int i = 0; i < kFieldTextLayouts * kFieldTextWindows; ++i) {
        layouts[i] = {16, 16, static_cast<uint16_t>(8 + (kind & 0x3F) * 4), static_cast<uint16_t>(8 + (kind >> 6) * 24)};
    }
    FieldOrderingTags tags{};
    const int layout = kind % kFieldTextLayouts;
    const int slot = (kind >> 4) % kFieldTextWindows;
    if (kind % 5 == 4) {
        field_text_start_timed_window(string.data());
    } else {
        field_text_request() = {};
        field_open_text_window(slot, layout, 0, -1);
        field_text_set_string(static_cast<uint16_t>(slot), string.data(), kind & 1);
    }
    for (int f = 0; f < kFrames; ++f) {
        // The uploads a frame queues lie in its primitive area, and the field's frame takes them before the
        // next one reuses the area: each frame starts with none.
        field_vram_upload_list() = nullptr;
        uint8_t *cursor = primitives.data();
        ClearOTagR(&tags.tag0, 2);
        field_text_update(&cursor, &tags, 0);
    }
    // The same bytes as immediate texts.
    field_text_reset_scratch();
    SPRT sprites[16];
    for (int t = 0; t < 3; ++t) {
        field_text_build_sprites(sprites, string.data(), kind);
    }
    field_text_upload_immediate_cache();
    return 0;
}
