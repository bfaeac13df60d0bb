#pragma once
// The user's settings that outlive a run: one record, read and changed in place by the settings menu
// and by the host's controls and audio, and kept in "preferences.ini" by the preference store.
// A default-constructed record is the state before the settings service is enabled.

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace kesh::settings {

// Two console ports, each with the pad's 16 buttons in bit order: L2, R2, L1, R1, Triangle, Circle,
// Cross, Square, Select, L3, R3, Start, Up, Right, Down, Left.
constexpr int player_count = 2;
constexpr int button_count = 16;

// One entry per port and console button.
using Bindings = std::array<std::array<int32_t, button_count>, player_count>;
// Which entries of a Bindings the preferences file held.
using BindingPresence = std::array<std::array<bool, button_count>, player_count>;

constexpr Bindings bindings_filled(int32_t value) {
    Bindings bindings{};
    for (auto &port : bindings) {
        port.fill(value);
    }
    return bindings;
}

struct ControlBindings {
    Bindings keys{};  // SDL scancodes, 0 = unbound
    // SDL gamepad buttons 0..25, 26 and 27 the left and right trigger, -1 = unbound. Unbound until the
    // service is enabled, so that nothing binds gamepad button 0 to every console button meanwhile.
    Bindings pads = bindings_filled(-1);

    bool operator==(const ControlBindings &) const = default;
};

struct AudioLevel {
    int32_t volume = 100;  // 0..100
    bool muted = false;

    bool operator==(const AudioLevel &) const = default;
};

// Indexes of AudioSettings::categories.
constexpr int audio_music = 0;
constexpr int audio_sound_effects = 1;

struct AudioSettings {
    AudioLevel master;
    std::array<AudioLevel, 2> categories;

    bool operator==(const AudioSettings &) const = default;
};

struct DisplaySettings {
    int32_t filter = 0;      // presentation filter: 0 sharp, 1 integer, 2 smooth, 3 xBR
    int32_t resolution = 0;  // internal resolution: 0 1x, 1 2x, 2 4x
    bool fullscreen = false;
    bool widescreen = false;

    bool operator==(const DisplaySettings &) const = default;
};

struct Preferences {
    DisplaySettings display;
    AudioSettings audio;
    ControlBindings controls;
    bool pause_unfocused = false;

    // The remastered edition's parts; `remaster` is the master switch.
    bool remaster = true;
    bool hd_backgrounds = true;
    bool hd_faces = true;
    bool hd_encyclopedia = true;
    bool hd_title = true;
    bool hd_name_entry = true;
    bool hd_world_select = true;
    bool hd_world_map = true;
    bool hd_menu = true;
    bool hd_saves = true;
    bool hd_hero_select = true;
    bool hd_dialog = true;
    bool hd_shop = true;
    bool hd_movies = true;
    bool remaster_music = true;
    bool arranged_music = false;
    bool remaster_effects = true;
    bool remaster_text = true;
    // The remaster's text language, 1..8 (English, German, French, Spanish, Japanese, Korean, Chinese
    // simplified, Chinese traditional).
    int32_t text_language = 1;

    // Preferred choices of mod options: "mod id:option id" to the choice id, in byte order of the key.
    // Choices of mods that are not loaded stay here, so they survive a run without the mod.
    std::map<std::string, std::string> mod_options;

    bool operator==(const Preferences &) const = default;
};

}  // namespace kesh::settings
