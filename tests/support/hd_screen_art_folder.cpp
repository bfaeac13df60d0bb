/*
 * Writes a small remaster data folder whose pictures, fonts and word tables have known sizes and
 * texts. write_screen_art drives it all: pictures go through flat_item and picture_archive,
 * letters through font_archive, and words through keyed_words and translation_archive. The panel
 * sizes and words come from the same public functions that a test can call for its expected
 * values, so the two agree. Nothing is deleted, so files from an earlier call with other options
 * stay in the folder.
 */
#include "tests/support/hd_screen_art_folder.h"

#include <cstdio>
#include <utility>

#include "tests/support/bytes.h"
#include "tests/support/hd_archives.h"

namespace kesh::test {

namespace {

struct Picture {
    std::string label;
    int w, h;
};

constexpr int kFull = 1920;
constexpr int kFullH = 1080;
constexpr int kHeroW = 2880;
// Indexed by the same kind number that screen_art_panel_width takes, so the order matters.
const char *const kKinds[] = {"narrow", "wide", "exlarge"};

// One tile covers the whole picture, and every byte is 0xFF, which makes it opaque white.
PictureItem flat_item(const Picture &p) {
    PictureItem item;
    item.label = p.label;
    item.width = p.w;
    item.height = p.h;
    PictureTile tile;
    tile.width = tile.image_width = p.w;
    tile.height = tile.image_height = p.h;
    tile.pixels = Bytes(static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4, 0xFF);
    item.tiles.push_back(std::move(tile));
    return item;
}

void write_pictures(const std::filesystem::path &file, const std::vector<Picture> &pictures) {
    std::vector<PictureItem> items;
    for (const Picture &p : pictures) {
        items.push_back(flat_item(p));
    }
    std::filesystem::create_directories(file.parent_path());
    write_file(file, picture_archive(items));
}

// One picture in a file of its own under the same label.
void write_picture(const std::filesystem::path &root, const std::string &folder, const Picture &p) {
    // The label is appended straight to `folder`, which must therefore end in a slash:
    // "system/image/" and "shop_win" give system/image/shop_win.psb.m.
    write_pictures(root / (folder + p.label + ".psb.m"), {p});
}

// Every character the words use, 12 x 16 with an advance of 10.
void write_font(const std::filesystem::path &file) {
    std::vector<FontLetter> letters;
    const std::string plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-";
    for (char c : plain) {
        // All letters share id 0 and the cell at (0, 0), so they draw the same solid block and
        // differ only by key. The last zero sets `a`, so that member is written too.
        letters.push_back({std::string(1, c), 0, 0, 0, 12, 16, 10, 0, 0});
    }
    // This character takes two bytes in UTF-8, so it cannot go through the loop above, which makes
    // a letter of each single char.
    letters.push_back({"\xC3\x97", 0, 0, 0, 12, 16, 10, 0, 0});
    std::filesystem::create_directories(file.parent_path());
    // One 16 x 16 page of full coverage is enough, since the 12 x 16 cell fits inside it.
    write_file(file, font_archive(letters, {{16, Bytes(16 * 16, 255), "A8", 16}}));
}

// Pairs the words with their keys by position, so it relies on the order of screen_art_words: 0
// and 1 are the headings, 2 to 12 the weapons and 13 to 15 the encyclopedia's labels.
std::vector<std::pair<std::string, std::string>> keyed_words(int language) {
    const std::vector<std::string> words = screen_art_words(language);
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.emplace_back("font00.png_NewGame_Character_Select", words[0]);
    keyed.emplace_back("font00.png_NewGame_Equipment_Select", words[1]);
    char key[64];
    for (int i = 1; i <= 11; ++i) {
        std::snprintf(key, sizeof key, "font00.png_NewGame_Weapon_Select_%03d", i);
        // Weapon keys count from 1 with three digits: i = 1 makes the key ending in _001 and takes
        // words[2], "W1" after its language tag.
        keyed.emplace_back(key, words[static_cast<size_t>(i + 1)]);
    }
    for (int i = 1; i <= 3; ++i) {
        std::snprintf(key, sizeof key, "zukan_b.png_label_%03d", i);
        keyed.emplace_back(key, words[static_cast<size_t>(12 + i)]);
    }
    return keyed;
}

}  // namespace

// Width tells the kind and height the line count, so a size names one panel: kind 1 with 3 lines
// is 110 x 98.
int screen_art_panel_width(int kind) { return 100 + 10 * kind; }

int screen_art_panel_height(int lines) { return 92 + 2 * lines; }

std::vector<std::string> screen_art_words(int language) {
    // Any language other than 1 gets the Japanese tag. The tag on each word shows which table a
    // text was read from.
    const std::string tag = language == 1 ? "En" : "Ja";
    std::vector<std::string> words = {tag + "Pick", tag + "Equipment"};
    for (int i = 1; i <= 11; ++i) {
        words.push_back(tag + "W" + std::to_string(i));
    }
    words.push_back(tag + "List");
    words.push_back(tag + "Back<btn_cancel>");
    words.push_back(tag + "Page");
    return words;
}

void write_screen_art(const std::filesystem::path &root, const ScreenArtOptions &options) {
    std::filesystem::create_directories(root / "hdmap");  // what discovery looks for
    std::vector<Picture> panels;
    // Leaving out exlarge ends the loop before the third kind, so its labels are missing from the
    // archive altogether.
    for (int kind = 0; kind < (options.exlarge ? 3 : 2); ++kind) {
        for (int lines = 1; lines <= 5; ++lines) {
            panels.push_back({std::string(kKinds[kind]) + "_" + std::to_string(lines) + "line",
                              screen_art_panel_width(kind), screen_art_panel_height(lines)});
        }
    }
    // The three page marks differ in size, so a test can tell which state was picked.
    panels.push_back({"forwardpage_on", 36, 27});
    panels.push_back({"forwardpage_off", 45, 36});
    panels.push_back({"forwardpage_push", 27, 18});
    write_pictures(root / "message_window.psb.m", panels);

    write_picture(root, "system/image/", {"shop_win", 150, 200});
    write_picture(root, "system/image/", {"shop_arrow_up", 54, 36});
    write_picture(root, "system/image/", {"shop_arrow_down", 45, 27});

    write_picture(root, "system/image/zukan/", {"zukan_bg", kFull, kFullH});
    write_picture(root, "system/image/zukan/", {"zukan_arr_l", 36, 36});
    write_picture(root, "system/image/zukan/", {"zukan_arr_r", 36, 36});
    write_picture(root, "system/image/zukan/", {"zukan_page_up_icon", 27, 27});
    write_picture(root, "system/image/zukan/", {"zukan_page_down_icon", 27, 27});
    write_picture(root, "system/image/zukan/", {"zukan_bar", 90, 18});

    write_pictures(root / "system/image/title/title.psb.m",
                   {{"background", kFull, kFullH}, {"logo-ja", kFull, kFullH}, {"copyright_all", 360, 27},
                    {"new_game_asia", 180, 36}, {"load_game_asia", 198, 36}, {"cursor", 64, 16}});

    std::vector<Picture> gname = {{"bg_jp", kFull, kFullH}, {"downwardhand", 45, 45}};
    for (const char *label : {"typewriter_paper", "typewriter", "typewriter_anim_paper1", "typewriter_anim_paper2",
                              "typewriter_anim_paper3", "typewriter_anim_paper4", "typewriter_anim_hand1",
                              "typewriter_anim_hand2"}) {
        // These eight share one size, so only their labels tell them apart.
        gname.push_back({label, 36, 36});
    }
    write_pictures(root / "name_input.psb.m", gname);

    // Each of the three wide pictures holds 2880 x 1080 x 4 = 12,441,600 bytes of pixels before it
    // is packed.
    if (options.hero_select) {
        write_pictures(root / "hero_select.psb.m",
                       {{"bg", kHeroW, kFullH}, {"light_man", kHeroW, kFullH}, {"light_woman", kHeroW, kFullH},
                        {"weaponselect_window", 64, 64}, {"guidance_window", 900, 90}, {"arrowu", 36, 45},
                        {"arrowd", 45, 36}});
    }

    write_font(root / "system/font/font_us.psb.m");
    write_font(root / "system/font/font_jp.psb.m");
    // write_pictures and write_font make their own parent folders, but the word tables go straight
    // to write_file, so this folder is made here.
    std::filesystem::create_directories(root / "text");
    write_file(root / "text/JA_JP.psb.m", translation_archive({{"graphic_str", keyed_words(5)}}));
    if (options.english_words) {
        write_file(root / "text/EN_US.psb.m", translation_archive({{"graphic_str", keyed_words(1)}}));
    }
}

}  // namespace kesh::test
