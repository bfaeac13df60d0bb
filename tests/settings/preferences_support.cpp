/*
 * Turns a preferences record into one line of readable text for failed comparisons and puts a
 * chosen record on disk for tests. GoogleTest finds the printer by argument-dependent lookup, so
 * it has to stay in the record's own namespace, not in the test one. The writer goes through a
 * real store, so the file it leaves has the store's own format.
 */
#include "tests/settings/preferences_support.h"

#include "src/input/controls.h"
#include "src/settings/preference_store.h"

namespace kesh::settings {
namespace {

void print_bindings(const char *name, const Bindings &bindings, std::ostream &out) {
    for (int port = 0; port < player_count; ++port) {
        out << " " << name << port + 1 << "[";
        for (int button = 0; button < button_count; ++button) {
            out << (button != 0 ? " " : "") << bindings[port][button];
        }
        out << "]";
    }
}

}  // namespace

void PrintTo(const Preferences &r, std::ostream *out) {
    const auto level = [](const AudioLevel &l) { return std::to_string(l.volume) + (l.muted ? " muted" : ""); };
    *out << "{display " << r.display.filter << "/" << r.display.resolution << "/" << r.display.fullscreen << "/"
         << r.display.widescreen << ", audio " << level(r.audio.master) << ", " << level(r.audio.categories[0])
         << ", " << level(r.audio.categories[1]) << ", pause_unfocused " << r.pause_unfocused << ", switches ";
    // One digit for each switch, in this order, so a failed comparison shows which position
    // differs.
    for (const bool on : {r.remaster, r.hd_backgrounds, r.hd_faces, r.hd_encyclopedia, r.hd_title, r.hd_name_entry,
                          r.hd_world_select, r.hd_world_map, r.hd_menu, r.hd_saves, r.hd_hero_select, r.hd_dialog,
                          r.hd_shop, r.hd_movies, r.remaster_music, r.arranged_music, r.remaster_effects,
                          r.remaster_text}) {
        *out << (on ? '1' : '0');
    }
    *out << ", text_language " << r.text_language << ", mod_options {";
    for (const auto &[key, choice] : r.mod_options) {
        *out << " \"" << key << "\"=\"" << choice << "\"";
    }
    *out << " },";
    print_bindings("keys", r.controls.keys, *out);
    print_bindings("pads", r.controls.pads, *out);
    *out << "}";
}

}  // namespace kesh::settings

namespace kesh::test {

settings::Preferences default_preferences() {
    settings::Preferences defaults;
    defaults.controls = settings::default_bindings();
    return defaults;
}

bool write_preferences(const std::filesystem::path &path, const settings::Preferences &record) {
    settings::Preferences other = record;
    // Makes the two records differ even when `record` equals the defaults. A record whose own
    // filter is -1 would lose that difference.
    other.display.filter = -1;
    // Has to come before the load: an old file would be read over `other` and could replace the
    // -1.
    std::filesystem::remove(path);
    settings::PreferenceStore store;
    store.load(path.string(), other);
    return store.save(record, settings::PreferenceStore::SaveReason::Changed);
}

}  // namespace kesh::test
