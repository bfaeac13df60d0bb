// For programs that leave the resident program (and with it the controllers) out: the movie player's pads,
// with nothing on the first port, so a movie such a program plays is never skipped.
#include "game/src/main/controllers.h"

namespace {
ControllerState s_no_pads = [] {
    ControllerState state{};
    state.ports[0].published_sample.device_type = CONTROLLER_DEVICE_DISCONNECTED;
    state.ports[1].published_sample.device_type = CONTROLLER_DEVICE_DISCONNECTED;
    return state;
}();
}  // namespace

ControllerState &controller_state() { return s_no_pads; }
void update_controllers() {}
