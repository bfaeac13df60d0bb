#pragma once
// A synthetic workshop: its overlay image (the id word 11) with a 12-section text archive, a UI picture, a
// font block, 82 glyph metrics, a portrait archive and the equipment type counts and firsts; the item colours;
// saved games of materials, equipment, logic blocks, pets and golems; and a recipe rule that the tests place.
//
// Texts name themselves: entry e of section s is "S<s>E<e>", a message is "M<e>" and field UI string k is
// "U<k>". Glyph metric k lies at texture (k, 2k) and is 8 + k % 8 wide and 9 + k % 8 high. Portrait p's
// offset stands at byte 4p of its archive, its palette 4 bytes before and its pixels 28 bytes after.

#include <cstdint>
#include <string>
#include <vector>

#include "game/src/overlays/gosub/gosub_unit.h"
#include "tests/support/bytes.h"
#include "tests/support/tim.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

inline constexpr uint32_t kGosubOverlayIdWord = 11;
inline constexpr int32_t kGosubPortraits = 96;

struct GosubImage {
    GosubImage();

    std::vector<GolemGlyphMetric> metrics;
    GosubCategoryTable counts = {11, 12, 6};
    GosubCategoryTable firsts = {0, 11, 23};
    TimImage ui;
    // Portrait p's offset; an offset past the archive's end can be set to check that it is not drawn.
    std::vector<int32_t> portrait_offsets;

    Bytes text_archive() const;
    Bytes portrait_archive() const;
    UnitImage image() const;
};

// Loads the image as the workshop unit, with the item colours and the field's UI strings.
void load_gosub_unit(const GosubImage &image = GosubImage());

// Saved games, built on one cleared by gosub_clear_saved_game.
void gosub_clear_saved_game();
// An inventory record of category 0 weapon, 1 armor, 2 instrument, with its type and material.
void gosub_add_item(int32_t slot, uint32_t category, uint32_t type, uint32_t material, uint16_t power = 10);
// `count` logic blocks held by no golem: block i has id i + 1, level i % 3 and shape i % 11.
void gosub_add_logic_blocks(int32_t count);
void gosub_add_pet(int32_t slot, const char *name, uint8_t species, bool egg = false, bool grazing = false,
                   uint16_t hatch_counter = 0);
void gosub_add_golem(uint32_t record, const char *name, uint32_t logic_class);
// The recipe table's rule at `position` answers every pair; the others none. Position 0 clears them all.
void gosub_recipe_matches_at(int32_t position);

}  // namespace kesh::test
