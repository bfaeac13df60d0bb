#pragma once
// The field half of the playthrough's synthetic edition: two rooms joined by an exit, a villager in the first
// who talks (a text window), and in the second a battle region whose monster is fought to its results and a
// save region that opens the save screen, and the continue screen that brings the save back. The
// edition writer adds it to its disc, its field image and the saved game its new game starts from; the rows
// of the files it adds are tests/playthrough_field/field_resources.tsv.

#include "tests/support/bytes.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/tim.h"
#include "tests/support/unit_image.h"

#include <cstdint>

namespace kesh::test {

// The first room is scene 0, the second scene 1.
inline constexpr int32_t kPlaythroughFirstRoom = 0;
inline constexpr int32_t kPlaythroughSecondRoom = 1;
// Where the party stands as the first room is entered, in map units; the villager stands to its right,
// the exit region lies beyond the villager.
inline constexpr int32_t kPlaythroughStartX = 40;
inline constexpr int32_t kPlaythroughStartZ = 40;
inline constexpr int32_t kPlaythroughVillagerX = 70;
inline constexpr uint16_t kPlaythroughExitMinX = 120;
inline constexpr uint16_t kPlaythroughExitMaxX = 160;
// The battle region of the second room, to the right of the party's way in, and its monster's hit points.
inline constexpr uint16_t kPlaythroughBattleMinX = 70;
inline constexpr uint16_t kPlaythroughBattleMaxX = 120;
inline constexpr uint16_t kPlaythroughMonsterHp = 40;
// The save region beyond the monster's place, where the save screen opens.
inline constexpr uint16_t kPlaythroughSaveMinX = 200;
inline constexpr uint16_t kPlaythroughSaveMaxX = 240;
// The villager's words, string 0 of the first room.
inline constexpr char kPlaythroughVillagerWords[] = "Welcome, traveller.";
// The saved variable the first room's main script sets as it starts (saved word 20, 8 bits) to 1, and the
// second room's to 2: which room's script last ran.
inline constexpr uint16_t kPlaythroughRoomVariable = 1u << 12 | 20u << 5;

// The resident image's rows the field's walking needs (its normalisation table).
void playthrough_resident_rows(UnitImage &resident);
// The field's common texture, which the field image holds at the start of its resource buffer and the field
// uploads as it starts: four 256-colour tables and a 128 x 256 picture.
TimImage playthrough_common_texture();
// The field image's rows the rooms need: the common texture, the widths of the script variables' classes,
// the talk windows' places, the walking animations' facings, the save screen's menu operation and its file
// names.
void playthrough_field_rows(UnitImage &field);
// The party's sheet: one 256-colour image of id 7 in the sheet place, every animation one walking frame.
Bytes playthrough_party_sheet();
// The saved game a new game leaves: the hero alone on the pad, in the first room at the start place.
Bytes playthrough_new_game();
// The two rooms' scene files and what the field reads in them (their map, the party's portraits, portrait
// n being tests/support/field_text.h's portrait(n), the text windows' textures, the party's and the
// monster's sheets, the actor sequences, the save screen's and the continue screen's
// overlays and the continue screen's icons); the field image is the edition writer's.
void write_playthrough_field(SyntheticDisc &disc);

}  // namespace kesh::test
