#pragma once
// A recorded run of a built game program on the synthetic boot disc: the disc, a memory card holding one
// file and the game's folders all lie in one folder, and the game boots and stops where the disc ends (it
// holds no title). The replay driver's tests replay it, and so does scripts/test with the plain and the
// AddressSanitizer builds' drivers, whose hashes must agree.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"

namespace kesh::test {

// A game program run in `folder` as the recording was: its data, report, card and session folders there,
// no remaster, no mods, no error dialog, and `extra`.
ProgramOptions session_run_options(const std::filesystem::path &folder,
                                   const std::vector<std::pair<std::string, std::string>> &extra = {});

struct BootRecording {
    std::filesystem::path disc;     // folder/disc
    std::filesystem::path session;  // the one session folder the run wrote; empty when it wrote none or more
    ProgramResult run;
};

// Writes the disc and the card into `folder` and records a run of `game` there.
BootRecording record_boot_session(const std::filesystem::path &game, const std::filesystem::path &folder);

}  // namespace kesh::test
