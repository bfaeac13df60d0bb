/*
 * Keeps each switch's setting, mod value and held value in parallel arrays indexed by switch
 * number, and picks the one in force on every read. Setters store 0 or 1 and ignore unknown
 * switches. A hold copies the wanted values once, and reads come from that copy until the release.
 * Names and record numbers are found by searching one constant table.
 */
#include "src/mods/switches.h"

#include <cstring>

namespace {

struct SwitchInfo {
    const char *name;
    int32_t record_number;
};

// In switch-number order. A recording stores the record number, so a switch keeps its number in
// recordings even if this table is ever reordered.
constexpr SwitchInfo s_switches[KESH_SWITCH_COUNT] = {
    {"always_run", 0},
    {"skip_battle_results", 1},
    {"no_natural_healing", 2},
    {"skip_movies", 3},
    {"skip_battles", 4},
    {"japanese_balance", 5},
    {"no_continue", 6},
    {"continue_from_entrance", 7},
    {"continue_without_healing", 8},
    {"no_regular_battles", 9},
    {"win_regular_battles", 10},
    {"win_boss_battles", 11},
    {"quick_room_changes", 12},
    {"get_up_with_quarter_hp", 13},
    {"battle_rewards_feed", 14},
};

uint8_t s_setting[KESH_SWITCH_COUNT];
uint8_t s_mod_value[KESH_SWITCH_COUNT];
// A non-null owner marks the mod value as set, so a mod can force a switch to 0 over a setting of
// 1.
const char *s_mod_owner[KESH_SWITCH_COUNT];
uint8_t s_held[KESH_SWITCH_COUNT];
int32_t s_holding;

// The enumeration is unsigned, so a negative number passed in reads as a large one.
bool known(KeshSwitch sw) { return sw < KESH_SWITCH_COUNT; }

// Does no range check: callers pass a number already below KESH_SWITCH_COUNT.
uint8_t wanted(uint32_t i) { return s_mod_owner[i] != nullptr ? s_mod_value[i] : s_setting[i]; }

}  // namespace

int kesh_native_switch(KeshSwitch sw) {
    if (!known(sw)) return 0;
    return s_holding != 0 ? s_held[sw] : wanted(sw);
}

int kesh_native_switch_wanted(KeshSwitch sw) { return known(sw) ? wanted(sw) : 0; }

int kesh_native_switch_setting(KeshSwitch sw) { return known(sw) ? s_setting[sw] : 0; }

void kesh_native_switch_set_setting(KeshSwitch sw, int32_t on) {
    if (known(sw)) s_setting[sw] = on != 0 ? 1 : 0;
}

void kesh_native_switch_set_by_mod(KeshSwitch sw, int32_t on, const char *mod_id) {
    if (!known(sw) || mod_id == nullptr) return;
    s_mod_value[sw] = on != 0 ? 1 : 0;
    s_mod_owner[sw] = mod_id;
}

const char *kesh_native_switch_mod(KeshSwitch sw) { return known(sw) ? s_mod_owner[sw] : nullptr; }

// Clearing the owner is what brings the user's setting back into force.
void kesh_native_switch_clear_mods() {
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        s_mod_owner[i] = nullptr;
        s_mod_value[i] = 0;
    }
}

void kesh_native_switch_hold(KeshSwitch sw, int32_t on) {
    if (!known(sw)) return;
    // The copy must come before the write below, and only on the first hold. Holding switch 3 at 1
    // and then switch 4 at 0 leaves 3 held at 1.
    if (s_holding == 0) {
        for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) s_held[i] = wanted(i);
        s_holding = 1;
    }
    s_held[sw] = on != 0 ? 1 : 0;
}

// This is a flag and not a count, so one release ends any number of holds. The old held values
// stay unread until the next first hold overwrites them.
void kesh_native_switch_release() { s_holding = 0; }

const char *kesh_native_switch_name(KeshSwitch sw) { return known(sw) ? s_switches[sw].name : nullptr; }

int32_t kesh_native_switch_find(const char *name) {
    if (name == nullptr) return -1;
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        if (std::strcmp(s_switches[i].name, name) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t kesh_native_switch_record_number(KeshSwitch sw) { return known(sw) ? s_switches[sw].record_number : -1; }

// Searches instead of indexing, so the answer stays right if record numbers and table positions
// ever differ.
int32_t kesh_native_switch_from_record_number(int32_t number) {
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        if (s_switches[i].record_number == number) return static_cast<int32_t>(i);
    }
    return -1;
}
