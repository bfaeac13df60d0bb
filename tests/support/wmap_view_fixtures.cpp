/*
 * Builds the tutorials' scripts word by word, a help picture and a flat ground grid, all from
 * fixed rules so that a test can work out the values it expects.
 */
#include "tests/support/wmap_view_fixtures.h"

#include "tests/support/tim.h"

namespace kesh::test {

// A delay of -1 or -2 would look like the words that open an end or a command.
WmapInputScript &WmapInputScript::press(int16_t delay, uint16_t buttons) {
    words.push_back(delay);
    words.push_back(static_cast<int16_t>(buttons));
    return *this;
}

WmapInputScript &WmapInputScript::wait_button(uint16_t buttons) { return press(0, buttons); }

WmapInputScript &WmapInputScript::command(int16_t command) {
    words.push_back(-2);
    words.push_back(command);
    return *this;
}

WmapInputScript &WmapInputScript::command(int16_t command, int16_t argument) {
    // The parameter hides the method's name, hence the explicit this.
    this->command(command);
    words.push_back(argument);
    return *this;
}

WmapInputScript &WmapInputScript::end() {
    words.push_back(-1);
    return *this;
}

WmapInputScript wmap_tutorial_script(int16_t prompt_file) {
    constexpr uint16_t kUp = 0x1000, kCrossOnly = 0x820;
    constexpr int16_t kImage = 0, kWaitArtifact = 3;
    WmapInputScript script;
    script.press(3, kUp).wait_button(kCrossOnly).command(kImage, prompt_file).command(kWaitArtifact).end();
    return script;
}

Bytes wmap_help_image(uint16_t seed) {
    TimImage tim = indexed_tim(4, 16, 8, 16, seed);
    tim.palette->x = 0;
    tim.palette->y = 480;
    tim.pixels.x = 640;
    tim.pixels.y = 256;
    return tim_bytes(tim);
}

WmapGroundGrid wmap_ground_grid(int16_t spacing) {
    WmapGroundGrid grid;
    for (int n = 0; n < 27 * 27; ++n) {
        // Vertex 28 lies at (spacing, spacing). The far edge is 26 * spacing, which fits 16 bits
        // up to a spacing of 1260.
        grid.vertices[n] = {static_cast<int16_t>(n % 27 * spacing), static_cast<int16_t>(n / 27 * spacing), 0, 0};
    }
    for (int j = 0; j < 26; ++j) {
        for (int i = 0; i < 26; ++i) {
            // The other three values of the record stay 0.
            grid.indices[j][i][0] = static_cast<int16_t>(j * 27 + i);
        }
    }
    return grid;
}

}  // namespace kesh::test
