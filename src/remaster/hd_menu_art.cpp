// The ring menu in HD: when the remaster's menu art is in use and every icon picture is there, its icons are
// drawn from the remastered edition's pictures, and with wide-screen on also its background spread over the
// margins in wide columns. The menu keeps its own texts, key labels and prompts.
#include <cstdint>
#include <cstdio>

#include "psrt/gpu_types.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"

namespace {

// Decides when the menu opens whether its icons and background can come from HD pictures, and
// holds the answer in two flags until the menu ends. The background flag is set only along with
// the icon flag, and the two methods that place art return at once while theirs is 0. To place
// art, they fill a KeshRemasterPart with a picture's file and label and its screen corners, and
// pass it to kesh_remaster_place_over with the console sprites. So kesh_remaster_menu_begin must
// come before any drawing and kesh_remaster_menu_end after it.
struct MenuIcon {
    int icon;
    const char *label;
    const char *mirror;  // the label when the menu draws the icon mirrored
    int dx;              // the HD icon's x from the sprite's
};

// Searched by icon number, not indexed, since the numbers have gaps (18 is followed by 22, 24 by
// 110). An icon with no mirrored picture repeats its label. A label added here must exist in the
// icon files, or every_icon_ready turns the HD menu off.
constexpr MenuIcon s_menu_icons[] = {
    {1, "1p_male", "1p_male_stat", 0},
    {2, "1p_female", "1p_female_stat", 0},
    {3, "npc", "npc", 0},
    {4, "skill", "skill", 0},
    {5, "equip", "equip", 2},
    {6, "pet", "pet_stat", 0},
    {7, "pet_golem_stat", "pet_golem_stat", 0},
    {8, "golem", "golem", 0},
    {9, "golem_logic", "golem_logic", 0},
    {10, "item", "item", 0},
    {11, "weapon", "weapon_list", 0},
    {12, "armer", "armer_list", 0},
    {13, "instr", "instr_list", 3},
    {14, "artifact", "artifact", 3},
    {15, "weapon_stat", "weapon_stat", 0},
    {16, "armer_stat", "armer_stat", 0},
    {17, "instr_stat", "instr_stat", 0},
    {18, "weapon_arm_stat", "weapon_arm_stat", 0},
    {22, "return", "return", 0},
    {23, "npc", "npc", 0},
    {24, "diary", "event", 0},
    {110, "2p_male", "2p_male_stat", 0},
    {111, "2p_female", "2p_female_stat", 0},
};

// The icon file by art language (1 to 8).
constexpr const char *s_icon_files[KESH_REMASTER_TEXT_COUNT] = {
    "micon_jp.psb.m", "micon_en.psb.m", "micon_de.psb.m", "micon_fr.psb.m", "micon_es.psb.m",
    "micon_jp.psb.m", "micon_en.psb.m", "micon_en.psb.m", "micon_en.psb.m",
};

constexpr const char *kBackgroundFile = "system/image/mainmenu_bg.psb.m";
constexpr const char *kBackgroundLabel = "mainmenu_bg";
// Rows of the HD picture laid over the 240 screen lines from -8 to 232, so 4.5 rows to a line.
constexpr int kBackgroundRows = 1080;
constexpr const char *kKeyTopFile = "system/image/keytop.psb.m";
constexpr const char *s_key_tops[] = {"left", "mid", "right"};
constexpr int kScreenWidth = 320;
constexpr int kDisplayHeight = 240;
constexpr int kSecondDisplayY = 232;
constexpr int kBackgroundTop = -8;
constexpr int kBackgroundBottom = 232;
// HD icons are drawn at this fixed size, whatever size the console sprite has.
constexpr int kIconWidth = 34;
constexpr int kIconHeight = 16;
// A sprite is read as four 32-bit words: x and y are packed in word 1, width and height in word 3.
constexpr int kSpriteWords = 4;
constexpr int kWordXY = 1;
constexpr int kWordSize = 3;
constexpr int kRowSpacing = 19;
constexpr int kLowerTabY = 203;
constexpr int kTabX[] = {-36, 10, -11};  // columns 0, 1, and 2 and above

// Both flags are set in kesh_remaster_menu_begin and hold for the whole menu, so the art does not
// change halfway through.
int s_icons = 0;
int s_columns = 0;

// Asking also loads: the cache brings the picture into the atlas if it can, so a check made at the
// opening spares the first draw that work.
bool ready(const char *file, const char *label) { return kesh_remaster_picture_ready(file, label, nullptr, nullptr) != 0; }

const char *icon_file() { return s_icon_files[kesh_remaster_names_language()]; }

// All or nothing, so that HD and console icons are not mixed. Plain and mirrored labels are both
// checked, because either may be asked for later.
bool every_icon_ready() {
    const char *file = icon_file();
    for (const MenuIcon &row : s_menu_icons) {
        if (!ready(file, row.label) || !ready(file, row.mirror)) {
            return false;
        }
    }
    return true;
}

const MenuIcon *icon_row(int icon) {
    for (const MenuIcon &row : s_menu_icons) {
        if (row.icon == icon) {
            return &row;
        }
    }
    return nullptr;
}

// The cast restores the sign of a packed coordinate: 0xFFF8 becomes -8.
int16_t low_half(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
int16_t high_half(uint32_t word) { return static_cast<int16_t>(word >> 16); }

}  // namespace

void kesh_remaster_menu_begin() {
    // Cleared first, so that an early return leaves the menu with its console art.
    s_icons = 0;
    s_columns = 0;
    if (kesh_native_remaster_found() == 0 || kesh_native_remaster_uses(KESH_REMASTER_SWITCH_MENU) == 0 ||
        !every_icon_ready()) {
        return;
    }
    s_icons = 1;
    // A missing background costs only the wide columns; the icons stay HD.
    if (kesh_native_widescreen_enabled() != 0 && ready(kBackgroundFile, kBackgroundLabel)) {
        s_columns = 1;
        for (const char *label : s_key_tops) {
            ready(kKeyTopFile, label);  // loaded ahead; the menu does not depend on them
        }
    }
}

void kesh_remaster_menu_end() {
    // Must be tested before the flags are cleared below. Both 320 x 240 displays, at y 0 and y
    // 232, are set back only if the menu had its wide columns.
    if (s_columns != 0) {
        DISPENV display;
        kesh_graphics_default_display(&display, 0, 0, kScreenWidth, kDisplayHeight);
        kesh_graphics_set_display(&display);
        kesh_graphics_default_display(&display, 0, kSecondDisplayY, kScreenWidth, kDisplayHeight);
        kesh_graphics_set_display(&display);
    }
    s_icons = 0;
    s_columns = 0;
}

int kesh_remaster_menu_hd() { return s_icons; }

int kesh_remaster_menu_columns() { return s_columns; }

void kesh_remaster_menu_frame() { kesh_native_widescreen_begin_frame(s_columns); }

void kesh_remaster_menu_tab_xy(int column, int row, int *x, int *y) {
    // Column 1, row 3 gives (10, 57), from 3 * 19. Column 5 counts as column 2 and gives (-11,
    // 203) whatever the row; a negative column counts as 0.
    const int at = column < 0 ? 0 : column > 2 ? 2 : column;
    if (x != nullptr) {
        *x = kTabX[at];
    }
    if (y != nullptr) {
        *y = column >= 2 ? kLowerTabY : row * kRowSpacing;
    }
}

void kesh_remaster_menu_background(uint32_t *code, int stride, int count) {
    if (s_columns == 0 || code == nullptr || count <= 0) {
        return;
    }
    // Read at each call, so the quad follows the current margin: with a margin of 50 it runs from
    // x -50 to 370.
    const int margin = kesh_native_widescreen_margin();
    int spread[2];
    kesh_remaster_background_spread(margin, spread);
    KeshRemasterPart part{};
    std::snprintf(part.file, sizeof part.file, "%s", kBackgroundFile);
    std::snprintf(part.label, sizeof part.label, "%s", kBackgroundLabel);
    const int area[4] = {spread[0], 0, spread[1], kBackgroundRows};
    const int xy[8] = {-margin, kBackgroundTop, kScreenWidth + margin, kBackgroundTop,
                       -margin, kBackgroundBottom, kScreenWidth + margin, kBackgroundBottom};
    for (int i = 0; i < 4; ++i) {
        part.area[i] = area[i];
    }
    for (int i = 0; i < 8; ++i) {
        part.xy[i] = xy[i];
    }
    kesh_remaster_place_over(code, kSpriteWords, stride, count, part);
}

// Does not look at the flags, so it also answers outside the menu. Only the position in `rect` is
// used: icon 13 at (100, 40) gets x 103 to 137 and y 40 to 56. On 0 the part is left untouched.
int kesh_remaster_menu_icon_part(int icon, int mirror, const int rect[4], KeshRemasterPart *part) {
    const MenuIcon *row = icon_row(icon);
    if (row == nullptr || rect == nullptr || part == nullptr) {
        return 0;
    }
    *part = KeshRemasterPart{};
    std::snprintf(part->file, sizeof part->file, "%s", icon_file());
    std::snprintf(part->label, sizeof part->label, "%s", mirror != 0 ? row->mirror : row->label);
    const int x0 = rect[0] + row->dx;
    const int y0 = rect[1];
    const int xy[8] = {x0, y0, x0 + kIconWidth, y0, x0, y0 + kIconHeight, x0 + kIconWidth, y0 + kIconHeight};
    for (int i = 0; i < 8; ++i) {
        part->xy[i] = xy[i];
    }
    return 1;
}

void kesh_remaster_menu_icon(uint32_t *code, int sprites, int stride, int icon, int mirror) {
    if (s_icons == 0 || code == nullptr) {
        return;
    }
    auto *bytes = reinterpret_cast<uint8_t *>(code);
    for (int i = 0; i < sprites; ++i) {
        // The stride is in bytes here, hence the step through a byte pointer.
        auto *sprite = reinterpret_cast<uint32_t *>(bytes + static_cast<ptrdiff_t>(i) * stride);
        const int rect[4] = {low_half(sprite[kWordXY]), high_half(sprite[kWordXY]), low_half(sprite[kWordSize]),
                             high_half(sprite[kWordSize])};
        KeshRemasterPart part;
        // The icon number is the same for all the sprites, so an unknown one ends the loop before
        // anything is placed.
        if (kesh_remaster_menu_icon_part(icon, mirror, rect, &part) == 0) {
            return;
        }
        kesh_remaster_place_over(sprite, kSpriteWords, kSpriteWords, 1, part);
    }
}

void kesh_remaster_menu_key(uint32_t *, int, int, int, int, int, const char *) {}

const char *kesh_remaster_menu_prompt(int) { return nullptr; }

int kesh_remaster_menu_text(uint32_t *, const char *, int, int, int, int, int *, int *) { return 0; }

int kesh_remaster_screen_text(uint32_t *, const char *, int, int, int, int, int *, int *) { return 0; }

int kesh_remaster_screen_text_hd() { return s_icons; }
