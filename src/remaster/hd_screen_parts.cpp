// What the HD screens share: the art language, the background spread, the pieces of HD pictures that match
// console sprites, and placing pieces over a group of primitives.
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
constexpr int kScreenHeight = 224;
constexpr int kCommandWords = 4;
constexpr int kScreenRegion[4] = {0, 0, kScreenWidth, kScreenHeight};
constexpr int kScreenHd[4] = {kHdSide, 36, kHdPerScreen, 1008};

// `at` of a console region of `span` pixels on `hd` HD pixels, rounded (toward zero past the region's start).
int hd_of(int at, int span, int hd) { return (at * hd + span / 2) / span; }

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

int kesh_remaster_screen_part(const char *file, const char *label, int margin, KeshRemasterPart *part) {
    return kesh::remaster::art_part(file, label, kScreenRegion, kScreenHd, 1, 0, 0, kScreenRegion, margin, part);
}

KeshRemasterPart kesh_remaster_piece(const char *file, const char *label, int x0, int y0, int x1, int y1,
                                     const int area[4]) {
    KeshRemasterPart part{};
    std::snprintf(part.file, sizeof part.file, "%s", file);
    std::snprintf(part.label, sizeof part.label, "%s", label);
    if (area != nullptr) {
        std::copy(area, area + 4, part.area);
    }
    const int xy[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    std::copy(xy, xy + 8, part.xy);
    return part;
}

int kesh_remaster_console_size(int hd) { return (hd * 2 + 4) / 9; }

int kesh_remaster_place_chain(const KeshRemasterPart *parts, int count, int rgb, int semi) {
    int first = -1;
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        const KeshRemasterPart &part = parts[i];
        const bool whole = part.area[0] == 0 && part.area[1] == 0 && part.area[2] == 0 && part.area[3] == 0;
        const int placement = kesh_remaster_picture_place(part.file, part.label, whole ? nullptr : part.area, part.xy,
                                                          -1, previous);
        if (placement < 0) {
            return -1;
        }
        if (rgb >= 0 || semi >= 0) {
            kesh_remaster_picture_style(placement, rgb, semi);
        }
        first = i == 0 ? placement : first;
        previous = placement;
    }
    return first;
}

void kesh_remaster_rewrite(uint32_t *code, int words, int stride, int count, int placement) {
    auto *bytes = reinterpret_cast<uint8_t *>(code);
    for (int i = 0; i < count; ++i) {
        auto *primitive = reinterpret_cast<uint32_t *>(bytes + static_cast<ptrdiff_t>(i) * stride);
        kesh_remaster_picture_command(primitive, words < kCommandWords ? kCommandWords : words,
                                      i == 0 ? placement : -1);
    }
}

int kesh_remaster_place_over(uint32_t *code, int words, int stride, int count, const KeshRemasterPart &part) {
    const int placement = kesh_remaster_place_chain(&part, 1, -1, -1);
    kesh_remaster_rewrite(code, words, stride, count, placement);
    return placement;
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
    const int u0 = hd_of(x0 - ps1[0], ps1[2], hd[2]);
    const int u1 = hd_of(x1 - ps1[0], ps1[2], hd[2]);
    const int v0 = hd_of(y0 - ps1[1], ps1[3], hd[3]);
    const int v1 = hd_of(y1 - ps1[1], ps1[3], hd[3]);
    const int area[4] = {hd[0] + u0, hd[1] + v0, u1 - u0, v1 - v0};
    *part = kesh_remaster_piece(file, label, x + x0, y + y0, x + x1, y + y1, area);
    return 1;
}

}  // namespace kesh::remaster
