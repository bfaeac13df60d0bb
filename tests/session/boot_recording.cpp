/*
 * Runs the game once with recording switched on, over a synthetic disc and one prepared card file,
 * and hands back the disc, the run's result and the session folder it left. The run options are
 * built separately, with data, cards, reports and sessions all kept below the one folder passed
 * in.
 */
#include "tests/session/boot_recording.h"

#include "tests/session/session_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/synthetic_disc.h"

namespace kesh::test {

namespace fs = std::filesystem;

ProgramOptions session_run_options(const fs::path &folder, const std::vector<std::pair<std::string, std::string>> &extra) {
    const std::string at = folder.string();
    ProgramOptions o;
    o.working_directory = folder;
    o.env_set = {{"XDG_DATA_HOME", at + "/data"},
                 {"KESH_REPORT_PREFIX", at + "/run"},
                 {"KESH_REMASTER_ROOT", ""},
                 {"KESH_NO_ERROR_DIALOG", "1"},
                 {"KESH_CARD_ROOT", at + "/cards"},
                 {"KESH_SESSION_DIR", at + "/sessions"}};
    o.env_set.insert(o.env_set.end(), extra.begin(), extra.end());
    // KESH_RECORD is listed here and also arrives through `extra` when recording, so a recorded
    // run relies on the unsetting being applied before the setting.
    o.env_unset = {"KESH_MODS_DIR", "KESH_BUNDLED_MODS_DIR", "KESH_DISC_PATH", "KESH_SESSION_REPLAY", "KESH_RECORD"};
    o.own_temp_folder = true;
    return o;
}

BootRecording record_boot_session(const fs::path &game, const fs::path &folder) {
    BootRecording recording;
    recording.disc = folder / "disc";
    SyntheticDisc(recording.disc).boot_set(resident_image(), random_bytes(3000, 178));
    fs::create_directories(folder / "cards" / "slot0");
    write_file(folder / "cards" / "slot0" / "BISLPS-03382SAVE0", random_bytes(8192, 3));
    recording.run = run_program(game, {recording.disc.string()}, session_run_options(folder, {{"KESH_RECORD", "1"}}));
    const std::vector<fs::path> folders = session_folders(folder / "sessions");
    // With no session folder, or with two or more, `session` stays an empty path, so callers must
    // check it before use.
    if (folders.size() == 1) {
        recording.session = folders[0];
    }
    return recording;
}

}  // namespace kesh::test
