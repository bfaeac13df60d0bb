#pragma once
// A remastered edition's screen art for tests: the picture archives the HD dialog windows, shop,
// encyclopedia, title, name entry and hero select read, fonts for their HD words and the word tables of two
// text languages, written into a remaster data folder. Every picture is one flat colour; their sizes are
// below, so that a test can tell the pieces it gets back apart.
#include <filesystem>
#include <string>
#include <vector>

namespace kesh::test {

struct ScreenArtOptions {
    bool exlarge = true;       // the dialog's one-line-only panels
    bool hero_select = false;  // the hero select's pictures (large: its background and lights are 2880 wide)
    bool english_words = true; // text/EN_US.psb.m beside text/JA_JP.psb.m
};

// The dialog panel of a kind (0 narrow, 1 wide, 2 exlarge) and a line count (1 to 5): its picture size.
int screen_art_panel_width(int kind);
int screen_art_panel_height(int lines);

// The words of each table in a language (5 Japanese, 1 English), in table order: the hero select's 13, then
// the encyclopedia's 3.
std::vector<std::string> screen_art_words(int language);

// Writes the art into `root` (the remaster's data folder), with the "hdmap" folder that makes it an edition.
void write_screen_art(const std::filesystem::path &root, const ScreenArtOptions &options = {});

}  // namespace kesh::test
