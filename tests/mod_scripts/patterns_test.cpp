// The sandbox's own pattern functions, string.rep and table functions beside stock Lua's on a generated
// corpus, then its charged stock functions and coroutine functions: the same answers and the same errors,
// case by case.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scripted_mod.h"

namespace {

// A Lua string literal of any bytes.
std::string lua_literal(const std::string &bytes) {
    // Every byte is escaped, printable or not, so quotes, backslashes and zero bytes need no case
    // of their own: the letter a becomes \097 and a zero byte \000.
    std::string out = "\"";
    for (unsigned char c : bytes) {
        // Three digits always, so a digit that follows never joins the escape.
        char escape[5];
        // The backslash, three digits and the terminator fill the five bytes exactly. The byte has
        // to be unsigned here: \xE9 gives 233, where a negative char would print as a far longer
        // number and be cut.
        std::snprintf(escape, sizeof escape, "\\%03u", c);
        out += escape;
    }
    return out + "\"";
}

// Builds the text of a Lua chunk that returns 2500 triples of subject, pattern and start position.
// The seed is fixed, and the raw output of mt19937 is taken with % instead of through a
// distribution, whose results differ between standard libraries, so a failing case keeps its
// number from run to run.
std::string corpus() {
    std::mt19937 random(2024);
    // The zero byte is built with a length, since a plain literal would end at it and add an empty
    // piece.
    const std::vector<std::string> subject_pieces{"a", "b", "ab", " ", "1", "(", ")", "%", ".", "-", "x", "_",
                                                  "[", "]", "^", "$", std::string(1, '\0'), "\xE9", "aa", "A"};
    // Some pieces are malformed alone, such as "[", "%", "%f" or "%b", and "%1" may stand where no
    // capture is closed. Many patterns therefore raise an error, and the error texts are compared
    // as well as the matches.
    const std::vector<std::string> pattern_pieces{
        ".", "a", "b", "%a", "%d", "%w", "%s", "%p", "%A", "%l", "%u", "%x", "%c", "%g", "[ab]", "[^a]", "[a-c]",
        "[%a_]", "[]]", "[^]a]", "%b()", "%bab", "%f[%w]", "%f[%W]", "(", ")", "()", "%1", "%2", "*", "+", "-", "?",
        "^", "$", "%", "[", "]", "%]", "%.", "x", "%z", std::string(1, '\0'), "[%]", "%f", "%b"};
    std::ostringstream out;
    out << "return {\n";
    for (int i = 0; i < 2500; ++i) {
        std::string s;
        // Zero to nine pieces, so empty subjects occur too; a pattern has one to five.
        const int ls = static_cast<int>(random() % 10);
        for (int k = 0; k < ls; ++k) s += subject_pieces[random() % subject_pieces.size()];
        std::string p;
        const int lp = 1 + static_cast<int>(random() % 5);
        for (int k = 0; k < lp; ++k) p += pattern_pieces[random() % pattern_pieces.size()];
        // The remainder 0 to 8 becomes -4 to 4, which covers starts counted from the end, zero,
        // and starts past a short subject. The runner also passes this number to string.rep as the
        // count, with the pattern as separator.
        const int init = static_cast<int>(random() % 9) - 4;
        out << "{" << lua_literal(s) << "," << lua_literal(p) << "," << init << "},\n";
    }
    out << "}\n";
    return out.str();
}

// Runs every case through the string functions and a few table functions; one line of results a case.
constexpr const char *kRunner = R"(
local cases = ...
local function ser(ok, ...)
    local t = {tostring(ok)}
    for i = 1, select("#", ...) do
        local v = select(i, ...)
        t[#t + 1] = type(v) .. ":" .. tostring(v)
    end
    return table.concat(t, "|")
end
local function all(s, p, init)
    local out = {}
    for a, b in string.gmatch(s, p, init) do
        out[#out + 1] = tostring(a) .. "," .. tostring(b)
        if #out > 40 then break end
    end
    return table.concat(out, ";")
end
local twice = function(a) return a .. a end
local lines = {}
for i, c in ipairs(cases) do
    local s, p, init = c[1], c[2], c[3]
    lines[#lines + 1] = table.concat({
        ser(pcall(string.find, s, p, init)),
        ser(pcall(string.find, s, p, init, true)),
        ser(pcall(string.match, s, p, init)),
        ser(pcall(all, s, p, init)),
        ser(pcall(string.gsub, s, p, "<%0>")),
        ser(pcall(string.gsub, s, p, "%1", 2)),
        ser(pcall(string.gsub, s, p, twice)),
        ser(pcall(string.gsub, s, p, {a = "A", [1] = false})),
        ser(pcall(string.rep, s, init, p)),
    }, " ")
end
local t = {}
for i = 1, 12 do t[i] = i end
lines[#lines + 1] = ser(pcall(table.concat, t, ",", 3, 9))
lines[#lines + 1] = ser(pcall(table.concat, {1, {}}, ","))
lines[#lines + 1] = ser(pcall(table.insert, t, 14, 0))
lines[#lines + 1] = ser(pcall(table.insert, t, 1, 2, 3))
table.insert(t, 3, "x")
table.insert(t, "y")
lines[#lines + 1] = ser(table.remove(t, 1), table.remove(t), table.remove({}), #t)
lines[#lines + 1] = ser(pcall(table.remove, t, 40))
lines[#lines + 1] = ser(pcall(table.move, t, -1, math.maxinteger, 1))
lines[#lines + 1] = ser(pcall(table.move, t, 1, 3, math.maxinteger))
table.move(t, 2, 6, 4)
table.move(t, 1, 4, 1, t)
local u = table.move(t, 1, #t, 1, {})
lines[#lines + 1] = table.concat(u, ",")
local numbers = {}
for i = 1, 300 do numbers[i] = (i * 7919) % 257 end
table.sort(numbers)
table.sort(numbers, function(a, b) return a > b end)
lines[#lines + 1] = table.concat(numbers, ",")
lines[#lines + 1] = ser(pcall(table.sort, {3, 1, 2}, 5))
lines[#lines + 1] = ser(pcall(table.sort, {3, "a", 2}))
lines[#lines + 1] = ser(pcall(table.sort, {1, 2, 3, 4, 5}, function() return true end))
lines[#lines + 1] = ser(pcall(table.concat, 5))
lines[#lines + 1] = ser(pcall(string.rep, "ab", 3, ","), pcall(string.rep, "x", 2^31), pcall(string.rep))
-- The charged stock functions and the host's coroutine functions.
lines[#lines + 1] = ser(pcall(table.unpack, {1, 2, 3}, 2)) .. ser(pcall(table.unpack, {}, 1, 1e8))
lines[#lines + 1] = ser(pcall(string.byte, "abc", 1, -1)) .. ser(pcall(string.byte))
lines[#lines + 1] = ser(pcall(string.unpack, "<i2 s1", "\1\0\3abc")) .. ser(pcall(string.pack, "i17", 1))
lines[#lines + 1] = ser(pcall(utf8.len, "h\xC3\xA9\xFF")) .. ser(pcall(utf8.codepoint, "h\xC3\xA9", 1, -1)) ..
    ser(pcall(utf8.offset, "h\xC3\xA9", 3)) .. ser(pcall(utf8.len, {}))
lines[#lines + 1] = ser(select(-1, 1, 2, 3)) .. ser(pcall(select, 0, 1)) .. ser(select("#", nil, nil))
lines[#lines + 1] = ser(tonumber(" 0x10 "), tonumber("z", 36), pcall(tonumber, "1", 99)) .. ser(pcall(tonumber))
lines[#lines + 1] = ser(rawequal("a", "a"), rawequal({}, {}), pcall(rawequal, 1))
lines[#lines + 1] = ser(collectgarbage("count") > 0, collectgarbage(), collectgarbage("isrunning"),
    type(collectgarbage("step")), pcall(collectgarbage, "bogus"))
local co = coroutine.create(function(a, b) local c = coroutine.yield(a + b) error("boom " .. c) end)
lines[#lines + 1] = ser(coroutine.resume(co, 1, 2)) .. ser(coroutine.resume(co, "x")) .. ser(coroutine.resume(co)) ..
    ser(coroutine.status(co))
local w = coroutine.wrap(function(...) coroutine.yield(...) return "end" end)
lines[#lines + 1] = ser(w(4, 5)) .. ser(w()) .. ser(pcall(w))
lines[#lines + 1] = ser(pcall(coroutine.wrap(function() error("inside") end))) ..
    ser(pcall(coroutine.wrap(function() error(7) end)))
lines[#lines + 1] = ser(pcall(coroutine.resume, 5)) .. ser(pcall(coroutine.wrap, 5)) ..
    ser(pcall(coroutine.close, coroutine.running()))
local closing = setmetatable({}, {__close = function() end})
local suspended = coroutine.create(function() local x <close> = closing coroutine.yield() end)
coroutine.resume(suspended)
lines[#lines + 1] = ser(coroutine.close(suspended)) .. ser(coroutine.status(suspended)) .. ser(coroutine.close(suspended))
local failing = coroutine.create(function()
    local x <close> = setmetatable({}, {__close = function() error("closing") end})
    coroutine.yield()
end)
coroutine.resume(failing)
lines[#lines + 1] = ser(coroutine.close(failing))
local failing_wrap = coroutine.wrap(function()
    local x <close> = setmetatable({}, {__close = function() error("closed too") end})
    error("first")
end)
lines[#lines + 1] = ser(pcall(failing_wrap))
local outer
outer = coroutine.create(function()
    return coroutine.resume(coroutine.create(function() return pcall(coroutine.close, outer) end))
end)
lines[#lines + 1] = ser(coroutine.resume(outer))
kesh.note(table.concat(lines, "\n"))
)";

// Wraps the runner in a vararg function, because its first line reads the cases from "...". The
// argument is a Lua expression, not the corpus itself, and has to stay on one line: a line break
// in it would shift the runner's lines in one of the two runs and make their error positions
// differ.
std::string runner_chunk(const std::string &cases) {
    return "local cases = " + cases + "\nlocal function run(...)\n" + kRunner + "\nend\nrun(cases)";
}

// Runs the runner in a plain Lua state with all standard libraries and returns the text it handed
// to kesh.note. If the runner fails, RESULT stays nil and the answer is an empty string.
std::string stock_results(const std::string &cases) {
    lua_State *state = luaL_newstate();
    luaL_openlibs(state);
    EXPECT_EQ(LUA_OK, luaL_dostring(state, "RESULT = nil kesh = {note = function(s) RESULT = s end}"));
    const std::string chunk = runner_chunk("...");
    // The chunk name has to be that of the mod's script, since Lua puts it before the line number
    // in error messages, as in "main.lua:7:".
    EXPECT_EQ(LUA_OK, luaL_loadbuffer(state, chunk.data(), chunk.size(), "@main.lua"));
    EXPECT_EQ(LUA_OK, luaL_loadstring(state, cases.c_str())) << lua_tostring(state, -1);
    // The stack holds the runner and, above it, the corpus chunk. This call replaces the chunk
    // with the table it returns, which then lies where the next call expects the runner's one
    // argument.
    EXPECT_EQ(LUA_OK, lua_pcall(state, 0, 1, 0));
    EXPECT_EQ(LUA_OK, lua_pcall(state, 1, 0, 0)) << lua_tostring(state, -1);
    lua_getglobal(state, "RESULT");
    size_t length = 0;
    // The length is fetched with the text because results can contain zero bytes from the corpus.
    // The bytes belong to the Lua state, so they are copied before it is closed.
    const char *text = lua_tolstring(state, -1, &length);
    std::string result = text != nullptr ? std::string(text, length) : "";
    lua_close(state);
    return result;
}

// Runs one corpus through the stock library and through a sandboxed mod and compares the two texts
// line by line, so that a difference points at a single case instead of at two huge strings.
TEST(SandboxLibrary, AnswersAndFailsAsTheStockLibraryOnAGeneratedCorpus) {
    const std::string cases = corpus();
    const std::string expected = stock_results(cases);
    ASSERT_FALSE(expected.empty());

    kesh::test::MemoryModFiles files;
    std::string error;
    kesh::test::script_notes().clear();
    // The cases come from a module; the runner's lines are those of the stock run, so are the positions in
    // error messages.
    const auto runner = kesh::test::ScriptedMod("patterns")
                            .file("scripts/cases.lua", cases)
                            .script("main.lua", runner_chunk("require('cases')"))
                            .start(files, error);
    ASSERT_NE(nullptr, runner) << error;
    // The runner calls note once, at its very end; a run that broke off earlier would leave no
    // note.
    ASSERT_EQ(1u, kesh::test::script_notes().size());
    const std::string &actual = kesh::test::script_notes()[0];

    std::istringstream want(expected);
    std::istringstream got(actual);
    std::string want_line;
    std::string got_line;
    int line = 0;
    while (std::getline(want, want_line)) {
        ++line;
        ASSERT_TRUE(std::getline(got, got_line)) << "line " << line;
        ASSERT_EQ(want_line, got_line) << "case " << line;
    }
    // The loop ends with the stock lines, so surplus lines from the sandbox show only here.
    EXPECT_FALSE(std::getline(got, got_line));
}

}  // namespace
