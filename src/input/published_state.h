#pragma once
// The game's published controller state as the host core and the screens reach it: the resident program's
// two port states in the arena, each port's published sample, and the report of a publication.

#include "game/src/main/controllers.h"

// Port 0's state, followed by port 1's.
ControllerPortState *kesh_input_ports();
// Stops both motors of both ports.
void kesh_input_stop_vibration();
// The published sample of player 0 or 1.
ControllerSample *kesh_input_sample(int player);
// Reports both ports' published samples to the boundary observer, port 0 first: what = the port,
// a = device type x 65,536 + held buttons, b = pressed buttons x 65,536 + repeat buttons. The resident
// program calls it after every publication.
void kesh_input_published();
