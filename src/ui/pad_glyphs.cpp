// Gamepad families, their names and face glyphs.
#include "src/ui/pad_glyphs.h"

#include <iterator>

#include "src/ui/menu_texts.h"

namespace kesh::settings {
namespace {

namespace texts = kesh::ui::texts;

// Turns an SDL gamepad type into a family, and from that into the names and glyphs the menu shows.
// Constant tables hold the data, several of them indexed directly by an enum's value, so their
// order has to follow that enum. A binding's name goes first by family, then by button: face
// buttons go through the glyph lookup, which asks SDL for the label printed at that position, and
// the others take the family's names. Translated names are held as menu texts and converted only
// when asked for, so they follow the current language.
struct TypeFamily {
    SDL_GamepadType type;
    PadFamily family;
};

// SDL 3.2 has no GameCube or Steam type of its own; such pads come as one of these or as a generic pad.
constexpr TypeFamily kTypeFamilies[] = {
    {SDL_GAMEPAD_TYPE_XBOX360, PadFamily::Xbox},
    {SDL_GAMEPAD_TYPE_XBOXONE, PadFamily::Xbox},
    {SDL_GAMEPAD_TYPE_PS3, PadFamily::PlayStation},
    {SDL_GAMEPAD_TYPE_PS4, PadFamily::PlayStation},
    {SDL_GAMEPAD_TYPE_PS5, PadFamily::PlayStation},
    {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO, PadFamily::Nintendo},
    {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_LEFT, PadFamily::Nintendo},
    {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT, PadFamily::Nintendo},
    {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR, PadFamily::Nintendo},
};

// Indexed by PadFamily; the generic pad's names are menu texts (generic_names).
constexpr FamilyNames kFamilyNames[] = {
    {},
    {"LB", "RB", "LT", "RT", "Menu", "View", "LS", "RS"},
    {"L1", "R1", "L2", "R2", "Options", "Share", "L3", "R3"},
    {"L", "R", "ZL", "ZR", "Plus", "Minus", "L stick", "R stick"},
    {"L1", "R1", "L2", "R2", "Menu", "View", "L3", "R3"},
};

// Built on each call rather than kept as a constant, because converting a menu text picks the
// wording of the language set at that moment. The order follows the fields of FamilyNames, with
// start before back.
FamilyNames generic_names() {
    return {texts::pad_left_bumper, texts::pad_right_bumper, texts::pad_left_trigger, texts::pad_right_trigger,
            texts::pad_start,       texts::pad_back,         texts::pad_left_stick,   texts::pad_right_stick};
}

// Indexed by PadFamily, so a new family needs its entry at the same position.
constexpr const ui::MenuText *kFamilyDeviceNames[] = {
    &texts::device_gamepad, &texts::device_xbox, &texts::device_playstation, &texts::device_switch,
    &texts::device_steam,
};

// Swaps red and blue of a 0xRRGGBB value and sets full alpha: rgb(0x6EBE64) gives 0xFF64BE6E.
constexpr uint32_t rgb(uint32_t hex) {
    return 0xFF000000u | (hex & 0xFFu) << 16 | (hex & 0xFF00u) | (hex >> 16 & 0xFFu);
}

struct LabelGlyph {
    SDL_GamepadButtonLabel label;
    PadGlyph::Shape shape;
    const char *letter;
    uint32_t color;
    // The letter labels also occur on pads outside the Xbox types; there the letter is kept but
    // its colour is dropped.
    bool color_on_xbox_only;
};

constexpr LabelGlyph kLabelGlyphs[] = {
    {SDL_GAMEPAD_BUTTON_LABEL_A, PadGlyph::Shape::Letter, "A", rgb(0x6EBE64), true},
    {SDL_GAMEPAD_BUTTON_LABEL_B, PadGlyph::Shape::Letter, "B", rgb(0xE4665C), true},
    {SDL_GAMEPAD_BUTTON_LABEL_X, PadGlyph::Shape::Letter, "X", rgb(0x5C96E6), true},
    {SDL_GAMEPAD_BUTTON_LABEL_Y, PadGlyph::Shape::Letter, "Y", rgb(0xECC850), true},
    {SDL_GAMEPAD_BUTTON_LABEL_CROSS, PadGlyph::Shape::Cross, "", rgb(0x82AAEC), false},
    {SDL_GAMEPAD_BUTTON_LABEL_CIRCLE, PadGlyph::Shape::Circle, "", rgb(0xEC7070), false},
    {SDL_GAMEPAD_BUTTON_LABEL_SQUARE, PadGlyph::Shape::Square, "", rgb(0xDA94DA), false},
    {SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE, PadGlyph::Shape::Triangle, "", rgb(0x64CCAA), false},
};

// The translated names of the face buttons of a pad with no family, and the names of the glyph shapes.
constexpr const ui::MenuText *kGenericFaces[] = {&texts::pad_bottom_face, &texts::pad_right_face,
                                                 &texts::pad_left_face, &texts::pad_top_face};
// Indexed by PadGlyph::Shape. The Letter entry is null because a letter is its own name, so that
// shape must be ruled out before this table is dereferenced.
constexpr const ui::MenuText *kShapeNames[] = {nullptr, &texts::pad_cross, &texts::pad_circle, &texts::pad_square,
                                               &texts::pad_triangle};
// In the order of SDL's d-pad buttons, since the index is the distance from the up button.
constexpr const ui::MenuText *kDpadNames[] = {&texts::pad_dpad_up, &texts::pad_dpad_down, &texts::pad_dpad_left,
                                              &texts::pad_dpad_right};

// The binding values past SDL's buttons (src/input/controls.h names them too).
constexpr int kLeftTrigger = 26;
constexpr int kRightTrigger = 27;
constexpr int kUnbound = -1;

bool xbox(SDL_GamepadType type) { return type == SDL_GAMEPAD_TYPE_XBOX360 || type == SDL_GAMEPAD_TYPE_XBOXONE; }

const char *unbound() { return texts::pad_unbound; }

}  // namespace

PadFamily pad_family(SDL_GamepadType type) {
    for (const TypeFamily &row : kTypeFamilies) {
        if (row.type == type) {
            return row.family;
        }
    }
    return PadFamily::Generic;
}

const char *pad_family_name(PadFamily family) {
    // A negative value becomes a huge one when made unsigned, so the single upper bound below
    // catches both ends and falls back to the generic gamepad's name.
    const auto index = static_cast<size_t>(family);
    return *kFamilyDeviceNames[index < std::size(kFamilyDeviceNames) ? index : 0];
}

PadGlyph face_glyph(SDL_GamepadType type, SDL_GamepadButton button) {
    // SDL's label depends on the type as well as the position: the south button is A on an Xbox
    // pad but B on a Switch Pro Controller.
    const SDL_GamepadButtonLabel label = SDL_GetGamepadButtonLabelForType(type, button);
    for (const LabelGlyph &row : kLabelGlyphs) {
        if (row.label == label) {
            // The condition groups as (not Xbox-only, or an Xbox type), then picks the colour. B
            // on a Switch pad therefore gets 0, while a PlayStation cross keeps its colour.
            return {row.shape, row.letter, !row.color_on_xbox_only || xbox(type) ? row.color : 0};
        }
    }
    // Reached when SDL's label has no row above. South, east and west are 0, 1 and 2 and give A, B
    // and X; every other value, negative ones included, gives Y.
    static constexpr const char *kLetters[] = {"A", "B", "X"};
    const int index = static_cast<int>(button);
    return {PadGlyph::Shape::Letter, index >= 0 && index < 3 ? kLetters[index] : "Y", 0};
}

const char *pad_binding_name(SDL_GamepadType type, int value) {
    const PadFamily family = pad_family(type);
    const bool generic = family == PadFamily::Generic;
    // The generic row of kFamilyNames holds only null pointers, so that family has to take the
    // translated names instead. The struct is a local copy, but the strings it points to outlive
    // the call.
    const FamilyNames names = generic ? generic_names() : kFamilyNames[static_cast<int>(family)];
    switch (value) {
    case kUnbound:
        return unbound();
    case SDL_GAMEPAD_BUTTON_SOUTH:
    case SDL_GAMEPAD_BUTTON_EAST:
    case SDL_GAMEPAD_BUTTON_WEST:
    case SDL_GAMEPAD_BUTTON_NORTH: {
        if (generic) {
            // A pad of no known family is described by position, not by letter. South, east, west
            // and north are 0 to 3, matching the table's bottom, right, left, top.
            return *kGenericFaces[value];
        }
        const PadGlyph glyph = face_glyph(type, static_cast<SDL_GamepadButton>(value));
        // Testing for Letter first keeps the null entry of kShapeNames from being dereferenced.
        return glyph.shape == PadGlyph::Shape::Letter ? glyph.letter : *kShapeNames[static_cast<int>(glyph.shape)];
    }
    case SDL_GAMEPAD_BUTTON_BACK:
        // PlayStation pads differ by generation within one family: Select on the PS3, Create on
        // the PS5, and the family's Share on the PS4.
        return type == SDL_GAMEPAD_TYPE_PS3 ? "Select" : type == SDL_GAMEPAD_TYPE_PS5 ? "Create" : names.back;
    case SDL_GAMEPAD_BUTTON_START:
        return type == SDL_GAMEPAD_TYPE_PS3 ? "Start" : names.start;
    case SDL_GAMEPAD_BUTTON_LEFT_STICK:
        return names.left_stick;
    case SDL_GAMEPAD_BUTTON_RIGHT_STICK:
        return names.right_stick;
    case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER:
        return names.left_bumper;
    case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER:
        return names.right_bumper;
    case kLeftTrigger:
        return names.left_trigger;
    case kRightTrigger:
        return names.right_trigger;
    case SDL_GAMEPAD_BUTTON_DPAD_UP:
    case SDL_GAMEPAD_BUTTON_DPAD_DOWN:
    case SDL_GAMEPAD_BUTTON_DPAD_LEFT:
    case SDL_GAMEPAD_BUTTON_DPAD_RIGHT:
        // With up at 11, left is 13, so the index is 2.
        return *kDpadNames[value - SDL_GAMEPAD_BUTTON_DPAD_UP];
    default:
        break;
    }
    // The remaining buttons have no name of their own in the tables, so SDL's untranslated mapping
    // name is used. The upper bound keeps values that are not SDL buttons from being cast and
    // passed on.
    if (value == SDL_GAMEPAD_BUTTON_GUIDE || (value >= SDL_GAMEPAD_BUTTON_MISC1 && value < SDL_GAMEPAD_BUTTON_COUNT)) {
        const char *name = SDL_GetGamepadStringForButton(static_cast<SDL_GamepadButton>(value));
        return name != nullptr ? name : unbound();
    }
    return unbound();
}

}  // namespace kesh::settings
