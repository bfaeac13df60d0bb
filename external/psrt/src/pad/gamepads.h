#pragma once
// What the pads' replies read of the gamepad slots.

#include <SDL3/SDL_gamepad.h>

namespace psrt::pad {

// The open gamepad serving the port (0 or 1), or null.
SDL_Gamepad *PortGamepad(int port);
// MyPadInit started the gamepad subsystem.
bool PadsInitialised();

}  // namespace psrt::pad
