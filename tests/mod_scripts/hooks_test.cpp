// Hook dispatch: arguments, the order of handlers, handlers added while a hook runs, stopping a mod with its
// log line and notice, the results of file_load and artifact_award, and the game's hook points.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/mods/mod_edits.h"
#include "src/mods/mod_hooks.h"
#include "src/mods/mod_registries.h"
#include "src/settings/notices.h"
#include "tests/support/scripted_mod.h"

namespace {

using kesh::mods::ModScripts;
using kesh::test::MemoryModFiles;
using kesh::test::ScriptedMod;

// Runs small Lua scripts as in-memory mods, calls their hooks from C++ and compares what the
// handlers recorded through kesh.note. A failed start is reported as a test failure and returns
// null. The notes, the planned edits, the notices, the toggles and the hooked scripts outlive a
// single test, so tests clear what they rely on or measure from the current count. Tests where a
// mod is stopped capture stderr, since the reason is logged there.
std::unique_ptr<ModScripts> started(MemoryModFiles &files, const std::string &id, const std::string &text,
                                    bool seeded = false) {
    std::string error;
    auto mod = ScriptedMod(id).seeded(seeded).script("main.lua", text).start(files, error);
    EXPECT_NE(nullptr, mod) << error;
    return mod;
}

std::vector<std::string> &notes() { return kesh::test::script_notes(); }

TEST(Hooks, HandlersRunInOrderWithTheirArgumentsAndNewOnesWaitForTheNextRun) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    const auto mod = started(files, "order", R"(
        kesh.on("scene_enter", function(scene) kesh.note("enter " .. scene) end)
        kesh.on("frame", function()
            kesh.note("frame 1")
            kesh.on("frame", function() kesh.note("added") end)
        end)
        kesh.on("frame", function() kesh.note("frame 2") end)
        kesh.on("battle_start", function(...) kesh.note("battle " .. select("#", ...)) end)
    )");
    ASSERT_NE(nullptr, mod);
    // -1 stands for no scene until the first scene_enter.
    EXPECT_EQ(-1, mod->scene());
    mod->hook(KESH_MOD_HOOK_SCENE_ENTER, 12);
    EXPECT_EQ(12, mod->scene());
    mod->hook(KESH_MOD_HOOK_FRAME, 0);
    // The 0 passed here doesn't reach the script: the handler counts its arguments and notes
    // "battle 0".
    mod->hook(KESH_MOD_HOOK_BATTLE_START, 0);
    mod->hook(KESH_MOD_HOOK_GAME_START, 0);  // not through hook()
    // The handler added during the first frame runs now, after the two older ones. This run adds
    // another, which has to wait in turn, so "added" appears once.
    mod->hook(KESH_MOD_HOOK_FRAME, 0);
    EXPECT_EQ((std::vector<std::string>{"enter 12", "frame 1", "frame 2", "battle 0", "frame 1", "frame 2", "added"}),
              notes());
    EXPECT_TRUE(mod->wants(KESH_MOD_HOOK_FRAME));
    EXPECT_FALSE(mod->wants(KESH_MOD_HOOK_FILE_LOAD));
    EXPECT_FALSE(mod->wants(static_cast<KeshModHook>(7)));
    // scene_ follows scene_enter even where no handler listens.
    const auto quiet = started(files, "quiet", "");
    quiet->hook(KESH_MOD_HOOK_SCENE_ENTER, 40);
    EXPECT_EQ(40, quiet->scene());
}

TEST(Hooks, AFailingHandlerStopsItsModForGoodWithALogLineANoticeAndNoEdits) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    const auto mod = started(files, "failing", R"(
        kesh.on("frame", function() kesh.note("first") end)
        kesh.on("frame", function() error("second fails") end)
        kesh.on("frame", function() kesh.note("third") end)
    )");
    std::string error;
    // Edits for two mods go into the shared table, to show that stopping one drops its own edits
    // and leaves the other's.
    ASSERT_TRUE(kesh::mods::mod_edits().add("failing", "A.BIN", 0, "x", error));
    ASSERT_TRUE(kesh::mods::mod_edits().add("other", "A.BIN", 4, "y", error));
    const int notices = kesh_native_notice_count();
    testing::internal::CaptureStderr();
    mod->hook(KESH_MOD_HOOK_FRAME, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(mod->stopped());
    EXPECT_FALSE(mod->wants(KESH_MOD_HOOK_FRAME));
    EXPECT_EQ(0, log.find("[kesh-native] mods: failing stopped: frame: main.lua:3: second fails\nstack traceback:"))
        << log;
    // The list holds at most 8 notices, so the count stays at 8 if it was already full. The newest
    // notice is the last one either way.
    ASSERT_EQ(std::min(notices + 1, 8), kesh_native_notice_count());
    const int last = kesh_native_notice_count() - 1;
    EXPECT_EQ(KESH_NOTICE_MOD_STOPPED, kesh_native_notice_kind(last));
    EXPECT_STREQ("failing", kesh_native_notice_subject(last));
    // The notice carries the message without the stack traceback that the log has.
    EXPECT_STREQ("frame: main.lua:3: second fails", kesh_native_notice_detail(last));
    EXPECT_EQ(0u, kesh::mods::mod_edits().count("failing"));
    EXPECT_EQ(1u, kesh::mods::mod_edits().count("other"));
    // The table outlives this test, so the other mod's edit has to go too.
    kesh::mods::mod_edits().clear_all();

    mod->hook(KESH_MOD_HOOK_FRAME, 0);
    // "third" is missing because the error ended the run at the second handler, and the second
    // frame adds nothing because the mod stays stopped.
    EXPECT_EQ((std::vector<std::string>{"first"}), notes());
    uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(mod->apply_edits("A.BIN", bytes, 4));
}

TEST(Hooks, FileLoadTakesBytesOfTheFilesLengthOrNil) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    testing::internal::CaptureStderr();
    const auto mod = started(files, "loads", R"(
        kesh.on("file_load", function(path, bytes) kesh.note(path .. " " .. #bytes) end)
        kesh.on("file_load", function(path, bytes) return bytes end)
        kesh.on("file_load", function(path, bytes)
            if path == "UPPER" then return bytes:upper() end
            if path == "BUFFER" then return kesh.bytes("XYZ") end
            if path == "SHORT" then return bytes:sub(2) end
            if path == "NUMBER" then return 5 end
        end)
    )");
    uint8_t abc[3] = {'a', 'b', 'c'};
    // The second handler returns the bytes it was given, and that doesn't count as a change: true
    // means that the contents differ.
    EXPECT_FALSE(mod->file_load("SAME", abc, 3));
    EXPECT_TRUE(mod->file_load("UPPER", abc, 3));
    EXPECT_EQ(0, std::memcmp(abc, "ABC", 3));
    // A kesh.bytes buffer is accepted as well as a string. The array holds "ABC" from the call
    // before.
    EXPECT_TRUE(mod->file_load("BUFFER", abc, 3));
    EXPECT_EQ(0, std::memcmp(abc, "XYZ", 3));
    // Handlers aren't called for an empty file, which is why the notes below have no "EMPTY 0".
    EXPECT_FALSE(mod->file_load("EMPTY", abc, 0));
    EXPECT_FALSE(mod->file_load("NUMBER", abc, 3));
    EXPECT_TRUE(mod->stopped());
    // The first mod is stopped by now, so the length check needs a new one. bytes:sub(2) drops the
    // first of three bytes and leaves two.
    const auto shorter = started(files, "shorter", R"(kesh.on("file_load", function(path, bytes) return bytes:sub(2) end))");
    EXPECT_FALSE(shorter->file_load("SHORT", abc, 3));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ((std::vector<std::string>{"SAME 3", "UPPER 3", "BUFFER 3", "NUMBER 3"}), notes());
    EXPECT_NE(std::string::npos,
              log.find("mods: loads stopped: file_load: it returned a number for NUMBER, not bytes or nil\n"));
    EXPECT_NE(std::string::npos,
              log.find("mods: shorter stopped: file_load: it returned 2 bytes for SHORT, which has 3; a file has to "
                       "keep its length\n"));
}

TEST(Hooks, ArtifactAnswersChainThroughModsAndBadAnswersStopTheMod) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    testing::internal::CaptureStderr();
    const auto first = started(files, "first", R"(kesh.on("artifact_award", function(land) return land + 1 end))");
    const auto second = started(files, "second", R"(kesh.on("artifact_award", function(land) kesh.note(land) return land * 2 end)
                                                    kesh.on("artifact_award", function(land) return nil end))");
    int32_t land = 5;
    // Each mod gets the value the one before it returned: 5 becomes 6 in the first, and the second
    // notes 6 and doubles it to 12. Its last handler returns nil, which keeps the 12. The final
    // two arguments are the lowest and highest answers allowed.
    for (ModScripts *mod : {first.get(), second.get()}) land = mod->value(KESH_MOD_HOOK_ARTIFACT_AWARD, land, 0, 63);
    EXPECT_EQ(12, land);
    EXPECT_EQ((std::vector<std::string>{"6"}), notes());

    struct Case {
        const char *answer;
        const char *error;
    };
    // Each answer is Lua source pasted into a handler. 64 is one above the range, 1.0 is refused
    // as a float although its value is whole, and '3' isn't converted from a string.
    const Case cases[] = {
        {"64", "it returned 64, and the answer has to be a whole number from 0 to 63, or nil"},
        {"1.0", "it returned a number, and the answer has to be a whole number from 0 to 63, or nil"},
        {"'3'", "it returned a string, and the answer has to be a whole number from 0 to 63, or nil"},
    };
    for (const Case &c : cases) {
        const auto mod = started(files, "bad", std::string("kesh.on('artifact_award', function() return ") + c.answer + " end)");
        // After a bad answer the caller gets back the value it passed in, here 7.
        EXPECT_EQ(7, mod->value(KESH_MOD_HOOK_ARTIFACT_AWARD, 7, 0, 63));
        EXPECT_TRUE(mod->stopped()) << c.answer;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    for (const Case &c : cases) EXPECT_NE(std::string::npos, log.find(std::string("artifact_award: ") + c.error)) << c.error;
}

TEST(Hooks, GameStartPlansAndGetsTheSeedOnlyWhenTheModAsksForIt) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    const std::string text = R"(kesh.on("game_start", function(seed) kesh.note(tostring(seed)) end))";
    const auto seeded = started(files, "seeded", text, true);
    const auto unseeded = started(files, "unseeded", text, false);
    // The largest 32-bit unsigned value would show up as -1 if it went through a signed 32-bit
    // integer on its way to Lua.
    const uint32_t seed = 4294967295u;
    seeded->game_start(&seed);
    // Without a seed even a mod that asks for one gets nil. The call after this has a seed, but
    // its mod didn't ask, so it gets nil as well.
    seeded->game_start(nullptr);
    unseeded->game_start(&seed);
    EXPECT_EQ((std::vector<std::string>{"4294967295", "nil", "nil"}), notes());
    // Planning is over once game_start has returned.
    EXPECT_FALSE(seeded->planning());
}

TEST(Hooks, TheGamesHookPointRunsEveryHookedModThatListens) {
    kesh::test::script_notes().clear();
    MemoryModFiles files;
    const auto a = started(files, "a", R"(kesh.on("frame", function() kesh.note("a") end))");
    const auto b = started(files, "b", R"(kesh.on("frame", function() kesh.note("b") end))");
    kesh_native_mod_toggles_reset();
    const int toggle = kesh_native_mod_toggles_add("b", "B", "");
    // With -1 the mod is tied to no toggle, so it keeps running when b's toggle is switched off.
    kesh::mods::hook_scripts(a.get(), -1);
    kesh::mods::hook_scripts(b.get(), toggle);
    kesh_native_mods_hook(KESH_MOD_HOOK_FRAME, 0);
    // b stays hooked but is skipped while its toggle is 0, so the second frame notes only "a".
    kesh_native_mod_toggles_set(toggle, 0);
    kesh_native_mods_hook(KESH_MOD_HOOK_FRAME, 0);
    // The hook list works with raw pointers to a and b, which are destroyed when this test ends,
    // so they have to be unhooked first. The frame after this adds no note.
    kesh::mods::unhook_all_scripts();
    kesh_native_mods_hook(KESH_MOD_HOOK_FRAME, 0);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "a"}), notes());
    kesh_native_mod_toggles_reset();
}

}  // namespace
