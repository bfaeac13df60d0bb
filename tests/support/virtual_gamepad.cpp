/*
 * Attaches and opens a virtual joystick in the constructor, writes button and axis state through
 * the opened handle, and lets SDL call on_rumble with the object's own address. That address must
 * therefore stay valid until detach().
 */
#include "tests/support/virtual_gamepad.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>

namespace kesh::test {

VirtualGamepad::VirtualGamepad(bool can_rumble) {
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    // One bit for each button: shifting 1 by the count and subtracting 1 sets all the bits below
    // it.
    desc.button_mask = (1u << SDL_GAMEPAD_BUTTON_COUNT) - 1;
    desc.axis_mask = (1u << SDL_GAMEPAD_AXIS_COUNT) - 1;
    desc.name = "Virtual Test Pad";
    desc.userdata = this;
    desc.Rumble = can_rumble ? on_rumble : nullptr;
    id_ = SDL_AttachVirtualJoystick(&desc);
    attached_ = id_ != 0;
    // After a refused attach the handle stays null, so check id() before pressing anything.
    if (attached_) {
        joystick_ = SDL_OpenJoystick(id_);
    }
}

VirtualGamepad::~VirtualGamepad() { detach(); }

void VirtualGamepad::press(SDL_GamepadButton button, bool down) {
    SDL_SetJoystickVirtualButton(joystick_, button, down);
    SDL_UpdateJoysticks();
}

void VirtualGamepad::set_axis(SDL_GamepadAxis axis, int16_t value) {
    int raw = value;
    if (axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) {
        // SDL spreads a virtual trigger's whole axis over the gamepad's 0 to 32,767, rounding down; this raw
        // value comes out as `value` exactly.
        raw = std::clamp(2 * raw - 32767, -32768, 32767);
    }
    SDL_SetJoystickVirtualAxis(joystick_, axis, static_cast<Sint16>(raw));
    SDL_UpdateJoysticks();
}

void VirtualGamepad::detach() {
    // The handle is closed before the device goes. Clearing both members makes a second call, such
    // as the destructor's, do nothing.
    if (joystick_) {
        SDL_CloseJoystick(joystick_);
        joystick_ = nullptr;
    }
    if (attached_) {
        SDL_DetachVirtualJoystick(id_);
        attached_ = false;
    }
}

bool VirtualGamepad::on_rumble(void *self, Uint16 low_frequency, Uint16 high_frequency) {
    static_cast<VirtualGamepad *>(self)->rumbles_.push_back(Rumble{low_frequency, high_frequency, SDL_GetTicks()});
    // True tells SDL that the rumble was accepted.
    return true;
}

}  // namespace kesh::test
