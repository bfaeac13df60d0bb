// The running field's money and party, for the hooks of the field's play only: elsewhere the saved game
// the field works on may not be there, or not be the one playing.
#include <lua.hpp>

#include <cstdint>
#include <limits>

#include "game/src/overlays/field/runtime/mod_bridge.h"
#include "src/mods/api/script_functions.h"
#include "src/mods/mod_scripts.h"

namespace kesh::mods::api {

namespace {

// Amounts reach the field as int32_t, so this limit keeps the casts below from changing a value.
constexpr lua_Integer kLargestAmount = std::numeric_limits<int32_t>::max();
constexpr lua_Integer kPartySlots = 3;

// Called first in the functions below: luaL_error doesn't return, so outside a hook none of them
// gets as far as the field.
void require_hook(lua_State *state, const char *name) {
    if (!ModScripts::of(state).in_hook()) {
        luaL_error(state, "kesh.%s only works inside a hook, while FIELD is running", name);
    }
}

// Zero and negative amounts are refused, so spending -5 can't turn into a gain.
bool amount_valid(lua_Integer amount) { return amount >= 1 && amount <= kLargestAmount; }

}  // namespace

int money(lua_State *state) {
    require_hook(state, "money");
    lua_pushinteger(state, field_mod_money());
    return 1;
}

int add_money(lua_State *state) {
    require_hook(state, "add_money");
    const lua_Integer amount = luaL_checkinteger(state, 1);
    // The && stops at an invalid amount, which answers false without calling the field. Without
    // that test, 4294967297 would be narrowed to 1.
    lua_pushboolean(state, amount_valid(amount) && field_mod_add_money(static_cast<int32_t>(amount)) != 0);
    return 1;
}

int spend_money(lua_State *state) {
    require_hook(state, "spend_money");
    const lua_Integer amount = luaL_checkinteger(state, 1);
    lua_pushboolean(state, amount_valid(amount) && field_mod_spend_money(static_cast<int32_t>(amount)) != 0);
    return 1;
}

int party(lua_State *state) {
    require_hook(state, "party");
    lua_newtable(state);
    lua_Integer listed = 0;
    for (int32_t slot = 0; slot < kPartySlots; ++slot) {
        int32_t hit_points = 0;
        int32_t maximum = 0;
        // Empty slots are skipped and the list stays dense: with slots 0 and 2 filled, entries 1
        // and 2 carry slot 0 and slot 2.
        if (field_mod_party_member(slot, &hit_points, &maximum) == 0) continue;
        lua_createtable(state, 0, 3);
        lua_pushinteger(state, slot);
        lua_setfield(state, -2, "slot");
        lua_pushinteger(state, hit_points);
        lua_setfield(state, -2, "hp");
        lua_pushinteger(state, maximum);
        lua_setfield(state, -2, "max_hp");
        lua_rawseti(state, -2, ++listed);
    }
    return 1;
}

// Takes the slot number from party's slot field, counted from 0, not the position in its list. A
// bad slot or amount answers false, as does a refusal by the field.
int heal(lua_State *state) {
    require_hook(state, "heal");
    const lua_Integer slot = luaL_checkinteger(state, 1);
    const lua_Integer amount = luaL_checkinteger(state, 2);
    const bool healed = slot >= 0 && slot < kPartySlots && amount_valid(amount) &&
                        field_mod_heal(static_cast<int32_t>(slot), static_cast<int32_t>(amount)) != 0;
    lua_pushboolean(state, healed);
    return 1;
}

}  // namespace kesh::mods::api
