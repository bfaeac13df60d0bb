// The world map in HD: when the remaster's world-map art is in use, its status box (shell, weekday spirit
// and weekday name), its land and artifact name labels, its title-word panel and its spirit meter are drawn
// from the remastered edition's pictures; a sprite whose picture is missing keeps its console look.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/hd_screen_art.h"
#include "src/remaster/remaster.h"
#include "src/remaster/vram_shadow.h"

namespace {

// By art language (1 to 8; 0 is never the art language).
constexpr const char *s_day_name_files[KESH_REMASTER_TEXT_COUNT] = {
    "hiduke", "hiduke_en", "hiduke_ge", "hiduke_fr", "hiduke_sp", "hiduke", "hiduke_kr", "hiduke_cn", "hiduke_cn",
};
constexpr const char *s_land_name_folders[KESH_REMASTER_TEXT_COUNT] = {
    "JP", "US", "DE", "FR", "ES", "JP", "KR", "CN", "TW",
};

// The status box: the shell and the weekday spirits by day 0 to 5.
constexpr const char *kKameoFile = "kameo.psb.m";
constexpr const char *kShellLabel = "none_k";
constexpr const char *s_day_spirits[] = {"salamander_k", "aura_k", "gnome_k", "jinn_k", "dryad_k", "undine_k"};
constexpr int kDays = static_cast<int>(sizeof s_day_spirits / sizeof s_day_spirits[0]);
constexpr int kKameoWidth = 260;
constexpr int kKameoHeight = 300;
// One such cell corresponds to a whole 260 by 300 picture, so the horizontal and vertical scales
// differ slightly and are computed separately.
constexpr int kKameoCellWidth = 48;   // a console cell of the status texture
constexpr int kKameoCellHeight = 56;
constexpr int kShellTop = 168;
constexpr int kShellBottom = 224;
constexpr int kShellLeft = -47;

constexpr int kDayNameRows = 192;  // the weekday names' rows of their console texture
constexpr int kDayNameWidth = 512;
constexpr int kDayNameHeight = 1024;
constexpr int kDayNameDrop = 4;

// By spirit, in the order of the field's spirits.
struct Spirit {
    const char *name;
    int console_frames;
    // May differ from the console's count; kesh_remaster_spirit_part spreads the console frames
    // over these.
    int hd_frames;
};
constexpr Spirit s_spirits[] = {
    {"wilowisp", 4, 4}, {"sheid", 4, 3}, {"dryad", 4, 4},  {"aura", 4, 4},
    {"salamander", 4, 4}, {"gnome", 5, 6}, {"jinn", 4, 5}, {"undine", 3, 4},
};
constexpr int kSpiritCount = static_cast<int>(sizeof s_spirits / sizeof s_spirits[0]);
constexpr int kSalamander = 4;

// The meter's orbs by their cell (column x 4 + row) in the meter texture; fill 0 is the empty orb.
struct Orb {
    int index;
    int fill;
    int shade;
};
constexpr Orb s_orbs[] = {{0, 0, 128}, {4, 0, 96}, {5, 1, 128}, {8, 0, 64}, {10, 2, 128}, {12, 0, 32}, {15, 3, 128}};
constexpr const char *kMeterFile = "spirit_meter.psb.m";
constexpr const char *kIconFile = "spirit_anime.psb.m";
// The piece cut from each orb picture.
constexpr int kOrbArea[4] = {30, 30, 68, 68};
constexpr int kOrbSize = 16;
constexpr int kOrbFirstU = 128;
constexpr int kIconSize = 24;
constexpr int kFullShade = 128;

constexpr const char *kPanelFile = "vesh_panel.psb.m";
constexpr int kPanelStages = 10;

constexpr int kArtifacts = 64;  // selections 64 to 127 are the artifacts'
constexpr int kSelections = 128;
// Colour table rows in video memory that choose the "landname" pictures; another row chooses
// "landname_c".
constexpr int kClearedRows[] = {506, 507};

constexpr int kSpriteWords = 4;
constexpr int kQuadWords = 9;
constexpr int kWordXY = 1;
constexpr int kWordTexture = 2;
constexpr int kWordSize = 3;
constexpr int kQuadVertexWords[4] = {1, 3, 5, 7};
// Coordinates and texture words alternate in a textured quad. The upper half of the second texture
// word holds the texture page, while that of the first holds the colour table.
constexpr int kQuadPageWord = 4;
constexpr uint32_t kRawTexture = 1u << 24;
constexpr uint32_t kSemiTransparent = 1u << 25;
constexpr uint32_t kColour = 0xFFFFFF;
constexpr int kNeutral = 0x808080;

// The placement the next status piece is chained after, or -1 when no shell is placed. The shell
// sets it, so it has to be drawn before the spirit.
int s_status_last = -1;

// Asked anew on each draw, so switching the art on or off takes effect at the next sprite.
bool in_use() {
    return kesh_native_remaster_found() != 0 && kesh_native_remaster_uses(KESH_REMASTER_SWITCH_WORLD_MAP) != 0;
}

bool language_known(int language) {
    return language >= KESH_REMASTER_TEXT_ENGLISH && language < KESH_REMASTER_TEXT_COUNT;
}

int16_t low_half(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
int16_t high_half(uint32_t word) { return static_cast<int16_t>(word >> 16); }

// A sprite's rectangle {x, y, w, h} and texture corner.
struct Sprite {
    int rect[4];
    int u, v;
    int clut;
};

// Position and size are two signed 16-bit halves of one word. The texture word holds u and v in
// its low bytes and the colour table id in its upper half.
Sprite read_sprite(const uint32_t *code) {
    return {{low_half(code[kWordXY]), high_half(code[kWordXY]), low_half(code[kWordSize]), high_half(code[kWordSize])},
            static_cast<int>(code[kWordTexture] & 0xFF),
            static_cast<int>((code[kWordTexture] >> 8) & 0xFF),
            static_cast<int>(code[kWordTexture] >> 16)};
}

int colour_of(const uint32_t *code) {
    // With the raw-texture bit set the console GPU ignores the colour bits, so neutral grey is
    // used in place of whatever they hold.
    return (code[0] & kRawTexture) != 0 ? kNeutral : static_cast<int>(code[0] & kColour);
}

void name_piece(KeshRemasterPart &part, const char *file, const char *label) {
    std::snprintf(part.file, sizeof part.file, "%s", file);
    std::snprintf(part.label, sizeof part.label, "%s", label);
}

void set_corners(KeshRemasterPart &part, int x0, int y0, int x1, int y1) {
    // Corners run top left, top right, bottom left, bottom right, the vertex order of a console
    // quad.
    const int xy[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    std::copy(xy, xy + 8, part.xy);
}

void set_area(KeshRemasterPart &part, int x, int y, int w, int h) {
    const int area[4] = {x, y, w, h};
    std::copy(area, area + 4, part.area);
}

// An area of four zeros stands for the full picture, which is what a part has after being reset
// when set_area is not called.
bool whole(const KeshRemasterPart &part) {
    return part.area[0] == 0 && part.area[1] == 0 && part.area[2] == 0 && part.area[3] == 0;
}

int place(const KeshRemasterPart &part, int tpage, int after) {
    // An empty label is passed on as null, the same way kesh_remaster_wmap_label asks for a
    // picture that has a file and no label.
    return kesh_remaster_picture_place(part.file, part.label[0] != 0 ? part.label : nullptr,
                                       whole(part) ? nullptr : part.area, part.xy, tpage, after);
}

// Each channel of a console colour (0xBBGGRR) held at 128 and shaded by shade / 128.
int shaded(int colour, int shade) {
    int out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Channels above 128 are held there first, so shading can darken a picture but not
        // brighten it past neutral. At shade 64, a channel of 255 becomes 64 and one of 64 becomes
        // 32. No channel exceeds 128, so nothing spills into its neighbour.
        const int c = std::min((colour >> shift) & 0xFF, kFullShade);
        out |= (c * shade / kFullShade) << shift;
    }
    return out;
}

// The quad's four vertices as screen corners and its texture page.
void quad_corners(const uint32_t *code, int xy[8], int *tpage) {
    for (int i = 0; i < 4; ++i) {
        xy[2 * i] = low_half(code[kQuadVertexWords[i]]);
        xy[2 * i + 1] = high_half(code[kQuadVertexWords[i]]);
    }
    *tpage = static_cast<int>(code[kQuadPageWord] >> 16);
}

// When no part fits the sprite or the placement fails, the primitive is left unchanged.
void draw_day_name(uint32_t *code) {
    const Sprite s = read_sprite(code);
    KeshRemasterPart part;
    if (kesh_remaster_day_name_part(kesh_remaster_names_language(), s.u, s.v, s.rect, &part) != 0) {
        return;
    }
    const int placement = place(part, -1, -1);
    if (placement >= 0) {
        kesh_remaster_picture_command(code, kSpriteWords, placement);
    }
}

// The shell is placed alone; the weekday spirit is chained after it, so that both are drawn at the shell's
// place in the ordering table.
void draw_kameo(uint32_t *code, int shell) {
    // Cleared before the returns below, so that a shell that fails to draw cannot leave the spirit
    // chained to a placement from an earlier status box.
    if (shell != 0) {
        s_status_last = -1;
    }
    const Sprite s = read_sprite(code);
    KeshRemasterPart part;
    if (kesh_remaster_kameo_part(shell, s.u, s.v, s.rect, &part) != 0) {
        return;
    }
    int w = 0;
    int h = 0;
    // The cut was computed for a picture of exactly 260 by 300, so another size would show the
    // wrong region and is refused.
    if (kesh_remaster_picture_ready(part.file, part.label, &w, &h) == 0 || w != kKameoWidth || h != kKameoHeight) {
        return;
    }
    if (shell != 0) {
        const int placement = place(part, -1, -1);
        if (placement >= 0) {
            kesh_remaster_picture_command(code, kSpriteWords, placement);
        }
        s_status_last = placement;
        return;
    }
    // Without an HD shell to chain to, the spirit keeps its console look.
    if (s_status_last < 0) {
        return;
    }
    const int placement = place(part, -1, s_status_last);
    if (placement < 0) {
        return;
    }
    // The picture takes over the sprite's own colour and semi-transparency, so effects the game
    // applies to the spirit carry over.
    kesh_remaster_picture_style(placement, colour_of(code), (code[0] & kSemiTransparent) != 0 ? 1 : 0);
    // The spirit is drawn through the chain that starts at the shell, so its own primitive carries
    // no placement.
    kesh_remaster_picture_command(code, kSpriteWords, -1);
    // A further spirit piece is chained after this one, until a shell starts a new chain.
    s_status_last = placement;
}

}  // namespace

int kesh_remaster_day_name_part(int language, int u, int v, const int rect[4], KeshRemasterPart *part) {
    if (!language_known(language) || rect == nullptr || part == nullptr || v >= kDayNameRows) {
        return -1;
    }
    // Scales by 4.5 and rounds halves up: 3 gives 28 / 2 = 14.
    const auto scaled = [](int n) { return (n * 9 + 1) / 2; };
    const int area[4] = {scaled(u), scaled(v), scaled(rect[2]), scaled(rect[3])};
    // Refuses a cut that leaves the 512 by 1024 picture. From u 0 a sprite 113 wide needs 509
    // columns and passes, while 114 needs 513 and fails. An empty cut is refused too, since four
    // zeros would mean the full picture.
    if (area[0] < 0 || area[1] < 0 || area[2] <= 0 || area[3] <= 0 || area[0] + area[2] > kDayNameWidth ||
        area[1] + area[3] > kDayNameHeight) {
        return -1;
    }
    *part = KeshRemasterPart{};
    // The label stays empty: the weekday names are one picture per file.
    std::snprintf(part->file, sizeof part->file, "system/image/%s.psb.m", s_day_name_files[language]);
    set_area(*part, area[0], area[1], area[2], area[3]);
    // The name is drawn 4 pixels lower than the console sprite, at the same size.
    set_corners(*part, rect[0], rect[1] + kDayNameDrop, rect[0] + rect[2], rect[1] + kDayNameDrop + rect[3]);
    return 0;
}

// Fills part and returns 0, or returns -1 and leaves it untouched. The shell and the spirits share
// one console texture: spirits lie above row 168, the shell in the 56 rows from there.
int kesh_remaster_kameo_part(int shell, int u, int v, const int rect[4], KeshRemasterPart *part) {
    if (rect == nullptr || part == nullptr) {
        return -1;
    }
    const char *label = nullptr;
    if (shell != 0) {
        if (u < kShellLeft || u >= kKameoCellWidth || v < kShellTop || v >= kShellBottom) {
            return -1;
        }
        label = kShellLabel;
    } else {
        if (u < 0 || v < 0 || v >= kShellTop) {
            return -1;
        }
        // The cells are laid out two to a row, so u 48 and v 56 give 1 + 1 * 2 = day 3.
        const int day = u / kKameoCellWidth + (v / kKameoCellHeight) * 2;
        if (day >= kDays) {
            return -1;
        }
        label = s_day_spirits[day];
    }
    // The position within the cell is scaled to the picture, rounded to nearest. A full 48 by 56
    // sprite gives all 260 by 300 pixels, and an offset of 24 columns gives 130.
    const int area[4] = {((u % kKameoCellWidth) * kKameoWidth + kKameoCellWidth / 2) / kKameoCellWidth,
                         ((v % kKameoCellHeight) * kKameoHeight + kKameoCellHeight / 2) / kKameoCellHeight,
                         (rect[2] * kKameoWidth + kKameoCellWidth / 2) / kKameoCellWidth,
                         (rect[3] * kKameoHeight + kKameoCellHeight / 2) / kKameoCellHeight};
    // Also refuses a sprite that runs over its cell's edge: an offset of 24 with a width of 48
    // would need columns 130 to 390.
    if (area[0] < 0 || area[1] < 0 || area[2] <= 0 || area[3] <= 0 || area[0] + area[2] > kKameoWidth ||
        area[1] + area[3] > kKameoHeight) {
        return -1;
    }
    *part = KeshRemasterPart{};
    name_piece(*part, kKameoFile, label);
    set_area(*part, area[0], area[1], area[2], area[3]);
    set_corners(*part, rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]);
    return 0;
}

int kesh_remaster_land_name_file(int language, int selection, int clut_row, char *file, int size) {
    if (!language_known(language) || selection < 0 || selection >= kSelections || file == nullptr || size <= 0) {
        return -1;
    }
    const bool cleared = std::find(std::begin(kClearedRows), std::end(kClearedRows), clut_row) != std::end(kClearedRows);
    // An artifact has one kind of picture, so clut_row has no effect on it. The number in the file
    // name starts at 1 within each group: selection 70 is artifactname 0007 and selection 5 is a
    // land name 0006.
    const char *kind = selection >= kArtifacts ? "artifactname" : cleared ? "landname" : "landname_c";
    const int n = std::snprintf(file, static_cast<size_t>(size), "system/image/land_name/%s/map_%s_%04d.psb.m",
                                s_land_name_folders[language], kind, selection % kArtifacts + 1);
    // A name that would not fit is reported as a failure, since snprintf cuts it and the shortened
    // name would point to another file.
    return n > 0 && n < size ? 0 : -1;
}

void kesh_remaster_land_name_xy(const int rect[4], int w, int h, int xy[8]) {
    // Works with twice the centre so that a half pixel is not lost. For x 10, width 21 and a
    // picture 90 wide, the doubled centre is 41 and the console width 20; the corners come out as
    // 10 and 31, the odd pixel going to the right.
    const int cx2 = 2 * rect[0] + rect[2];
    const int cy2 = 2 * rect[1] + rect[3];
    const int sw = 2 * w / 9;
    const int sh = 2 * h / 9;
    const int x0 = (cx2 - sw) / 2;
    const int x1 = (cx2 + sw + 1) / 2;
    const int y0 = (cy2 - sh) / 2;
    const int y1 = (cy2 + sh + 1) / 2;
    const int corners[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    std::copy(corners, corners + 8, xy);
}

// Kind 1 is an orb of the meter and kind 0 the spirit's icon; another kind is refused. part and
// shade are written just on success, where 0 is returned.
int kesh_remaster_spirit_part(int spirit, int kind, int u, int v, const int rect[4], KeshRemasterPart *part,
                              int *shade) {
    if (spirit < 0 || spirit >= kSpiritCount || rect == nullptr || part == nullptr || shade == nullptr) {
        return -1;
    }
    const Spirit &row = s_spirits[spirit];
    char label[sizeof part->label];
    if (kind == 1) {
        if (rect[2] != kOrbSize || rect[3] != kOrbSize || u < kOrbFirstU || v < 0) {
            return -1;
        }
        // The cells are counted down each column of four: u 160 and v 32 are column 2, row 2, so
        // index 10, an orb with fill 2 at full shade.
        const int index = ((u - kOrbFirstU) / kOrbSize) * 4 + v / kOrbSize;
        const Orb *orb = nullptr;
        for (const Orb &o : s_orbs) {
            if (o.index == index) {
                orb = &o;
            }
        }
        // Cells without a table entry are refused, so their sprites keep the console look.
        if (orb == nullptr) {
            return -1;
        }
        // Salamander's orbs with fill 2 and 3 use labels without the trailing m: "salamander2",
        // against "gnome2m". Its first fill still has the m.
        const bool full_salamander = spirit == kSalamander && (index == 10 || index == 15);
        // All spirits share one empty orb picture; its four console cells differ in shade alone,
        // from 128 down to 32.
        if (orb->fill == 0) {
            std::snprintf(label, sizeof label, "zero");
        } else {
            std::snprintf(label, sizeof label, "%s%d%s", row.name, orb->fill, full_salamander ? "" : "m");
        }
        *part = KeshRemasterPart{};
        name_piece(*part, kMeterFile, label);
        set_area(*part, kOrbArea[0], kOrbArea[1], kOrbArea[2], kOrbArea[3]);
        // Within the 16 by 16 sprite the orb covers 13 by 12 pixels, inset by 2 at the top left.
        set_corners(*part, rect[0] + 2, rect[1] + 2, rect[0] + 15, rect[1] + 14);
        *shade = orb->shade;
        return 0;
    }
    // Each spirit has its own row of 24-pixel icons, so a v that belongs to another spirit's row
    // is refused.
    if (kind != 0 || rect[2] != kIconSize || rect[3] != kIconSize || u < 0 || v < 0 || v / kIconSize != spirit) {
        return -1;
    }
    const int frame = u / kIconSize;
    if (frame >= row.console_frames) {
        return -1;
    }
    // Spreads the console frames over the HD ones, numbered from 1. Sheid's four console frames
    // show pictures 1, 1, 2 and 3. Since frame is below console_frames, the number cannot pass
    // hd_frames.
    std::snprintf(label, sizeof label, "%s%d", row.name, frame * row.hd_frames / row.console_frames + 1);
    *part = KeshRemasterPart{};
    name_piece(*part, kIconFile, label);
    // The area stays zero, so the full icon picture is drawn, 20 by 20 pixels in the middle of the
    // sprite.
    set_corners(*part, rect[0] + 2, rect[1] + 2, rect[0] + 22, rect[1] + 22);
    *shade = kFullShade;
    return 0;
}

// Part 0 is the shell, 1 the weekday spirit and 2 the weekday name; other values do nothing.
// Within a status box, part 0 has to come before part 1, which chains to it.
void kesh_remaster_wmap_status(uint32_t *code, int part) {
    if (code == nullptr || !in_use()) {
        return;
    }
    if (part == 2) {
        draw_day_name(code);
    } else if (part == 0 || part == 1) {
        draw_kameo(code, part == 0 ? 1 : 0);
    }
}

void kesh_remaster_wmap_label(uint32_t *code, int selection, int tpage) {
    if (code == nullptr || selection < 0 || selection >= kSelections || !in_use()) {
        return;
    }
    const Sprite s = read_sprite(code);
    KeshRemasterPart part{};
    // The row of the sprite's colour table, bits 6 to 14 of its id, tells the two kinds of land
    // name apart.
    if (kesh_remaster_land_name_file(kesh_remaster_names_language(), selection, (s.clut >> 6) & 0x1FF, part.file,
                                     sizeof part.file) != 0) {
        return;
    }
    int w = 0;
    int h = 0;
    if (kesh_remaster_picture_ready(part.file, nullptr, &w, &h) == 0) {
        return;
    }
    // The console label's opaque texels, else the whole sprite.
    int box[4] = {0, 0, s.rect[2], s.rect[3]};
    // The page's low four bits count columns of 64 and bit 4 selects the lower 256 rows, so page
    // 0x1A starts at (640, 256).
    kesh_remaster_vram_bounds((tpage & 0xF) * 64, (tpage & 0x10) * 16, s.u, s.v, s.rect[2], s.rect[3], box);
    // The box is relative to the sprite, so its corner is added to the sprite's position. Centring
    // on the visible letters rather than on the sprite keeps the name in place when the console
    // texture has uneven empty borders.
    const int visible[4] = {s.rect[0] + box[0], s.rect[1] + box[1], box[2], box[3]};
    kesh_remaster_land_name_xy(visible, w, h, part.xy);
    const int placement = place(part, -1, -1);
    if (placement < 0) {
        return;
    }
    kesh_remaster_picture_style(placement, -1, 0);
    kesh_remaster_picture_command(code, kSpriteWords, placement);
}

void kesh_remaster_wmap_panel(uint32_t *code, int stage) {
    if (code == nullptr || !in_use()) {
        return;
    }
    char label[16];
    // Stages outside 0 to 9 are held to the nearest end, and the names count from 01: stage 0 is
    // panel01, and stage 12 is panel10 like stage 9.
    std::snprintf(label, sizeof label, "panel%02d", std::clamp(stage, 0, kPanelStages - 1) + 1);
    int xy[8];
    int tpage = 0;
    quad_corners(code, xy, &tpage);
    // The quad's own texture page is handed on here, whereas the sprites pass -1, as a console
    // sprite primitive carries no page.
    const int placement = kesh_remaster_picture_place(kPanelFile, label, nullptr, xy, tpage, -1);
    if (placement >= 0) {
        kesh_remaster_picture_command(code, kQuadWords, placement);
    }
}

void kesh_remaster_wmap_spirit(uint32_t *code, int spirit, int kind) {
    if (code == nullptr || !in_use()) {
        return;
    }
    const Sprite s = read_sprite(code);
    KeshRemasterPart part;
    int shade = 0;
    if (kesh_remaster_spirit_part(spirit, kind, s.u, s.v, s.rect, &part, &shade) != 0) {
        return;
    }
    const int placement = place(part, -1, -1);
    if (placement < 0) {
        return;
    }
    // The cell's shade is multiplied into the sprite's colour: a neutral sprite at shade 96
    // becomes 0x606060. An icon has shade 128, which changes nothing beyond holding the channels
    // at 128.
    kesh_remaster_picture_style(placement, shaded(colour_of(code), shade), 0);
    kesh_remaster_picture_command(code, kSpriteWords, placement);
}
