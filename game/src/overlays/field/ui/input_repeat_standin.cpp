// Stand-in for the field's pad repeat until the field's input is built: port 0's buttons in the screens'
// button order, a press acting at once and a held one again after 16 frames and then every third frame (only
// its directions when it holds any), as the opening screens' own repeat does; no modal screen is told apart.
#include <cstdint>

#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "src/input/published_state.h"

namespace {

constexpr int32_t kRepeatDelay = 15;
constexpr int32_t kRepeatInterval = 2;
constexpr uint32_t kDirections = 0xF000;
constexpr uint32_t kHeldKeepsRepeat = 0x0B6F;  // a change that keeps any of these held is no new press

uint32_t s_last = 0;
int32_t s_timer = 0;

uint32_t port_buttons() {
    const ControllerSample &s = *kesh_input_sample(0);
    if (s.device_type >= CONTROLLER_DEVICE_CONFIGURING) {
        return 0;
    }
    return static_cast<uint16_t>((s.held_buttons << 8) | (s.held_buttons >> 8));
}

}  // namespace

void field_reset_input_repeat() {
    g_pad_input = 0;
    s_last = port_buttons();
    s_timer = kRepeatDelay;
}

void field_update_input_repeat() {
    const uint32_t w = port_buttons();
    g_pad_input = 0;
    const bool repeat = w == s_last ? w != 0 : s_last != 0 && (w & (s_last | kHeldKeepsRepeat)) != 0;
    if (repeat) {
        if (s_timer != 0) {
            --s_timer;
        } else {
            g_pad_input = static_cast<int32_t>((w & kDirections) != 0 ? w & kDirections : w);
            s_timer = kRepeatInterval;
        }
        return;
    }
    g_pad_input = static_cast<int32_t>(w);
    s_last = w;
    s_timer = w != 0 ? kRepeatDelay : 0;
}
