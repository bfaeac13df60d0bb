#pragma once
// The four program overlays the mods' game data reads, for a synthetic disc folder: "BIN/FIELD.BIN" (monster
// levels, drop slots and the item names' text table), "BIN/WMAP.BIN" (land essences), "BIN/MENU.BIN" (the
// lands' text resource of 34 tables, artifact names in table 5 and help texts in table 4) and, for the JP
// edition, "BIN/CLOAD.BIN" with the synthetic character chart; each packed by the fixture compressor, the
// tables at the edition's offsets.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

struct GameDataTexts {
    std::vector<Bytes> item_names;  // 256 encoded names
    std::vector<Bytes> artifacts;   // 64 encoded names
    std::vector<Bytes> help;        // 64 encoded help texts
};

// The encoded texts the overlays hold: US names are ASCII ("It 7", "Land 3 artifact", "Help for 3" with
// a dictionary code); JP ones are one-byte chart codes.
GameDataTexts game_data_texts(int game);

// The overlays' unpacked images.
Bytes field_overlay_image(int game, const GameDataTexts &texts);
Bytes wmap_overlay_image(int game);
Bytes menu_overlay_image(int game, const GameDataTexts &texts);

// A scene file of what the mods' scene tables show: a chest whose entry gives money (its initializer the
// chest's signature), a quest chest, a door to scene 5 as a battle, a land made available, a shop opener,
// a battle of one monster with a template-item drop and a reward, one shop list and two item templates.
Bytes game_data_scene();

// Writes the packed overlays under `root` (the CLOAD chart for the JP edition only).
void write_game_data_disc(const std::filesystem::path &root, int game);

}  // namespace kesh::test
