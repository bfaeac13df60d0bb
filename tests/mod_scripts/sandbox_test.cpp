// The sandbox: its globals and libraries beside stock Lua's, the memory cap, the budgets and their texts,
// `require`, precompiled chunks, and a set-up that fails.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <set>
#include <string>

#include "src/mods/script_api.h"
#include "src/mods/script_memory.h"
#include "tests/support/run_program.h"
#include "tests/support/scripted_mod.h"

namespace {

using kesh::mods::ModScripts;
using kesh::test::MemoryModFiles;
using kesh::test::ScriptedMod;

// Every global and every function of the opened libraries, by name ("print", "string.find"), with the C
// function behind it (null for what is no C function).
std::map<std::string, lua_CFunction> surface(lua_State *state) {
    std::map<std::string, lua_CFunction> names;
    lua_pushglobaltable(state);
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        // Reading a key with lua_tostring would turn a number key into a string in place and
        // confuse lua_next. The global names are strings; the keys of the inner tables are checked
        // for their type first.
        const std::string name = lua_tostring(state, -2);
        names[name] = lua_tocfunction(state, -1);
        // _G is the global table itself, and entering it would list all globals a second time as
        // "_G.print" and so on. The walk goes one level down and no further.
        if (lua_type(state, -1) == LUA_TTABLE && name != "_G") {
            lua_pushnil(state);
            while (lua_next(state, -2) != 0) {
                if (lua_type(state, -2) == LUA_TSTRING) {
                    names[name + "." + lua_tostring(state, -2)] = lua_tocfunction(state, -1);
                }
                // Drops the value and keeps the key, from which lua_next finds the next entry.
                lua_pop(state, 1);
            }
        }
        lua_pop(state, 1);
    }
    // Leaves the stack as it was found, which matters for the sandbox's state: a live mod goes on
    // using it.
    lua_pop(state, 1);
    return names;
}

// The sandbox's state, reached from inside it through a probe part.
lua_State *s_probed = nullptr;

// Called while a mod's state is being set up. It only remembers the pointer, so the test keeps the
// mod alive while it walks the state.
void probe(lua_State *state) { s_probed = state; }

// Compares names and C function pointers of the two states and sorts the differences into removed,
// replaced and added. Each set must match exactly, so a library function that newly appears,
// vanishes or changes its implementation fails the test until the lists here are brought up to
// date.
TEST(Sandbox, HasStockLuaLessWhatReachesOutsideWithTheHostsOwnFunctionsInPlace) {
    kesh::test::script_notes().clear();
    lua_State *stock = luaL_newstate();
    luaL_openlibs(stock);
    // The pointers stay comparable after the state is closed, because C functions belong to the
    // process and not to a Lua state.
    const auto expected = surface(stock);
    lua_close(stock);

    // The part has to be registered before the start, which is when it is called with the new
    // state.
    kesh::mods::ScriptApi::add_part({probe, {}});
    MemoryModFiles files;
    std::string error;
    const auto mod = ScriptedMod("globals").script("main.lua", "").start(files, error);
    ASSERT_NE(nullptr, mod) << error;
    const auto actual = surface(s_probed);

    const std::set<std::string> removed_roots{"io", "os", "package", "debug", "dofile", "loadfile", "load", "string.dump"};
    const std::set<std::string> replaced{
        "require",        "setmetatable",   "xpcall",          "math.random",     "math.randomseed",
        "string.find",    "string.match",   "string.gmatch",   "string.gsub",     "string.rep",
        "table.move",     "table.insert",   "table.remove",    "table.concat",    "table.sort",
        "table.unpack",   "string.byte",    "string.pack",     "string.unpack",   "utf8.codepoint",
        "utf8.len",       "utf8.offset",    "select",          "tonumber",        "rawequal",
        "collectgarbage", "coroutine.close", "coroutine.resume", "coroutine.wrap"};
    std::set<std::string> missing;
    std::set<std::string> changed;
    for (const auto &[name, function] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            missing.insert(name);
        } else if (found->second != function) {
            changed.insert(name);
        }
    }
    std::set<std::string> removed;
    for (const std::string &name : missing) {
        const std::string root = name.substr(0, name.find('.'));
        // Folds the members of a removed library into its name: "io.open" and "io" both count as
        // "io". "string.dump" is listed whole and stays whole. Were "string.find" missing, it
        // would fold to "string", which isn't in the list, and the comparison would fail.
        removed.insert(removed_roots.contains(name) ? name : root);
    }
    EXPECT_EQ(removed_roots, removed);
    EXPECT_EQ(replaced, changed);
    std::set<std::string> added;
    for (const auto &[name, function] : actual) {
        // Members of kesh pass without being listed, since parts add their own; the prefix test
        // with rfind at position 0 finds them.
        if (!expected.contains(name) && name.rfind("kesh.", 0) != 0) added.insert(name);
    }
    EXPECT_EQ((std::set<std::string>{"kesh"}), added);
}

// With a __metatable field, getmetatable returns that field in place of the table, here a name.
// Without it a script could reach the table shared by all strings and change their methods. The
// call of rep as a method shows that lookup through the protected table still works.
TEST(Sandbox, MetatablesOfTheHostAndOfStringsAreProtected) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    std::string error;
    const auto mod = ScriptedMod("metatables")
                         .script("main.lua", R"(
                             kesh.note(getmetatable(""))
                             kesh.note(getmetatable(kesh.random(1)))
                             kesh.note(getmetatable(kesh.bytes("ab")))
                             kesh.note(("abc"):rep(2))
                             kesh.note(select(2, pcall(setmetatable, {}, {__gc = true})))
                             local t = setmetatable({}, {__metatable = "mine"})
                             kesh.note(select(2, pcall(setmetatable, t, {})))
                         )")
                         .start(files, error);
    ASSERT_NE(nullptr, mod) << error;
    EXPECT_EQ((std::vector<std::string>{"string", "kesh.random", "kesh.bytes", "abcabc",
                                        "mods can't use __gc", "cannot change a protected metatable"}),
              kesh::test::script_notes());
}

// The cases are a handler that answers, a handler that fails itself, a call that succeeds and
// passes its arguments and results through, and a yield inside the protected call. In the last,
// the first resume gives the yielded text and the second returns true and "resumed", of which the
// script notes the second value.
TEST(Sandbox, XpcallHandsTheErrorToItsHandlerOnceTheCallHasUnwound) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    std::string error;
    const auto mod = ScriptedMod("xpcall")
                         .script("main.lua", R"(
                             kesh.note(select(2, xpcall(error, function(m) return "handled " .. m end, "boom")))
                             kesh.note(select(2, xpcall(error, function() error("again") end, "boom")))
                             local ok, sum, two = xpcall(function(a, b) return a + b, "two" end, print, 1, 2)
                             kesh.note(tostring(ok) .. " " .. sum .. " " .. two)
                             local co = coroutine.wrap(function()
                                 return xpcall(function() coroutine.yield("yielded") return "resumed" end, print)
                             end)
                             kesh.note(co())
                             kesh.note(select(2, co()))
                             kesh.note(select(2, pcall(xpcall, print)))
                         )")
                         .start(files, error);
    ASSERT_NE(nullptr, mod) << error;
    EXPECT_EQ((std::vector<std::string>{"handled boom", "error in error handling", "true 3 two", "yielded", "resumed",
                                        "bad argument #2 to 'xpcall' (function expected, got no value)"}),
              kesh::test::script_notes());
}

TEST(Sandbox, TheCapAllowsExactly32MiBAndNeverRefusesAShrink) {
    kesh::test::script_notes().clear();
    kesh::mods::ScriptMemory memory;
    // For a new block Lua's allocator convention passes the kind of object where the old size
    // would stand, so LUA_TTABLE must not be counted as bytes. Sixteen bytes are left for the next
    // block.
    void *most = memory.reallocate(nullptr, LUA_TTABLE, 33554432 - 16);
    ASSERT_NE(nullptr, most);
    void *last = memory.reallocate(nullptr, LUA_TSTRING, 16);
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(33554432u, memory.used);
    EXPECT_EQ(nullptr, memory.reallocate(nullptr, LUA_TSTRING, 1));
    // Growing from 16 to 17 bytes needs one byte more than is left. The refusal must leave the old
    // block valid and counted at 16, because the next step shrinks that same block.
    EXPECT_EQ(nullptr, memory.reallocate(last, 16, 17));
    void *shrunk = memory.reallocate(last, 16, 8);
    ASSERT_NE(nullptr, shrunk);
    EXPECT_EQ(33554432u - 8, memory.used);
    // Held bytes count against the cap beside the used ones: 8 bytes are free after the shrink and
    // 8 are held, so nothing is left, although used itself hasn't changed.
    memory.held = 8;
    EXPECT_EQ(0u, memory.left());
    EXPECT_EQ(nullptr, memory.reallocate(nullptr, LUA_TSTRING, 1));
    memory.held = 0;
    // With a 64-bit size_t a plain sum would be 33,554,424 + 2^64 - 5, which wraps to 33,554,419
    // and would seem to fit.
    EXPECT_EQ(nullptr, memory.reallocate(nullptr, LUA_TSTRING, ~size_t{0} - 4));  // no wrap past the cap
    // A new size of 0 frees the block. The old size has to be the block's present one, 8 after the
    // shrink, or used wouldn't come back to 0.
    memory.reallocate(shrunk, 8, 0);
    memory.reallocate(most, 33554432 - 16, 0);
    EXPECT_EQ(0u, memory.used);
}

// Both scripts run away in the main file itself, not in a handler, so the start fails and gives
// the reason as its error.
TEST(Sandbox, ARunawayScriptReportsTheMemoryCapAndTheBudget) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    std::string error;
    EXPECT_EQ(nullptr, ScriptedMod("greedy").script("main.lua", "local t = {} for i = 1, 1e9 do t[i] = i end").start(files, error));
    EXPECT_EQ("it used more than its 32 MB of memory", error);

    // A script file is stopped at the 10,001st count event: it ran a little over 10,001,000 instructions, three
    // an iteration of this loop.
    kesh::test::script_ticks() = {};
    EXPECT_EQ(nullptr, ScriptedMod("endless").script("main.lua", "local tick = kesh.tick\nwhile true do tick() end").start(files, error));
    EXPECT_EQ("main.lua:2: it ran for more than 10 million instructions at once", error);
    // Only whole iterations are counted this way. The few instructions before the loop and a last
    // iteration cut short are missing, hence the margin of 10 below the expected 10,001,000.
    const int64_t instructions = 3 * kesh::test::script_ticks().calls;
    EXPECT_GT(instructions, 10'001'000 - 10);
    EXPECT_LE(instructions, 10'001'000);
    // The first 10,000 count events use up the budget and the one after them stops the script, so
    // the script still runs for a while with 0 left.
    EXPECT_EQ(0, kesh::test::script_ticks().budget_left);
}

// Each of the two handlers in the first mod spends nearly the whole allowance. Together they use
// almost twice the limit, so they can only pass if the budget is filled again for each handler.
// The second mod spends the same amount and then loops without end, which must stop it.
TEST(Sandbox, GameStartHasAThousandMillionInstructionsForEachHandler) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    std::string error;
    testing::internal::CaptureStderr();
    // Host work charged to the budget counts as instructions: 999,999 ticks spent, one left for the loop.
    const auto within = ScriptedMod("within")
                            .script("main.lua", R"(kesh.on("game_start", function() kesh.burn(999999000) for i = 1, 500 do end end)
                                                   kesh.on("game_start", function() kesh.burn(999999000) for i = 1, 500 do end end))")
                            .start(files, error);
    ASSERT_NE(nullptr, within) << error;
    within->game_start(nullptr);
    EXPECT_FALSE(within->stopped());
    const auto beyond = ScriptedMod("beyond")
                            .script("main.lua", R"(kesh.on("game_start", function() kesh.burn(999999000) while true do end end))")
                            .start(files, error);
    ASSERT_NE(nullptr, beyond) << error;
    beyond->game_start(nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(beyond->stopped());
    EXPECT_NE(std::string::npos,
              log.find("[kesh-native] mods: beyond stopped: game_start: main.lua:1: it ran for more than 1000 million "
                       "instructions at once\n"))
        << log;
}

// A dot in a name stands for a folder below scripts, so "ui.panel" is scripts/ui/panel.lua. The
// modules count their own runs in globals: both counts stay at 1 however often they are required.
// A module that returns nothing gives true, and that answer is remembered as well.
TEST(Sandbox, RequireLoadsTheModsOwnModulesOnceByName) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    std::string error;
    const auto mod = ScriptedMod("modules")
                         .file("scripts/ui/panel.lua", "runs = (runs or 0) + 1 return {name = 'panel'}")
                         .file("scripts/quiet.lua", "quiet_runs = (quiet_runs or 0) + 1")
                         .file("scripts/broken.lua", "return +")
                         .script("main.lua", R"(
                             kesh.note(require("ui.panel").name)
                             kesh.note(require("ui.panel") == require("ui.panel"))
                             kesh.note(runs)
                             kesh.note(require("quiet"))
                             require("quiet")
                             kesh.note(quiet_runs)
                             for _, name in ipairs({"a..b", ".a", "a.", "a-b", "", "missing"}) do
                                 kesh.note(select(2, pcall(require, name)))
                             end
                             kesh.note(select(2, pcall(require, 5)))
                             kesh.note(select(2, pcall(require, "broken")))
                         )")
                         .start(files, error);
    ASSERT_NE(nullptr, mod) << error;
    const std::string refused = "require can only load the mod's own scripts, by names like \"helpers\" or "
                                "\"ui.panel\", not ";
    EXPECT_EQ((std::vector<std::string>{
                  "panel", "true", "1", "true", "1", refused + "a..b", refused + ".a", refused + "a.", refused + "a-b",
                  refused, "the mod has no scripts/missing.lua for require \"missing\"",
                  "bad argument #1 to 'require' (string expected, got number)",
                  "scripts/broken.lua:1: unexpected symbol near '+'"}),
              kesh::test::script_notes());
}

TEST(Sandbox, APrecompiledChunkIsRefusedAsScriptAndAsModule) {
    kesh::test::script_notes().clear();
    // luac reads the source from its input and writes the compiled chunk to its output, so no file
    // is needed.
    const kesh::test::ProgramResult compiled =
        kesh::test::run_program("/usr/bin/luac5.4", {"-o", "-", "-"}, {.input = "kesh.note('compiled ran')"});
    ASSERT_TRUE(compiled.exited && compiled.exit_status == 0) << compiled.err;
    // A compiled Lua chunk begins with the escape byte. Checking it makes sure that the refusals
    // below are met by a real binary chunk and not by some other text that fails to load.
    ASSERT_EQ('\x1b', compiled.out.at(0));

    MemoryModFiles files;
    std::string error;
    EXPECT_EQ(nullptr, ScriptedMod("binary").script("main.lua", compiled.out).start(files, error));
    EXPECT_EQ("attempt to load a binary chunk (mode is 't')", error);
    // Here the start succeeds: the refusal is raised inside require, where the script's pcall
    // catches it and notes the text.
    const auto mod = ScriptedMod("binary_module")
                         .file("scripts/compiled.lua", compiled.out)
                         .script("main.lua", "kesh.note(select(2, pcall(require, 'compiled')))")
                         .start(files, error);
    ASSERT_NE(nullptr, mod) << error;
    EXPECT_EQ((std::vector<std::string>{"attempt to load a binary chunk (mode is 't')"}), kesh::test::script_notes());
}

// Covers a script that doesn't compile, errors raised with a string, an object and a number, and
// files that can't be read. A string gets its position in front, a number stands as it is, and an
// object is turned into text by its __tostring.
TEST(Sandbox, ScriptsThatCannotBeReadOrLoadedOrFailStopTheStart) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    std::string error;
    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"return +", "main.lua:1: unexpected symbol near '+'"},
        {"error('plain')", "main.lua:1: plain\nstack traceback:"},
        {"error(setmetatable({}, {__tostring = function() return 'told' end}))", "told\nstack traceback:"},
        {"error(42)", "42\nstack traceback:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(nullptr, ScriptedMod("failing").script("main.lua", c.text).start(files, error));
        // Only the beginning is compared, since the lines of the traceback that may follow aren't
        // part of what is promised here.
        EXPECT_EQ(0u, error.find(c.error)) << error;
    }
    files.put("/mods/unreadable/main.lua", "x = 1");
    // This file exists but its reading fails, while absent.lua below doesn't exist; both give the
    // same message.
    files.fail_read("/mods/unreadable/main.lua");
    EXPECT_EQ(nullptr, ModScripts::start("unreadable", "/mods/unreadable", {"main.lua"}, "SLPS-03382", false, error));
    EXPECT_EQ("its script main.lua can't be read", error);
    EXPECT_EQ(nullptr, ModScripts::start("unreadable", "/mods/unreadable", {"absent.lua"}, "SLPS-03382", false, error));
    EXPECT_EQ("its script absent.lua can't be read", error);
}

// The part is still registered for the second start, so failing is switched by this flag. It has
// to be put back to false, or later starts that run the part would fail too.
bool s_fail_setup = false;

void failing_part(lua_State *state) {
    // luaL_error doesn't return: it leaves the part at once and unwinds to the protected call
    // around the set-up.
    if (s_fail_setup) luaL_error(state, "a part that fails");
}

TEST(Sandbox, ASetUpThatFailsGivesLuaCouldNotStart) {
    kesh::test::script_notes().clear();
    kesh::mods::ScriptApi::add_part({failing_part, {"kesh.failing"}});
    MemoryModFiles files;
    std::string error;
    s_fail_setup = true;
    EXPECT_EQ(nullptr, ScriptedMod("setup").script("main.lua", "").start(files, error));
    // The part's own text isn't passed on; the caller gets this general message.
    EXPECT_EQ("Lua couldn't start", error);
    s_fail_setup = false;
    EXPECT_NE(nullptr, ScriptedMod("setup").script("main.lua", "").start(files, error)) << error;

    const std::vector<std::string> names = ModScripts::api_surface();
    // Nine is the least this test needs: kesh.api, kesh.failing and seven hooks. The check also
    // keeps the step back of seven from the end inside the list.
    ASSERT_GE(names.size(), 9u);
    EXPECT_EQ("kesh.api", names.front());
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "kesh.failing"));
    // The hooks close the list in a fixed order, after the names that the parts gave when they
    // were registered.
    EXPECT_EQ((std::vector<std::string>{"hook scene_enter", "hook battle_start", "hook battle_end", "hook frame",
                                        "hook game_start", "hook file_load", "hook artifact_award"}),
              std::vector<std::string>(names.end() - 7, names.end()));
}

}  // namespace
