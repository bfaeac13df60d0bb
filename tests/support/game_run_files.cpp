/*
 * Writes sample run and session files with contents the test chooses. In write_game_run an unset
 * optional leaves its file out, while an empty string still makes an empty file. write_session
 * writes its full set each time, through a FolderTree that makes the folders.
 */
#include "tests/support/game_run_files.h"

#include "tests/support/folder_tree.h"

namespace kesh::test {

namespace fs = std::filesystem;

std::string SystemReport::text() const {
    std::string text = "[system]\nlauncher build: test\n";
    if (!os.empty()) {
        text += "os: " + os + "\n";
    }
    text += "cpu: 8 cores\n";
    if (!session.empty()) {
        text += "session: " + session + "\n";
    }
    text += "\n[graphics]\nbackend: vulkan\n";
    if (!device.empty()) {
        text += "device: " + device + "\n";
    }
    return text;
}

fs::path write_game_run(const fs::path &logs, const GameRun &run) {
    fs::create_directories(logs);
    const fs::path prefix = logs / ("game-" + run.stamp);
    const auto write = [&](std::string_view ending, std::string_view text) {
        // The ending is joined to the name as text, giving "game-20260102-030405-system.txt"; the
        // path operator / would make a child of the prefix instead.
        write_file(fs::path(prefix.string() + std::string(ending)), text);
    };
    if (run.log) {
        write(".log", *run.log);
    }
    if (run.system) {
        write("-system.txt", run.system->text());
    }
    if (run.crash) {
        write("-crash.txt", *run.crash);
    }
    if (run.dump) {
        write_file(fs::path(prefix.string() + ".dmp"), *run.dump);
    }
    // Returned even when no part was set; it names no file itself.
    return prefix;
}

fs::path write_session(const fs::path &sessions, std::string_view stamp, int pid, std::string_view end,
                       std::string_view log, std::string_view card, const Bytes &card_bytes) {
    const fs::path folder = sessions / ("session-" + std::string(stamp) + "-" + std::to_string(pid));
    const auto text = [](std::string_view value) { return Bytes(value.begin(), value.end()); };
    // The card name must not be empty, as it completes a file path. Slot 1 is made as an empty
    // folder.
    FolderTree(folder)
        .file("manifest.json", text("{\"version\": 1}\n"))
        .file("inputs.bin", Bytes{0x01, 0x00, 0xFF, 0x10})
        .file("end", text(end))
        .file("log.txt", text(log))
        .file("card/slot0/" + std::string(card), card_bytes)
        .folder("card/slot1");
    return folder;
}

}  // namespace kesh::test
