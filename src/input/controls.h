#pragma once
// The host's control bindings: their defaults, which keys and gamepad buttons may be bound, and how
// duplicates are resolved when the preferences are read.

#include "src/settings/preferences.h"

namespace kesh::settings {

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

}  // namespace kesh::settings
