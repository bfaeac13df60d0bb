// The world select in HD: when the remaster's world-select art is in use, its land map, its background with
// the map inset and its cursor frame are drawn from pieces of the remastered edition's pictures (the
// background spread over the wide-screen margins), and the pictures' drop-shadow copies are hidden;
// otherwise, and for every picture missing, the screen keeps its console look.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "src/gpu/widescreen.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"

namespace {

struct WselArt {
    int picture;    // the world-select picture it belongs to
    const char *label;
    int ps1[4];     // the region of the console picture it covers: x, y, w, h
    int hd[4];      // the matching region of the HD picture
    int wide;       // 1: spreads over the wide-screen margins
};

constexpr const char *kFile = "map_select.psb.m";

// The land map, the background with its map inset, and the cursor frame.
constexpr WselArt s_wsel_art[] = {
    {0, "worldmap_map", {0, 0, 416, 416}, {0, 0, 1920, 1920}, 0},
    {1, "map_select_bg", {0, 0, 320, 224}, {240, 36, 1440, 1008}, 1},
    {1, "map_select_map", {96, 48, 128, 120}, {5, 5, 563, 527}, 0},
    {2, "worldmap_frame", {0, 0, 120, 118}, {0, 0, 500, 500}, 0},
};
constexpr int kPictureCount = 3;
constexpr int kMostPieces = 4;
constexpr int kBackground = 1;
constexpr const char *kInsetLabel = "map_select_map";
constexpr int kInsetArea[4] = {5, 5, 563, 527};

constexpr int kSpriteWords = 4;
constexpr int kQuadWords = 9;
constexpr int kWordXY = 1;
constexpr int kWordSize = 3;
constexpr int kQuadVertexWords[4] = {1, 3, 5, 7};
constexpr int kQuadPageWord = 4;

bool in_use() {
    return kesh_native_remaster_found() != 0 && kesh_native_remaster_uses(KESH_REMASTER_SWITCH_WORLD_SELECT) != 0;
}

bool ready(const char *label) { return kesh_remaster_picture_ready(kFile, label, nullptr, nullptr) != 0; }

// Every picture the world-select picture is drawn from is there.
bool art_ready(int picture) {
    if (picture < 0 || picture >= kPictureCount) {
        return false;
    }
    for (const WselArt &row : s_wsel_art) {
        if (row.picture == picture && !ready(row.label)) {
            return false;
        }
    }
    return true;
}

int16_t low_half(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
int16_t high_half(uint32_t word) { return static_cast<int16_t>(word >> 16); }

uint32_t *at(uint32_t *code, int stride, int i) {
    return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(code) + static_cast<ptrdiff_t>(i) * stride);
}

// Places the pieces chained in order: the first placement, or -1 when one of them cannot be placed.
int place_chain(const KeshRemasterPart *parts, int count) {
    int first = -1;
    int last = -1;
    for (int i = 0; i < count; ++i) {
        const int placement = kesh_remaster_picture_place(parts[i].file, parts[i].label, parts[i].area, parts[i].xy,
                                                          -1, last);
        if (placement < 0) {
            return -1;
        }
        if (first < 0) {
            first = placement;
        }
        last = placement;
    }
    return first;
}

}  // namespace

int kesh_remaster_wsel_parts(int picture, int x, int y, const int rect[4], int margin, KeshRemasterPart *parts,
                             int max) {
    if (rect == nullptr || parts == nullptr) {
        return 0;
    }
    int count = 0;
    for (const WselArt &row : s_wsel_art) {
        if (count >= max) {
            break;
        }
        if (row.picture == picture &&
            kesh::remaster::art_part(kFile, row.label, row.ps1, row.hd, row.wide, x, y, rect, margin,
                                     &parts[count]) != 0) {
            ++count;
        }
    }
    return count;
}

void kesh_remaster_wsel_loaded() {
    if (!in_use()) {
        return;
    }
    for (int picture = 0; picture < kPictureCount; ++picture) {
        art_ready(picture);  // loaded ahead of the screen's first frame
    }
}

int kesh_remaster_wsel_wide() { return in_use() && art_ready(kBackground) ? 1 : 0; }

void kesh_remaster_wsel_picture(uint32_t *code, int stride, int count, int picture, int shadow, int x, int y) {
    if (code == nullptr || count <= 0 || !in_use() || !art_ready(picture)) {
        return;
    }
    const int margin = kesh_native_widescreen_margin();
    for (int i = 0; i < count; ++i) {
        uint32_t *sprite = at(code, stride, i);
        if (shadow != 0) {
            kesh_remaster_picture_command(sprite, kSpriteWords, -1);
            continue;
        }
        const int rect[4] = {low_half(sprite[kWordXY]), high_half(sprite[kWordXY]), low_half(sprite[kWordSize]),
                             high_half(sprite[kWordSize])};
        KeshRemasterPart parts[kMostPieces];
        const int pieces = kesh_remaster_wsel_parts(picture, x, y, rect, margin, parts, kMostPieces);
        if (pieces == 0) {
            continue;
        }
        const int placement = place_chain(parts, pieces);
        if (placement >= 0) {
            kesh_remaster_picture_command(sprite, kSpriteWords, placement);
        }
    }
}

void kesh_remaster_wsel_zoom(uint32_t *code) {
    if (code == nullptr || !in_use() || !art_ready(kBackground)) {
        return;
    }
    int xy[8];
    for (int i = 0; i < 4; ++i) {
        xy[2 * i] = low_half(code[kQuadVertexWords[i]]);
        xy[2 * i + 1] = high_half(code[kQuadVertexWords[i]]);
    }
    const int tpage = static_cast<int>(code[kQuadPageWord] >> 16);
    const int placement = kesh_remaster_picture_place(kFile, kInsetLabel, kInsetArea, xy, tpage, -1);
    if (placement >= 0) {
        kesh_remaster_picture_command(code, kQuadWords, placement);
    }
}
