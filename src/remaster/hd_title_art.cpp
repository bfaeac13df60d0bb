// The title screen in HD: its backdrop from the remastered edition's background and logo spread over the
// wide-screen margins, and its menu items, copyright line and cursor from the edition's pictures.
#include "src/gpu/widescreen.h"
#include "src/remaster/hd_opening_art.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"

namespace {

constexpr const char *kTitleFile = "system/image/title/title.psb.m";
constexpr const char *kBackground = "background";
// The logo by art language (1 to 8; 0 stands for the English one).
constexpr const char *s_logos[KESH_REMASTER_TEXT_COUNT] = {"logo-en", "logo-en", "logo-en", "logo-en", "logo-en",
                                                           "logo-ja", "logo-ko", "logo-cn", "logo-tw"};
// The menu items by index.
constexpr const char *s_items[] = {"new_game_asia", "load_game_asia"};
constexpr int kItemCount = static_cast<int>(sizeof s_items / sizeof s_items[0]);
constexpr const char *kCopyright = "copyright_all";
constexpr const char *kCursor = "cursor";
constexpr int kConsole[4] = {0, 0, 320, 224};
// The part of the HD picture that matches the console screen in kConsole, at 4.5 HD pixels to a
// console pixel. The 240 columns to its left serve the wide-screen margin: a margin of 53 starts
// the cut at column 240 - 238 = 2.
constexpr int kHd[4] = {240, 36, 1440, 1008};
constexpr int kBackdropPieces = 2;
constexpr int kQuadWords = 9;
constexpr int kWordXY = 1;
constexpr int kWordUV = 2;
// The last vertex, the corner diagonally opposite the first, so words 1 and 7 together give the
// quad's rectangle.
constexpr int kWordLastXY = 7;
constexpr int kCursorSize = 16;
constexpr int kDimmed = 0x505050;

enum TitlePart { kPartCopyright = 0, kPartItem = 1, kPartCursor = 2 };

// A language outside the valid range takes entry 0.
const char *logo(int language) {
    return language >= KESH_REMASTER_TEXT_ENGLISH && language < KESH_REMASTER_TEXT_COUNT ? s_logos[language]
                                                                                       : s_logos[0];
}

bool ready(const char *label, int *w = nullptr, int *h = nullptr) {
    return kesh_remaster_picture_ready(kTitleFile, label, w, h) != 0;
}

// The cast restores the sign, so a corner left of the screen comes out negative: 0xFFF0 is -16.
int16_t low_half(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
int16_t high_half(uint32_t word) { return static_cast<int16_t>(word >> 16); }

}  // namespace

// Background and logo must both be ready, or neither is used. The backdrop and the menu both ask
// this first, so HD menu pictures do not appear over the console backdrop.
int kesh_remaster_title_wide() {
    return kesh_native_remaster_found() != 0 && kesh_native_remaster_uses(KESH_REMASTER_SWITCH_TITLE) != 0 &&
                   ready(kBackground) && ready(logo(kesh_remaster_names_language()))
               ? 1
               : 0;
}

int kesh_remaster_title_parts(int language, const int rect[4], int margin, KeshRemasterPart *parts, int max) {
    // The order matters: the background comes first and the logo after it, and
    // kesh_remaster_place_chain receives them in that order.
    const char *labels[kBackdropPieces] = {kBackground, logo(language)};
    int n = 0;
    for (const char *label : labels) {
        // A picture that does not overlap the rectangle is skipped without leaving a gap, so the
        // first n entries of parts are the valid ones. The test against max comes first, before
        // the address of parts[n] is used.
        if (n < max &&
            kesh::remaster::art_part(kTitleFile, label, kConsole, kHd, 1, 0, 0, rect, margin, &parts[n]) != 0) {
            ++n;
        }
    }
    return n;
}

void kesh_remaster_title_backdrop(uint32_t *code, int stride, int count) {
    if (code == nullptr || kesh_remaster_title_wide() == 0) {
        return;
    }
    const int language = kesh_remaster_names_language();
    const int margin = kesh_native_widescreen_margin();
    auto *bytes = reinterpret_cast<uint8_t *>(code);
    // Each quad gets its own cut of the pictures. Only a quad that reaches the left or right edge
    // of the 320-pixel screen is extended by the margin there, so inner quads still meet without
    // overlap.
    for (int i = 0; i < count; ++i) {
        auto *quad = reinterpret_cast<uint32_t *>(bytes + static_cast<ptrdiff_t>(i) * stride);
        const int x0 = low_half(quad[kWordXY]);
        const int y0 = high_half(quad[kWordXY]);
        const int rect[4] = {x0, y0, low_half(quad[kWordLastXY]) - x0, high_half(quad[kWordLastXY]) - y0};
        KeshRemasterPart parts[kBackdropPieces];
        const int n = kesh_remaster_title_parts(language, rect, margin, parts, kBackdropPieces);
        const int first = n > 0 ? kesh_remaster_place_chain(parts, n, -1, -1) : -1;
        // Without a placement the quad is left as it was.
        if (first >= 0) {
            kesh_remaster_rewrite(quad, kQuadWords, stride, 1, first);
        }
    }
}

// Each early return leaves the primitive unchanged. The position comes from the quad's first
// vertex, so the picture follows wherever the console sprite was put.
void kesh_remaster_title_menu(uint32_t *code, int part, int index, int selected) {
    if (code == nullptr || kesh_remaster_title_wide() == 0) {
        return;
    }
    const int x = low_half(code[kWordXY]);
    const int y = high_half(code[kWordXY]);
    KeshRemasterPart piece;
    int rgb = -1;
    if (part == kPartCursor) {
        if (!ready(kCursor)) {
            return;
        }
        // The low byte of the texture word is the console's u, reused as the column of a 16 by 16
        // cell in the cursor picture; the row is fixed at 0.
        const int area[4] = {static_cast<int>(code[kWordUV] & 0xFF), 0, kCursorSize, kCursorSize};
        piece = kesh_remaster_piece(kTitleFile, kCursor, x, y, x + kCursorSize, y + kCursorSize, area);
    } else if (part == kPartItem || part == kPartCopyright) {
        if (part == kPartItem && (index < 0 || index >= kItemCount)) {
            return;
        }
        const char *label = part == kPartItem ? s_items[index] : kCopyright;
        int hd_w = 0;
        int hd_h = 0;
        if (!ready(label, &hd_w, &hd_h)) {
            return;
        }
        const int w = kesh_remaster_console_size(hd_w);
        const int h = kesh_remaster_console_size(hd_h);
        if (w < 1 || h < 1) {
            return;
        }
        const int left = part == kPartItem ? x + 1 : x + 52 - (hd_w * 2 + 4) / 18;
        const int top = (part == kPartItem ? y + 9 : y + 7) - (hd_h * 2 + 4) / 18;
        piece = kesh_remaster_piece(kTitleFile, label, left, top, left + w, top + h);
        // Dims just the items that are not selected.
        rgb = part == kPartItem && selected == 0 ? kDimmed : -1;
    } else {
        return;
    }
    const int placement = kesh_remaster_place_chain(&piece, 1, rgb, -1);
    if (placement >= 0) {
        // The stride is in bytes, four for each of the quad's nine words.
        kesh_remaster_rewrite(code, kQuadWords, kQuadWords * 4, 1, placement);
    }
}
