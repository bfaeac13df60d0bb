#pragma once
// What the remaster's HD screens share: which screens draw wide high-definition art (the host then begins
// their frames wide), the description of one HD piece to place, the language the screens' art is drawn in,
// and the background spread over the wide-screen margins. Main thread only.
#include <cstdint>

int kesh_remaster_title_wide();
int kesh_remaster_hero_select_wide();
int kesh_remaster_wsel_wide();

// One HD piece: a picture (file and label), the area inside it ({x, y, w, h}; all zero: the whole picture)
// and the four screen corners (top-left, top-right, bottom-left, bottom-right).
struct KeshRemasterPart {
    char file[96];
    char label[32];
    int area[4];
    int xy[8];
};

// The piece of a picture whose HD region 240, 36, 1440, 1008 is the whole console screen, spread over the
// margins, for the whole screen: 1, or 0 when there is none.
int kesh_remaster_screen_part(const char *file, const char *label, int margin, KeshRemasterPart *part);
// A piece of the whole picture (or `area`, when given) over the screen rectangle x0, y0 to x1, y1.
KeshRemasterPart kesh_remaster_piece(const char *file, const char *label, int x0, int y0, int x1, int y1,
                                     const int area[4] = nullptr);
// The screen size of `hd` pixels of an HD screen picture (4.5 of them a console pixel), rounded.
int kesh_remaster_console_size(int hd);

// The language of the screens' art: the remaster text language when it is 1 to 8, else Japanese (5).
int kesh_remaster_names_language();
// The columns of a 1920-wide HD background drawn over the screen and the margins of `margin` pixels:
// x = `spread[0]`, width `spread[1]`.
void kesh_remaster_background_spread(int margin, int spread[2]);
// Places `part` (null area: all of the picture) and rewrites `count` primitives `stride` bytes apart: the
// first into the picture command of the placement, the others into commands that draw nothing. The
// placement, or -1 (then every primitive draws nothing).
int kesh_remaster_place_over(uint32_t *code, int words, int stride, int count, const KeshRemasterPart &part);
// Places `count` pieces chained (each drawn after the one before, by one command), each styled with `rgb`
// (0xBBGGRR) and `semi` (negative: the command's): the first placement, or -1 when any cannot be placed.
int kesh_remaster_place_chain(const KeshRemasterPart *parts, int count, int rgb, int semi);
// Rewrites `count` primitives of `words` words, `stride` bytes apart: the first into the picture command of
// `placement`, the others into commands that draw nothing.
void kesh_remaster_rewrite(uint32_t *code, int words, int stride, int count, int placement);
// HD text placed in place of a primitive's console text; 0: nothing is placed, the caller keeps its own.
int kesh_remaster_text_place(uint32_t *code, const char *text, int fill, int shadow, int limit, int x, int baseline,
                             int align, int *left, int *width);
// The HD piece of a menu icon for a sprite at rect ({x, y, w, h}): 1, or 0 for an icon the menu art lacks.
int kesh_remaster_menu_icon_part(int icon, int mirror, const int rect[4], KeshRemasterPart *part);
// The menu's HD tab offsets for a column and row, whatever the mode.
void kesh_remaster_menu_tab_xy(int column, int row, int *x, int *y);

// The pieces of world-select picture `picture` (origin at x, y) for a sprite at rect ({x, y, w, h}), with
// the wide-screen margin: at most `max`, in the order of the picture's regions; their count.
int kesh_remaster_wsel_parts(int picture, int x, int y, const int rect[4], int margin, KeshRemasterPart *parts,
                             int max);

// The world map's HD pieces, by the rules of its drawing (src/gpu/draw_hooks.h): each 0, or -1 when the
// sprite has no HD form. `rect` is the sprite's {x, y, w, h}; u and v its texture corner.
// The weekday name in the art of `language` (1 to 8).
int kesh_remaster_day_name_part(int language, int u, int v, const int rect[4], KeshRemasterPart *part);
// The status box's shell (`shell` 1) or the weekday spirit drawn in it.
int kesh_remaster_kameo_part(int shell, int u, int v, const int rect[4], KeshRemasterPart *part);
// The archive of a land's (selection 0 to 63) or an artifact's (64 to 127) name label in the art of
// `language`; `clut_row` is the label's palette row (506 and 507: a land already cleared).
int kesh_remaster_land_name_file(int language, int selection, int clut_row, char *file, int size);
// The corners of a w x h HD label centred on the console label's visible box `rect` ({x, y, w, h}).
void kesh_remaster_land_name_xy(const int rect[4], int w, int h, int xy[8]);
// A spirit's (0 to 7) icon (`kind` 0) or meter orb (1), and the shade (of 128) its colour is drawn with.
int kesh_remaster_spirit_part(int spirit, int kind, int u, int v, const int rect[4], KeshRemasterPart *part,
                              int *shade);

namespace kesh::remaster {

// The piece of an HD picture (its region `hd`, {x, y, w, h}) that a console sprite at `rect` covers of the
// matching console region `ps1`, the sprite's picture having its origin at (x, y): 1 with `part` filled, or
// 0 when the sprite misses the region. A `wide` region reaches `margin` pixels further out at the sides the
// sprite touches.
int art_part(const char *file, const char *label, const int ps1[4], const int hd[4], int wide, int x, int y,
             const int rect[4], int margin, KeshRemasterPart *part);

}  // namespace kesh::remaster
