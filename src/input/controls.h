#pragma once
// The host's control bindings: their defaults, which keys and gamepad buttons may be bound, how duplicates
// are resolved when the preferences are read, and the reading of keys and gamepads through them for the
// platform pads.

#include <SDL3/SDL_gamepad.h>

#include <cstdint>

#include "psrt/platform_pads.h"
#include "src/settings/preferences.h"

namespace kesh::settings {

// Gamepad entries beyond SDL's buttons: the triggers, pressed beyond the threshold.
constexpr int32_t left_trigger = PSRT_PAD_LEFT_TRIGGER;
constexpr int32_t right_trigger = PSRT_PAD_RIGHT_TRIGGER;
constexpr int trigger_threshold = PSRT_PAD_AXIS_THRESHOLD;

// Each port's default keys, and for both ports the gamepad layout of the console pad.
ControlBindings default_bindings();
// 0 (unbound) and every scancode below 512 that SDL names, except the keys of the host's own shortcuts:
// Escape, F1, F2 and F4 to F7.
bool valid_key(int32_t key);
// -1 (unbound) and the gamepad buttons 0 to 27 except 5 (the guide button); 26 and 27 are the triggers.
bool valid_pad(int32_t button);
// Afterwards a non-zero key is bound at most once across both ports and a gamepad button at most once
// per port. Entries marked present win over the others, and port 0 over port 1; a later duplicate
// becomes unbound.
void normalize_bindings(ControlBindings &bindings, const BindingPresence &keys_present,
                        const BindingPresence &pads_present);
// Bit n set when console button n's gamepad binding of the port is pressed; 0 without a gamepad or for a
// port above 1.
uint32_t read_gamepad(const ControlBindings &bindings, int port, SDL_Gamepad *gamepad);
// Whether anything the player could still be pressing is down: a key, or on any open gamepad a button, a
// trigger beyond the threshold or a stick beyond it either way.
bool physical_inputs_held();

}  // namespace kesh::settings

// For the platform pads. The button's key in the preferences once the settings service is enabled, else the
// platform's default key; 0 for a port above 1 or a button above 15.
int kesh_native_controls_key(int port, int button);
// With the settings service enabled, a port of 0 or 1 and somewhere to store them: stores the port's pressed
// buttons through its gamepad bindings and answers true. Else false, and the pads use their fixed layout.
bool kesh_native_controls_read_gamepad(int port, SDL_Gamepad *gamepad, uint32_t *buttons);
