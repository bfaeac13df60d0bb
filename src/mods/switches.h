#pragma once
// Gameplay switches: fifteen named on/off rules of play. Each has the user's setting, a value a mod
// set together with that mod's id, and a value held while a session is recorded or replayed. Game
// logic reads the effective value each time it decides; mods and settings change what is wanted.

#include <cstdint>

enum KeshSwitch : uint32_t {
    KESH_SWITCH_ALWAYS_RUN = 0,
    KESH_SWITCH_SKIP_BATTLE_RESULTS = 1,
    KESH_SWITCH_NO_NATURAL_HEALING = 2,
    KESH_SWITCH_SKIP_MOVIES = 3,
    KESH_SWITCH_SKIP_BATTLES = 4,
    KESH_SWITCH_JAPANESE_BALANCE = 5,
    KESH_SWITCH_NO_CONTINUE = 6,
    KESH_SWITCH_CONTINUE_FROM_ENTRANCE = 7,
    KESH_SWITCH_CONTINUE_WITHOUT_HEALING = 8,
    KESH_SWITCH_NO_REGULAR_BATTLES = 9,
    KESH_SWITCH_WIN_REGULAR_BATTLES = 10,
    KESH_SWITCH_WIN_BOSS_BATTLES = 11,
    KESH_SWITCH_QUICK_ROOM_CHANGES = 12,
    KESH_SWITCH_GET_UP_WITH_QUARTER_HP = 13,
    KESH_SWITCH_BATTLE_REWARDS_FEED = 14,
    KESH_SWITCH_COUNT = 15,
};

// Every number outside 0 to 14 is an unknown switch; values are answered as 0 or 1.

// The held value while holding, else the wanted one (a mod's value beats the setting).
int kesh_native_switch(KeshSwitch sw);
int kesh_native_switch_wanted(KeshSwitch sw);
int kesh_native_switch_setting(KeshSwitch sw);
void kesh_native_switch_set_setting(KeshSwitch sw, int32_t on);

// Stores the pointer, not a copy: `mod_id` must live until the mods' values are cleared. A null id
// changes nothing.
void kesh_native_switch_set_by_mod(KeshSwitch sw, int32_t on, const char *mod_id);
// The id of the mod whose value is in force, or null.
const char *kesh_native_switch_mod(KeshSwitch sw);
void kesh_native_switch_clear_mods();

// The first hold freezes every switch at its wanted value, then holds this one at `on`; later
// changes of settings and mods change only the wanted values until the release.
void kesh_native_switch_hold(KeshSwitch sw, int32_t on);
void kesh_native_switch_release();

// The name used in "mod.json", in scripts and in session manifests; null for an unknown switch.
const char *kesh_native_switch_name(KeshSwitch sw);
// The switch whose name is exactly `name` (case-sensitive); -1 for none or a null name.
int32_t kesh_native_switch_find(const char *name);
// The number a session recording stores for the switch, and back; -1 when there is none.
int32_t kesh_native_switch_record_number(KeshSwitch sw);
int32_t kesh_native_switch_from_record_number(int32_t number);
