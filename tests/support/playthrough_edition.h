#pragma once
// The playthrough's synthetic edition, a small whole game written as a disc folder by
// the fixture writers: the resident program and its units, the opening movie as a disc movie stream of the
// length the game plays, the title with a new game for hero 1 alone, the name entry, the home placement,
// a world map whose one world holds two lands and an artifact to place, whose lands' entries open the first
// room of the field half (tests/support/playthrough_field.h), and that half: two rooms, a talk, a battle,
// the ring menu, the save and continue screens. The edition's resource rows are tests/playthrough/edition_resources.tsv and
// tests/playthrough_field/field_resources.tsv; a program writing or reading the edition links them with the
// shipped rows.

#include <cstdint>
#include <filesystem>

#include "tests/support/bytes.h"
#include "tests/support/tim.h"

namespace kesh::test {

// Of tests/support/wsel_image.h and tests/support/menu_image.h, left to the programs that look into the
// edition's pictures: the menu's brings the game's records, whose names clash with the launcher's Qt.
struct WselImage;
struct MenuImage;

// The frames of the opening movie, as many as the game plays of it.
inline constexpr uint32_t kPlaythroughMovieFrames = 2098;
// The hero chosen on the title and the name the name entry gives it ("Kay" with an "A" typed).
inline constexpr char kPlaythroughHeroName[] = "KayA";
// The lands the new game's world holds: land n in cell (n, 0); the party stands on land 0, which is cleared.
inline constexpr uint8_t kPlaythroughLands = 2;
// The artifact the new game holds, whose land effect is the shortest to play, and the cell it is placed on,
// below the party's land.
inline constexpr uint8_t kPlaythroughArtifact = 13;
inline constexpr int32_t kPlaythroughArtifactCellX = 0;
inline constexpr int32_t kPlaythroughArtifactCellY = 1;
// The effect's textures, as many as it uploads when it starts, each at a place in video memory that
// nothing else of the edition uploads to.
inline constexpr int kPlaythroughEffectTextures = 3;
TimImage playthrough_effect_texture(int place);
// The home placement's free cell under the cursor.
inline constexpr int32_t kPlaythroughHomeCell = 200;
// The home placement's pictures: the land map and the world map as large as the screen shows them (416 x 416
// and 320 x 224, 256 colours, in 16-pixel cells of colours of their own), the others small.
WselImage playthrough_home_placement();
// The ring menu's overlay: its picture as many rows of a texture page as its asset holds, so that the
// window art and the background grid the menu draws from that page find their texels.
MenuImage playthrough_ring_menu();

// Writes the edition below `root`.
void write_playthrough_edition(const std::filesystem::path &root);

}  // namespace kesh::test
