// Hostile scripts (the corpus of the scripts' fuzz target) each end within their call's budget or memory:
// the mod's start fails with the expected text, and a sandbox started afterwards runs as usual. Each case is
// a test of its own under the program's time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scripted_mod.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> corpus() {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(kesh::test::source_dir() / "fuzz/mod_scripts/corpus")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string read(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HostileScript : public testing::TestWithParam<std::string> {};

TEST_P(HostileScript, EndsWithinItsBudgetAndTheNextModRuns) {
    const std::string text = read(kesh::test::source_dir() / "fuzz/mod_scripts/corpus" / GetParam());
    // The first line says what the failure text holds: "-- expect: a|b".
    const std::string first = text.substr(0, text.find('\n'));
    ASSERT_EQ(0u, first.rfind("-- expect: ", 0)) << first;
    std::vector<std::string> expected;
    std::istringstream choices(first.substr(11));
    for (std::string choice; std::getline(choices, choice, '|');) expected.push_back(choice);

    kesh::test::MemoryModFiles files;
    std::string error;
    // Only the budget decides here, however slow the machine: the time limit has a test of its own.
    kesh::mods::ModScripts::set_time_per_tick(std::chrono::seconds(1));
    testing::internal::CaptureStderr();
    const auto hostile = kesh::test::ScriptedMod("hostile").script("main.lua", text).start(files, error);
    testing::internal::GetCapturedStderr();
    kesh::mods::ModScripts::set_time_per_tick(kesh::mods::ModScripts::kTimePerTick);
    EXPECT_EQ(nullptr, hostile);
    const bool found = std::any_of(expected.begin(), expected.end(),
                                   [&](const std::string &e) { return error.find(e) != std::string::npos; });
    EXPECT_TRUE(found) << error;

    const auto next = kesh::test::ScriptedMod("next").script("main.lua", "x = 1 + 1").start(files, error);
    EXPECT_NE(nullptr, next) << error;
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileScript, testing::ValuesIn(corpus()), [](const auto &info) {
    std::string name = info.param.substr(0, info.param.find('.'));
    for (char &c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}  // namespace
