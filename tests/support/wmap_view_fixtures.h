#pragma once
// World-map view fixtures: the scripts the tutorials play, as the overlay image holds them (16-bit words),
// and the help pages' images.

#include "tests/support/bytes.h"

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

}  // namespace kesh::test
