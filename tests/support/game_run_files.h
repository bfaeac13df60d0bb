#pragma once
// What the game leaves of its runs for a bug report: the files of one run under its report prefix in the
// logs folder (".log", "-system.txt", "-crash.txt"), and a recorded session folder as the game lays it
// out, with copies of the two memory cards.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/bytes.h"

namespace kesh::test {

// The lines of a system report the launcher reads, each left out when its value is empty, amid others.
struct SystemReport {
    std::string os;       // "os: " in [system]
    std::string session;  // "session: " in [system]: a folder or "not recording"
    std::string device;   // "device: " in [graphics]
    std::string text() const;
};

struct GameRun {
    std::string stamp = "20260102-030405";  // yyyyMMdd-HHmmss, UTC
    std::optional<std::string> log = std::string("game: started\n");
    std::optional<SystemReport> system;
    std::optional<std::string> crash;
    std::optional<Bytes> dump;  // ".dmp"
};

// Writes the run's files into `logs` (made as needed) and returns its prefix, `logs` / "game-" + stamp.
std::filesystem::path write_game_run(const std::filesystem::path &logs, const GameRun &run);

// A session folder in `sessions` named "session-" + stamp + "-" + pid, holding "manifest.json",
// "inputs.bin", "end" (with `end`), "log.txt" (with `log`) and "card/slot0/<card>", "card/slot1/" with
// `card_bytes`; returns its path.
std::filesystem::path write_session(const std::filesystem::path &sessions, std::string_view stamp, int pid,
                                    std::string_view end, std::string_view log, std::string_view card,
                                    const Bytes &card_bytes);

}  // namespace kesh::test
