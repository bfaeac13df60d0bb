#pragma once
// The one owner of the game program's live user settings. Enabling it reads "preferences.ini" and pushes
// every setting into the component that acts on it; from then on the menu and the host's controls and
// audio read and change the live record in place, and once a frame the service hands the store a
// snapshot of what is really in effect, which the store writes only when it differs from the file.
// Main thread only.

#include "src/settings/preference_store.h"
#include "src/settings/preferences.h"

namespace kesh::settings {

class SettingsService {
public:
    // Reads the preferences from `path`, or from "preferences.ini" in SDL's per-user folder of
    // "kesh-native" when null, and applies them; does nothing once enabled.
    void enable(const char *path);
    // Brings the live record up to date with what is in effect and returns the record to save: while a
    // resolution change is not yet applied, with the display the file already holds.
    Preferences persistence_snapshot();
    // Once a frame: saves a changed snapshot. Nothing before `enable`.
    void update();
    // When the menu closes and before quitting: saves, retrying a record that failed before.
    void flush();

    Preferences &values() { return values_; }
    const Preferences &values() const { return values_; }
    const PreferenceStore &store() const { return store_; }
    // Readers of the bindings test this first.
    bool enabled() const { return enabled_; }

private:
    void apply() const;
    // Copies what the display, wide-screen, mod-option and remaster owners have in effect into the
    // live record; true while a requested resolution is not yet applied.
    bool refresh_from_owners();
    // The record to save after a refresh: the live record itself (so that a frame copies nothing), or
    // while a resolution change waits, `pending_copy` filled with it and the display the file holds.
    const Preferences &record_to_save(Preferences &pending_copy);
    void save(PreferenceStore::SaveReason reason);

    Preferences values_;
    PreferenceStore store_;
    bool enabled_ = false;
};

// The process-wide service, made on first use.
SettingsService &settings();

}  // namespace kesh::settings
