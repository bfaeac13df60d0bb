#pragma once
// What the settings menu knows of gamepad families: the family of an SDL gamepad type, its device and
// button names, the glyph of a face button, and the name a gamepad binding shows on the controls page.

#include <SDL3/SDL_gamepad.h>

#include <cstdint>

namespace kesh::settings {

enum class PadFamily { Generic = 0, Xbox = 1, PlayStation = 2, Nintendo = 3, Steam = 4 };

struct PadGlyph {
    enum class Shape { Letter = 0, Cross = 1, Circle = 2, Square = 3, Triangle = 4 };

    Shape shape = Shape::Letter;
    const char *letter = "";  // for Letter
    uint32_t color = 0;       // in the draw list's packing (red in the low byte, alpha in the high); 0 = none
};

// The button names of a named family; plain texts, not translated.
struct FamilyNames {
    const char *left_bumper;
    const char *right_bumper;
    const char *left_trigger;
    const char *right_trigger;
    const char *start;
    const char *back;
    const char *left_stick;
    const char *right_stick;
};

PadFamily pad_family(SDL_GamepadType type);
// The translated device name of the family.
const char *pad_family_name(PadFamily family);
PadGlyph face_glyph(SDL_GamepadType type, SDL_GamepadButton button);
// The name of a gamepad binding value (SDL's buttons 0..25, 26 and 27 the triggers, -1 unbound) on a pad
// of this type; "Unbound" in the menu's language for every value that names nothing.
const char *pad_binding_name(SDL_GamepadType type, int value);

}  // namespace kesh::settings
