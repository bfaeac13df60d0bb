// The settings menu's bridge to the running game.
#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>

#include <string>

#include "psrt/display_settings.h"
#include "psrt/platform_pads.h"
#include "src/audio/volume.h"
#include "src/gpu/widescreen.h"
#include "src/mods/mod_registries.h"
#include "src/remaster/remaster.h"
#include "src/settings/menu.h"
#include "src/settings/menu_backend.h"
#include "src/settings/menu_runtime.h"
#include "src/settings/settings_service.h"
#include "src/ui/menu_texts.h"
#include "src/ui/pad_glyphs.h"

namespace kesh::settings {
namespace {

// Building a std::string from a null pointer is undefined, so strings from the C interfaces pass
// through here and null becomes empty.
std::string text(const char *value) { return value != nullptr ? value : ""; }

// The casts turn a negative number into a huge one, so one comparison rejects both ends: -1
// becomes 4294967295.
bool valid_binding(int port, int button) {
    return static_cast<unsigned>(port) < player_count && static_cast<unsigned>(button) < button_count;
}

// Which build support a remaster switch needs; the switches not listed are always available.
struct SwitchSupport {
    int number;
    // A function instead of a stored answer, so support is asked for at each query and the table
    // can stay constant. Non-zero means supported.
    int (*supported)();
};

constexpr SwitchSupport kSwitchSupport[] = {
    {KESH_REMASTER_SWITCH_BACKGROUNDS, kesh_native_remaster_hd_supported},
    {KESH_REMASTER_SWITCH_FACES, kesh_native_remaster_hd_ui_supported},
    {KESH_REMASTER_SWITCH_ENCYCLOPEDIA, kesh_native_remaster_hd_ui_supported},
    {KESH_REMASTER_SWITCH_TITLE, kesh_native_remaster_hd_ui_supported},
    {KESH_REMASTER_SWITCH_NAME_ENTRY, kesh_native_remaster_hd_ui_supported},
    {KESH_REMASTER_SWITCH_WORLD_SELECT, kesh_native_remaster_hd_ui_supported},
    {KESH_REMASTER_SWITCH_WORLD_MAP, kesh_native_remaster_hd_ui_supported},
    {KESH_REMASTER_SWITCH_HERO_SELECT, kesh_native_remaster_hd_ui_supported},
    {KESH_REMASTER_SWITCH_DIALOG, kesh_native_remaster_hd_ui_supported},
    {KESH_REMASTER_SWITCH_SHOP, kesh_native_remaster_hd_ui_supported},
    {KESH_REMASTER_SWITCH_MOVIES, kesh_native_remaster_hd_movies_supported},
    {KESH_REMASTER_SWITCH_TEXT, kesh_native_remaster_text_supported},
};

// Bindings, the capture in progress and its message all live in the menu runtime's controls; the
// backend keeps no copy.
HostControls &controls() { return menu_runtime().controls(); }

}  // namespace

DisplaySettings GameBackend::display() {
    // The order of the values matters: filter, resolution, fullscreen, then widescreen, which
    // comes from its own module and is turned from an int into a bool.
    return {kesh_native_display_filter(), kesh_native_display_resolution(), kesh_native_display_fullscreen(),
            kesh_native_widescreen_enabled() != 0};
}

void GameBackend::set_display(const DisplaySettings &display) {
    // Widescreen is not part of the display call and needs the second one; dropping either would
    // lose part of the player's change.
    kesh_native_display_set(display.filter, display.resolution, display.fullscreen);
    kesh_native_widescreen_set_enabled(display.widescreen ? 1 : 0);
}

std::string GameBackend::display_error() { return text(kesh_native_display_error()); }

AudioLevel GameBackend::audio() { return {kesh_native_audio_volume(), kesh_native_audio_muted()}; }

void GameBackend::set_audio(const AudioLevel &level) { kesh_native_audio_set(level.volume, level.muted); }

AudioLevel GameBackend::category_audio(int category) {
    return {kesh_native_audio_category_volume(category), kesh_native_audio_category_muted(category)};
}

void GameBackend::set_category_audio(int category, const AudioLevel &level) {
    kesh_native_audio_category_set(category, level.volume, level.muted);
}

// Read from the settings service's stored values, while the setter goes through the menu runtime.
bool GameBackend::pause_unfocused() { return settings().values().pause_unfocused; }

void GameBackend::set_pause_unfocused(bool on) { menu_runtime().set_pause_unfocused(on); }

bool GameBackend::remaster_found() { return kesh_native_remaster_found() != 0; }

bool GameBackend::remaster_switch_available(int number) {
    // The first row with the number decides. A switch without a row falls through to true, so a
    // new switch that depends on build support needs a row in the table.
    for (const SwitchSupport &row : kSwitchSupport) {
        if (row.number == number) {
            return row.supported() != 0;
        }
    }
    return true;
}

bool GameBackend::remaster_switch(int number) { return kesh_native_remaster_switch(number) != 0; }

void GameBackend::set_remaster_switch(int number, bool on) { kesh_native_remaster_set_switch(number, on ? 1 : 0); }

int GameBackend::text_language() { return kesh_native_remaster_text_language(); }

void GameBackend::set_text_language(int language) { kesh_native_remaster_set_text_language(language); }

int GameBackend::mod_toggle_count() { return kesh_native_mod_toggles_count(); }

// The index is handed on as given, here and in the other toggle and option calls; mod_toggle_count
// and mod_option_count give the ranges.
std::string GameBackend::mod_toggle_id(int index) { return text(kesh_native_mod_toggles_id(index)); }

std::string GameBackend::mod_toggle_name(int index) { return text(kesh_native_mod_toggles_name(index)); }

std::string GameBackend::mod_toggle_description(int index) {
    return text(kesh_native_mod_toggles_description(index));
}

bool GameBackend::mod_toggle_on(int index) { return kesh_native_mod_toggles_wanted(index) != 0; }

void GameBackend::set_mod_toggle(int index, bool on) { kesh_native_mod_toggles_set(index, on ? 1 : 0); }

int GameBackend::mod_option_count() { return kesh_native_mod_options_count(); }

ModOptionView GameBackend::mod_option(int index) {
    ModOptionView view;
    view.mod = text(kesh_native_mod_options_mod(index));
    view.mod_name = text(kesh_native_mod_options_mod_name(index));
    view.name = text(kesh_native_mod_options_name(index));
    view.description = text(kesh_native_mod_options_description(index));
    // Must be read before the choice's name and description, which are looked up with it below.
    view.chosen = kesh_native_mod_options_chosen(index);
    view.choices = kesh_native_mod_options_choice_count(index);
    view.choice = text(kesh_native_mod_options_choice_name(index, view.chosen));
    view.choice_description = text(kesh_native_mod_options_choice_description(index, view.chosen));
    view.per_game = kesh_native_mod_options_per_game(index) != 0;
    // A negative answer means the running game keeps no choice, and game_choice stays empty.
    // Choice 0 is a real choice, so the test is for 0 or more.
    if (const int kept = kesh_native_mod_options_game_choice(index); kept >= 0) {
        view.game_choice = text(kesh_native_mod_options_choice_name(index, kept));
    }
    return view;
}

void GameBackend::choose_mod_option(int index, int choice) { kesh_native_mod_options_choose(index, choice); }

bool GameBackend::game_seed(std::string &seed) {
    uint32_t current = 0;
    // The current seed is asked for only when the mods want one. `seed` is assigned after both
    // tests, so a false return leaves the caller's string alone.
    if (kesh_native_mod_seed_wanted() == 0 || kesh_native_mod_seed_current(&current) == 0) {
        return false;
    }
    seed = std::to_string(current);
    return true;
}

// Resuming is simply closing the menu.
void GameBackend::resume() { menu_runtime().set_open(false); }

// Quitting takes two steps: this request, then confirm_quit or cancel_quit. The menu runtime holds
// the state between them, which confirming_quit and quit_error read back.
void GameBackend::request_quit() { menu_runtime().request_quit(); }

bool GameBackend::confirming_quit() { return menu_runtime().confirming_quit(); }

bool GameBackend::confirm_quit() { return menu_runtime().confirm_quit(); }

void GameBackend::cancel_quit() { menu_runtime().cancel_quit(); }

std::string GameBackend::quit_error() { return menu_runtime().quit_error(); }

std::string GameBackend::binding_name(int port, int button, bool pad) {
    // Checked before the arrays below are indexed; a port or button out of range gives an empty
    // name, unlike a valid but unbound key, which gets the unbound text.
    if (!valid_binding(port, button)) {
        return {};
    }
    const ControlBindings &bindings = controls().bindings();
    if (pad) {
        const SDL_JoystickID device = kesh_native_psrt_pad_device_id(port);
        // Device 0 means no gamepad on the port. The binding still gets a name then, chosen for an
        // unknown type, so bindings can be shown with nothing connected.
        const SDL_GamepadType type = device != 0 ? SDL_GetGamepadTypeForID(device) : SDL_GAMEPAD_TYPE_UNKNOWN;
        return pad_binding_name(type, bindings.pads[port][button]);
    }
    const int32_t key = bindings.keys[port][button];
    // Key 0 is SDL's unknown scancode and stands for no binding. SDL answers an empty string for a
    // scancode it has no name for, and that is returned as it is.
    return key != 0 ? text(SDL_GetScancodeName(static_cast<SDL_Scancode>(key))) : text(ui::texts::unbound_text);
}

void GameBackend::begin_binding(int port, int button, bool pad) { controls().begin(port, button, pad); }

// This and the next three read the capture that begin_binding starts, so the menu can tell which
// port, button and device kind is waiting for input.
bool GameBackend::binding_active() { return controls().capture().active(); }

int GameBackend::binding_port() { return controls().capture().port; }

int GameBackend::binding_button() { return controls().capture().button; }

bool GameBackend::binding_pad() { return controls().capture().pad; }

void GameBackend::restore_bindings(int port) { controls().restore(port); }

std::string GameBackend::binding_message() { return controls().message(); }

std::string GameBackend::gamepad_name(int port) {
    const SDL_JoystickID device = kesh_native_psrt_pad_device_id(port);
    // SDL finds a gamepad by id only once it has been opened, so one that is connected but not
    // open gives an empty name, just like an empty port.
    SDL_Gamepad *gamepad = device != 0 ? SDL_GetGamepadFromID(device) : nullptr;
    return gamepad != nullptr ? text(SDL_GetGamepadName(gamepad)) : std::string();
}

// Not part of MenuBackend, so it can be called only through a GameBackend.
bool GameBackend::circle_confirms() { return kesh_native_menu_circle_confirms(); }

}  // namespace kesh::settings
