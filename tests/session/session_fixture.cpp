#include "tests/session/session_fixture.h"

#include <SDL3/SDL_events.h>

#include <algorithm>
#include <sstream>

#include "tests/support/run_program.h"

namespace kesh::test {

std::string DecodedInputs::tags(const std::string &without) const {
    std::string out;
    for (const InputRecord &record : records) {
        if (without.find(record.tag) == std::string::npos) {
            out += record.tag;
        }
    }
    return out;
}

std::vector<InputRecord> DecodedInputs::with_tag(const std::string &tag) const {
    std::vector<InputRecord> out;
    std::copy_if(records.begin(), records.end(), std::back_inserter(out),
                 [&](const InputRecord &record) { return record.tag == tag; });
    return out;
}

DecodedInputs decode_inputs(const std::filesystem::path &inputs) {
    const ProgramResult r = run_program(
        "/usr/bin/python3", {(source_dir() / "tests/session/inputs_reader.py").string(), inputs.string()});
    DecodedInputs decoded;
    decoded.ok = r.exited && r.exit_status == 0;
    decoded.error = r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::string word;
    if (std::getline(lines, line)) {
        std::istringstream header(line);
        header >> word >> decoded.version;
    }
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        InputRecord record;
        fields >> record.offset >> record.tag;
        while (fields >> word) {
            record.fields.push_back(word);
        }
        decoded.records.push_back(record);
    }
    return decoded;
}

std::vector<std::filesystem::path> session_folders(const std::filesystem::path &base) {
    std::vector<std::filesystem::path> out;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(base, error)) {
        if (entry.path().filename().string().rfind("session-", 0) == 0) {
            out.push_back(entry.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

int take_quit_events() {
    SDL_PumpEvents();
    SDL_Event events[16];
    return SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_EVENT_QUIT, SDL_EVENT_QUIT);
}

}  // namespace kesh::test

#include <SDL3/SDL_init.h>

#include "src/card/card.h"
#include "src/core/session_record.h"
#include "src/mods/mod_registries.h"
#include "src/mods/switches.h"
#include "tests/support/bytes.h"
#include "tests/support/session_clock.h"

namespace kesh::test {

void SessionCase::SetUp() {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    take_quit_events();
    record_env_.emplace("KESH_RECORD", "1");
    base_env_.emplace("KESH_SESSION_DIR", base().c_str());
    std::filesystem::create_directories(cards() / "slot0");
    ASSERT_EQ(0, kesh_native_card_set_root(cards().c_str()));
    reset_session_clock();
    kesh_native_session_reset_for_test();
    kesh_native_mod_toggles_reset();
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        kesh_native_switch_set_setting(static_cast<KeshSwitch>(i), 0);
    }
}

void SessionCase::TearDown() {
    kesh_native_session_reset_for_test();
    kesh_native_mod_toggles_reset();
    reset_session_clock();
    kesh_native_card_set_root(nullptr);
    take_quit_events();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

std::filesystem::path SessionCase::only_session() const {
    const std::vector<std::filesystem::path> folders = session_folders(base());
    EXPECT_EQ(1u, folders.size());
    return folders.size() == 1 ? folders[0] : std::filesystem::path();
}

std::filesystem::path SessionCase::record() {
    EXPECT_EQ(0, kesh_native_session_record_start(nullptr));
    const char *folder = kesh_native_session_folder();
    EXPECT_NE(nullptr, folder);
    return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

std::string text_of(const std::filesystem::path &path) {
    std::error_code error;
    return std::filesystem::exists(path, error) ? read_text(path) : std::string();
}

}  // namespace kesh::test
