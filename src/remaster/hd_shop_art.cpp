// The shop in HD: while a shop is open, every field menu frame is drawn as the shop's nine-slice panel and
// every scroll arrow as the shop's arrow pictures.
#include <cstdio>

#include "src/remaster/hd_field_art.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"

namespace {

struct ShopPicture {
    const char *file;
    const char *label;
};

constexpr KeshRemasterBox kShopBox = {"system/image/shop_win.psb.m", "shop_win", {13, 17, 129, 181}, 6, 27};
// The down and up arrows.
constexpr ShopPicture s_arrows[] = {{"system/image/shop_arrow_down.psb.m", "shop_arrow_down"},
                                    {"system/image/shop_arrow_up.psb.m", "shop_arrow_up"}};
// The frame is widened by 3 console pixels on each side, so a menu at x 10 with width 100 is drawn
// as a box at x 7 with width 106.
constexpr int kFrameOutset = 3;
constexpr int kSpriteWords = 4;
constexpr int kNeutral = 0x808080;

// Set in kesh_remaster_shop_begin and read by the frame and arrow calls, so a settings change
// while the shop is open has no effect until the next begin.
int s_shop = 0;

}  // namespace

// The panel picture is looked up last, after both cheaper tests pass. The arrow pictures are not
// tested here; each arrow call tests its own, so a missing arrow leaves the panel in HD.
int kesh_remaster_shop_begin() {
    s_shop = kesh_native_remaster_found() != 0 && kesh_native_remaster_uses(KESH_REMASTER_SWITCH_SHOP) != 0 &&
                     kesh_remaster_picture_ready(kShopBox.file, kShopBox.label, nullptr, nullptr) != 0
                 ? 1
                 : 0;
    return s_shop;
}

void kesh_remaster_shop_end() { s_shop = 0; }

int kesh_remaster_shop_hd() { return s_shop; }

// A 0 means the primitives were left as they were.
int kesh_remaster_field_menu_frame(uint32_t *code, int stride, int count, int x, int y, int w, int h) {
    if (s_shop == 0 || code == nullptr || w < 0 || h < 0 || count <= 0) {
        return 0;
    }
    kesh_remaster_draw_box(kShopBox, code, kSpriteWords, stride, count, x - kFrameOutset, y - kFrameOutset,
                           w + 2 * kFrameOutset, h + 2 * kFrameOutset);
    return 1;
}

void kesh_remaster_field_menu_arrow(uint32_t *code, int stride, int count, int x, int y, int up) {
    if (s_shop == 0 || code == nullptr || count <= 0) {
        return;
    }
    const ShopPicture &arrow = s_arrows[up != 0 ? 1 : 0];
    int aw = 0;
    int ah = 0;
    if (kesh_remaster_picture_ready(arrow.file, arrow.label, &aw, &ah) == 0) {
        return;
    }
    // (x, y) is the arrow's centre. Half the picture's size at 4.5 HD pixels to a console pixel is
    // aw / 9, here rounded to the nearest: a 72-pixel picture gives 148 / 18 = 8.
    const int left = x - (aw * 2 + 4) / 18;
    const int top = y - (ah * 2 + 4) / 18;
    const KeshRemasterPart part = kesh_remaster_piece(arrow.file, arrow.label, left, top,
                                                      left + kesh_remaster_console_size(aw),
                                                      top + kesh_remaster_console_size(ah));
    kesh_remaster_rewrite(code, kSpriteWords, stride, count, kesh_remaster_place_chain(&part, 1, kNeutral, 0));
}
