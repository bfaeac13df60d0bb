// The encyclopedia in HD (wide-screen only): its book background spread over the margins, its page arrows,
// scroll icons and highlight bar from the remastered edition's pictures, and its three captions as HD text.
#include <cstdio>
#include <cstring>

#include "src/gpu/widescreen.h"
#include "src/remaster/hd_field_art.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/hd_text.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_words.h"

namespace {

// By picture number: the book background, the previous and next arrows, the scroll icons and the bar.
constexpr const char *s_pictures[] = {"zukan_bg",           "zukan_arr_l",          "zukan_arr_r",
                                      "zukan_page_up_icon", "zukan_page_down_icon", "zukan_bar"};
// Counted from the table itself, so adding a picture name extends both the readiness check and the
// accepted picture range.
constexpr int kPictureCount = static_cast<int>(sizeof s_pictures / sizeof s_pictures[0]);
constexpr const char *kFolder = "system/image/zukan/";
constexpr const char *kCancelMark = "<btn_cancel>";
constexpr const char *kCancelSign = "\xC3\x97";  // U+00D7
constexpr int kWordFill = 0xF8F8F8;
constexpr int kWordShadow = 0x202020;
constexpr int kTintMask = 0xFFFFFF;
constexpr int kAlignCentre = 2;
constexpr int kAlignRight = 1;
constexpr int kSpriteWords = 4;

// 1 between a successful begin and the matching end; the drawing calls below do nothing while it
// is 0.
int s_zukan = 0;

// Returned by value so each caller owns its path text; the buffer must outlive the calls that take
// a pointer to it.
struct PictureFile {
    char path[96];
};

// Indexes the name table unchecked, so callers pass 0 to kPictureCount - 1. Picture 5 gives
// "system/image/zukan/zukan_bar.psb.m".
PictureFile file_of(int picture) {
    PictureFile file{};
    std::snprintf(file.path, sizeof file.path, "%s%s.psb.m", kFolder, s_pictures[picture]);
    return file;
}

// All or nothing: one picture that is not ready keeps the whole screen out of HD, so HD and
// console pieces do not mix.
bool every_picture_ready() {
    for (int i = 0; i < kPictureCount; ++i) {
        if (kesh_remaster_picture_ready(file_of(i).path, s_pictures[i], nullptr, nullptr) == 0) {
            return false;
        }
    }
    return true;
}

// `text` with its first cancel-button mark written as the cancel sign.
void with_cancel_sign(const char *text, char (&out)[kRemasterWordBytes]) {
    const char *mark = std::strstr(text, kCancelMark);
    if (mark == nullptr) {
        std::snprintf(out, sizeof out, "%s", text);
        return;
    }
    // Joins the text before the mark, the sign and the text after it, so "<btn_cancel> Back"
    // becomes "× Back". A result too long for the buffer is cut and still terminated.
    std::snprintf(out, sizeof out, "%.*s%s%s", static_cast<int>(mark - text), text, kCancelSign,
                  mark + std::strlen(kCancelMark));
}

}  // namespace

int kesh_remaster_zukan_begin() {
    // Cleared first so that the early return reports off even if an earlier visit left it on.
    s_zukan = 0;
    if (kesh_native_remaster_found() == 0 || kesh_native_remaster_uses(KESH_REMASTER_SWITCH_ENCYCLOPEDIA) == 0) {
        return s_zukan;
    }
    s_zukan = kesh_native_widescreen_enabled() != 0 && every_picture_ready() ? 1 : 0;
    return s_zukan;
}

void kesh_remaster_zukan_end() { s_zukan = 0; }

int kesh_remaster_zukan_on() { return s_zukan; }

void kesh_remaster_zukan_picture(uint32_t *code, int picture, int x, int y, int w, int h, int tint) {
    if (s_zukan == 0 || code == nullptr || picture < 0 || picture >= kPictureCount) {
        return;
    }
    const PictureFile file = file_of(picture);
    KeshRemasterPart part{};
    bool made = false;
    // The background takes its placement from the margin and ignores x, y, w and h; the other
    // pictures cover x, y to x + w, y + h, and an empty size makes no part.
    if (picture == 0) {
        made = kesh_remaster_screen_part(file.path, s_pictures[0], kesh_native_widescreen_margin(), &part) != 0;
    } else if (w > 0 && h > 0) {
        part = kesh_remaster_piece(file.path, s_pictures[picture], x, y, x + w, y + h);
        made = true;
    }
    const int placement = made ? kesh_remaster_place_chain(&part, 1, tint & kTintMask, 0) : -1;
    // Reached with -1 too, when no part was made or it could not be placed.
    kesh_remaster_rewrite(code, kSpriteWords, kSpriteWords, 1, placement);
}

// Returns 1 when the caption is available in HD, 0 when the caller has to keep its own. With a
// null `code` it just measures.
int kesh_remaster_zukan_word(uint32_t *code, int word, int x, int baseline, int align, int tint, int *width) {
    if (s_zukan == 0) {
        return 0;
    }
    const char *text = remaster_word(kesh_remaster_zukan_words(), word);
    if (text == nullptr) {
        return 0;
    }
    char shown[kRemasterWordBytes];
    with_cancel_sign(text, shown);
    KeshRemasterLine line;
    // Here a nonzero result means failure, the reverse of the picture checks.
    if (kesh_remaster_line(kesh_remaster_names_language(), shown, kWordFill, kWordShadow, &line) != 0) {
        return 0;
    }
    if (width != nullptr) {
        *width = line.w;
    }
    if (code == nullptr) {
        return 1;
    }
    const int left = align == kAlignCentre ? x - line.w / 2 : align == kAlignRight ? x - line.w : x;
    const int top = baseline - line.ascent;
    // Corner order is top left, top right, bottom left, bottom right.
    const int xy[8] = {left, top, left + line.w, top, left, top + line.h, left + line.w, top + line.h};
    const int placement = kesh_remaster_picture_place(line.file, line.label, nullptr, xy, -1, -1);
    if (placement >= 0) {
        kesh_remaster_picture_style(placement, tint & kTintMask, 0);
    }
    kesh_remaster_rewrite(code, kSpriteWords, kSpriteWords, 1, placement);
    return placement >= 0 ? 1 : 0;
}
