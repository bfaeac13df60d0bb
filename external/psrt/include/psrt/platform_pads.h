#pragma once
// The platform pads: the host's gamepads and keyboard behind the controller ports. Up to 16 gamepads are
// open at once, kept packed in the order they came; the first serves port 0 and the second port 1. Once a
// blank both ports' replies are built from the keys and the gamepad of each port, through the host's
// control bindings when the host table gives them, else through the layer's own layout. Main thread only.

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_joystick.h>

#include <array>
#include <cstdint>

// The console pad's buttons; index n is bit n of the button word (1 = pressed).
inline constexpr int PSRT_PAD_BUTTON_COUNT = 16;
enum PsrtPadButton : int {
    PSRT_PAD_L2,
    PSRT_PAD_R2,
    PSRT_PAD_L1,
    PSRT_PAD_R1,
    PSRT_PAD_TRIANGLE,
    PSRT_PAD_CIRCLE,
    PSRT_PAD_CROSS,
    PSRT_PAD_SQUARE,
    PSRT_PAD_SELECT,
    PSRT_PAD_L3,
    PSRT_PAD_R3,
    PSRT_PAD_START,
    PSRT_PAD_UP,
    PSRT_PAD_RIGHT,
    PSRT_PAD_DOWN,
    PSRT_PAD_LEFT,
};

// A gamepad input a console button is read from: an SDL gamepad button (0 to 25), one of the triggers, or
// none.
inline constexpr int32_t PSRT_PAD_LEFT_TRIGGER = 26;
inline constexpr int32_t PSRT_PAD_RIGHT_TRIGGER = 27;
inline constexpr int32_t PSRT_PAD_NO_INPUT = -1;
// A trigger, or a stick away from its centre, counts as pressed beyond this on SDL's axis scale.
inline constexpr int PSRT_PAD_AXIS_THRESHOLD = 8000;

// The gamepad layout while no bindings are in force, entry n for console button n.
inline constexpr std::array<int32_t, PSRT_PAD_BUTTON_COUNT> PSRT_PAD_FIXED_LAYOUT = {
    PSRT_PAD_LEFT_TRIGGER,              // L2
    PSRT_PAD_RIGHT_TRIGGER,             // R2
    SDL_GAMEPAD_BUTTON_LEFT_SHOULDER,   // L1
    SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER,  // R1
    SDL_GAMEPAD_BUTTON_NORTH,           // Triangle
    SDL_GAMEPAD_BUTTON_EAST,            // Circle
    SDL_GAMEPAD_BUTTON_SOUTH,           // Cross
    SDL_GAMEPAD_BUTTON_WEST,            // Square
    SDL_GAMEPAD_BUTTON_BACK,            // Select
    SDL_GAMEPAD_BUTTON_LEFT_STICK,      // L3
    SDL_GAMEPAD_BUTTON_RIGHT_STICK,     // R3
    SDL_GAMEPAD_BUTTON_START,           // Start
    SDL_GAMEPAD_BUTTON_DPAD_UP,         // Up
    SDL_GAMEPAD_BUTTON_DPAD_RIGHT,      // Right
    SDL_GAMEPAD_BUTTON_DPAD_DOWN,       // Down
    SDL_GAMEPAD_BUTTON_DPAD_LEFT,       // Left
};

// Starts the gamepad subsystem when it is not running and opens every connected gamepad.
void MyPadInit();
// Opens the gamepad into the first free slot; nothing for one already open.
void AddGamepad(SDL_JoystickID id);
// Closes the gamepad and moves the later ones up a slot, so that port 1's gamepad then serves port 0.
void RemoveGamepad(SDL_JoystickID id);
// Builds both ports' replies (Psrt_PadsSet); called at most once per blank.
void Psrt_PadsPoll();

// The console buttons pressed on the gamepad under a layout of 16 inputs (bit n from layout[n]); an entry
// outside the inputs above is never pressed. 0 without a gamepad.
uint32_t Psrt_PadsReadLayout(SDL_Gamepad *gamepad, const std::array<int32_t, PSRT_PAD_BUTTON_COUNT> &layout);

// The port's gamepad id while it is open and connected, else 0 (also for a port other than 0 or 1).
SDL_JoystickID kesh_native_psrt_pad_device_id(int port);
// 1 when the port's gamepad is connected and can rumble, else 0.
int kesh_native_psrt_pad_has_rumble(int port);
// Rumbles the port's gamepad with the two strengths for the duration; 1 when the gamepad took it, else 0.
int kesh_native_psrt_pad_rumble(int port, uint16_t low_frequency, uint16_t high_frequency, uint32_t duration_ms);
// The port's default key for the button (an SDL scancode); 0 for a port above 1 or a button above 15.
int kesh_native_controls_default_key(int port, int button);

// Where the pads and the bindings editor read the keyboard. SDL's keyboard unless replaced (tests hold keys
// without one).
struct PsrtKeyboardSource {
    bool (*present)();                 // a keyboard is connected
    const bool *(*state)(int *count);  // the pressed state of each scancode, `count` entries
};
// Null puts SDL's keyboard back. Returns the previous source, null for SDL's. The source must outlive its
// installation.
const PsrtKeyboardSource *Psrt_PadsSetKeyboard(const PsrtKeyboardSource *source);
bool Psrt_KeyboardPresent();
// False for a scancode outside the keyboard's state array.
bool Psrt_KeyPressed(int scancode);
bool Psrt_AnyKeyPressed();
