// What the HD screens share: the art language, the background spread and placing one piece over a group of
// primitives.
#include <cstddef>

#include "src/remaster/hd_pictures.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"

namespace {

constexpr int kScreenWidth = 320;
constexpr int kHdPerScreen = 1440;  // HD columns for the console screen's 320
constexpr int kHdSide = 240;        // HD columns on each side of the centre 1440 of a 1920-wide picture
constexpr int kCommandWords = 4;

}  // namespace

int kesh_remaster_names_language() {
    const int language = kesh_native_remaster_text_in_use();
    return language >= KESH_REMASTER_TEXT_ENGLISH && language < KESH_REMASTER_TEXT_COUNT ? language
                                                                                       : KESH_REMASTER_TEXT_JAPANESE;
}

void kesh_remaster_background_spread(int margin, int spread[2]) {
    const int a = (margin * kHdPerScreen + kScreenWidth / 2) / kScreenWidth;
    const int b = a < kHdSide ? kHdSide - a : 0;
    spread[0] = b;
    spread[1] = (a < kHdSide ? a : kHdSide) - b + kHdPerScreen + kHdSide;
}

int kesh_remaster_place_over(uint32_t *code, int words, int stride, int count, const KeshRemasterPart &part) {
    const bool whole = part.area[0] == 0 && part.area[1] == 0 && part.area[2] == 0 && part.area[3] == 0;
    const int placement = kesh_remaster_picture_place(part.file, part.label, whole ? nullptr : part.area, part.xy,
                                                      -1, -1);
    auto *bytes = reinterpret_cast<uint8_t *>(code);
    for (int i = 0; i < count; ++i) {
        auto *primitive = reinterpret_cast<uint32_t *>(bytes + static_cast<ptrdiff_t>(i) * stride);
        kesh_remaster_picture_command(primitive, words < kCommandWords ? kCommandWords : words,
                                      i == 0 ? placement : -1);
    }
    return placement;
}
