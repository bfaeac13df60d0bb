#pragma once
// The party's script pages read from the disc and the party's palettes: the golems' palettes in video
// memory and the portrait palettes the field and the card screens build. Declared for the field in
// ui/field_menus.h and ui/portrait_palettes.h; here are the tables and limits.

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int32_t kFieldGolemPalettes = 32;
inline constexpr size_t kFieldPaletteBytes = 32;  // 16 colours
inline constexpr int32_t kFieldPortraitPalettes = 2;
// The party slot and the page read by field_load_party_script_page: their bound, and the actions of the
// third member's page.
inline constexpr int32_t kFieldPartyScriptPageActions = 50;
// The diagnostic (status 0x8001) of a script page or palette outside its limits: arg0 the fault, arg1 the
// value.
inline constexpr int32_t FIELD_DIAG_PARTY_RESOURCES = 641;
enum FieldPartyResourceFault : int32_t {
    FIELD_PARTY_PAGE_SLOT = 1,         // a party slot outside 0..2
    FIELD_PARTY_PAGE_SHORT = 2,        // a resource too short for its three offsets (arg1 the resource)
    FIELD_PARTY_PAGE_ACTIONS = 3,      // an action section outside the resource (arg1 the resource)
    FIELD_PARTY_GOLEM_PALETTE = 4,     // a golem's palette outside 0..31 (arg1 the golem)
};

// Stores a script page resource's bytes as party slot `party_slot`'s page (0..2; the third member's also
// takes its actions): what field_load_party_script_page does with the bytes it read.
void field_store_party_script_page(int32_t party_slot, std::span<const uint8_t> resource, int32_t resource_id);

extern uint8_t g_field_golem_palettes[kFieldGolemPalettes * kFieldPaletteBytes];
extern uint8_t g_field_golem_portrait_palettes[kFieldGolemPalettes * kFieldPaletteBytes];
extern uint8_t g_field_portrait_palettes[68];
