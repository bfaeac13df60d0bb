// The store against an independent model of the file's rules (preferences_model.py): generated files
// near every rule are read over the defaults and written again by both, and the written files agree.

#include <gtest/gtest.h>

#include <SDL3/SDL_keyboard.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "src/settings/preference_store.h"
#include "tests/settings/preferences_support.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr int kFiles = 1000;

// The line where two texts first differ, as "line N: ours | model's".
std::string first_difference(const std::string &ours, const std::string &model) {
    size_t line = 1, start = 0;
    for (size_t at = 0; at < ours.size() && at < model.size() && ours[at] == model[at]; ++at) {
        if (ours[at] == '\n') {
            ++line;
            start = at + 1;
        }
    }
    const auto line_of = [start](const std::string &text) {
        return text.substr(start, text.find('\n', start) - start);
    };
    return "line " + std::to_string(line) + ": " + line_of(ours) + " | " + line_of(model);
}

TEST(PreferencesModel, AgreesOnAThousandGeneratedFiles) {
    TempDir dir;
    // The model takes the key rule's one fact from outside the file rules: which scancodes SDL names.
    std::string named;
    for (int key = 1; key < 512; ++key) {
        if (const char *name = SDL_GetScancodeName(static_cast<SDL_Scancode>(key)); name != nullptr && *name != 0) {
            named += std::to_string(key) + "\n";
        }
    }
    write_file(dir / "named.txt", named);
    const ProgramResult r = run_program(
        "/usr/bin/env", {"python3", (source_dir() / "tests/settings/preferences_model.py").string(), dir.str(),
                         std::to_string(kFiles), "27", (dir / "named.txt").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;

    int disagreements = 0;
    for (int i = 0; i < kFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.ini", i);
        settings::PreferenceStore store;
        const settings::Preferences record = store.load((dir.path() / "in" / name).string(), default_preferences());
        ASSERT_TRUE(write_preferences(dir / "ours.ini", record));
        const std::string ours = read_text(dir / "ours.ini");
        const std::string model = read_text(dir.path() / "out" / name);
        if (ours != model && ++disagreements <= 5) {
            ADD_FAILURE() << "in/" << name << ": " << first_difference(ours, model);
        }
    }
    EXPECT_EQ(0, disagreements);
}

}  // namespace
}  // namespace kesh::test
