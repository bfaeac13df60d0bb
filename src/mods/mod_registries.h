#pragma once
// What the settings menu shows and changes of the loaded mods: one on/off toggle per mod that asks for
// one, the options the mods declare with their choices, and the seed of the current game. Fixed tables
// for the whole process, main thread only. An index is valid from 0 to below the registry's count, a
// choice number from 0 to below the option's choice count. Texts are cut by bytes (ids to 64, names to
// 127, descriptions to 511) and answered as pointers into the registry, valid until the entry is
// registered anew.

#include <cstdint>

// Toggles: the player's wish, and a value held while a session is recorded or replayed.

// No toggles, not holding, no listener.
void kesh_native_mod_toggles_reset();
// A new toggle, on; its index, or -1 when 64 toggles exist.
int kesh_native_mod_toggles_add(const char *id, const char *name, const char *description);
// Called whenever the player's wish of a toggle changes; null for none.
void kesh_native_mod_toggles_set_listener(void (*listener)());
int kesh_native_mod_toggles_count();
const char *kesh_native_mod_toggles_id(int index);
const char *kesh_native_mod_toggles_name(int index);
const char *kesh_native_mod_toggles_description(int index);
// The player's wish, whatever is held.
int kesh_native_mod_toggles_wanted(int index);
// Changes the player's wish; the listener runs only when it changed.
void kesh_native_mod_toggles_set(int index, int on);
// The held value while holding, else the player's wish.
int kesh_native_mod_toggles_on(int index);
// Holds a toggle at a value. The first hold after a release holds every toggle at its wish first.
void kesh_native_mod_toggles_hold(int index, int on);
// Stops holding; the held values stay stored.
void kesh_native_mod_toggles_release();

// Options: the choice picked in the menu, preferred choices from the preferences file (kept across
// resets), and the choice fixed for the running game of options that are per game.

// No options and no listener; the preferred choices stay.
void kesh_native_mod_options_reset();
// A new option without choices, `default_choice` chosen; its index, or -1 when 64 options exist.
int kesh_native_mod_options_add(const char *mod, const char *mod_name, const char *id, const char *name,
                                const char *description, int32_t default_choice);
// Appends a choice (at most 16); a preferred choice of the option is picked as it is added.
void kesh_native_mod_options_add_choice(int index, const char *id, const char *name, const char *description);
// Called whenever a choice is picked; null for none.
void kesh_native_mod_options_set_listener(void (*listener)());
int kesh_native_mod_options_count();
const char *kesh_native_mod_options_mod(int index);
const char *kesh_native_mod_options_mod_name(int index);
const char *kesh_native_mod_options_id(int index);
const char *kesh_native_mod_options_name(int index);
const char *kesh_native_mod_options_description(int index);
int kesh_native_mod_options_choice_count(int index);
const char *kesh_native_mod_options_choice_id(int index, int choice);
const char *kesh_native_mod_options_choice_name(int index, int choice);
const char *kesh_native_mod_options_choice_description(int index, int choice);
// The chosen choice (0 when the stored one is past the choices); -1 for an invalid index.
int kesh_native_mod_options_chosen(int index);
// Picks a choice and calls the listener, also when it was already chosen.
void kesh_native_mod_options_choose(int index, int choice);
// Remembers a preferred choice (at most 256 pairs of mod and option) and picks it in every registered
// option of that mod and id that has it.
void kesh_native_mod_options_prefer(const char *mod, const char *option, const char *choice);
void kesh_native_mod_options_set_per_game(int index);
int kesh_native_mod_options_per_game(int index);
// Fixes the running game's choice; a choice number that is not valid fixes none.
void kesh_native_mod_options_set_game_choice(int index, int choice);
// The running game's choice of a per-game option; -1 when none or the option is not per game.
int kesh_native_mod_options_game_choice(int index);
// The running game's choice when one is fixed, else the chosen choice; -1 for an invalid index.
int kesh_native_mod_options_in_effect(int index);
// The first option of this mod with this id; -1 when none.
int kesh_native_mod_options_find(const char *mod, const char *option);

// Seed: whether a loaded mod wants a seed of its own for each game, and the current game's.

void kesh_native_mod_seed_reset();
void kesh_native_mod_seed_set_wanted(int32_t wanted);
int kesh_native_mod_seed_wanted();
void kesh_native_mod_seed_set_current(uint32_t seed);
// 1 and the seed in `*seed` when the current game has one; 0 and `*seed` untouched otherwise.
int kesh_native_mod_seed_current(uint32_t *seed);
