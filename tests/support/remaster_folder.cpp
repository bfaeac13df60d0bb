/*
 * Writes a whole folder of small picture and font archives under the names and sizes listed here.
 * Each picture states its full size but holds one small patterned tile, made from a seed that goes
 * up from picture to picture. The folder writer hands each archive a starting seed from one
 * running counter, so the same code gives the same seeds on each run. Both fonts come from one
 * generator that draws letters as plain boxes.
 */
#include "tests/support/remaster_folder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/support/hd_archives.h"

namespace kesh::test {

namespace {

// The longest edge of a picture's tile; a picture smaller than this gets a tile of its own size.
constexpr int kTile = 16;

}  // namespace

// Each letter on one A8 page, 10 pixels apart.
Bytes remaster_ascii_font() {
    constexpr int kFirst = 32, kLast = 126, kCell = 10, kRows = 14;
    // 95 letters of 10 pixels make a page 950 wide and 14 high.
    const int width = (kLast - kFirst + 1) * kCell;
    Bytes page(static_cast<size_t>(width) * kRows, 0);
    std::vector<FontLetter> letters;
    for (int c = kFirst; c <= kLast; ++c) {
        // The letter's code gives its place: "A" is 65, so its cell starts at (65 - 32) * 10 =
        // 330.
        const int x = (c - kFirst) * kCell;
        // Fills rows 1 to 12 and columns 0 to 7 of the cell, the same box the letter's x, y, w and
        // h give below. The rest of the cell stays 0 and keeps neighbouring letters apart. A
        // change to one must be made to the other.
        for (int row = 1; row < 13; ++row) {
            for (int col = 0; col < 8; ++col) {
                // The space has a box and an advance like the others, but no coverage.
                page[static_cast<size_t>(row) * width + x + col] = c == ' ' ? 0 : 255;
            }
        }
        FontLetter letter;
        letter.key = std::string(1, static_cast<char>(c));
        letter.x = x;
        letter.y = 1;
        letter.w = 8;
        letter.h = 12;
        letter.width = 9;
        letter.b = 11;
        letters.push_back(letter);
    }
    FontSource source;
    source.width = width;
    source.pixels = page;
    return font_archive(letters, {source});
}

namespace {

void write(const std::filesystem::path &root, const std::string &file, const std::vector<RemasterPicture> &pictures,
           uint32_t seed) {
    write_file(root / file, remaster_pictures(pictures, seed));
}

}  // namespace

// The seed is a copy, raised once per picture: three pictures from seed 3 use 3, 4 and 5. The
// caller's counter moves by one per archive, so the next archive starts at 4 and seeds can recur
// between archives.
Bytes remaster_pictures(const std::vector<RemasterPicture> &pictures, uint32_t seed) {
    std::vector<PictureItem> items;
    for (const RemasterPicture &p : pictures) {
        PictureItem item;
        item.label = p.label;
        item.width = p.w;
        item.height = p.h;
        PictureTile tile;
        // The item keeps the full size and only the tile is cut: a 24 x 48 picture gets a 16 x 16
        // tile.
        tile.width = tile.image_width = std::min(kTile, p.w);
        tile.height = tile.image_height = std::min(kTile, p.h);
        tile.pixels = picture_pattern(static_cast<int>(tile.width), static_cast<int>(tile.height), seed++);
        item.tiles.push_back(tile);
        items.push_back(item);
    }
    return picture_archive(items);
}

void write_remaster_folder(const std::filesystem::path &root) {
    std::filesystem::create_directories(root / "hdmap");
    // Taken in the order of the writes below, so an archive added in the middle shifts the seeds
    // of all that follow it.
    uint32_t seed = 1;
    // The ring menu: its icons in the Japanese art, the background and the key tops.
    std::vector<RemasterPicture> icons;
    for (const char *label :
         {"1p_male", "1p_male_stat", "1p_female", "1p_female_stat", "npc", "skill", "equip", "pet", "pet_stat",
          "pet_golem_stat", "golem", "golem_logic", "item", "weapon", "weapon_list", "armer", "armer_list", "instr",
          "instr_list", "artifact", "weapon_stat", "armer_stat", "instr_stat", "weapon_arm_stat", "return", "diary",
          "event", "2p_male", "2p_male_stat", "2p_female", "2p_female_stat"}) {
        icons.push_back({label, 153, 72});
    }
    write(root, "micon_jp.psb.m", icons, seed++);
    write(root, "system/image/mainmenu_bg.psb.m", {{"mainmenu_bg", 1920, 1080}}, seed++);
    write(root, "system/image/keytop.psb.m", {{"left", 24, 48}, {"mid", 24, 48}, {"right", 24, 48}}, seed++);
    // The card screens.
    write(root, "system/image/sl_losd_bg.psb.m", {{"sl_losd_bg", 1920, 1080}}, seed++);
    write(root, "system/image/load_dark.psb.m", {{"load_dark", 1200, 180}}, seed++);
    write(root, "system/image/load_pink.psb.m", {{"load_pink", 1200, 180}}, seed++);
    write(root, "icon_pc.psb.m", {{"hero", 144, 144}, {"heroine", 144, 144}}, seed++);
    write(root, "system/image/sl_load_arrow_up.psb.m", {{"sl_load_arrow_up", 72, 48}}, seed++);
    write(root, "system/image/sl_load_arrow_down.psb.m", {{"sl_load_arrow_down", 72, 48}}, seed++);
    write(root, "system/image/sl_text_winddow.psb.m", {{"sl_text_winddow", 1260, 270}}, seed++);
    // The world select.
    write(root, "map_select.psb.m",
          {{"worldmap_map", 1920, 1920}, {"map_select_bg", 1920, 1080}, {"map_select_map", 568, 532},
           {"worldmap_frame", 500, 500}},
          seed++);
    // The world map: the status box, the weekday names, the labels, the panel and the spirit meter.
    write(root, "kameo.psb.m",
          {{"none_k", 260, 300}, {"salamander_k", 260, 300}, {"aura_k", 260, 300}, {"gnome_k", 260, 300},
           {"jinn_k", 260, 300}, {"dryad_k", 260, 300}, {"undine_k", 260, 300}},
          seed++);
    write(root, "system/image/hiduke.psb.m", {{"hiduke", 512, 1024}}, seed++);
    char file[96];
    for (int n = 1; n <= 64; ++n) {
        // Three archives per number, 192 in all. The number is in the file name alone:
        // map_landname_c_0007.psb.m holds a picture labelled just "landname_c".
        for (const char *kind : {"landname", "landname_c", "artifactname"}) {
            std::snprintf(file, sizeof file, "system/image/land_name/JP/map_%s_%04d.psb.m", kind, n);
            write(root, file, {{kind, 450, 72}}, seed++);
        }
    }
    std::vector<RemasterPicture> panels;
    for (int n = 1; n <= 10; ++n) {
        std::snprintf(file, sizeof file, "panel%02d", n);
        // The label is a std::string and copies the text, so the buffer can be used again for the
        // next name.
        panels.push_back({file, 600, 120});
    }
    write(root, "vesh_panel.psb.m", panels, seed++);
    struct Spirit {
        const char *name;
        int frames;
    };
    const Spirit spirits[] = {{"wilowisp", 4}, {"sheid", 3},  {"dryad", 4}, {"aura", 4},
                              {"salamander", 4}, {"gnome", 6}, {"jinn", 5}, {"undine", 4}};
    std::vector<RemasterPicture> orbs{{"zero", 128, 128}};
    std::vector<RemasterPicture> frames;
    for (const Spirit &s : spirits) {
        for (int fill = 1; fill <= 3; ++fill) {
            // Salamander alone drops the final "m" from its second and third names: salamander1m,
            // salamander2, salamander3, against dryad1m, dryad2m, dryad3m. With "zero" that makes
            // 25 pictures.
            const bool full = std::string(s.name) == "salamander" && fill > 1;
            std::snprintf(file, sizeof file, "%s%d%s", s.name, fill, full ? "" : "m");
            orbs.push_back({file, 128, 128});
        }
        for (int f = 1; f <= s.frames; ++f) {
            // Some of these names, such as salamander2, are also among the orbs; they go to
            // another archive and have another size, so the two lists must stay apart.
            std::snprintf(file, sizeof file, "%s%d", s.name, f);
            frames.push_back({file, 108, 108});
        }
    }
    write(root, "spirit_meter.psb.m", orbs, seed++);
    write(root, "spirit_anime.psb.m", frames, seed++);
    // The fonts of the HD text lines.
    write_file(root / "system/font/font_us.psb.m", remaster_ascii_font());
    // The same archive as the US font, so this one too holds ASCII letters and no Japanese ones.
    write_file(root / "system/font/font_jp.psb.m", remaster_ascii_font());
}

}  // namespace kesh::test
