// The sandbox's table functions that loop in C: `table.move`, `insert`, `remove`, `concat` and `sort`.
// Stock Lua walks the range a script names, or the length its `__len` metamethod claims, without the
// count hook ever running: table.move({}, 1, 1e12, 1), or table.insert on a table claiming 1e15 elements,
// never ends, nor does table.concat over an index metamethod that answers "". These answer as the stock
// functions do and charge one step an element to the running call's budget.
//
// Plain C style on purpose: errors leave through lua_error, a long jump.

#include <lua.hpp>

#include <climits>
#include <cstdint>

#include "src/mods/script_api.h"
#include "src/mods/script_library.h"

namespace kesh::mods {

namespace {

// Bits joined in the `what` argument of check_table: a value that is not a table must offer one
// metafield for each bit set.
constexpr int kRead = 1;
constexpr int kWrite = 2;
constexpr int kLength = 4;
constexpr uint32_t kStepsPerCharge = 1024;

// Expects the metatable n slots down once the key is pushed. The field stays on the stack even
// when nil, so the caller raises n before each call.
bool has_metafield(lua_State *state, const char *key, int n) {
    lua_pushstring(state, key);
    return lua_rawget(state, -n) != LUA_TNIL;
}

// A table, or a value whose metatable gives what the function needs.
void check_table(lua_State *state, int arg, int what) {
    if (lua_type(state, arg) == LUA_TTABLE) return;
    // n counts the slots pushed: the metatable, then one for each field looked up. A value that
    // passes for read and length ends with n at 3.
    int n = 1;
    if (lua_getmetatable(state, arg) && (!(what & kRead) || has_metafield(state, "__index", ++n)) &&
        (!(what & kWrite) || has_metafield(state, "__newindex", ++n)) &&
        (!(what & kLength) || has_metafield(state, "__len", ++n))) {
        lua_pop(state, n);
    } else {
        luaL_checktype(state, arg, LUA_TTABLE);
    }
}

lua_Integer length_of(lua_State *state, int arg, int what) {
    check_table(state, arg, what | kLength);
    return luaL_len(state, arg);
}

// Charges the elements first to last that a loop is about to walk, none when last is below first.
void charge_span(lua_State *state, lua_Integer first, lua_Integer last) {
    if (last < first) return;
    // Unsigned subtraction stays exact where the signed one could overflow. From the lowest
    // integer to the highest it gives 2^64 - 1, and adding one would wrap to a charge of 0.
    const uint64_t span = static_cast<uint64_t>(last) - static_cast<uint64_t>(first);
    ScriptApi::charge(state, span == UINT64_MAX ? span : span + 1);
}

// Moves the tail up from its end, so nothing is overwritten before it is copied. With length 3 and
// position 2, e is 4 and two steps are charged: slot 3 goes to 4, slot 2 to 3, and the new value
// lands in slot 2.
int table_insert(lua_State *state) {
    const lua_Integer e = static_cast<lua_Integer>(static_cast<lua_Unsigned>(length_of(state, 1, kRead | kWrite)) + 1u);
    lua_Integer pos = e;
    switch (lua_gettop(state)) {
    case 2:
        break;
    case 3:
        pos = luaL_checkinteger(state, 2);
        luaL_argcheck(state, static_cast<lua_Unsigned>(pos) - 1u < static_cast<lua_Unsigned>(e), 2,
                      "position out of bounds");
        if (e > pos) charge_span(state, pos + 1, e);
        for (lua_Integer i = e; i > pos; --i) {
            lua_geti(state, 1, i - 1);
            lua_seti(state, 1, i);
        }
        break;
    default:
        return luaL_error(state, "wrong number of arguments to 'insert'");
    }
    // In both forms the value is the last argument, so it is on top of the stack here.
    lua_seti(state, 1, pos);
    return 0;
}

int table_remove(lua_State *state) {
    const lua_Integer size = length_of(state, 1, kRead | kWrite);
    lua_Integer pos = luaL_optinteger(state, 2, size);
    // A position equal to the size skips the check, so an empty table passes with pos 0. Any other
    // position must lie from 1 to size + 1.
    if (pos != size) {
        luaL_argcheck(state, static_cast<lua_Unsigned>(pos) - 1u <= static_cast<lua_Unsigned>(size), 1,
                      "position out of bounds");
    }
    // The removed value stays beneath the shifting and becomes the result. With size 5 and pos 2,
    // three steps are charged, slots 3 to 5 move down by one, and slot 5 is set to nil.
    lua_geti(state, 1, pos);
    if (pos < size) charge_span(state, pos, size - 1);
    for (; pos < size; ++pos) {
        lua_geti(state, 1, pos + 1);
        lua_seti(state, 1, pos);
    }
    lua_pushnil(state);
    lua_seti(state, 1, pos);
    return 1;
}

int table_move(lua_State *state) {
    const lua_Integer f = luaL_checkinteger(state, 2);
    const lua_Integer e = luaL_checkinteger(state, 3);
    const lua_Integer t = luaL_checkinteger(state, 4);
    const int tt = !lua_isnoneornil(state, 5) ? 5 : 1;
    check_table(state, 1, kRead);
    check_table(state, tt, kWrite);
    if (e >= f) {
        // Keeps the count e - f + 1 within range: f = 0 with e = LUA_MAXINTEGER is refused. The
        // next check does the same for the last destination, t + n - 1.
        luaL_argcheck(state, f > 0 || e < LUA_MAXINTEGER + f, 3, "too many elements to move");
        const lua_Integer n = e - f + 1;
        luaL_argcheck(state, t <= LUA_MAXINTEGER - n + 1, 4, "destination wrap around");
        charge_span(state, 1, n);
        // Copies upward unless the destination starts inside the source range of the same table.
        // Moving 1 to 3 onto 2 upward would overwrite slot 2 before reading it, so that case runs
        // from the top down.
        if (t > e || t <= f || (tt != 1 && !lua_compare(state, 1, tt, LUA_OPEQ))) {
            for (lua_Integer i = 0; i < n; ++i) {
                lua_geti(state, 1, f + i);
                lua_seti(state, tt, t + i);
            }
        } else {
            for (lua_Integer i = n - 1; i >= 0; --i) {
                lua_geti(state, 1, f + i);
                lua_seti(state, tt, t + i);
            }
        }
    }
    lua_pushvalue(state, tt);
    return 1;
}

// luaL_addvalue pops the value, which leaves the stack as the buffer needs it for the next call.
// Numbers pass lua_isstring and are joined as text.
void add_field(lua_State *state, luaL_Buffer *b, lua_Integer i) {
    lua_geti(state, 1, i);
    if (!lua_isstring(state, -1)) {
        luaL_error(state, "invalid value (%s) at index %I in table for 'concat'", luaL_typename(state, -1), i);
    }
    luaL_addvalue(b);
}

int table_concat(lua_State *state) {
    lua_Integer last = length_of(state, 1, kRead);
    size_t lsep = 0;
    const char *sep = luaL_optlstring(state, 2, "", &lsep);
    lua_Integer i = luaL_optinteger(state, 3, 1);
    last = luaL_optinteger(state, 4, last);
    luaL_Buffer b;
    luaL_buffinit(state, &b);
    charge_span(state, i, last);
    for (; i < last; ++i) {
        add_field(state, &b, i);
        luaL_addlstring(&b, sep, lsep);
    }
    // The last element is added apart so that no separator follows it and i never steps past
    // `last`, which may be LUA_MAXINTEGER.
    if (i == last) add_field(state, &b, i);
    luaL_pushresult(&b);
    return 1;
}

// The stock quicksort, its comparisons charged as they are made.
using Index = unsigned int;
constexpr Index kRandomizeLimit = 100;

struct Sort {
    lua_State *state;
    // Comparisons not yet charged. Of 2500, step charges two lots of 1024 and table_sort the
    // remaining 452.
    uint32_t steps;
};

void step(Sort &sort) {
    if (++sort.steps >= kStepsPerCharge) {
        sort.steps = 0;
        ScriptApi::charge(sort.state, kStepsPerCharge);
    }
}

// Stores the top of the stack in slot i and the value beneath it in slot j, popping both.
void set2(lua_State *state, Index i, Index j) {
    lua_seti(state, 1, i);
    lua_seti(state, 1, j);
}

// Both indexes must be negative, since the pushes below shift them: a by the function, b by the
// function and the copy of a. For -1 and -2 the copies come from -2 and -4.
bool less(Sort &sort, int a, int b) {
    step(sort);
    lua_State *state = sort.state;
    if (lua_isnil(state, 2)) return lua_compare(state, a, b, LUA_OPLT) != 0;
    lua_pushvalue(state, 2);
    lua_pushvalue(state, a - 1);
    lua_pushvalue(state, b - 2);
    lua_call(state, 2, 1);
    const bool result = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return result;
}

// Needs the pivot on top of the stack and in slot up - 1, with slots lo and up already on their
// proper sides. Swaps misplaced pairs until the scans cross, then puts the pivot at i and pops it.
Index partition(Sort &sort, Index lo, Index up) {
    lua_State *state = sort.state;
    Index i = lo;
    Index j = up - 1;
    for (;;) {
        while (lua_geti(state, 1, ++i), less(sort, -1, -2)) {
            // Slot up - 1 holds the pivot itself, so "less" here means the order function
            // contradicts itself; the error keeps i from running on.
            if (i == up - 1) luaL_error(state, "invalid order function for sorting");
            lua_pop(state, 1);
        }
        while (lua_geti(state, 1, --j), less(sort, -3, -1)) {
            if (j < i) luaL_error(state, "invalid order function for sorting");
            lua_pop(state, 1);
        }
        if (j < i) {
            lua_pop(state, 1);
            set2(state, up - 1, i);
            return i;
        }
        set2(state, i, j);
    }
}

// Picks from the middle half: lo = 1 and up = 201 give a quarter of 50 and a pivot from 51 to 150.
// The caller's limit of 100 keeps the modulus above zero.
Index choose_pivot(Index lo, Index up, unsigned int rnd) {
    const Index r4 = (up - lo) / 4;
    return rnd % (r4 * 2) + (lo + r4);
}

// Recurses into the smaller part and loops on the larger, so the depth grows only with the
// logarithm of the size.
void sort_range(Sort &sort, Index lo, Index up, unsigned int rnd) {
    lua_State *state = sort.state;
    while (lo < up) {
        lua_geti(state, 1, lo);
        lua_geti(state, 1, up);
        if (less(sort, -1, -2)) {
            set2(state, lo, up);
        } else {
            lua_pop(state, 2);
        }
        if (up - lo == 1) break;
        Index p = up - lo < kRandomizeLimit || rnd == 0 ? (lo + up) / 2 : choose_pivot(lo, up, rnd);
        lua_geti(state, 1, p);
        lua_geti(state, 1, lo);
        if (less(sort, -2, -1)) {
            set2(state, p, lo);
        } else {
            lua_pop(state, 1);
            lua_geti(state, 1, up);
            if (less(sort, -1, -2)) {
                set2(state, p, up);
            } else {
                lua_pop(state, 2);
            }
        }
        if (up - lo == 2) break;
        // One copy of the pivot stays on the stack for partition, the other trades places with
        // slot up - 1.
        lua_geti(state, 1, p);
        lua_pushvalue(state, -1);
        lua_geti(state, 1, up - 1);
        set2(state, p, up - 1);
        p = partition(sort, lo, up);
        Index n;
        if (p - lo < up - p) {
            sort_range(sort, lo, p - 1, rnd);
            n = p - lo;
            lo = p + 1;
        } else {
            sort_range(sort, p + 1, up, rnd);
            n = up - p;
            up = p - 1;
        }
        // A badly unbalanced split picks its pivots off the middle from then on. The stock library mixes
        // the clock in here; a fixed mix keeps a mod's sort the same on every run.
        if ((up - lo) / 128 > n) rnd = (rnd ^ (lo * 2654435761u) ^ up) | 1u;
    }
}

int table_sort(lua_State *state) {
    const lua_Integer n = length_of(state, 1, kRead | kWrite);
    if (n > 1) {
        luaL_argcheck(state, n < INT_MAX, 1, "array too big");
        if (!lua_isnoneornil(state, 2)) luaL_checktype(state, 2, LUA_TFUNCTION);
        // Gives slot 2 a nil when no order function was passed, which is what less tests.
        lua_settop(state, 2);
        Sort sort{state, 0};
        sort_range(sort, 1, static_cast<Index>(n), 0);
        ScriptApi::charge(state, sort.steps);
    }
    return 0;
}

}  // namespace

// Expects the table to fill on top of the stack, and leaves it there.
void install_budgeted_tables(lua_State *state) {
    constexpr luaL_Reg kFunctions[] = {{"insert", table_insert}, {"remove", table_remove}, {"move", table_move},
                                       {"concat", table_concat}, {"sort", table_sort},     {nullptr, nullptr}};
    luaL_setfuncs(state, kFunctions, 0);
}

}  // namespace kesh::mods
