#pragma once
// The party's runtime state re-derived from the saved game after anything that may have changed the party
// or its equipment (field_rebuild_party_actions, declared for the field in ui/field_menus.h): options,
// player records, control modes, weapons, hit points and the action rows. Here are the field image's tables
// it reads.

#include <cstdint>

inline constexpr int32_t kFieldActionCommands = 82;  // two bytes each: animation, parameter
inline constexpr int32_t kFieldInstrumentSpirits = 8;
extern uint8_t g_field_action_animation_parameters[2 * kFieldActionCommands];
extern uint8_t g_field_instrument_icons[kFieldInstrumentSpirits];
// The disc resource of the third member's script page: this plus its character id.
inline constexpr int32_t kFieldThirdMemberScriptPages = 2715;
