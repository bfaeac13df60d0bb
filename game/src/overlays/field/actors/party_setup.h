#pragma once
// The party's actors: the actor system's set-up at scene entry (the party's sprite sheets loaded, or reused
// when unchanged, the object parts and slots prepared, the portraits refreshed), an actor record's
// defaults, the object part template, members joining and leaving, the end of a weapon-set reload, and
// the hero's walk-in markers.

#include "game/src/overlays/field/actors/map_actors.h"
#include "src/cd/resource_table.h"

#include <cstdint>

// The party's sprite sheets (disc resources) by member: the hero's normal and alternate sheets, and the
// first sheet of the other kinds, numbered on by character id.
inline constexpr int32_t kFieldHeroSheet = 2795;
inline constexpr int32_t kFieldHeroAltSheet = 2796;
inline constexpr int32_t kFieldPartnerSheets = 2798;
inline constexpr int32_t kFieldThirdSheets = 2818;
// The weapon-set sheets: the hero's by weapon type (normal, alternate), the others' by character id.
inline constexpr int32_t kFieldHeroWeaponSheets = 2572;
inline constexpr int32_t kFieldHeroAltWeaponSheets = 2583;
inline constexpr int32_t kFieldPartnerWeaponSheets = 2595;
inline constexpr int32_t kFieldThirdWeaponSheets = 2635;
// The three party portraits (CD_RES_FIELD_PORTRAITS); portrait n at the 32-bit offset stored at position n + 1.
inline constexpr uint8_t kFieldNoPortrait = 255;

// The number of party members and scene actors the set-up loaded.
extern int32_t g_field_loaded_actor_count;
// Non-zero while the menus are locked.
extern int32_t g_field_menu_locked;
// The hero stands on the marker that fired: it fires again only once the hero has left it.
extern int32_t g_field_scene_contact_latched;
// By heading octant: a step in that direction, map units × 256.
struct FieldDirectionOffset {
    int16_t dx;
    int16_t dz;
};
extern FieldDirectionOffset g_field_direction_offsets[8];

void field_initialize_actor_system();
// Resets actor `index` to its defaults (command-driven, neutral tint, present), bound to resource entry
// `entry`; an index above 12 works through the record views.
void field_initialize_actor_record(int32_t index, int32_t entry);
void field_initialize_actor_part(int32_t index, int32_t timer_mode);
void field_initialize_actor_parts(int32_t timer_mode);
// The sheet number of a party member; with `weapon_set` the weapon-set sheet.
int32_t field_get_actor_resource_id(int32_t ignored, const FieldPlayerRecord *record, int32_t weapon_set);
// Adds member `member_minus_one` + 1 (1 or 2): 1 added, 0 already in the party, -1 when the source actor
// does not exist. Source -1 places the member at the origin, -2 makes it a copy of the hero beside it.
int32_t field_activate_actor_resource_slot(int32_t source, int32_t variant, int32_t member_minus_one);
void field_release_actor_resource_slot(int32_t member_minus_one);
void field_finish_party_slot_reload(int32_t member);
void field_refresh_actor_portraits();
void field_check_marker_contact(FieldActor *player);
