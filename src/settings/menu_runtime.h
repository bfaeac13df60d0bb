#pragma once
// The settings menu's run-time state, whatever draws it: closed, open or asking whether to quit; which
// events the game still sees; whether the game is paused; and when the game may read its controllers again
// after the menu closes (the release gate: not before every key, button, trigger and stick is let go). It
// owns the bindings editor of the controls page. Main thread only.

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#include <string>

#include "src/input/host_controls.h"

namespace kesh::settings {

class SettingsService;

enum class MenuMode { Closed = 0, Open = 1, ConfirmQuit = 2 };

class MenuRuntime {
public:
    struct EventResult {
        bool consumed = false;         // the game must not see the event
        bool forward_to_view = false;  // the menu's view turns it into menu input
    };

    explicit MenuRuntime(SettingsService &settings);

    void attach_window(SDL_WindowID window);
    void detach_window();
    EventResult handle_event(const SDL_Event &event);
    // Once per event pump and once per pad poll.
    void update();

    void set_open(bool open);
    void request_quit();
    // Saves the preferences and pushes the quit event that ends the game; false, with the message of
    // `quit_error`, when SDL refused the event.
    bool confirm_quit();
    void cancel_quit();
    void set_pause_unfocused(bool on);

    bool open() const { return mode_ != MenuMode::Closed; }
    bool confirming_quit() const { return mode_ == MenuMode::ConfirmQuit; }
    bool paused() const;
    bool blocks_input() const;
    bool focus_requested() const { return focus_requested_; }
    void acknowledge_focus() { focus_requested_ = false; }
    // Whether the view should drop the input it holds; answers once.
    bool take_input_reset();
    const std::string &quit_error() const { return quit_error_; }
    HostControls &controls() { return controls_; }
    const HostControls &controls() const { return controls_; }

    void change_focus(bool focused);
    // F1 or the gamepad's guide button.
    void press_menu_button();
    void press_escape();

private:
    void open_step();
    void close_step();
    bool pause_unfocused() const;
    // The window is attached, pausing when unfocused is on and the window has lost focus.
    bool paused_unfocused() const;
    bool attached_window_event(const SDL_Event &event) const;

    SettingsService &settings_;
    HostControls controls_;
    MenuMode mode_ = MenuMode::Closed;
    SDL_WindowID window_ = 0;
    bool window_focused_ = true;
    bool release_gate_ = false;
    bool focus_requested_ = false;
    bool reset_input_ = false;
    bool quit_approved_ = false;
    std::string quit_error_;
};

// The process-wide runtime over the process-wide settings service, made on first use.
MenuRuntime &menu_runtime();

}  // namespace kesh::settings
