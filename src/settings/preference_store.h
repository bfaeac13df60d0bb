#pragma once
// "preferences.ini": the preferences record as a small line-oriented text file. The store reads it once,
// tolerating anything it does not understand, and writes it whole, through a temporary sibling, whenever
// it is handed a record that differs from what the file holds. It remembers the record of its last
// attempt, so that a write that failed is not tried again every frame.

#include <string>

#include "src/settings/preferences.h"

namespace kesh::settings {

class PreferenceStore {
public:
    enum class SaveReason {
        Changed = 0,        // a routine save after a change
        ExplicitRetry = 1,  // tried even when the same record failed before
    };

    // Takes over the path (empty: no settings folder) and returns the file's record over the defaults,
    // with duplicate bindings removed; a missing or unreadable file gives the defaults. Never fails.
    Preferences load(const std::string &path, const Preferences &defaults);
    // True when the file holds the record afterwards.
    bool save(const Preferences &record, SaveReason reason);

    // The record the file is known to hold.
    const Preferences &persisted() const { return persisted_; }
    const std::string &path() const { return path_; }
    // The last save error shown to the player; empty when none.
    const std::string &error() const { return error_; }

private:
    std::string path_;
    std::string error_;
    Preferences persisted_;
    Preferences attempted_;
    bool attempted_save_ = false;
};

}  // namespace kesh::settings
