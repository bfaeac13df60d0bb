#pragma once
// World-map view fixtures: the scripts the tutorials play, as the overlay image holds them (16-bit words),
// and the help pages' images.

#include "tests/support/bytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kesh::test {

// Script builders, one entry each.
struct WmapInputScript {
    std::vector<int16_t> words;

    // The buttons pressed for one frame; the next entry comes `delay` frames later.
    WmapInputScript &press(int16_t delay, uint16_t buttons);
    // Waits for any button (0), or with 0x800 set for any of the other bits.
    WmapInputScript &wait_button(uint16_t buttons);
    // A command with or without its argument word.
    WmapInputScript &command(int16_t command);
    WmapInputScript &command(int16_t command, int16_t argument);
    WmapInputScript &end();
};

// A tutorial: UP pressed for 3 frames' worth, a wait for CROSS, the prompt image from disc file
// `prompt_file`, a wait for an artifact to be chosen, then the end.
WmapInputScript wmap_tutorial_script(int16_t prompt_file);

// A help page's or prompt's image: a 4-bit picture with its palette, both inside video memory, its words
// counting up from `seed`.
Bytes wmap_help_image(uint16_t seed);

// The ground's tables as the overlay image holds them: 27 x 27 vertices (x, y, z, pad), a flat grid
// `spacing` apart with vertex n at column n % 27, row n / 27; and 26 x 26 index records of four values
// whose first, at [j][i], is vertex j * 27 + i.
struct WmapGroundGrid {
    std::array<std::array<int16_t, 4>, 27 * 27> vertices{};
    std::array<std::array<std::array<int16_t, 4>, 26>, 26> indices{};
};
WmapGroundGrid wmap_ground_grid(int16_t spacing);

}  // namespace kesh::test
