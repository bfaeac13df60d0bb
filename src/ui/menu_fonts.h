#pragma once
// The settings menu's Latin fonts, held in the game program as data: the build writes the font files that
// scripts/deps fetched into a generated source, so the program reads no font file for them.

#include <span>

namespace kesh::ui {

struct MenuFontFile {
    const char *name;  // the file's name, e.g. "Alegreya_700Bold.ttf"
    std::span<const unsigned char> data;
};

// Every font file the program holds, in the order of the font table.
std::span<const MenuFontFile> menu_font_files();

}  // namespace kesh::ui
