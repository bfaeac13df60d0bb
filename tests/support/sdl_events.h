#pragma once
// SDL events as the event loop and the menu receive them, made by hand for tests that feed them directly.

#include <SDL3/SDL_events.h>

#include <cstdint>

namespace kesh::test {

// The data of the focus events a test makes; while a HeldKeys lives, focus events without it are dropped.
inline constexpr Sint32 kTestFocusMark = 0x7E57;

inline SDL_Event FocusEvent(SDL_WindowID window, bool gained) {
    SDL_Event event{};
    event.type = gained ? SDL_EVENT_WINDOW_FOCUS_GAINED : SDL_EVENT_WINDOW_FOCUS_LOST;
    event.window.windowID = window;
    event.window.data1 = kTestFocusMark;
    return event;
}

inline SDL_Event KeyDownEvent(SDL_Scancode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.scancode = key;
    event.key.down = true;
    event.key.repeat = repeat;
    return event;
}

inline SDL_Event GamepadButtonDownEvent(SDL_JoystickID device, SDL_GamepadButton button) {
    SDL_Event event{};
    event.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
    event.gbutton.which = device;
    event.gbutton.button = static_cast<Uint8>(button);
    event.gbutton.down = true;
    return event;
}

inline SDL_Event GamepadAxisEvent(SDL_JoystickID device, SDL_GamepadAxis axis, int16_t value) {
    SDL_Event event{};
    event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
    event.gaxis.which = device;
    event.gaxis.axis = static_cast<Uint8>(axis);
    event.gaxis.value = value;
    return event;
}

inline SDL_Event GamepadRemovedEvent(SDL_JoystickID device) {
    SDL_Event event{};
    event.type = SDL_EVENT_GAMEPAD_REMOVED;
    event.gdevice.which = device;
    return event;
}

}  // namespace kesh::test
