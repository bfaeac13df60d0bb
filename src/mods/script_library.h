#pragma once
// The sandbox's own forms of the string and table functions that stock Lua runs as long C loops out of
// the count hook's sight: the pattern functions (the host's matcher for the same pattern language),
// `string.rep`, and the table functions whose loops a length or an index metamethod can stretch. They
// answer as the stock functions do and charge their steps to the running call's budget.

struct lua_State;

namespace kesh::mods {

// Each replaces the functions in the library table on top of the stack.
void install_budgeted_strings(lua_State *state);
void install_budgeted_tables(lua_State *state);
// Charges the stock functions whose work grows with their arguments or results (table.unpack, utf8.len,
// collectgarbage ...) and puts the host's coroutine.resume, wrap and close in place, all in the libraries
// of the globals table at `globals`.
void install_charged_functions(lua_State *state, int globals);

}  // namespace kesh::mods
