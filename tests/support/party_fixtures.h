#pragma once
// Fixtures of the party on the map: the pad port states a frame publishes and sequences of them, the
// party's sprite sheets as actor resource packages, and the party portraits' resource (1509).

#include "game/src/main/controllers.h"
#include "tests/support/bytes.h"
#include "tests/support/field_kit.h"
#include "tests/support/unit_image.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kesh::test {

// A port's published sample holding `field_buttons` (the field's button word, PAD_BTN_*), with the left
// stick at (stick_x, stick_y).
ControllerSample pad_sample(uint32_t field_buttons, uint8_t device_type = CONTROLLER_DEVICE_DIGITAL,
                            int16_t stick_x = 0, int16_t stick_y = 0);
// What the resident program publishes for `port` this frame.
void publish_pad(int port, const ControllerSample &sample);
// One sample a frame: each {buttons, frames} held for that many frames, in turn.
std::vector<ControllerSample> pad_sequence(const std::vector<std::pair<uint32_t, int>> &held,
                                           uint8_t device_type = CONTROLLER_DEVICE_DIGITAL);
// An analog pad's samples: each hold gives its buttons with the left stick at (stick_x, stick_y).
struct PadHold {
    uint32_t buttons;
    int frames;
    int16_t stick_x = 0;
    int16_t stick_y = 0;
};
std::vector<ControllerSample> analog_sequence(const std::vector<PadHold> &holds,
                                              uint8_t device_type = CONTROLLER_DEVICE_ANALOG);

// The resident program's normalisation factors that the field's vector normal reads (entries 64 to 255,
// 32,768 / the square root of the index, rounded), so that directions normalise to length 4096.
void write_resident_normal_table();
// The same table in the resident executable's image, where the boot loads it from.
void write_resident_normal_table(UnitImage &resident);

// A party member's sprite sheet: an actor resource package of one 8-bit image and the frame tables.
Bytes party_sheet(const SpriteFrames &frames);
// The portraits' resource: `count` portraits of 1,184 bytes, portrait n filled with the byte n + 1, behind
// a table whose position 0 holds the count and position n + 1 portrait n's offset.
Bytes party_portraits(int count);

}  // namespace kesh::test
