#pragma once
// The playthrough's first run, recorded in one folder as a user's run would be, and its replays: the
// playthrough test checks them, and playthrough-replay-compare replays the recording with the plain and the
// AddressSanitizer builds' drivers, whose hashes must agree.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"

namespace kesh::test {

// A playthrough program run in `folder`: its data, config, report, session and card folders there (the card
// folder `cards` when one is named), no remaster, no mods, no error dialog, no pad script choice, and `extra`.
ProgramOptions playthrough_run_options(const std::filesystem::path &folder,
                                       const std::vector<std::pair<std::string, std::string>> &extra = {},
                                       const std::filesystem::path &cards = {});

struct PlaythroughRecording {
    std::filesystem::path session;  // the one session folder the run wrote; empty when it wrote none or more
    ProgramResult run;
};

// Writes the playthrough edition into folder/disc and an empty card into folder/cards/slot0, and records the
// new game's run of `game` there, its screens reported into folder/report.
PlaythroughRecording record_playthrough(const std::filesystem::path &game, const std::filesystem::path &folder);

// Replays `session` with `driver` in `folder`, starting as the recording did with an empty card in slot 0 of
// the fresh card folder `cards`; the graphics start lines are left out of what it printed.
ProgramResult replay_playthrough(const std::filesystem::path &driver, const std::filesystem::path &folder,
                                 const std::filesystem::path &session, const std::filesystem::path &cards);

}  // namespace kesh::test
