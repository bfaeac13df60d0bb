// The bindings editor of the controls page.
#include "src/input/host_controls.h"

#include <SDL3/SDL_gamepad.h>

#include <algorithm>
#include <utility>

#include "psrt/platform_pads.h"
#include "src/input/controls.h"

namespace kesh::settings {
namespace {

// Runs a capture as a small state machine. begin records the port, the button and the gamepad's
// id, update moves the capture to listening once nothing is held, and handle_capture_event turns
// the next fitting press into a value for assign. assign writes the bindings in place and ends the
// capture. Cancelling, a changed gamepad, a new session and a restore end it too, through
// end_capture, which also asks the menu to drop its input.
constexpr char kConnectController[] = "Connect a controller for this player before remapping its buttons.";
constexpr char kAssignmentChanged[] = "Controller assignment changed. Select the binding again.";
constexpr char kOtherPlayersKey[] = "That key belongs to the other player. Clear its binding first.";
constexpr char kReservedKey[] = "That key is reserved for port shortcuts or cannot be mapped.";
constexpr char kBindingUpdated[] = "Binding updated. Existing bindings within a player swap when needed.";
constexpr char kDefaultsRestored[] = "Player defaults restored.";
constexpr char kDefaultsRestoredShared[] = "Player defaults restored. Shared keys were cleared from the other player.";

constexpr int32_t kNoKey = 0;
constexpr int32_t kUnbindKey = SDL_SCANCODE_F2;

// The cast turns a negative port into a huge number, so one comparison refuses -1 as well as 2.
bool valid_port(int port) { return static_cast<unsigned>(port) < player_count; }

bool valid_button(int button) { return static_cast<unsigned>(button) < button_count; }

int other_port(int port) { return 1 - port; }

bool holds(const std::array<int32_t, button_count> &player, int32_t value) {
    return std::ranges::find(player, value) != player.end();
}

}  // namespace

HostControls::HostControls(ControlBindings &bindings) : bindings_(bindings) {}

// Reads and clears in one step; several resets requested before the menu asks count as one.
bool HostControls::take_input_reset() { return std::exchange(reset_input_, false); }

void HostControls::begin(int port, int button, bool pad) {
    // Refused before anything is touched, so a capture already running goes on.
    if (!valid_port(port) || !valid_button(button)) {
        return;
    }
    capture_ = BindingCapture{port, button, pad, kesh_native_psrt_pad_device_id(port),
                              BindingCapture::Phase::WaitingForRelease};
    message_.clear();
    // Id 0 means the port has no gamepad. Only a gamepad capture needs one; a key capture starts
    // regardless.
    if (pad && capture_.device == 0) {
        capture_ = BindingCapture{};
        message_ = kConnectController;
        return;
    }
    reset_input_ = true;
}

// Passing false also lifts a block already in force. Callers pass true where the ending press may
// still be held, as the menu would otherwise act on it. The message is left alone.
void HostControls::end_capture(bool block_navigation) {
    capture_ = BindingCapture{};
    navigation_blocked_ = block_navigation;
    reset_input_ = true;
}

bool HostControls::device_changed() const {
    return capture_.active() && capture_.pad && kesh_native_psrt_pad_device_id(capture_.port) != capture_.device;
}

void HostControls::end_for_changed_device() {
    end_capture(true);
    message_ = kAssignmentChanged;
}

void HostControls::cancel() { end_capture(true); }

void HostControls::reset_session() {
    end_capture(false);
    message_.clear();
}

void HostControls::update() {
    // Checked first, so a capture whose gamepad changed ends here instead of starting to listen
    // below.
    if (device_changed()) {
        end_for_changed_device();
    }
    if (!physical_inputs_held()) {
        navigation_blocked_ = false;
        if (capture_.waiting()) {
            capture_.phase_ = BindingCapture::Phase::Listening;
        }
    }
}

void HostControls::handle_capture_event(const SDL_Event &event) {
    if (!capture_.active()) {
        return;
    }
    // Tested before the waiting phase is, so losing the gamepad ends the capture even while a
    // button is still held.
    if (capture_.pad) {
        const bool removed = event.type == SDL_EVENT_GAMEPAD_REMOVED && event.gdevice.which == capture_.device;
        if (removed || device_changed()) {
            end_for_changed_device();
            return;
        }
    }
    if (capture_.waiting()) {
        return;
    }
    if (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat) {
        const int32_t key = event.key.scancode;
        // Unbinds in gamepad captures too, where every other key is ignored.
        if (key == kUnbindKey) {
            clear();
        } else if (!capture_.pad) {
            // valid_key accepts 0 because it means unbound, so a press that carries scancode 0 has
            // to be refused here. The capture keeps listening after a refusal.
            if (key != kNoKey && valid_key(key)) {
                assign(key);
            } else {
                message_ = kReservedKey;
            }
        }
        return;
    }
    if (!capture_.pad) {
        return;
    }
    if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN && event.gbutton.which == capture_.device) {
        if (valid_pad(event.gbutton.button)) {
            assign(event.gbutton.button);
        }
    } else if (event.type == SDL_EVENT_GAMEPAD_AXIS_MOTION && event.gaxis.which == capture_.device &&
               event.gaxis.value > trigger_threshold) {
        // Sticks report through the same event, so only the two trigger axes count. The first
        // motion past the threshold ends the capture, and later ones find it inactive.
        if (event.gaxis.axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER) {
            assign(right_trigger);
        } else if (event.gaxis.axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER) {
            assign(left_trigger);
        }
    }
}

bool HostControls::assign(int32_t value) {
    if (!capture_.active() || !(capture_.pad ? valid_pad(value) : valid_key(value))) {
        return false;
    }
    // Keys are unique across both players, gamepad buttons only within one player's gamepad.
    if (!capture_.pad && value != kNoKey && holds(bindings_.keys[other_port(capture_.port)], value)) {
        // The capture stays active, so the player can press another key at once.
        message_ = kOtherPlayersKey;
        return false;
    }
    auto &player = (capture_.pad ? bindings_.pads : bindings_.keys)[capture_.port];
    const int32_t unbound = capture_.pad ? PSRT_PAD_NO_INPUT : kNoKey;
    const int32_t previous = player[capture_.button];
    // Swaps within the player. With the default keys of port 0, binding 8 to button 0 gives button
    // 1 the old 26. Unbinding skips the loop, because several entries may be unbound and each
    // would receive the old value.
    if (value != unbound) {
        for (int32_t &entry : player) {
            if (entry == value) {
                entry = previous;
            }
        }
    }
    // Written after the loop, which would otherwise find this entry too and put the old value
    // back.
    player[capture_.button] = value;
    message_ = kBindingUpdated;
    end_capture(true);
    return true;
}

void HostControls::clear() { assign(capture_.pad ? PSRT_PAD_NO_INPUT : kNoKey); }

void HostControls::restore(int port) {
    if (!valid_port(port)) {
        return;
    }
    const ControlBindings defaults = default_bindings();
    bool shared = false;
    for (const int32_t key : defaults.keys[port]) {
        // An unbound default must not match the other player's unbound entries, or the message
        // would report shared keys when none was taken.
        if (key == kNoKey) {
            continue;
        }
        for (int32_t &entry : bindings_.keys[other_port(port)]) {
            if (entry == key) {
                entry = kNoKey;
                shared = true;
            }
        }
    }
    bindings_.keys[port] = defaults.keys[port];
    bindings_.pads[port] = defaults.pads[port];
    // Ends a running capture of either player; the message is set afterwards.
    end_capture(false);
    message_ = shared ? kDefaultsRestoredShared : kDefaultsRestored;
}

}  // namespace kesh::settings
