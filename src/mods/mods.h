#pragma once
// Mods: the enabled mods of "mods.ini" loaded for the edition, and what the game asks of them while it
// runs. Main thread only. Texts answered here stay valid until the next start or stop.

#include <cstdint>

// Loads the enabled mods for the edition's serial (null: "SLUS-04417"), replacing any loaded before;
// the number loaded.
int kesh_native_mods_start(const char *serial);
// Unloads every mod: their switches, toggles, options, seeds, choices and scripts.
void kesh_native_mods_stop();

// The loaded mods in load order: their ids, versions and digests (SHA-256 in hexadecimal); null for an index
// out of range.
int kesh_native_mods_count();
const char *kesh_native_mods_id(int index);
const char *kesh_native_mods_version(int index);
const char *kesh_native_mods_digest(int index);
// 1 when the mod lists no scripts or its scripts run; 0 when they stopped or never started, and for an index
// out of range.
int kesh_native_mods_running(int index);
// The mods that were refused, each as the mod's id, ": " and the reason; null for an index out of range.
int kesh_native_mods_refused_count();
const char *kesh_native_mods_refused(int index);
// 1 and the mods list's fixed seed in `*seed`, or 0 when the list fixes none.
int kesh_native_mods_seed_setting(uint32_t *seed);

// A disc file was read whole into `bytes`: the loaded mods may patch it in place (its size never
// changes). 1 when some bytes were changed, else 0.
int kesh_native_mods_file_load(const char *relative_path, uint8_t *bytes, int32_t size);

// A game starts: the mods fix its seed (a recorded seed, else the mods list's, else `fallback_seed`), their
// per-game option choices and their switches, and plan their byte edits anew.
void kesh_native_mods_game_start(uint32_t game_id, uint32_t fallback_seed);

// A land artifact is about to be awarded: the land the listening mods make of it, from 0 to land_count - 1.
int32_t kesh_native_mods_artifact_award(int32_t land, int32_t land_count);

// The id of the choice in effect for a registered option of a mod; null when there is no such option.
const char *kesh_native_mods_option(const char *mod, const char *option);

// The memory-card set of scripted mods: "mods-" and 12 hexadecimal digits, or null while no scripted mod
// is loaded. The card layer keeps that set one folder below its root.
const char *kesh_native_mods_cards_name();

// What scripted mods keep in a save, by the saved game's id. The seed to keep: 1 and `*seed` when mods ask
// for fixed seeds and one is recorded for the game, else 0.
int kesh_native_mods_save_seed(uint32_t game_id, uint32_t *seed);
// Writes the game's per-game option choices into `text` (one "key=value" line each, as many whole lines
// as fit `room` bytes) and returns their length; 0 when none are recorded.
int32_t kesh_native_mods_save_choices(uint32_t game_id, char *text, int32_t room);
// A save read back carried a seed, or choices, for the game: they replace what was recorded for it.
void kesh_native_mods_save_loaded(uint32_t game_id, uint32_t seed);
void kesh_native_mods_choices_loaded(uint32_t game_id, const char *text, int32_t length);
