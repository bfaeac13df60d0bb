// What the HD screens share: the art language, the background spread, the piece of an HD picture a console
// sprite covers and placing one piece over a group of primitives.
#include <algorithm>
#include <cstddef>
#include <cstdio>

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

namespace kesh::remaster {

int art_part(const char *file, const char *label, const int ps1[4], const int hd[4], int wide, int x, int y,
             const int rect[4], int margin, KeshRemasterPart *part) {
    if (ps1 == nullptr || hd == nullptr || rect == nullptr || part == nullptr || ps1[2] <= 0 || ps1[3] <= 0) {
        return 0;
    }
    const int left = rect[0] - x;
    const int top = rect[1] - y;
    int x0 = std::max(left, ps1[0]);
    int x1 = std::min(left + rect[2], ps1[0] + ps1[2]);
    const int y0 = std::max(top, ps1[1]);
    const int y1 = std::min(top + rect[3], ps1[1] + ps1[3]);
    if (x0 >= x1 || y0 >= y1) {
        return 0;
    }
    if (wide != 0) {
        if (left <= ps1[0]) {
            x0 -= margin;
        }
        if (left + rect[2] >= ps1[0] + ps1[2]) {
            x1 += margin;
        }
    }
    // Scaled with rounding, the quotient truncated toward zero, so that the margins reach into the HD
    // picture's sides.
    const auto scaled = [](int at, int from, int hd_size, int ps1_size) {
        return ((at - from) * hd_size + ps1_size / 2) / ps1_size;
    };
    const int u0 = scaled(x0, ps1[0], hd[2], ps1[2]);
    const int u1 = scaled(x1, ps1[0], hd[2], ps1[2]);
    const int v0 = scaled(y0, ps1[1], hd[3], ps1[3]);
    const int v1 = scaled(y1, ps1[1], hd[3], ps1[3]);
    *part = KeshRemasterPart{};
    std::snprintf(part->file, sizeof part->file, "%s", file != nullptr ? file : "");
    std::snprintf(part->label, sizeof part->label, "%s", label != nullptr ? label : "");
    const int area[4] = {hd[0] + u0, hd[1] + v0, u1 - u0, v1 - v0};
    const int xy[8] = {x + x0, y + y0, x + x1, y + y0, x + x0, y + y1, x + x1, y + y1};
    std::copy(area, area + 4, part->area);
    std::copy(xy, xy + 8, part->xy);
    return 1;
}

}  // namespace kesh::remaster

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
