// What bounds a mod beyond its instructions: the time limit for work that no count sees, and the scripts and
// modules it may read, which lie inside its real folder on the disk and are regular files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "src/mods/mod_scripts.h"
#include "tests/support/mod_folder.h"
#include "tests/support/scripted_mod.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kesh::mods::ModScripts;
using kesh::test::ModFolder;

TEST(ScriptLimits, WorkNoCountSeesIsStoppedByTheCallsTime) {
    struct Case {
        const char *name;
        const char *setup;
        const char *body;
    };
    // Each iteration is a few instructions over megabytes: the budget would last for hours.
    const Case cases[] = {
        {"ordering two long strings", "a = string.rep('x', 2^23) b = string.rep('x', 2^23 - 1) .. 'y'", "local _ = a < b"},
        {"comparing two long strings", "a = string.rep('x', 2^23) b = string.rep('x', 2^23 - 1) .. 'x'", "local _ = a == b"},
        {"copying many varargs", "t = {} for i = 1, 200000 do t[i] = i end",
         "(function(...) while true do local _ = select('#', ...) end end)(table.unpack(t))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kesh::test::MemoryModFiles files;
        std::string error;
        const auto mod = kesh::test::ScriptedMod("slow")
                             .script("main.lua", std::string(c.setup) + "\nkesh.on('frame', function() while true do " +
                                                     c.body + " end end)")
                             .start(files, error);
        ASSERT_NE(nullptr, mod) << error;
        // A hundredth of the usual limit, after the set-up ran under the usual one.
        ModScripts::set_time_per_tick(std::chrono::microseconds(2));
        testing::internal::CaptureStderr();
        mod->hook(KESH_MOD_HOOK_FRAME, 0);
        const std::string log = testing::internal::GetCapturedStderr();
        ModScripts::set_time_per_tick(kesh::mods::ModScripts::kTimePerTick);
        EXPECT_TRUE(mod->stopped());
        EXPECT_NE(std::string::npos, log.find("[kesh-native] mods: slow stopped: frame: main.lua:2: it ran for more "
                                              "than 20 milliseconds at once"))
            << log;
    }
}

TEST(ScriptLimits, ScriptsAndModulesAreReadOnlyInsideTheModsRealFolder) {
    kesh::test::add_test_script_api();
    kesh::test::script_notes().clear();
    const kesh::test::TempDir dir;
    std::ofstream(dir / "secret.lua") << "return 'the secret'";
    const std::string probe = R"(
        for _, name in ipairs({'helper', 'alias', 'linked', 'pipe', 'missing'}) do
            local ok, answer = pcall(require, name)
            kesh.note(answer)
        end)";
    // The user placed the mod's folder through a link: its real folder is where the files must lie.
    ModFolder("probe")
        .script("main.lua", probe)
        .file("scripts/helper.lua", "return 'helped'")
        .link("scripts/alias.lua", "helper.lua")
        .link("scripts/linked.lua", dir / "secret.lua")
        .fifo("scripts/pipe.lua")
        .write(dir / "real");
    fs::create_directory_symlink(dir / "real" / "probe", dir / "probe");
    std::string error;
    const auto mod = ModScripts::start("probe", dir / "probe", {"main.lua"}, "SLPS-03382", false, error);
    ASSERT_NE(nullptr, mod) << error;
    EXPECT_EQ((std::vector<std::string>{"helped", "helped", "scripts/linked.lua leads outside the mod's folder",
                                        "scripts/pipe.lua isn't a regular file",
                                        "the mod has no scripts/missing.lua for require \"missing\""}),
              kesh::test::script_notes());

    fs::create_symlink(dir / "secret.lua", dir / "real" / "probe" / "out.lua");
    EXPECT_EQ(nullptr, ModScripts::start("probe", dir / "probe", {"out.lua"}, "SLPS-03382", false, error));
    EXPECT_EQ("its script out.lua leads outside the mod's folder", error);
    EXPECT_EQ(nullptr, ModScripts::start("probe", dir / "probe", {"scripts/pipe.lua"}, "SLPS-03382", false, error));
    EXPECT_EQ("its script scripts/pipe.lua isn't a regular file", error);
}

}  // namespace
