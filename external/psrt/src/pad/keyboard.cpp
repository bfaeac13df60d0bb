// The keyboard as the pads and the bindings editor read it: SDL's, or a source put in its place.
#include "psrt/platform_pads.h"

#include <SDL3/SDL_keyboard.h>

#include <algorithm>

namespace {

bool SdlKeyboardPresent() { return SDL_HasKeyboard(); }

const bool *SdlKeyboardState(int *count) { return SDL_GetKeyboardState(count); }

constexpr PsrtKeyboardSource kSdlKeyboard{SdlKeyboardPresent, SdlKeyboardState};
const PsrtKeyboardSource *s_keyboard = &kSdlKeyboard;

// The source's state array and its length; no keys at all when the source has none.
const bool *KeyStates(int &count) {
    count = 0;
    const bool *states = s_keyboard->state(&count);
    if (!states || count < 0) {
        count = 0;
        return nullptr;
    }
    return states;
}

}  // namespace

const PsrtKeyboardSource *Psrt_PadsSetKeyboard(const PsrtKeyboardSource *source) {
    const PsrtKeyboardSource *previous = s_keyboard == &kSdlKeyboard ? nullptr : s_keyboard;
    s_keyboard = source ? source : &kSdlKeyboard;
    return previous;
}

bool Psrt_KeyboardPresent() { return s_keyboard->present(); }

bool Psrt_KeyPressed(int scancode) {
    int count = 0;
    const bool *states = KeyStates(count);
    // Scancodes come from the preferences file too, so one past the array is simply not pressed.
    return states && scancode >= 0 && scancode < count && states[scancode];
}

bool Psrt_AnyKeyPressed() {
    int count = 0;
    const bool *states = KeyStates(count);
    return states && std::any_of(states, states + count, [](bool down) { return down; });
}
