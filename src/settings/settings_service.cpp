/*
 * Moves the user's settings between the stored record and the components that act on them.
 * Enabling loads the record and pushes it outward; each later save first pulls the display,
 * wide-screen, mod-option and remaster state back into the live record and then hands it to the
 * store. The audio levels need no pull, because the host's audio is given this record's own audio
 * field to work on. Saving does nothing before enabling, so a record that was never loaded does
 * not reach the store.
 */
#include "src/settings/settings_service.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

#include <iterator>
#include <string>

#include "psrt/display_settings.h"
#include "src/audio/volume.h"
#include "src/gpu/widescreen.h"
#include "src/input/controls.h"
#include "src/mods/mod_registries.h"
#include "src/remaster/remaster.h"

namespace kesh::settings {
namespace {

constexpr char kApplication[] = "kesh-native";
constexpr char kFileName[] = "preferences.ini";

// Pairs a switch number with the record field that holds it, so that apply and refresh_from_owners
// walk the same table and cannot cover different sets of switches.
struct RemasterSwitch {
    int number;
    bool Preferences::*field;
};

constexpr RemasterSwitch kRemasterSwitches[] = {
    {KESH_REMASTER_SWITCH_ALL, &Preferences::remaster},
    {KESH_REMASTER_SWITCH_BACKGROUNDS, &Preferences::hd_backgrounds},
    {KESH_REMASTER_SWITCH_FACES, &Preferences::hd_faces},
    {KESH_REMASTER_SWITCH_ENCYCLOPEDIA, &Preferences::hd_encyclopedia},
    {KESH_REMASTER_SWITCH_TITLE, &Preferences::hd_title},
    {KESH_REMASTER_SWITCH_NAME_ENTRY, &Preferences::hd_name_entry},
    {KESH_REMASTER_SWITCH_WORLD_SELECT, &Preferences::hd_world_select},
    {KESH_REMASTER_SWITCH_WORLD_MAP, &Preferences::hd_world_map},
    {KESH_REMASTER_SWITCH_MOVIES, &Preferences::hd_movies},
    {KESH_REMASTER_SWITCH_MUSIC, &Preferences::remaster_music},
    {KESH_REMASTER_SWITCH_ARRANGED, &Preferences::arranged_music},
    {KESH_REMASTER_SWITCH_EFFECTS, &Preferences::remaster_effects},
    {KESH_REMASTER_SWITCH_TEXT, &Preferences::remaster_text},
    {KESH_REMASTER_SWITCH_MENU, &Preferences::hd_menu},
    {KESH_REMASTER_SWITCH_SAVES, &Preferences::hd_saves},
    {KESH_REMASTER_SWITCH_HERO_SELECT, &Preferences::hd_hero_select},
    {KESH_REMASTER_SWITCH_DIALOG, &Preferences::hd_dialog},
    {KESH_REMASTER_SWITCH_SHOP, &Preferences::hd_shop},
};
// A switch number added without a row stops the build here. Only the count is compared, so the
// pairing of number and field in a new row needs a look of its own.
static_assert(std::size(kRemasterSwitches) == KESH_REMASTER_SWITCH_COUNT);

std::string default_path() {
    char *folder = SDL_GetPrefPath(nullptr, kApplication);
    if (folder == nullptr) {
        return {};
    }
    // SDL's folder text already ends in a separator.
    std::string path = std::string(folder) + kFileName;
    // SDL allocated the folder text for the caller; it is released only after `path` has copied
    // it.
    SDL_free(folder);
    return path;
}

// The file records only the display that the presentation has applied.
void keep_stored_display(Preferences &snapshot, const Preferences &stored) {
    // The wide-screen flag is left out on purpose: refresh_from_owners reads it before it looks at
    // a pending display change, so its value is already the one in effect.
    snapshot.display.filter = stored.display.filter;
    snapshot.display.resolution = stored.display.resolution;
    snapshot.display.fullscreen = stored.display.fullscreen;
}

}  // namespace

void SettingsService::enable(const char *path) {
    if (enabled_) {
        return;
    }
    // A plain record has every key and pad button unbound, so the defaults get real bindings
    // before the store sees them.
    Preferences defaults;
    defaults.controls = default_bindings();
    values_ = store_.load(path != nullptr ? std::string(path) : default_path(), defaults);
    enabled_ = true;
    apply();
}

void SettingsService::apply() const {
    kesh_native_audio_set(values_.audio.master.volume, values_.audio.master.muted);
    kesh_native_audio_apply_categories();
    kesh_native_display_set(values_.display.filter, values_.display.resolution, values_.display.fullscreen);
    kesh_native_widescreen_set_enabled(values_.display.widescreen ? 1 : 0);
    // Remembered by the registry also for options that the mods register later.
    for (const auto &[key, choice] : values_.mod_options) {
        // Only the first colon separates: "a:b:c" gives the mod "a" and the option "b:c". A key
        // without a colon is not passed on, but stays in the record.
        const size_t colon = key.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string mod = key.substr(0, colon);
        const std::string option = key.substr(colon + 1);
        const std::string picked = choice;
        kesh_native_mod_options_prefer(mod.c_str(), option.c_str(), picked.c_str());
    }
    for (const RemasterSwitch &row : kRemasterSwitches) {
        kesh_native_remaster_set_switch(row.number, values_.*row.field ? 1 : 0);
    }
    kesh_native_remaster_set_text_language(values_.text_language);
}

bool SettingsService::refresh_from_owners() {
    values_.display.widescreen = kesh_native_widescreen_enabled() != 0;
    // Entries of options not registered in this run stay as loaded, so the choices of mods that are
    // absent or turned off survive in the file.
    std::string key;
    const int options = kesh_native_mod_options_count();
    for (int i = 0; i < options; ++i) {
        const char *mod = kesh_native_mod_options_mod(i);
        const char *id = kesh_native_mod_options_id(i);
        const char *choice = kesh_native_mod_options_choice_id(i, kesh_native_mod_options_chosen(i));
        if (mod == nullptr || id == nullptr || choice == nullptr) {
            continue;  // an option without choices has nothing to remember
        }
        key.assign(mod).append(":").append(id);
        if (auto found = values_.mod_options.find(key); found == values_.mod_options.end()) {
            values_.mod_options.emplace(key, choice);
        } else if (found->second != choice) {
            found->second = choice;
        }
    }
    for (const RemasterSwitch &row : kRemasterSwitches) {
        values_.*row.field = kesh_native_remaster_switch(row.number) != 0;
    }
    values_.text_language = kesh_native_remaster_text_language();
    // This test comes after the other owners have been read, so a waiting display change holds
    // back only the three fields below. Until it is applied the live record keeps the display
    // values it had.
    if (kesh_native_display_pending()) {
        return true;
    }
    // Shortcut keys change the display outside the menu; this keeps them too.
    values_.display.filter = kesh_native_display_filter();
    values_.display.resolution = kesh_native_display_resolution();
    values_.display.fullscreen = kesh_native_display_fullscreen();
    return false;
}

// The result refers either to the live record or to the caller's `pending_copy`, so that copy has
// to live as long as the result is used.
const Preferences &SettingsService::record_to_save(Preferences &pending_copy) {
    if (!refresh_from_owners()) {
        return values_;
    }
    pending_copy = values_;
    // Example: the file holds resolution 0 and a change to 2 is waiting. The copy is saved with 0;
    // once the change is applied, a later save takes 2 from the display.
    keep_stored_display(pending_copy, store_.persisted());
    return pending_copy;
}

Preferences SettingsService::persistence_snapshot() {
    Preferences pending_copy;
    return record_to_save(pending_copy);
}

void SettingsService::save(PreferenceStore::SaveReason reason) {
    if (!enabled_) {
        return;
    }
    Preferences pending_copy;
    store_.save(record_to_save(pending_copy), reason);
}

void SettingsService::update() { save(PreferenceStore::SaveReason::Changed); }

void SettingsService::flush() { save(PreferenceStore::SaveReason::ExplicitRetry); }

SettingsService &settings() {
    // Made once and never moved, so the address of its audio field, handed out below, holds for
    // the rest of the run.
    static SettingsService service;
    // From the first use on, the host's volumes keep their levels in this record.
    [[maybe_unused]] static const bool audio_kept = (kesh_native_audio_keep_in(&service.values().audio), true);
    return service;
}

}  // namespace kesh::settings
