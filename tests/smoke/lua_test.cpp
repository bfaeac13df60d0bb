/*
 * Runs one Lua chunk in a fresh state and checks its two results, the joined squares and the
 * version string.
 */
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

TEST(Lua, RunsAChunk) {
    lua_State *L = luaL_newstate();
    ASSERT_NE(nullptr, L);
    luaL_openlibs(L);
    ASSERT_EQ(LUA_OK, luaL_dostring(L, "local t = {} for i = 1, 10 do t[#t + 1] = i * i end "
                                       "return table.concat(t, ','), _VERSION"))
        << lua_tostring(L, -1);
    // Results are pushed in order, so the last one is at -1 and the first at -2.
    EXPECT_STREQ("1,4,9,16,25,36,49,64,81,100", lua_tostring(L, -2));
    EXPECT_STREQ("Lua 5.4", lua_tostring(L, -1));
    lua_close(L);
}
