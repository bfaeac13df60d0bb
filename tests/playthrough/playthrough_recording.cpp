/*
 * Builds the environment that recording and replay share, so a replay differs from the recorded
 * run only in its program, its argument, its card folder and the recording variables. The
 * recording leaves its session under folder/sessions, and a replay takes that session's path as
 * its argument.
 */
#include "tests/playthrough/playthrough_recording.h"

#include "tests/session/session_fixture.h"
#include "tests/support/playthrough_edition.h"

namespace kesh::test {

namespace fs = std::filesystem;

ProgramOptions playthrough_run_options(const fs::path &folder, const std::vector<std::pair<std::string, std::string>> &extra,
                                       const fs::path &cards) {
    const std::string at = folder.string();
    ProgramOptions o;
    o.working_directory = folder;
    o.env_set = {{"XDG_DATA_HOME", at + "/data"},
                 {"XDG_CONFIG_HOME", at + "/config"},
                 {"KESH_REPORT_PREFIX", at + "/run"},
                 {"KESH_REMASTER_ROOT", ""},
                 {"KESH_NO_ERROR_DIALOG", "1"},
                 {"KESH_CARD_ROOT", cards.empty() ? at + "/cards" : cards.string()},
                 {"KESH_SESSION_DIR", at + "/sessions"},
                 {"LP_NUM_THREADS", "2"}};
    o.env_set.insert(o.env_set.end(), extra.begin(), extra.end());
    // Drops what the caller's shell may have set. KESH_RECORD and KESH_PLAYTHROUGH_REPORT also
    // arrive through extra when recording, so that run relies on env_set winning over this list.
    o.env_unset = {"KESH_MODS_DIR", "KESH_BUNDLED_MODS_DIR", "KESH_DISC_PATH", "KESH_SESSION_REPLAY",
                   "KESH_RECORD", "KESH_PLAYTHROUGH_REPORT", "KESH_PLAYTHROUGH_TIMES", "KESH_PLAYTHROUGH_RUN"};
    o.timeout = std::chrono::milliseconds(240000);
    o.own_temp_folder = true;
    return o;
}

PlaythroughRecording record_playthrough(const fs::path &game, const fs::path &folder) {
    write_playthrough_edition(folder / "disc");
    fs::create_directories(folder / "cards" / "slot0");
    fs::create_directories(folder / "report");
    PlaythroughRecording recording;
    recording.run = run_program(game, {(folder / "disc").string()},
                                playthrough_run_options(folder, {{"KESH_RECORD", "1"},
                                                                 {"KESH_PLAYTHROUGH_REPORT", (folder / "report").string()}}));
    const std::vector<fs::path> folders = session_folders(folder / "sessions");
    // A folder used for an earlier recording would still hold its session, making two here and
    // leaving the path empty, so each recording needs a fresh folder.
    if (folders.size() == 1) {
        recording.session = folders[0];
    }
    return recording;
}

ProgramResult replay_playthrough(const fs::path &driver, const fs::path &folder, const fs::path &session,
                                 const fs::path &cards) {
    // Nothing is cleared here: a card folder already holding a save, such as the recording's own
    // folder/cards, would not start the replay from an empty card.
    fs::create_directories(cards / "slot0");
    ProgramResult r = run_program(driver, {session.string()}, playthrough_run_options(folder, {}, cards));
    r.out = without_graphics_start_lines(r.out);
    return r;
}

}  // namespace kesh::test
