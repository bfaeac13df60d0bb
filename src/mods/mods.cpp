// The mod runtime during play: the loaded mods' switches and toggles, the hooks' entry points that the
// disc layer, the field and the memory-card layer call, each game's seed and per-game choices, and the
// queries of the session manifest. The start and the stop, which fill and empty this state, are
// mod_loader.cpp.
#include "src/mods/mods.h"

#include <algorithm>
#include <cstring>

#include "src/core/diag.h"
#include "src/mods/loaded_mods.h"
#include "src/mods/mod_edits.h"
#include "src/mods/mod_files.h"
#include "src/mods/mod_registries.h"
#include "src/mods/mods_list.h"
#include "src/mods/switches.h"

namespace kesh::mods {

namespace {

// The one instance behind mods_state(). The queries below answer pointers into its strings, so
// changing `loaded` or `refused` during play would leave callers with dangling text.
ModsState s_state;

// A negative toggle index means the mod has no toggle, so it is wanted as long as it is loaded.
// This asks for the player's wish, where listening() asks for the value in force.
bool wanted(const LoadedMod &mod) { return mod.toggle < 0 || kesh_native_mod_toggles_wanted(mod.toggle) == 1; }

// The mod's scripts run; a toggle answers its held value while a session is recorded or replayed.
HookedScripts *listening(const LoadedMod &mod) {
    // Null covers both a mod without a script host and one switched off; callers skip the mod
    // either way.
    if (mod.scripts == nullptr) return nullptr;
    return mod.toggle < 0 || kesh_native_mod_toggles_on(mod.toggle) == 1 ? mod.scripts.get() : nullptr;
}

const LoadedMod *loaded(int index) {
    return index >= 0 && static_cast<size_t>(index) < s_state.loaded.size() ? &s_state.loaded[index] : nullptr;
}

// A switch name that isn't registered finds a negative index and is skipped, so one unknown name
// doesn't keep the mod's other switches from being set.
void set_switches(const SwitchSettings &switches, const std::string &owner) {
    for (const auto &[name, on] : switches) {
        const int32_t sw = kesh_native_switch_find(name.c_str());
        if (sw >= 0) kesh_native_switch_set_by_mod(static_cast<KeshSwitch>(sw), on ? 1 : 0, owner.c_str());
    }
}

// The key under which a choice is kept and saved, "mod:option". kesh_native_mods_choices_loaded
// relies on the colon coming before the "=" of a saved line.
std::string choice_key(int option) {
    return std::string(kesh_native_mod_options_mod(option)) + ":" + kesh_native_mod_options_id(option);
}

// The registered choice whose id is `id`, or -1.
int choice_named(int option, const std::string &id) {
    const int n = kesh_native_mod_options_choice_count(option);
    for (int choice = 0; choice < n; ++choice) {
        if (id == kesh_native_mod_options_choice_id(option, choice)) return choice;
    }
    return -1;
}

// Fixes the game's choice of every per-game option: the one the game kept, when it still names a choice,
// else the menu's, which the game keeps from then on.
void keep_game_choices(uint32_t game_id) {
    bool per_game = false;
    for (int option = 0; option < kesh_native_mod_options_count(); ++option) {
        if (kesh_native_mod_options_per_game(option) == 0) continue;
        per_game = true;
        // Reached only for a per-game option, so a game without any gets no entry here.
        std::map<std::string, std::string> &kept = s_state.game_choices[game_id];
        const std::string key = choice_key(option);
        const auto found = kept.find(key);
        int choice = found != kept.end() ? choice_named(option, found->second) : -1;
        // Covers a game with nothing kept and one whose kept id is no longer registered: a kept
        // "hard", where only "easy" and "normal" remain, gives -1 and is overwritten with the
        // menu's choice.
        if (choice < 0) {
            choice = kesh_native_mod_options_chosen(option);
            kept[key] = kesh_native_mod_options_choice_id(option, choice);
        }
        kesh_native_mod_options_set_game_choice(option, choice);
    }
    // The switches depend on the choices in effect, which the loop may just have changed. Without
    // a per-game option nothing moved, so the rebuild is skipped.
    if (per_game) apply_switches();
}

// Keeps the toggles' wishes across runs in the "off=" lines of "mods.ini". A file that is there but cannot
// be read is left alone: starting from nothing would replace the mods list with "off=" lines.
void save_toggles() {
    constexpr const char *kNotSaved =
        "mods: couldn't save mods.ini, so what was turned off in the game's menu won't stay off.";
    ModFilesProvider &files = mod_files_provider();
    const std::filesystem::path path = s_state.folder / mods_list_name;
    std::string text;
    if (!files.read(path, text)) {
        if (files.is_file(path) || files.is_folder(path)) {
            kesh_native_diag("%s", kNotSaved);
            return;
        }
        // No file yet: start from an empty list. If every toggle is on, rewrite_off_lines then
        // finds nothing to change and no file is created.
        text.clear();
    }
    std::vector<ToggleWish> wishes;
    for (const LoadedMod &mod : s_state.loaded) {
        // The wish only views the id, so `loaded` must not change before the rewrite. Mods without
        // a toggle are left out, which keeps an "off=" line written for them as it is.
        if (mod.toggle >= 0) wishes.push_back({mod.manifest.id, kesh_native_mod_toggles_wanted(mod.toggle) == 1});
    }
    const std::optional<std::string> rewritten = rewrite_off_lines(text, wishes);
    if (rewritten && !files.write(path, *rewritten)) kesh_native_diag("%s", kNotSaved);
}

}  // namespace

ModsState &mods_state() { return s_state; }

// Rebuilds the mods' switches from nothing, because a mod that was turned off leaves no other
// trace of what it had set. Mods go in load order, each with its own switches first and then those
// of its options' choices.
void apply_switches() {
    kesh_native_switch_clear_mods();
    for (const LoadedMod &mod : s_state.loaded) {
        if (!wanted(mod)) continue;
        const ModManifest &manifest = mod.manifest;
        set_switches(manifest.switches, manifest.id);
        for (size_t i = 0; i < manifest.options.size(); ++i) {
            const ModOption &option = manifest.options[i];
            // `mod.options` runs parallel to the manifest's options and holds their registered
            // indices. Where it is shorter or holds a negative index, the manifest's default
            // choice stands in.
            const int index = i < mod.options.size() ? mod.options[i] : -1;
            const int choice = index >= 0 ? kesh_native_mod_options_in_effect(index)
                                          : static_cast<int>(option.default_choice);
            // A choice outside the manifest's list sets no switches for this option instead of
            // reading past the list.
            if (choice >= 0 && static_cast<size_t>(choice) < option.choices.size()) {
                set_switches(option.choices[choice].switches, manifest.id);
            }
        }
    }
}

// The switches come first, so the toggle takes effect in play even when mods.ini can't be written.
void toggled() {
    apply_switches();
    save_toggles();
}

const ModManifest *loaded_manifest(std::string_view id) {
    for (const LoadedMod &mod : s_state.loaded) {
        if (mod.manifest.id == id) return &mod.manifest;
    }
    return nullptr;
}

}  // namespace kesh::mods

using kesh::mods::LoadedMod;
using kesh::mods::s_state;

// The order matters: seed, then choices, then an empty edit plan, then the scripts, whose handlers
// may use all three. With 7 recorded for the game, 42 in the mods list and 99 as fallback the seed
// is 7; a game with no record gets 42, or 99 if the list fixes none.
void kesh_native_mods_game_start(uint32_t game_id, uint32_t fallback_seed) {
    uint32_t seed = 0;
    if (s_state.seeded) {
        const auto kept = s_state.game_seeds.find(game_id);
        seed = kept != s_state.game_seeds.end() ? kept->second
               : s_state.has_seed_setting       ? s_state.seed_setting
                                                : fallback_seed;
        // Recorded so that a later start of the same game, and its save, get this seed again even
        // if the mods list has changed since.
        s_state.game_seeds[game_id] = seed;
        kesh_native_mod_seed_set_current(seed);
        kesh_native_diag("mods: game %u starts with seed %u.", game_id, seed);
    }
    kesh::mods::keep_game_choices(game_id);
    // Cleared before the early return and before any script runs, so edits planned for the
    // previous game can't reach this one's files.
    kesh::mods::mod_edits().clear_all();
    if (s_state.scripted_count == 0) return;
    for (const LoadedMod &mod : s_state.loaded) {
        kesh::mods::HookedScripts *scripts = kesh::mods::listening(mod);
        if (scripts == nullptr) continue;
        scripts->game_start(s_state.seeded ? &seed : nullptr);
        // Counted after the mod's game_start, which is where its edits are planned.
        const size_t planned = kesh::mods::mod_edits().count(mod.manifest.id);
        if (planned > 0) {
            kesh_native_diag("mods: %s plans %zu edit%s.", mod.manifest.id.c_str(), planned, planned == 1 ? "" : "s");
        }
    }
}

int kesh_native_mods_file_load(const char *relative_path, uint8_t *bytes, int32_t size) {
    // Every disc read passes here: without scripted mods it costs this one comparison.
    if (s_state.scripted_count == 0) return 0;
    if (size <= 0 || bytes == nullptr || relative_path == nullptr) return 0;
    const std::string path(relative_path);
    bool changed = false;
    for (const LoadedMod &mod : s_state.loaded) {
        kesh::mods::HookedScripts *scripts = kesh::mods::listening(mod);
        if (scripts == nullptr) continue;
        // The mod's own edits first, so its handlers see them.
        changed = scripts->apply_edits(path, bytes, size) || changed;
        // The call stands left of `|| changed` so that it runs even when an earlier step already
        // changed bytes; the other way round it would be skipped.
        if (scripts->wants(KESH_MOD_HOOK_FILE_LOAD)) changed = scripts->file_load(path, bytes, size) || changed;
    }
    return changed ? 1 : 0;
}

// The mods form a chain in load order: if the first turns land 3 into 5, the next is given 5. With
// none listening the land comes back unchanged.
int32_t kesh_native_mods_artifact_award(int32_t land, int32_t land_count) {
    if (s_state.scripted_count == 0) return land;
    for (const LoadedMod &mod : s_state.loaded) {
        kesh::mods::HookedScripts *scripts = kesh::mods::listening(mod);
        if (scripts != nullptr && scripts->wants(KESH_MOD_HOOK_ARTIFACT_AWARD)) {
            land = scripts->value(KESH_MOD_HOOK_ARTIFACT_AWARD, land, 0, land_count - 1);
        }
    }
    return land;
}

int kesh_native_mods_seed_setting(uint32_t *seed) {
    if (!s_state.has_seed_setting || seed == nullptr) return 0;
    *seed = s_state.seed_setting;
    return 1;
}

// Has to come before the game's start to count there, since kesh_native_mods_game_start looks for
// a recorded seed first.
void kesh_native_mods_save_loaded(uint32_t game_id, uint32_t seed) { s_state.game_seeds[game_id] = seed; }

int kesh_native_mods_save_seed(uint32_t game_id, uint32_t *seed) {
    const auto kept = s_state.game_seeds.find(game_id);
    if (!s_state.seeded || kept == s_state.game_seeds.end() || seed == nullptr) return 0;
    *seed = kept->second;
    return 1;
}

int32_t kesh_native_mods_save_choices(uint32_t game_id, char *text, int32_t room) {
    const auto kept = s_state.game_choices.find(game_id);
    if (kept == s_state.game_choices.end() || room <= 0 || text == nullptr) return 0;
    std::string lines;
    size_t skipped = 0;
    for (const auto &[key, value] : kept->second) {
        // Counts the "=" and the line feed: "m:lvl" with "hard" takes 5 + 1 + 4 + 1 = 11 bytes. No
        // terminator is written, so the caller has to go by the returned length.
        const size_t line = key.size() + 1 + value.size() + 1;
        // A long line that does not fit leaves room for later, shorter ones.
        if (lines.size() + line > static_cast<size_t>(room)) {
            ++skipped;
            continue;
        }
        lines += key;
        lines += '=';
        lines += value;
        lines += '\n';
    }
    if (skipped > 0) {
        kesh_native_diag("mods: game %u's save has no room for %zu of the choices it keeps, so loading it gives "
                         "those F1's choice.",
                         game_id, skipped);
    }
    if (!lines.empty()) std::memcpy(text, lines.data(), lines.size());
    return static_cast<int32_t>(lines.size());
}

void kesh_native_mods_choices_loaded(uint32_t game_id, const char *text, int32_t length) {
    std::map<std::string, std::string> choices;
    const std::string_view all =
        text != nullptr && length > 0 ? std::string_view(text, static_cast<size_t>(length)) : std::string_view();
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(start, end - start);
        start = end + 1;
        // The first "=" splits the line, so a value may hold more of them: "m:a=x:y=z" gives key
        // "m:a" and value "x:y=z". A line without a colon before its "=" can't be one of
        // choice_key's and is skipped; of repeated keys the last wins.
        const size_t equals = line.find('=');
        const size_t colon = line.find(':');
        if (equals == std::string_view::npos || colon == std::string_view::npos || colon > equals) continue;
        choices[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    // Replaces the whole record, so an empty or null text forgets the game's choices and its next
    // start takes the menu's.
    s_state.game_choices[game_id] = std::move(choices);
}

const char *kesh_native_mods_option(const char *mod, const char *option) {
    const int index = kesh_native_mod_options_find(mod, option);
    if (index < 0) return nullptr;
    return kesh_native_mod_options_choice_id(index, kesh_native_mod_options_in_effect(index));
}

int kesh_native_mods_count() { return static_cast<int>(s_state.loaded.size()); }

const char *kesh_native_mods_id(int index) {
    const LoadedMod *mod = kesh::mods::loaded(index);
    return mod != nullptr ? mod->manifest.id.c_str() : nullptr;
}

const char *kesh_native_mods_version(int index) {
    const LoadedMod *mod = kesh::mods::loaded(index);
    return mod != nullptr ? mod->manifest.version.c_str() : nullptr;
}

const char *kesh_native_mods_digest(int index) {
    const LoadedMod *mod = kesh::mods::loaded(index);
    return mod != nullptr ? mod->digest.c_str() : nullptr;
}

int kesh_native_mods_running(int index) {
    const LoadedMod *mod = kesh::mods::loaded(index);
    if (mod == nullptr) return 0;
    // The toggle isn't asked: a mod without scripts counts as running even while it is switched
    // off.
    if (mod->manifest.scripts.empty()) return 1;
    return mod->scripts != nullptr && !mod->scripts->stopped() ? 1 : 0;
}

int kesh_native_mods_refused_count() { return static_cast<int>(s_state.refused.size()); }

const char *kesh_native_mods_refused(int index) {
    return index >= 0 && static_cast<size_t>(index) < s_state.refused.size() ? s_state.refused[index].c_str()
                                                                            : nullptr;
}

const char *kesh_native_mods_cards_name() { return s_state.cards_name.empty() ? nullptr : s_state.cards_name.c_str(); }
