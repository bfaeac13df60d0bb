// The script generators (PCG32 and its draws) and the game's random numbers as math.random.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/core/random.h"
#include "src/mods/pcg32.h"
#include "tests/support/run_program.h"
#include "tests/support/scripted_mod.h"

namespace {

using kesh::mods::Pcg32;
using kesh::test::MemoryModFiles;
using kesh::test::ScriptedMod;

// Runs short scripts in a newly started mod and compares what they note with a Pcg32 stepped
// directly in C++, with a Python model and with the game's own generator. The scripts answer
// through a shared list of notes, which is cleared before each run. The game's generator is shared
// too, so the tests seed it again before the draws they compare. Objects from kesh.random hold
// their own state, while math.random draws from the game's.
std::vector<std::string> run(const std::string &text) {
    MemoryModFiles files;
    std::string error;
    kesh::test::script_notes().clear();
    const auto mod = ScriptedMod("random").script("main.lua", text).start(files, error);
    EXPECT_NE(nullptr, mod) << error;
    // Returned by value, so the clearing at the start of a later run doesn't touch a list the
    // caller still holds.
    return kesh::test::script_notes();
}

TEST(Pcg32, GivesTheReferenceOutputAndTheStreamOfTheScripts) {
    Pcg32 reference = Pcg32::seeded(42, 54);
    EXPECT_EQ(0xa15c02b7u, reference.next());
    EXPECT_EQ(0x7b47f409u, reference.next());
    EXPECT_EQ(0xba1d3330u, reference.next());
    // With no stream given, a default one sets the increment. It is odd, as PCG needs for its full
    // period.
    EXPECT_EQ(0xD6CAE6D05ADCC2E9ULL, Pcg32::seeded(1).increment);
}

TEST(Generators, DrawAsTheModelDoesAndOnlyWhatTheyNeed) {
    Pcg32 model = Pcg32::seeded(7);
    const uint32_t first = model.next();
    const uint32_t second = model.next();
    Pcg32 floats = Pcg32::seeded(7);
    const uint32_t a = floats.next();
    const uint32_t b = floats.next();
    // The upper 27 bits of the first output and the upper 26 of the second form one 53-bit
    // integer, a * 2^26 + b, divided by 2^53. The result is exact in a double, at least 0 and
    // below 1.
    const double expected_float = (static_cast<double>(a >> 5) * 67108864.0 + (b >> 6)) / 9007199254740992.0;

    kesh_native_srand(99);
    const std::vector<std::string> notes = run(R"(
        local g = kesh.random(7)
        kesh.note(g:int(5, 5))
        kesh.note(g:int(0, 4294967295))
        kesh.note(string.format("%.17g", kesh.random(7):float()))
        local h = kesh.random(7)
        kesh.note(select(2, pcall(h.int, h, 0, 4294967296)))
        kesh.note(select(2, pcall(h.int, h, 3, 2)))
        kesh.note(select(2, pcall(h.int, h, math.mininteger, math.maxinteger)))
        kesh.note(h:int(0, 4294967295))
        local one = {"only"}
        kesh.note(kesh.random(7):pick(one))
        kesh.note(select(2, pcall(h.pick, h, {})))
        local s = kesh.random(7)
        s:shuffle(one)
        kesh.note(s:int(0, 4294967295))
        local x, y = kesh.random(3), kesh.random(3)
        local lx, ly = {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}
        x:shuffle(lx) y:shuffle(ly)
        kesh.note(table.concat(lx, ",") == table.concat(ly, ",") and x:pick(lx) == y:pick(ly) and x:int(10) == y:int(10))
        local ten = kesh.random(11):int(10)
        kesh.note(ten >= 1 and ten <= 10)
        kesh.note(select(2, pcall(h.int, 5, 1)))
    )");
    ASSERT_EQ(13u, notes.size());
    EXPECT_EQ("5", notes[0]);
    EXPECT_EQ(std::to_string(second), notes[1]);  // int(5, 5) took one output
    // Seventeen significant digits bring a double back exactly, so plain equality holds.
    EXPECT_EQ(expected_float, std::stod(notes[2]));
    // 0 to 4294967296 holds one number more than 2^32, while note 1 drew from exactly 2^32. Note 5
    // asks for the whole 64-bit range, whose size wraps to 0 in 64 bits and must still be refused.
    EXPECT_NE(std::string::npos, notes[3].find("a range can hold at most 2^32 numbers"));
    EXPECT_NE(std::string::npos, notes[4].find("the range 3 to 2 is empty"));
    EXPECT_NE(std::string::npos, notes[5].find("a range can hold at most 2^32 numbers"));
    EXPECT_EQ(std::to_string(first), notes[6]);  // failed draws took nothing
    EXPECT_EQ("only", notes[7]);
    EXPECT_NE(std::string::npos, notes[8].find("generator:pick got an empty list"));
    EXPECT_EQ(std::to_string(first), notes[9]);  // shuffling one element took nothing
    EXPECT_EQ("true", notes[10]);
    EXPECT_EQ("true", notes[11]);
    EXPECT_NE(std::string::npos, notes[12].find("bad argument #1 to '?' (kesh.random expected, got number)")) << notes[12];
    // The script's generators leave the game's alone.
    kesh_native_srand(99);
    // The first number after seed 99 is the yardstick: the same seed has to give it again although
    // script generators drew in between.
    const int game_first = kesh_native_rand();
    kesh_native_srand(99);
    run("kesh.random(1):int(9) kesh.random(2):float()");
    EXPECT_EQ(game_first, kesh_native_rand());
}

TEST(GameRandom, MathRandomEqualsThePythonModelOfTheGamesGenerator) {
    // A call without arguments gives a fraction, which is scaled by 2^30 and floored so that it
    // can be compared with the model's whole numbers.
    std::string script = "for _, args in ipairs({{}, {10}, {5, 9}, {-3, 3}, {1, 1}, {0, 1000000}, {}}) do\n"
                         "  local v = math.random(table.unpack(args))\n"
                         "  if #args == 0 then v = math.floor(v * 2^30) end\n"
                         "  kesh.note(v)\n"
                         "end\n"
                         "kesh.note(select(2, pcall(math.random, 5, 1)))\n"
                         "kesh.note(select(2, pcall(math.random, 1, 2, 3)))\n"
                         "kesh.note(select(2, pcall(math.randomseed, 1)))\n";
    kesh_native_srand(20240601);
    const std::vector<std::string> notes = run(script);
    // After the seed comes one entry for each call, closed by a semicolon and empty for a call
    // without arguments. The entries must keep the order of the script's list, since each draw
    // depends on those before it.
    const std::vector<int32_t> model =
        kesh::test::model_numbers(KESH_PYTHON3, "tests/mod_scripts/random_model.py", "20240601;;10;5,9;-3,3;1,1;0,1000000;");
    ASSERT_EQ(model.size(), 7u);
    ASSERT_EQ(notes.size(), 10u);
    for (size_t i = 0; i < model.size(); ++i) EXPECT_EQ(std::to_string(model[i]), notes[i]) << i;
    EXPECT_EQ("bad argument #2 to 'math.random' (the range is empty)", notes[7]);
    EXPECT_EQ("math.random takes no more than two numbers", notes[8]);
    EXPECT_EQ("math.randomseed isn't available; mods use the game's random numbers", notes[9]);
    // Every call drew twice, the refused ones too: 7 + 2 calls.
    kesh_native_srand(20240601);
    for (int i = 0; i < 18; ++i) kesh_native_rand();
    const int next = kesh_native_rand();
    kesh_native_srand(20240601);
    run(script);
    // randomseed draws nothing; the run above ended after its 9th draw pair.
    EXPECT_EQ(next, kesh_native_rand());
}

}  // namespace
