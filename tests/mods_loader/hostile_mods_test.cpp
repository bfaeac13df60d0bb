// Hostile mods through the real loader on the disk, each listed before a well-behaved neighbour: every one is
// stopped or refused with its name, the neighbour still loads and runs its frame handler, nothing is written
// outside the mods folder, and the process's memory stays far below what a whole read of a huge file takes.
// The loops stop by their budget, which counts the same on every machine.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "src/mods/api/script_interface.h"
#include "src/mods/mod_scripts.h"
#include "src/mods/mods.h"
#include "tests/support/mod_folder.h"
#include "tests/support/scripted_mod.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kesh::test::ModFolder;

constexpr const char *kBudget = "it ran for more than 10 million instructions at once";

// Every file below the folder with its size, links by their target.
std::map<std::string, std::string> snapshot(const fs::path &folder) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) {
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            files[name] = std::to_string(entry.file_size());
        } else {
            files[name] = entry.is_directory() ? "folder" : "other";
        }
    }
    return files;
}

long peak_kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class HostileMods : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the budget decides here, however slow the machine: the time limit has a test of its own.
        kesh::mods::ModScripts::set_time_per_tick(std::chrono::seconds(1));
        kesh::test::add_test_script_api();
        kesh::mods::add_script_interface();
        // What no mod may touch: a secret beside the mods folder, and the neighbour's real folder, placed
        // there by the user through a link.
        std::ofstream(secret_) << "kesh.log('the secret ran')\nreturn 'secret'\n";
        ModFolder("neighbour")
            .script("main.lua", "kesh.on('frame', function() kesh.log('the neighbour ran') end)")
            .write(dir_ / "elsewhere");
        fs::create_directories(mods_);
        fs::create_directory_symlink(dir_ / "elsewhere" / "neighbour", mods_ / "neighbour");
        std::ofstream(mods_ / "mods.ini") << "hostile\nneighbour\n";
    }
    void TearDown() override {
        kesh_native_mods_stop();
        kesh::mods::ModScripts::set_time_per_tick(kesh::mods::ModScripts::kTimePerTick);
    }

    // Starts the mods with `hostile` listed first and runs three frames; what was written.
    std::string run(const ModFolder &hostile) {
        hostile.write(mods_);
        const auto before = snapshot(dir_.path());
        testing::internal::CaptureStderr();
        kesh_native_mods_start("SLPS-03382");
        for (int frame = 0; frame < 3; ++frame) kesh_native_mods_hook(KESH_MOD_HOOK_FRAME, 0);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(before, snapshot(dir_.path()));
        EXPECT_EQ(std::string::npos, log.find("the secret ran"));
        int neighbour = -1;
        for (int i = 0; i < kesh_native_mods_count(); ++i) {
            if (std::string(kesh_native_mods_id(i)) == "neighbour") neighbour = i;
        }
        EXPECT_GE(neighbour, 0);
        EXPECT_EQ(1, kesh_native_mods_running(neighbour));
        EXPECT_EQ(3u, count(log, "[kesh-native] mod neighbour: the neighbour ran\n")) << log.substr(0, 2000);
        return log;
    }

    static size_t count(const std::string &text, const std::string &part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    kesh::test::TempDir dir_;
    fs::path mods_ = dir_ / "mods";
    fs::path secret_ = dir_ / "secret.lua";
    kesh::test::ScopedEnv mods_dir_{"KESH_MODS_DIR", mods_.c_str()};
    kesh::test::ScopedEnv bundled_{"KESH_BUNDLED_MODS_DIR", nullptr};
};

TEST_F(HostileMods, LoopsAroundCostlyCallsAreStoppedByTheBudgetWhereverTheyRun) {
    struct Loop {
        const char *name;
        const char *setup;  // at the script's top level
        const char *body;   // of an endless loop in a frame handler
    };
    const Loop loops[] = {
        {"plain instructions", "", "local _ = 1"},
        {"full collections", "big = {} for i = 1, 150000 do big[i] = {i} end", "collectgarbage()"},
        {"upper of a long string", "s = string.rep('x', 2^23)", "local _ = s:upper()"},
        {"joining long strings", "s = string.rep('x', 2^22)", "local _ = s .. s"},
        {"unpacking a long list", "t = {} for i = 1, 400000 do t[i] = i end", "table.unpack(t)"},
        {"decoding a long text", "s = string.rep('x', 2^23)", "utf8.len(s)"},
    };
    struct Place {
        const char *name;
        const char *before;
        const char *after;
    };
    const Place places[] = {
        {"in the handler", "", ""},
        {"in pcall", "pcall(function() ", " end)"},
        {"in an xpcall handler", "xpcall(error, function() ", " end)"},
        {"in a coroutine", "coroutine.wrap(function() ", " end)()"},
        {"in a gsub callback", "string.gsub('x', 'x', function() ", " end)"},
    };
    for (const Loop &loop : loops) {
        for (const Place &place : places) {
            SCOPED_TRACE(std::string(loop.name) + " " + place.name);
            const std::string handler = std::string("kesh.on('frame', function() ") + place.before +
                                        "while true do " + loop.body + " end" + place.after + " end)";
            const std::string log = run(ModFolder("hostile").script("main.lua", std::string(loop.setup) + "\n" + handler));
            const size_t stop = log.find("[kesh-native] mods: hostile stopped: frame: ");
            ASSERT_NE(std::string::npos, stop) << log;
            EXPECT_NE(std::string::npos, log.substr(stop, log.find('\n', stop) - stop).find(kBudget)) << log;
            TearDown();
            fs::remove_all(mods_ / "hostile");
        }
    }
}

TEST_F(HostileMods, ALogFloodIsCutPerCallAndPerRun) {
    const std::string line(2000, 'x');
    const std::string log = run(ModFolder("hostile").script(
        "main.lua", "kesh.on('frame', function() for i = 1, 1000 do print(('x'):rep(2000)) end end)"));
    // 524 lines of 2,000 bytes fit in 1 MiB: 200 in each of the first two frames, 124 in the third, which
    // then drops the rest of the run's log before its own limit.
    EXPECT_EQ(2u, count(log, "[kesh-native] mods: hostile logged more than 200 lines at once, so the rest of them "
                             "are dropped.\n"));
    EXPECT_EQ(524u, count(log, "[kesh-native] mod hostile: " + line + "\n"));
    EXPECT_EQ(1u, count(log, "[kesh-native] mods: hostile logged more than 1 MiB, so the rest of its log is dropped.\n"));
}

TEST_F(HostileMods, FilesThatLeadOutOrAreNoFilesOrHugeAreRefusedWithTheirPath) {
    struct Case {
        const char *name;
        ModFolder mod;
        const char *line;
    };
    const fs::path &secret = secret_;
    const long peak = peak_kilobytes();
    const Case cases[] = {
        {"a listed script that links out",
         ModFolder("hostile").set("scripts", kesh::launcher::Json(kesh::launcher::Json::Array{kesh::launcher::Json("main.lua")}))
             .link("main.lua", secret),
         "hostile is refused: its file main.lua leads outside the mod's folder."},
        {"a module that links out", ModFolder("hostile").script("main.lua", "require('linked')").link("scripts/linked.lua", secret),
         "hostile is refused: its file scripts/linked.lua leads outside the mod's folder."},
        {"a manifest that links out", ModFolder("hostile").without_manifest().link("mod.json", dir_ / "elsewhere/neighbour/mod.json"),
         "hostile is refused: its mod.json leads outside the mod's folder."},
        {"a manifest that is a pipe", ModFolder("hostile").without_manifest().fifo("mod.json"),
         "hostile is refused: its mod.json isn't a regular file."},
        {"a script that is a pipe",
         ModFolder("hostile").set("scripts", kesh::launcher::Json(kesh::launcher::Json::Array{kesh::launcher::Json("main.lua")}))
             .fifo("main.lua"),
         "hostile is refused: its script main.lua isn't a regular file."},
        {"a huge sparse file", ModFolder("hostile").script("main.lua").sparse("data/big.bin", std::uintmax_t{3} << 30),
         "hostile is refused: its file data/big.bin is larger than 32 MiB."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = run(c.mod);
        EXPECT_NE(std::string::npos, log.find(std::string("[kesh-native] mods: ") + c.line + "\n")) << log;
        TearDown();
        fs::remove_all(mods_ / "hostile");
    }
    // A whole read of the huge file would have taken gigabytes.
    EXPECT_LT(peak_kilobytes() - peak, 256 * 1024);
}

TEST_F(HostileMods, AModsListThatIsAPipeLoadsNothingAndSaysSo) {
    fs::remove(mods_ / "mods.ini");
    ASSERT_EQ(0, ::mkfifo((mods_ / "mods.ini").c_str(), 0644));
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, kesh_native_mods_start("SLPS-03382"));
    EXPECT_EQ("[kesh-native] mods: " + (mods_ / "mods.ini").string() + " isn't a regular file, so no mods are loaded.\n",
              testing::internal::GetCapturedStderr());
}

}  // namespace
