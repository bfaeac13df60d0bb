#pragma once
// The mod runtime in this process: mods made with the mod-folder writer in an in-memory mods folder
// ("/mods", through KESH_MODS_DIR), started and stopped through the game's entry points, with the script
// interface and the test part's probes (kesh.note) in every sandbox.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "launcher/core/common/json.h"
#include "src/mods/api/script_interface.h"
#include "src/mods/mods.h"
#include "src/mods/switches.h"
#include "tests/support/memory_mod_files.h"
#include "tests/support/mod_folder.h"
#include "tests/support/scripted_mod.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

using Json = kesh::launcher::Json;

// Counts the writes, which can be made to fail.
class CountingModFiles : public MemoryModFiles {
public:
    bool write(const path &file, std::string_view bytes) override {
        ++writes;
        return !fail_writes && MemoryModFiles::write(file, bytes);
    }

    int writes = 0;
    bool fail_writes = false;
};

// A manifest option: its id, its choices (each an id and the switches it sets on), the default's index and
// whether it is kept per game.
inline Json option(const char *id, std::vector<std::pair<const char *, const char *>> choices, int default_choice = 0,
                   bool per_game = false) {
    Json::Array list;
    for (const auto &[choice, on] : choices) {
        Json::Object entry{{"id", Json(choice)}, {"name", Json(choice)}};
        if (on != nullptr) entry.emplace("switches", Json(Json::Object{{on, Json(true)}}));
        list.emplace_back(std::move(entry));
    }
    Json::Object entry{{"id", Json(id)}, {"name", Json(id)}, {"choices", Json(std::move(list))},
                       {"default", Json(choices[static_cast<size_t>(default_choice)].first)}};
    if (per_game) entry.emplace("per_game", Json(true));
    return Json(std::move(entry));
}

class ModsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The probes first, so that the interface's own functions stand where both name one.
        add_test_script_api();
        kesh::mods::add_script_interface();
        script_notes().clear();
    }
    void TearDown() override { kesh_native_mods_stop(); }

    void add(const ModFolder &mod) { mod.add_to(files, "/mods"); }
    void list(std::string_view text) { files.put("/mods/mods.ini", std::string(text)); }
    std::string list_text() const { return files.contents("/mods/mods.ini").value_or("(none)"); }

    // Starts the mods; what they wrote on the error stream.
    std::string start() {
        testing::internal::CaptureStderr();
        kesh_native_mods_start("SLPS-03382");
        return testing::internal::GetCapturedStderr();
    }
    template <typename Run>
    static std::string said(Run run) {
        testing::internal::CaptureStderr();
        run();
        return testing::internal::GetCapturedStderr();
    }

    static std::vector<std::string> loaded_ids() {
        std::vector<std::string> ids;
        for (int i = 0; i < kesh_native_mods_count(); ++i) ids.emplace_back(kesh_native_mods_id(i));
        return ids;
    }
    static std::vector<std::string> refusals() {
        std::vector<std::string> texts;
        for (int i = 0; i < kesh_native_mods_refused_count(); ++i) texts.emplace_back(kesh_native_mods_refused(i));
        return texts;
    }

    CountingModFiles files;
    ScopedEnv mods_dir{"KESH_MODS_DIR", "/mods"};
    ScopedEnv bundled{"KESH_BUNDLED_MODS_DIR", nullptr};
};

}  // namespace kesh::test
