#pragma once
// The platform pads: the host's gamepads and keyboard behind the controller ports. Main thread only.

#include <SDL3/SDL_joystick.h>

// Starts the gamepad subsystem and opens every connected gamepad.
void MyPadInit();
void AddGamepad(SDL_JoystickID id);
void RemoveGamepad(SDL_JoystickID id);
// Builds both ports' replies (Psrt_PadsSet); called at most once per blank.
void Psrt_PadsPoll();
