// Stand-in for the platform pads until the host's gamepads and keyboard are read here: no gamepad is ever
// opened and sampling leaves the ports' replies as they are.
#include "psrt/platform_pads.h"

void MyPadInit() {}

void AddGamepad(SDL_JoystickID) {}

void RemoveGamepad(SDL_JoystickID) {}

void Psrt_PadsPoll() {}
