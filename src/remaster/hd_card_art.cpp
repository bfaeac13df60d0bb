// The memory-card screens in HD: when the remaster's saves art is in use, wide-screen is on and every
// picture the screens need is there, their background, row panels, faces, arrows, text window and texts are
// drawn from the remastered edition's pictures; otherwise the screens keep their console look.
#include <cstdint>
#include <cstdio>

#include "src/gpu/widescreen.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"

namespace {

struct CardsPicture {
    const char *file;
    const char *label;
};

// By picture number: the dark and the selected row panel, the hero's and the heroine's face, the up and
// down arrows and the text window.
constexpr CardsPicture s_pictures[] = {
    {"system/image/load_dark.psb.m", "load_dark"},
    {"system/image/load_pink.psb.m", "load_pink"},
    {"icon_pc.psb.m", "hero"},
    {"icon_pc.psb.m", "heroine"},
    {"system/image/sl_load_arrow_up.psb.m", "sl_load_arrow_up"},
    {"system/image/sl_load_arrow_down.psb.m", "sl_load_arrow_down"},
    {"system/image/sl_text_winddow.psb.m", "sl_text_winddow"},
};
constexpr int kPictureCount = static_cast<int>(sizeof s_pictures / sizeof s_pictures[0]);

struct TextStyle {
    int fill;    // 0xRRGGBB
    int shadow;  // 0xRRGGBB
};

// Row, title, dim and faint text.
constexpr TextStyle s_styles[] = {{0xFFFFFF, 0x403020}, {0x3C3830, 0xF0E4A0}, {0x8A7848, 0xF0E4A0}, {0x9A9488, 0x201810}};
constexpr int kStyleCount = static_cast<int>(sizeof s_styles / sizeof s_styles[0]);

constexpr const char *kBackgroundFile = "system/image/sl_losd_bg.psb.m";
constexpr const char *kBackgroundLabel = "sl_losd_bg";
constexpr int kBackgroundTop = 36;
constexpr int kBackgroundRows = 1008;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 224;
constexpr int kTextLimit = 511;
constexpr int kSpriteWords = 4;

int s_on = 0;

bool ready(const char *file, const char *label) { return kesh_remaster_picture_ready(file, label, nullptr, nullptr) != 0; }

bool every_picture_ready() {
    if (!ready(kBackgroundFile, kBackgroundLabel)) {
        return false;
    }
    for (const CardsPicture &picture : s_pictures) {
        if (!ready(picture.file, picture.label)) {
            return false;
        }
    }
    return true;
}

void name_piece(KeshRemasterPart &part, const char *file, const char *label) {
    std::snprintf(part.file, sizeof part.file, "%s", file);
    std::snprintf(part.label, sizeof part.label, "%s", label);
}

void set_corners(KeshRemasterPart &part, int x0, int y0, int x1, int y1) {
    const int xy[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    for (int i = 0; i < 8; ++i) {
        part.xy[i] = xy[i];
    }
}

}  // namespace

void kesh_remaster_cards_begin() {
    s_on = kesh_native_remaster_found() != 0 && kesh_native_remaster_uses(KESH_REMASTER_SWITCH_SAVES) != 0 &&
                   kesh_native_widescreen_enabled() != 0 && every_picture_ready()
               ? 1
               : 0;
}

void kesh_remaster_cards_end() { s_on = 0; }

int kesh_remaster_cards_on() { return s_on; }

void kesh_remaster_cards_frame() { kesh_native_widescreen_begin_frame(s_on); }

void kesh_remaster_cards_background(uint32_t *code, int stride, int count) {
    if (s_on == 0 || code == nullptr || count <= 0) {
        return;
    }
    const int margin = kesh_native_widescreen_margin();
    int spread[2];
    kesh_remaster_background_spread(margin, spread);
    KeshRemasterPart part{};
    name_piece(part, kBackgroundFile, kBackgroundLabel);
    part.area[0] = spread[0];
    part.area[1] = kBackgroundTop;
    part.area[2] = spread[1];
    part.area[3] = kBackgroundRows;
    set_corners(part, -margin, 0, kScreenWidth + margin, kScreenHeight);
    kesh_remaster_place_over(code, kSpriteWords, stride, count, part);
}

void kesh_remaster_cards_picture(uint32_t *code, int picture, int x, int y, int w, int h) {
    if (s_on == 0 || code == nullptr || picture < 0 || picture >= kPictureCount || w <= 0 || h <= 0) {
        return;
    }
    KeshRemasterPart part{};
    name_piece(part, s_pictures[picture].file, s_pictures[picture].label);
    set_corners(part, x, y, x + w, y + h);
    kesh_remaster_place_over(code, kSpriteWords, kSpriteWords, 1, part);
}

int kesh_remaster_cards_text(uint32_t *code, const char *text, int x, int baseline, int align, int style) {
    if (s_on == 0 || code == nullptr || style < 0 || style >= kStyleCount) {
        return 0;
    }
    return kesh_remaster_text_place(code, text, s_styles[style].fill, s_styles[style].shadow, kTextLimit, x, baseline,
                                    align, nullptr, nullptr);
}
