// The dialog windows in HD: their frames as nine-slice panels of "message_window.psb.m", the panel chosen by
// the window's width and line count, and the page-forward prompt's arrows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "src/remaster/hd_field_art.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/hd_text.h"
#include "src/remaster/remaster.h"

namespace {

// One kind of dialog panel. Its name is the first part of the picture's label, and one_line_only
// keeps it out of the choice for taller windows.
struct DialogKind {
    const char *name;
    int hd_width;
    int one_line_only;
};

// In order of preference on a tie.
constexpr DialogKind s_kinds[] = {{"narrow", 1240, 0}, {"wide", 1384, 0}, {"exlarge", 1532, 1}};
// A window below each height has that many lines; higher ones have five.
constexpr int s_line_heights[] = {40, 56, 72, 88};
constexpr int kMostLines = 5;

constexpr const char *kDialogFile = "message_window.psb.m";
constexpr const char *kFallback = "wide_3line";
// The prompt's arrows by animation frame.
constexpr const char *s_prompts[] = {"forwardpage_on", "forwardpage_off", "forwardpage_push"};
// The corner in console pixels and in the picture's pixels, 4.5 to one.
constexpr int kDialogCorner = 10;
constexpr int kDialogHdCorner = 45;
constexpr int kPromptHeight = 8;
constexpr int kNeutral = 0x808080;
constexpr int kSpriteWords = 4;
constexpr int kWordXY = 1;
constexpr int kRows = 3;
constexpr int kSlicesARow = 3;

bool ready(const char *label, int *w = nullptr, int *h = nullptr) {
    return kesh_remaster_picture_ready(kDialogFile, label, w, h) != 0;
}

// Compares 9 x the window's width with 2 x the panel's, which is the 4.5 scale without fractions.
// Width 280 gives 2520, 40 from narrow's 2480 and 248 from wide's 2768, so narrow wins.
const DialogKind &dialog_kind(int window_w, int window_h) {
    const int w9 = 9 * window_w;
    const DialogKind *chosen = nullptr;
    for (const DialogKind &kind : s_kinds) {
        if (kind.one_line_only == 0 &&
            (chosen == nullptr || std::abs(w9 - 2 * kind.hd_width) < std::abs(w9 - 2 * chosen->hd_width))) {
            chosen = &kind;
        }
    }
    // Only windows under 40 high, which hold one line, may take the extra-large panel. It must be
    // strictly closer: at width 324 it ties with wide, 148 each, and wide stays; at 325 it wins.
    if (window_h < s_line_heights[0]) {
        for (const DialogKind &kind : s_kinds) {
            if (kind.one_line_only != 0 && std::abs(w9 - 2 * kind.hd_width) < std::abs(2 * chosen->hd_width - w9)) {
                chosen = &kind;
            }
        }
    }
    return *chosen;
}

int dialog_lines(int window_h) {
    for (int i = 0; i < static_cast<int>(sizeof s_line_heights / sizeof s_line_heights[0]); ++i) {
        // The limits are exclusive: height 39 is one line, 40 is two, and 88 or more is five.
        if (window_h < s_line_heights[i]) {
            return i + 1;
        }
    }
    return kMostLines;
}

int16_t low_half(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
int16_t high_half(uint32_t word) { return static_cast<int16_t>(word >> 16); }

}  // namespace

// Cuts one of the three rows of the box into up to three parts, left to right, and returns how
// many it wrote. The caller's array needs room for three.
int kesh_remaster_box_slices(const KeshRemasterBox &box, int x, int y, int w, int h, int row, KeshRemasterPart *parts) {
    if (row < 0 || row >= kRows) {
        return 0;
    }
    // A box smaller than two corners shrinks them so they meet instead of overlapping. Height 12
    // with corner 10 gives c = 6, and the picture's corner shrinks in step to 6 x 45 / 10 = 27.
    const int c = std::min({w / 2, h / 2, box.corner});
    const int hc = box.corner > 0 ? c * box.hd_corner / box.corner : 0;
    const int ax = box.area[0];
    const int ay = box.area[1];
    const int aw = box.area[2];
    const int ah = box.area[3];
    const int screen[kRows + 1] = {y, y + c, y + h - c, y + h};
    const int picture[kRows + 1] = {ay, ay + hc, ay + ah - hc, ay + ah};
    const int top = screen[row];
    const int bottom = screen[row + 1];
    // The middle row vanishes when the two corners fill the height.
    if (top >= bottom) {
        return 0;
    }
    const int v = picture[row];
    const int rows = picture[row + 1] - picture[row];
    int n = 0;
    const auto slice = [&](int u, int width, int x0, int x1) {
        const int area[4] = {u, v, width, rows};
        parts[n++] = kesh_remaster_piece(box.file, box.label, x0, top, x1, bottom, area);
    };
    if (c > 0) {
        slice(ax, hc, x, x + c);
    }
    // Stretches the picture's middle over what lies between the corners; a box exactly two corners
    // wide has no such part.
    if (x + c < x + w - c) {
        slice(ax + hc, aw - 2 * hc, x + c, x + w - c);
    }
    if (c > 0) {
        slice(ax + aw - hc, hc, x + w - c, x + w);
    }
    return n;
}

// The first three primitives carry the rows of the box. Any further ones are rewritten with
// placement -1, and with fewer than three the lower rows are left out.
void kesh_remaster_draw_box(const KeshRemasterBox &box, uint32_t *code, int words, int stride, int count, int x, int y,
                            int w, int h) {
    auto *bytes = reinterpret_cast<uint8_t *>(code);
    for (int i = 0; i < count; ++i) {
        // The stride counts bytes, not words, hence the step through a byte pointer.
        auto *primitive = reinterpret_cast<uint32_t *>(bytes + static_cast<ptrdiff_t>(i) * stride);
        int placement = -1;
        if (i < kRows) {
            KeshRemasterPart parts[kSlicesARow];
            const int n = kesh_remaster_box_slices(box, x, y, w, h, i, parts);
            placement = kesh_remaster_place_chain(parts, n, kNeutral, 0);
        }
        kesh_remaster_rewrite(primitive, words, stride, 1, placement);
    }
}

// A window 280 by 50 gives "narrow_2line". An "exlarge" label always ends in "_1line", as both
// choices use the same height limit.
void kesh_remaster_dialog_panel(int window_w, int window_h, char *label, int size) {
    std::snprintf(label, static_cast<size_t>(size), "%s_%dline", dialog_kind(window_w, window_h).name,
                  dialog_lines(window_h));
}

// Asks only for the two pictures the others fall back to, so a missing panel or arrow doesn't turn
// the HD dialogs off.
int kesh_remaster_dialog_ready() {
    return kesh_native_remaster_found() != 0 && kesh_native_remaster_uses(KESH_REMASTER_SWITCH_DIALOG) != 0 &&
                   ready(kFallback) && ready(s_prompts[0])
               ? 1
               : 0;
}

// The window's own size picks the panel, while x, y, w and h say where the frame goes.
void kesh_remaster_text_window_frame(uint32_t *code, int words, int stride, int count, int x, int y, int w, int h,
                                     int window_w, int window_h) {
    if (count <= 0 || code == nullptr || w <= 0 || h <= 0 || kesh_remaster_dialog_ready() == 0) {
        return;
    }
    KeshRemasterBox box{};
    std::snprintf(box.file, sizeof box.file, "%s", kDialogFile);
    kesh_remaster_dialog_panel(window_w, window_h, box.label, sizeof box.label);
    int pw = 0;
    int ph = 0;
    if (!ready(box.label, &pw, &ph)) {
        std::snprintf(box.label, sizeof box.label, "%s", kFallback);
        if (!ready(box.label, &pw, &ph)) {
            return;
        }
    }
    // The area's left and top stay 0 from the initialiser, so the box uses the whole picture.
    box.area[2] = pw;
    box.area[3] = ph;
    box.corner = kDialogCorner;
    box.hd_corner = kDialogHdCorner;
    kesh_remaster_draw_box(box, code, words, stride, count, x, y, w, h);
}

void kesh_remaster_text_window_prompt(uint32_t *code, int frame) {
    if (code == nullptr || kesh_remaster_dialog_ready() == 0) {
        return;
    }
    // Any frame other than 1 or 2 shows the first arrow, which also keeps the index inside the
    // table.
    const char *label = frame == 1 || frame == 2 ? s_prompts[frame] : s_prompts[0];
    int aw = 0;
    int ah = 0;
    if (!ready(label, &aw, &ah)) {
        label = s_prompts[0];
        // The result needs no test, as kesh_remaster_dialog_ready has already found this picture.
        ready(label, &aw, &ah);
    }
    const int w = kesh_remaster_console_size(aw);
    const int h = kesh_remaster_console_size(ah);
    const int x = low_half(code[kWordXY]);
    // Centres the arrow on the prompt's 8 pixels: a height of 6 moves it down 1, one of 12 moves
    // it up 2. The position is read before the rewrite below changes the primitive.
    const int y = high_half(code[kWordXY]) + (kPromptHeight - h) / 2;
    const KeshRemasterPart part = kesh_remaster_piece(kDialogFile, label, x, y, x + w, y + h);
    kesh_remaster_rewrite(code, kSpriteWords, kSpriteWords, 1, kesh_remaster_place_chain(&part, 1, kNeutral, 0));
}
