// The settings menu's modes, its release gate and its pause, and the plain functions the host calls.
#include "src/settings/menu_runtime.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_log.h>

#include "src/input/controls.h"
#include "src/settings/menu.h"
#include "src/settings/settings_service.h"

namespace kesh::settings {
namespace {

constexpr char kQuitFailed[] = "Could not quit. Please try again.";

bool s_circle_confirms = false;

enum class InputKind { None, Keyboard, Mouse, Gamepad };

// Only the listed types count as input. Everything else, a window or device event for instance, is
// None and still reaches both the game and the view while the menu is open.
InputKind input_kind(Uint32 type) {
    switch (type) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
    case SDL_EVENT_TEXT_EDITING:
    case SDL_EVENT_TEXT_INPUT:
    case SDL_EVENT_KEYMAP_CHANGED:
        return InputKind::Keyboard;
    case SDL_EVENT_MOUSE_MOTION:
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_WHEEL:
        return InputKind::Mouse;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        return InputKind::Gamepad;
    default:
        return InputKind::None;
    }
}

bool key_down(const SDL_Event &event, SDL_Scancode key) {
    return event.type == SDL_EVENT_KEY_DOWN && event.key.scancode == key;
}

}  // namespace

MenuRuntime::MenuRuntime(SettingsService &settings) : settings_(settings), controls_(settings.values().controls) {}

void MenuRuntime::attach_window(SDL_WindowID window) {
    window_ = window;
    // A new window counts as focused until a focus-lost event arrives, so attaching never starts
    // the unfocused pause by itself.
    window_focused_ = true;
}

// Clearing the window id also ends the unfocused pause, and clearing the approval means a quit
// event after a later attach is asked about again.
void MenuRuntime::detach_window() {
    mode_ = MenuMode::Closed;
    window_ = 0;
    window_focused_ = true;
    release_gate_ = false;
    focus_requested_ = false;
    quit_approved_ = false;
    quit_error_.clear();
    controls_.reset_session();
}

// The gate goes up already on opening, but update() cannot lower it before the menu is closed
// again.
void MenuRuntime::open_step() {
    mode_ = MenuMode::Open;
    quit_error_.clear();
    controls_.reset_session();
    release_gate_ = true;
    focus_requested_ = true;
    reset_input_ = true;
}

// Raising the gate keeps the press that closed the menu from reaching the game. Settings changed
// in the menu are flushed here.
void MenuRuntime::close_step() {
    mode_ = MenuMode::Closed;
    quit_error_.clear();
    controls_.reset_session();
    release_gate_ = true;
    focus_requested_ = false;
    reset_input_ = true;
    settings_.flush();
}

// The current mode is not checked: opening an open menu restarts the editor's session and drops a
// pending quit question, and closing a closed one raises the gate and flushes again.
void MenuRuntime::set_open(bool open) { open ? open_step() : close_step(); }

void MenuRuntime::request_quit() {
    if (mode_ == MenuMode::Closed) {
        open_step();
    }
    // The mode is set after open_step, which would otherwise leave it at Open. From an open menu
    // only a binding capture in progress is cancelled; the editor's session is kept.
    controls_.cancel();
    mode_ = MenuMode::ConfirmQuit;
    quit_error_.clear();
}

void MenuRuntime::cancel_quit() {
    mode_ = MenuMode::Open;
    quit_error_.clear();
}

bool MenuRuntime::confirm_quit() {
    settings_.flush();
    // The approval is what lets handle_event pass the pushed event on instead of asking again. If
    // the push fails it is withdrawn, so the next quit request brings the question back.
    quit_approved_ = true;
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    if (SDL_PushEvent(&quit)) {
        // The menu stays up while the game shuts down; the event passes `handle_event` untouched.
        mode_ = MenuMode::Open;
        return true;
    }
    quit_approved_ = false;
    quit_error_ = kQuitFailed;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not request quit: %s", SDL_GetError());
    return false;
}

void MenuRuntime::set_pause_unfocused(bool on) { settings_.values().pause_unfocused = on; }

bool MenuRuntime::pause_unfocused() const { return settings_.values().pause_unfocused; }

bool MenuRuntime::paused_unfocused() const { return window_ != 0 && pause_unfocused() && !window_focused_; }

bool MenuRuntime::paused() const { return open() || paused_unfocused(); }

// Wider than paused(): with the menu just closed and a button still held, the game runs on but
// gets no input.
bool MenuRuntime::blocks_input() const { return open() || paused_unfocused() || release_gate_; }

bool MenuRuntime::take_input_reset() {
    const bool own = reset_input_;
    // Both requests are read before they are combined. Calling the editor inside the || would skip
    // it when the runtime's own flag is set, and its request would cause a second reset on the
    // next call.
    const bool editor = controls_.take_input_reset();
    reset_input_ = false;
    return own || editor;
}

void MenuRuntime::change_focus(bool focused) {
    window_focused_ = focused;
    // The gate goes up on gaining focus as well as on losing it, so a key or click still held from
    // switching windows does not act in the game.
    release_gate_ = true;
    if (!focused) {
        controls_.cancel();
    }
    reset_input_ = true;
}

void MenuRuntime::press_menu_button() {
    switch (mode_) {
    case MenuMode::ConfirmQuit:
        cancel_quit();
        break;
    case MenuMode::Open:
        close_step();
        break;
    case MenuMode::Closed:
        open_step();
        break;
    }
}

// Escape backs out one level at a time: from the question to the menu, from a running capture to
// the bindings page, from the menu to the game.
void MenuRuntime::press_escape() {
    switch (mode_) {
    case MenuMode::ConfirmQuit:
        cancel_quit();
        break;
    case MenuMode::Open:
        if (controls_.capture().active()) {
            controls_.cancel();
        } else {
            close_step();
        }
        break;
    case MenuMode::Closed:
        // Escape on the running game asks at once whether to quit, but not with the key that closed the
        // menu still held.
        if (!release_gate_) {
            request_quit();
        }
        break;
    }
}

// Valid for window events only, since event.window shares its storage with the other event kinds;
// callers test the type first.
bool MenuRuntime::attached_window_event(const SDL_Event &event) const {
    return window_ != 0 && event.window.windowID == window_;
}

MenuRuntime::EventResult MenuRuntime::handle_event(const SDL_Event &event) {
    // A focus change is noted but not consumed: it runs on through the tests below and ends as
    // {false, true}.
    if ((event.type == SDL_EVENT_WINDOW_FOCUS_GAINED || event.type == SDL_EVENT_WINDOW_FOCUS_LOST) &&
        attached_window_event(event)) {
        change_focus(event.type == SDL_EVENT_WINDOW_FOCUS_GAINED);
    }
    if (event.type == SDL_EVENT_QUIT ||
        (event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED && attached_window_event(event))) {
        // An unapproved quit or close is swallowed and becomes the question; after confirm_quit it
        // passes to the game.
        if (quit_approved_) {
            return {false, false};
        }
        request_quit();
        return {true, false};
    }
    // The editor gets the event before the menu keys are tested, so press_escape and the editing
    // test below act on the capture state it leaves.
    controls_.handle_capture_event(event);
    if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN && event.gbutton.button == SDL_GAMEPAD_BUTTON_GUIDE) {
        press_menu_button();
        return {true, false};
    }
    if (key_down(event, SDL_SCANCODE_F1) || key_down(event, SDL_SCANCODE_ESCAPE)) {
        // Key repeats are consumed without effect; otherwise holding F1 would open and close the
        // menu over and over.
        if (!event.key.repeat) {
            event.key.scancode == SDL_SCANCODE_F1 ? press_menu_button() : press_escape();
        }
        return {true, false};
    }
    const InputKind kind = input_kind(event.type);
    const bool input = kind != InputKind::None;
    if (open()) {
        if (!input) {
            return {false, true};
        }
        // While a binding is edited, only the mouse still drives the view: a key press gives
        // {true, false}, a mouse click {true, true}.
        const bool editing = controls_.capture().active() || controls_.navigation_blocked();
        return {true, !(editing && kind != InputKind::Mouse)};
    }
    // The menu is closed here, so held-back input goes to neither the game nor the view.
    if ((paused_unfocused() || release_gate_) && input) {
        return {true, false};
    }
    return input ? EventResult{false, false} : EventResult{false, true};
}

void MenuRuntime::update() {
    if (controls_.capture().active() || controls_.navigation_blocked()) {
        controls_.update();
    }
    // The gate drops only in the running game with nothing held. Until then handle_event swallows
    // input and blocks_input stays true.
    if (!open() && !paused_unfocused() && release_gate_ && !physical_inputs_held()) {
        release_gate_ = false;
    }
}

MenuRuntime &menu_runtime() {
    static MenuRuntime runtime(settings());
    return runtime;
}

}  // namespace kesh::settings

using kesh::settings::menu_runtime;

void kesh_native_menu_enable(const char *preferences_path) { kesh::settings::settings().enable(preferences_path); }

void kesh_native_menu_set_circle_confirms(int circle_confirms) {
    kesh::settings::s_circle_confirms = circle_confirms != 0;
}

bool kesh_native_menu_circle_confirms() { return kesh::settings::s_circle_confirms; }

// Null when there is no settings folder. The pointer refers to the store's own string, so it holds
// only until a load replaces the path.
const char *kesh_native_menu_settings_path() {
    const std::string &path = kesh::settings::settings().store().path();
    return path.empty() ? nullptr : path.c_str();
}

bool kesh_native_menu_open() { return menu_runtime().open(); }

bool kesh_native_menu_pause_unfocused() { return kesh::settings::settings().values().pause_unfocused; }

bool kesh_native_menu_paused() { return menu_runtime().paused(); }

bool kesh_native_menu_blocks_input() { return menu_runtime().blocks_input(); }

// Advances the editor and the release gate without running the settings service's update, which
// kesh_native_menu_update does as well.
void kesh_native_menu_refresh_capture() { menu_runtime().update(); }

void kesh_native_menu_update() {
    menu_runtime().update();
    kesh::settings::settings().update();
}
