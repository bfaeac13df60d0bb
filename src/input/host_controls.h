#pragma once
// The editor behind the settings menu's controls page: it captures the next key or gamepad button the
// player presses for one console button of one player and binds it, swapping within the player where the
// input was bound already, and says what happened in a line under the page. The menu runtime drives it
// once a frame and with the events of a running capture. Main thread only.

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_joystick.h>

#include <string>

#include "src/settings/preferences.h"

namespace kesh::settings {

struct BindingCapture {
    enum class Phase { Idle = 0, WaitingForRelease = 1, Listening = 2 };

    int port = -1;
    int button = -1;
    bool pad = false;           // a gamepad button rather than a key
    SDL_JoystickID device = 0;  // the port's gamepad when the capture began
    Phase phase_ = Phase::Idle;

    bool active() const { return phase_ != Phase::Idle; }
    bool waiting() const { return phase_ == Phase::WaitingForRelease; }
    bool listening() const { return phase_ == Phase::Listening; }
};

class HostControls {
public:
    // Edits `bindings` in place; they must outlive the editor.
    explicit HostControls(ControlBindings &bindings);

    const ControlBindings &bindings() const { return bindings_; }
    const BindingCapture &capture() const { return capture_; }
    const std::string &message() const { return message_; }
    // True while the menu must not act on input: after a capture ended, until everything is released.
    bool navigation_blocked() const { return navigation_blocked_; }
    // Whether the menu should drop the input it holds; answers once.
    bool take_input_reset();

    // Starts capturing a key (`pad` false) or a gamepad button for the port's button. The capture listens
    // only once every input is released, so the press that started it is never taken.
    void begin(int port, int button, bool pad);
    void cancel();
    // The menu opened or closed.
    void reset_session();
    // Once a frame.
    void update();
    // An event while a capture is active.
    void handle_capture_event(const SDL_Event &event);
    // Binds a key or gamepad value to the captured button; false, changing nothing, when there is no
    // capture, the value fails its rule or the key belongs to the other player.
    bool assign(int32_t value);
    // Unbinds the captured button.
    void clear();
    // Puts back one player's default bindings, taking their keys from the other player where needed.
    void restore(int port);

private:
    // The capture is over; the menu waits for a release before acting on input again.
    void end_capture(bool block_navigation);
    void end_for_changed_device();
    bool device_changed() const;

    ControlBindings &bindings_;
    BindingCapture capture_;
    std::string message_;
    bool navigation_blocked_ = false;
    bool reset_input_ = false;
};

}  // namespace kesh::settings
