// The binding rules, and the keys and gamepads read through the bindings.
#include "src/input/controls.h"

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "src/settings/settings_service.h"

namespace kesh::settings {
namespace {

// Escape, F1, F2, F4, F5, F6, F7: the host's shortcuts.
constexpr int32_t kReservedKeys[] = {41, 58, 59, 61, 62, 63, 64};
constexpr int32_t kKeyLimit = 512;
constexpr int32_t kGuideButton = SDL_GAMEPAD_BUTTON_GUIDE;
constexpr int32_t kPadLimit = right_trigger + 1;
static_assert(button_count == PSRT_PAD_BUTTON_COUNT);

// Walks the present entries of every port in port order, then the others; `seen` says whether a value
// was already kept and marks it, `unbound` replaces a later duplicate.
template <typename Seen>
void drop_duplicates(Bindings &bindings, const BindingPresence &present, int first_port, int last_port,
                     int32_t unbound, Seen &&seen) {
    for (const bool marked : {true, false}) {
        for (int port = first_port; port <= last_port; ++port) {
            for (int button = 0; button < button_count; ++button) {
                int32_t &value = bindings[port][button];
                if (present[port][button] == marked && value != unbound && seen(value)) {
                    value = unbound;
                }
            }
        }
    }
}

// An open gamepad with any button down, a trigger beyond the threshold or a stick beyond it either way.
bool gamepad_held(SDL_Gamepad *gamepad) {
    if (gamepad == nullptr) {
        return false;
    }
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT; ++button) {
        if (SDL_GetGamepadButton(gamepad, static_cast<SDL_GamepadButton>(button))) {
            return true;
        }
    }
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; ++axis) {
        // Triggers rest at 0, so the same test holds for them.
        if (std::abs(SDL_GetGamepadAxis(gamepad, static_cast<SDL_GamepadAxis>(axis))) > trigger_threshold) {
            return true;
        }
    }
    return false;
}

}  // namespace

ControlBindings default_bindings() {
    ControlBindings bindings;
    for (int port = 0; port < player_count; ++port) {
        for (int button = 0; button < button_count; ++button) {
            bindings.keys[port][button] = kesh_native_controls_default_key(port, button);
        }
        bindings.pads[port] = PSRT_PAD_FIXED_LAYOUT;
    }
    return bindings;
}

bool valid_key(int32_t key) {
    if (key == 0) {
        return true;
    }
    if (key < 0 || key >= kKeyLimit || std::ranges::find(kReservedKeys, key) != std::end(kReservedKeys)) {
        return false;
    }
    const char *name = SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
    return name != nullptr && name[0] != '\0';
}

bool valid_pad(int32_t button) { return button == -1 || (button >= 0 && button < kPadLimit && button != kGuideButton); }

void normalize_bindings(ControlBindings &bindings, const BindingPresence &keys_present,
                        const BindingPresence &pads_present) {
    std::array<bool, kKeyLimit> key_seen{};
    drop_duplicates(bindings.keys, keys_present, 0, player_count - 1, 0, [&](int32_t key) {
        // A key outside the scancode range cannot be told apart, so it is never a duplicate.
        if (key < 0 || key >= kKeyLimit) {
            return false;
        }
        return std::exchange(key_seen[key], true);
    });
    for (int port = 0; port < player_count; ++port) {
        std::array<bool, kPadLimit> pad_seen{};
        drop_duplicates(bindings.pads, pads_present, port, port, -1, [&](int32_t pad) {
            if (pad < 0 || pad >= kPadLimit) {
                return false;
            }
            return std::exchange(pad_seen[pad], true);
        });
    }
}

uint32_t read_gamepad(const ControlBindings &bindings, int port, SDL_Gamepad *gamepad) {
    if (static_cast<unsigned>(port) >= player_count) {
        return 0;
    }
    return Psrt_PadsReadLayout(gamepad, bindings.pads[port]);
}

bool physical_inputs_held() {
    if (Psrt_AnyKeyPressed()) {
        return true;
    }
    int count = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&count);
    bool held = false;
    for (int i = 0; ids && i < count && !held; ++i) {
        held = gamepad_held(SDL_GetGamepadFromID(ids[i]));
    }
    SDL_free(ids);
    return held;
}

}  // namespace kesh::settings

int kesh_native_controls_key(int port, int button) {
    using namespace kesh::settings;
    if (static_cast<unsigned>(port) >= player_count || static_cast<unsigned>(button) >= button_count) {
        return 0;
    }
    const SettingsService &service = settings();
    return service.enabled() ? service.values().controls.keys[port][button]
                             : kesh_native_controls_default_key(port, button);
}

bool kesh_native_controls_read_gamepad(int port, SDL_Gamepad *gamepad, uint32_t *buttons) {
    using namespace kesh::settings;
    const SettingsService &service = settings();
    if (!service.enabled() || static_cast<unsigned>(port) >= player_count || buttons == nullptr) {
        return false;
    }
    *buttons = read_gamepad(service.values().controls, port, gamepad);
    return true;
}
