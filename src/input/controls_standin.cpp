// Stand-in for the host controls until the bindings editor and the gamepad reading are built here: the
// binding rules that reading the preferences needs, with the platform's default keys kept beside them.
#include "src/input/controls.h"

#include <SDL3/SDL_keyboard.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace kesh::settings {
namespace {

// Port 0: W E Q R S D X Z, Backspace, 1 2, Return and the arrows; port 1: End, Page Down, Home,
// Page Up, the keypad and Keypad Enter.
constexpr Bindings kDefaultKeys = {{
    {26, 8, 20, 21, 22, 7, 27, 29, 42, 30, 31, 40, 82, 79, 81, 80},
    {77, 78, 74, 75, 95, 97, 91, 89, 98, 93, 99, 88, 96, 94, 90, 92},
}};
// Both triggers, the shoulders, north, east, south, west, back, both stick presses, start, then the
// d-pad up, right, down, left.
constexpr std::array<int32_t, button_count> kDefaultPads = {26, 27, 9, 10, 3, 1, 0, 2, 4, 7, 8, 6, 11, 14, 12, 13};

// Escape, F1, F2, F4, F5, F6, F7: the host's shortcuts.
constexpr int32_t kReservedKeys[] = {41, 58, 59, 61, 62, 63, 64};
constexpr int32_t kKeyLimit = 512;
constexpr int32_t kGuideButton = 5;
constexpr int32_t kPadLimit = 28;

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

}  // namespace

ControlBindings default_bindings() {
    ControlBindings bindings;
    bindings.keys = kDefaultKeys;
    bindings.pads = {kDefaultPads, kDefaultPads};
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

}  // namespace kesh::settings
