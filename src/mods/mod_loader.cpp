// Starting the mods: the mods folder, "mods.ini", the manifests of the listed mods, the refusals of what
// cannot run (also when a refusal leaves another mod without what it needs), the toggles and options in
// their registries, the switches, the scripts and the memory-card set of scripted mods.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "launcher/core/common/sha256.h"
#include "src/core/diag.h"
#include "src/core/user_folder.h"
#include "src/mods/api/script_interface.h"
#include "src/mods/loaded_mods.h"
#include "src/mods/mod_digest.h"
#include "src/mods/mod_edits.h"
#include "src/mods/mod_files.h"
#include "src/mods/mod_registries.h"
#include "src/mods/mod_relations.h"
#include "src/mods/mod_scripts.h"
#include "src/mods/mods.h"
#include "src/mods/mods_list.h"
#include "src/mods/switches.h"
#include "src/settings/notices.h"

namespace kesh::mods {

namespace {

namespace fs = std::filesystem;

// Used for the mods folder under the user folder when KESH_MODS_DIR names none.
constexpr const char *kModsFolderName = "mods";
constexpr size_t kFolderBytes = 4096;
constexpr const char *kCardsPrefix = "mods-";
// Twelve hexadecimal digits keep 48 bits of the hash, so a card set's name is 17 characters long:
// the 5 of "mods-" and these 12.
constexpr size_t kCardsHashDigits = 12;
// Far beyond any list of mods: ten thousand ids of 64 bytes take 650 KB.
constexpr uint64_t kModsListBytes = 1048576;

// KESH_MODS_DIR wins and is taken as it stands, without a look at whether the folder exists. An
// empty path means that the user folder could not be had, and kesh_native_mods_start then loads
// nothing.
fs::path mods_folder() {
    if (const char *chosen = kesh_native_env_value("KESH_MODS_DIR")) return chosen;
    char folder[kFolderBytes];
    if (kesh_native_user_folder(KESH_NATIVE_USER_DATA, kModsFolderName, folder, sizeof folder) != 0) return {};
    return folder;
}

// Each refusal goes to three places: the state's list, the diagnostics and a notice to the player.
// The reason is a clause without a full stop, because the diagnostic puts one after it. Refusing
// does not take a mod out of `loaded`; drop_by_relations erases it itself.
void refuse(const std::string &id, const std::string &reason) {
    mods_state().refused.push_back(id + ": " + reason);
    kesh_native_diag("mods: %s is refused: %s.", id.c_str(), reason.c_str());
    kesh_native_notice_post(KESH_NOTICE_MOD_REFUSED, id.c_str(), reason.c_str());
}

// The user's mods folder first, then the mods that ship with the game.
std::optional<fs::path> find_mod(const std::string &id) {
    // The id comes from mods.ini and becomes a path step below, so it is checked before any path
    // is built from it. A valid id has no slash and no "..", so it names one folder directly below
    // the mods folder.
    if (!valid_mod_id(id)) return std::nullopt;
    ModFilesProvider &files = mod_files_provider();
    // A folder here hides a shipped mod of the same id, even when its manifest is refused later:
    // load_listed does not come back for the shipped one.
    if (const fs::path own = mods_state().folder / id; files.is_folder(own)) return own;
    if (const char *bundled = kesh_native_env_value("KESH_BUNDLED_MODS_DIR")) {
        if (const fs::path shipped = fs::path(bundled) / id; files.is_folder(shipped)) return shipped;
    }
    return std::nullopt;
}

// Takes the ids in the order of the list, and that order stays: it decides which of two clashing
// mods goes, and in which order scripts start and hooks run. A mod that fails any step is refused
// and the next one is tried, so one bad mod does not stop the rest.
void load_listed(const std::vector<std::string> &ids) {
    ModsState &state = mods_state();
    for (const std::string &id : ids) {
        const std::optional<fs::path> folder = find_mod(id);
        if (!folder) {
            refuse(id, "there's no mod by that name in the mods folder");
            continue;
        }
        std::string error;
        // The manifest comes before the digest, so a mod that is refused for its mod.json costs no
        // hashing of its folder.
        std::optional<ModManifest> manifest = read_manifest(*folder, state.game, error);
        if (!manifest) {
            refuse(id, error);
            continue;
        }
        std::string refusal;
        // The digest's own failure is told by `refusal`, not by the returned text, so `refusal`
        // has to be looked at before the digest is used.
        std::string digest = mod_digest(*folder, &refusal);
        if (!refusal.empty()) {
            refuse(id, refusal);
            continue;
        }
        LoadedMod mod;
        mod.manifest = std::move(*manifest);
        mod.folder = *folder;
        mod.digest = std::move(digest);
        state.loaded.push_back(std::move(mod));
    }
}

// The reason the relations give to refuse mod `i`, or empty.
std::string relation_reason(const std::vector<LoadedMod> &loaded, const ModStanding &standing, size_t i) {
    // Unmet needs come before clashes. The first mod has nothing above it to clash with, so its
    // answer is `unmet` even when that is empty.
    if (!standing.unmet.empty() || i == 0) return standing.unmet;
    for (const std::string &clash : standing.clashes) {
        // The search covers just the mods before `i`. With A at 0 and B at 1 clashing, A finds
        // nothing above itself and stays, while B finds A and is refused.
        const auto higher = std::find_if(loaded.begin(), loaded.begin() + static_cast<std::ptrdiff_t>(i),
                                         [&](const LoadedMod &mod) { return mod.manifest.id == clash; });
        if (higher != loaded.begin() + static_cast<std::ptrdiff_t>(i)) {
            return "it can't be on with " + clash + ", higher in the list";
        }
    }
    return {};
}

// Refuses one mod a pass, the first with a reason, until a pass refuses none: a refusal can leave a later
// mod without what it needs. Of two mods that clash the lower one in the list goes.
void drop_by_relations() {
    std::vector<LoadedMod> &loaded = mods_state().loaded;
    while (true) {
        // Built anew in each pass: the pointers lead into `loaded`, and an erase moves the mods
        // behind the gap. The standings are matched to the mods by index, so they are out of date
        // after an erase too.
        std::vector<const ModManifest *> manifests;
        for (const LoadedMod &mod : loaded) manifests.push_back(&mod.manifest);
        const std::vector<ModStanding> standings = check_relations(manifests);
        bool refused = false;
        for (size_t i = 0; i < loaded.size() && !refused; ++i) {
            // Take C needing B, and B needing a mod that isn't there, in the order C, B. The first
            // pass refuses B, the second finds C without B and refuses it, and the third refuses
            // none. Each pass but the last removes one mod, so the loop ends.
            const std::string reason = relation_reason(loaded, standings[i], i);
            if (reason.empty()) continue;
            refuse(loaded[i].manifest.id, reason);
            loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(i));
            refused = true;
        }
        if (refused) continue;
        // Warnings wait for the pass that refuses none, so they are written once and speak of the
        // mods that stay.
        for (size_t i = 0; i < loaded.size(); ++i) {
            for (const std::string &warning : standings[i].warnings) {
                kesh_native_diag("mods: %s: %s.", loaded[i].manifest.id.c_str(), warning.c_str());
            }
        }
        return;
    }
}

// Runs after drop_by_relations, so refused mods leave no entry in the registries, and before
// start_scripts, which hands each mod's toggle index to the hooks. An id in the "off" list has no
// effect when its mod isn't loaded or has no in-game toggle.
void register_toggles_and_options() {
    ModsState &state = mods_state();
    for (LoadedMod &mod : state.loaded) {
        const ModManifest &manifest = mod.manifest;
        if (manifest.in_game_toggle) {
            mod.toggle = kesh_native_mod_toggles_add(manifest.id.c_str(), manifest.name.c_str(),
                                                     manifest.description.c_str());
            // No listener yet: switching it off here writes nothing back.
            if (std::find(state.off.begin(), state.off.end(), manifest.id) != state.off.end()) {
                kesh_native_mod_toggles_set(mod.toggle, 0);
            }
        }
        for (const ModOption &option : manifest.options) {
            const int index = kesh_native_mod_options_add(manifest.id.c_str(), manifest.name.c_str(), option.id.c_str(),
                                                          option.name.c_str(), option.description.c_str(),
                                                          static_cast<int32_t>(option.default_choice));
            // Choices are added in the manifest's order, because the default given above is an
            // index into that order. With choices "low" and "high" and the default "high", the
            // registry gets 1. A choice's switches are not handed over here; they stay in the
            // manifest.
            for (const ModChoice &choice : option.choices) {
                kesh_native_mod_options_add_choice(index, choice.id.c_str(), choice.name.c_str(),
                                                   choice.description.c_str());
            }
            if (option.per_game) kesh_native_mod_options_set_per_game(index);
            // Indexes are kept in the order of manifest.options, so the two lists can be walked
            // side by side.
            mod.options.push_back(index);
        }
    }
}

// A mod whose scripts don't start stays loaded: it gets no hook and isn't counted in
// `scripted_count`, but its switches and options stand and it counts in the number that
// kesh_native_mods_start returns.
void start_scripts() {
    ModsState &state = mods_state();
    for (LoadedMod &mod : state.loaded) {
        const ModManifest &manifest = mod.manifest;
        if (!manifest.scripts.empty()) {
            std::string error;
            std::unique_ptr<ModScripts> scripts =
                ModScripts::start(manifest.id, mod.folder, manifest.scripts, state.game, manifest.seed, error);
            if (scripts == nullptr) {
                kesh_native_diag("mods: %s's scripts stopped: %s", manifest.id.c_str(), error.c_str());
                kesh_native_notice_post(KESH_NOTICE_MOD_STOPPED, manifest.id.c_str(), error.c_str());
            } else {
                ++state.scripted_count;
                // The hooks keep a bare pointer. Moving the unique pointer into the mod on the
                // next line leaves the scripting host at the same address, so the pointer holds
                // until `loaded` is cleared.
                hook_scripts(scripts.get(), mod.toggle);
                mod.scripts = std::move(scripts);
            }
        }
        kesh_native_diag("mods: loaded %s %s (%s).", manifest.id.c_str(), manifest.version.c_str(),
                         mod.digest.c_str());
    }
}

// Games played with scripted mods keep their cards apart, by which scripted mods are loaded: not their
// order, versions, or whether their scripts started.
std::string cards_name(const std::vector<LoadedMod> &loaded) {
    std::vector<std::string> ids;
    for (const LoadedMod &mod : loaded) {
        if (!mod.manifest.scripts.empty()) ids.push_back(mod.manifest.id);
    }
    if (ids.empty()) return {};
    // Sorting takes the list order out of the name: "b.two, a.one" and "a.one, b.two" both hash
    // "a.one\nb.two\n".
    std::sort(ids.begin(), ids.end());
    kesh::launcher::Sha256 digest;
    for (const std::string &id : ids) {
        digest.update(id.data(), id.size());
        // The line break ends each id, so that "ab" with "c" and "a" with "bc" give different
        // input. An id cannot hold one itself.
        digest.update("\n", 1);
    }
    return kCardsPrefix + digest.hex_digest().substr(0, kCardsHashDigits);
}

}  // namespace

}  // namespace kesh::mods

// Brings the state and the registries back to having no mods. kesh_native_mods_start calls it
// first, so a second start does not add to what the first one left.
void kesh_native_mods_stop() {
    using namespace kesh::mods;
    ModsState &state = mods_state();
    // The hooks let go of the scripts before they are destroyed.
    unhook_all_scripts();
    mod_edits().clear_all();
    kesh_native_switch_clear_mods();
    kesh_native_mod_toggles_reset();
    kesh_native_mod_options_reset();
    state.loaded.clear();
    state.refused.clear();
    state.folder.clear();
    state.off.clear();
    state.cards_name.clear();
    state.scripted_count = 0;
    state.seeded = false;
    state.has_seed_setting = false;
    state.seed_setting = 0;
    state.game_seeds.clear();
    state.game_choices.clear();
    kesh_native_mod_seed_reset();
}

// Returns how many mods are loaded after all refusals, 0 when there is no mods folder. A null
// serial means the North American game.
int kesh_native_mods_start(const char *serial) {
    using namespace kesh::mods;
    kesh_native_mods_stop();
    ModsState &state = mods_state();
    state.game = serial != nullptr ? serial : std::string(us_game_serial);
    state.folder = mods_folder();
    if (state.folder.empty()) return 0;

    std::string text;
    const fs::path list_path = state.folder / mods_list_name;
    const ModFileRead found = read_bounded_file(list_path, kModsListBytes, text);
    // A missing or unreadable list goes by without a word and counts as empty; just these two
    // cases get a diagnostic.
    if (found == ModFileRead::NotRegular || found == ModFileRead::TooLarge) {
        kesh_native_diag("mods: %s, so no mods are loaded.",
                         mod_file_refusal(found, list_path.string(), kModsListBytes).c_str());
    }
    if (found != ModFileRead::Read) text.clear();
    ModsList list = read_mods_list(text);
    for (const std::string &line : list.bad_seeds) {
        kesh_native_diag("mods: mods.ini's %s isn't a seed from 0 to 4294967295, so new games get their own.",
                         line.c_str());
    }
    // Kept apart from the value, because 0 is a seed that can be chosen and would otherwise look
    // the same as no setting.
    state.has_seed_setting = list.seed.has_value();
    state.seed_setting = list.seed.value_or(0);
    state.off = std::move(list.off);

    load_listed(list.ids);
    drop_by_relations();
    register_toggles_and_options();
    // The listeners come after the registration, so filling the registries calls neither of them.
    // The switches are therefore applied once by hand below, when the toggles and options are in
    // place and before any script starts.
    kesh_native_mod_options_set_listener(apply_switches);
    kesh_native_mod_toggles_set_listener(toggled);
    apply_switches();
    add_script_interface();
    start_scripts();
    // Taken from `loaded` after the refusals, so a refused scripted mod does not change which
    // cards are used.
    state.cards_name = cards_name(state.loaded);
    state.seeded = std::any_of(state.loaded.begin(), state.loaded.end(),
                               [](const LoadedMod &mod) { return mod.manifest.seed; });
    kesh_native_mod_seed_set_wanted(state.seeded ? 1 : 0);
    return static_cast<int>(state.loaded.size());
}
