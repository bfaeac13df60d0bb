// Gamepad families: the name a binding value shows on every SDL gamepad type, the face glyphs and their
// colours, and the device names.
#include "src/ui/pad_glyphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/ui/menu_text.h"

namespace kesh::test {
namespace {

using settings::face_glyph;
using settings::pad_binding_name;
using settings::PadFamily;
using settings::PadGlyph;
using Shape = settings::PadGlyph::Shape;

// The range runs past both ends of the bindable values: -2 and -1 lie below the first button, and
// 28 lies one above the right trigger's 27. All three must name as "Unbound".
constexpr int kFirstValue = -2;
constexpr int kLastValue = 28;

// The names a type shows for the values that depend on it; every other value names the same on all types.
struct TypeNames {
    SDL_GamepadType type;
    // Indexed directly by the binding value, so the order must stay that of SDL's face buttons 0
    // to 3, and a list shorter than four would be read past its end.
    std::vector<std::string> faces;  // south, east, west, north
    const char *back;
    const char *start;
    const char *sticks[2];
    const char *bumpers[2];
    const char *triggers[2];
};

// The lists go by position, not by letter. Value 0 is the south button, so it reads "A" on Xbox
// and "B" on Nintendo, whose letters are swapped within each pair.
const std::vector<std::string> kGenericFaces = {"Bottom face", "Right face", "Left face", "Top face"};
const std::vector<std::string> kXboxFaces = {"A", "B", "X", "Y"};
const std::vector<std::string> kPlayStationFaces = {"Cross", "Circle", "Square", "Triangle"};
const std::vector<std::string> kNintendoFaces = {"B", "A", "Y", "X"};

// One row per SDL gamepad type, including the unknown one. The first test compares the number of
// rows with SDL's count of types, so a new SDL type needs a row here.
const TypeNames kTypes[] = {
    {SDL_GAMEPAD_TYPE_UNKNOWN, kGenericFaces, "Back", "Start", {"Left stick", "Right stick"},
     {"Left bumper", "Right bumper"}, {"Left trigger", "Right trigger"}},
    {SDL_GAMEPAD_TYPE_STANDARD, kGenericFaces, "Back", "Start", {"Left stick", "Right stick"},
     {"Left bumper", "Right bumper"}, {"Left trigger", "Right trigger"}},
    {SDL_GAMEPAD_TYPE_XBOX360, kXboxFaces, "View", "Menu", {"LS", "RS"}, {"LB", "RB"}, {"LT", "RT"}},
    {SDL_GAMEPAD_TYPE_XBOXONE, kXboxFaces, "View", "Menu", {"LS", "RS"}, {"LB", "RB"}, {"LT", "RT"}},
    {SDL_GAMEPAD_TYPE_PS3, kPlayStationFaces, "Select", "Start", {"L3", "R3"}, {"L1", "R1"}, {"L2", "R2"}},
    {SDL_GAMEPAD_TYPE_PS4, kPlayStationFaces, "Share", "Options", {"L3", "R3"}, {"L1", "R1"}, {"L2", "R2"}},
    {SDL_GAMEPAD_TYPE_PS5, kPlayStationFaces, "Create", "Options", {"L3", "R3"}, {"L1", "R1"}, {"L2", "R2"}},
    {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO, kNintendoFaces, "Minus", "Plus", {"L stick", "R stick"}, {"L", "R"},
     {"ZL", "ZR"}},
    {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_LEFT, kNintendoFaces, "Minus", "Plus", {"L stick", "R stick"},
     {"L", "R"}, {"ZL", "ZR"}},
    {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT, kNintendoFaces, "Minus", "Plus", {"L stick", "R stick"},
     {"L", "R"}, {"ZL", "ZR"}},
    {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR, kNintendoFaces, "Minus", "Plus", {"L stick", "R stick"},
     {"L", "R"}, {"ZL", "ZR"}},
};

// Works the name out from the table alone, without calling pad_binding_name, so the two can be
// compared. Values 0 to 25 are SDL's button numbers, and 26 and 27 follow them for the triggers,
// which SDL treats as axes.
std::string expected_name(const TypeNames &t, int value) {
    static const char *const kDpad[] = {"D-pad up", "D-pad down", "D-pad left", "D-pad right"};
    if (value >= 0 && value <= 3) {
        return t.faces[value];
    }
    switch (value) {
    case 4:
        return t.back;
    case 6:
        return t.start;
    case 7:
    case 8:
        return t.sticks[value - 7];
    case 9:
    case 10:
        return t.bumpers[value - 9];
    case 26:
    case 27:
        return t.triggers[value - 26];
    default:
        break;
    }
    if (value >= 11 && value <= 14) {
        return kDpad[value - 11];
    }
    // The guide button and the extra buttons from 15 up have no wording of their own, so SDL's
    // identifier is the expected name on all types.
    if (value == 5 || (value >= 15 && value <= 25)) {
        return SDL_GetGamepadStringForButton(static_cast<SDL_GamepadButton>(value));
    }
    return "Unbound";
}

TEST(PadGlyphs, EveryBindingValueHasItsNameOnEveryGamepadType) {
    ASSERT_EQ(static_cast<size_t>(SDL_GAMEPAD_TYPE_COUNT), std::size(kTypes)) << "a type of SDL's is missing here";
    // The loop's expectation for these values comes from SDL itself, so two spellings are fixed
    // here as literals.
    EXPECT_STREQ("guide", pad_binding_name(SDL_GAMEPAD_TYPE_XBOXONE, 5));
    EXPECT_STREQ("misc1", pad_binding_name(SDL_GAMEPAD_TYPE_PS5, 15));
    for (const TypeNames &t : kTypes) {
        for (int value = kFirstValue; value <= kLastValue; ++value) {
            EXPECT_EQ(expected_name(t, value), pad_binding_name(t.type, value))
                << "type " << t.type << " value " << value;
        }
    }
    // The menu language outlives this test. The checks up to the reset are EXPECTs, which carry on
    // after a failure, so English is restored for later tests even when one of them fails.
    ui::set_menu_language("fr");
    EXPECT_STREQ("Non assigné", pad_binding_name(SDL_GAMEPAD_TYPE_XBOXONE, -1));
    EXPECT_STREQ("Bouton du bas", pad_binding_name(SDL_GAMEPAD_TYPE_UNKNOWN, 0));
    EXPECT_STREQ("Croix", pad_binding_name(SDL_GAMEPAD_TYPE_PS4, 0));
    EXPECT_STREQ("LB", pad_binding_name(SDL_GAMEPAD_TYPE_XBOXONE, 9)) << "a family's names are not translated";
    ui::set_menu_language("en");
}

// An unknown pad's glyph shows the Xbox letter for the position, though its binding name is
// "Bottom face". Letters off Xbox have colour 0, while PlayStation's shapes have colours of their
// own.
TEST(PadGlyphs, FaceGlyphsFollowSdlsLabelsAndOnlyXboxLettersHaveColour) {
    struct Case {
        SDL_GamepadType type;
        SDL_GamepadButton button;
        Shape shape;
        const char *letter;
        uint32_t color;
    };
    // Alpha is the top byte, then blue, green and red. 0xFF64BE6E therefore has red 6E, green BE
    // and blue 64.
    constexpr uint32_t kGreen = 0xFF64BE6E;  // #6EBE64, red in the low byte
    constexpr uint32_t kRed = 0xFF7070EC;    // #EC7070
    constexpr uint32_t kBlue = 0xFFECAA82;   // #82AAEC
    const Case cases[] = {
        {SDL_GAMEPAD_TYPE_XBOXONE, SDL_GAMEPAD_BUTTON_SOUTH, Shape::Letter, "A", kGreen},
        {SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO, SDL_GAMEPAD_BUTTON_EAST, Shape::Letter, "A", 0},
        {SDL_GAMEPAD_TYPE_PS5, SDL_GAMEPAD_BUTTON_EAST, Shape::Circle, "", kRed},
        {SDL_GAMEPAD_TYPE_PS4, SDL_GAMEPAD_BUTTON_SOUTH, Shape::Cross, "", kBlue},
        {SDL_GAMEPAD_TYPE_PS3, SDL_GAMEPAD_BUTTON_NORTH, Shape::Triangle, "", 0xFFAACC64},
        {SDL_GAMEPAD_TYPE_UNKNOWN, SDL_GAMEPAD_BUTTON_SOUTH, Shape::Letter, "A", 0},
        {SDL_GAMEPAD_TYPE_UNKNOWN, SDL_GAMEPAD_BUTTON_NORTH, Shape::Letter, "Y", 0},
        {SDL_GAMEPAD_TYPE_STANDARD, SDL_GAMEPAD_BUTTON_WEST, Shape::Letter, "X", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " button " << c.button);
        const PadGlyph glyph = face_glyph(c.type, c.button);
        EXPECT_EQ(c.shape, glyph.shape);
        // A shape's letter must be an empty string: EXPECT_STREQ tells a null pointer from "".
        EXPECT_STREQ(c.letter, glyph.letter);
        EXPECT_EQ(c.color, glyph.color);
    }
}

TEST(PadGlyphs, TypesFallIntoTheirFamiliesAndEachFamilyHasADeviceName) {
    EXPECT_EQ(PadFamily::Generic, settings::pad_family(SDL_GAMEPAD_TYPE_STANDARD));
    EXPECT_EQ(PadFamily::PlayStation, settings::pad_family(SDL_GAMEPAD_TYPE_PS3));
    EXPECT_EQ(PadFamily::Nintendo, settings::pad_family(SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR));
    // The count is one past the last real type, so this checks that a value outside the known
    // types falls back to Generic.
    EXPECT_EQ(PadFamily::Generic, settings::pad_family(SDL_GAMEPAD_TYPE_COUNT));
    EXPECT_STREQ("Gamepad", settings::pad_family_name(PadFamily::Generic));
    EXPECT_STREQ("Switch controller", settings::pad_family_name(PadFamily::Nintendo));
    EXPECT_STREQ("Steam controller", settings::pad_family_name(PadFamily::Steam));
}

}  // namespace
}  // namespace kesh::test
