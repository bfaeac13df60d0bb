#pragma once
// The check that replay drivers of builds with other instrumentation agree on one recording: each driver
// replays it to its end, and what they printed and how they ended must be the first driver's. The boot
// disc's and the playthrough's comparison programs share it.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace kesh::test {

// Where two outputs part: the first line that differs, of each, and its number.
std::string first_difference(const std::string &a, const std::string &b);

// One replay of the recording by `driver`, its graphics start lines left out.
using ReplayWith = std::function<ProgramResult(const std::filesystem::path &driver)>;

// Replays with each driver in turn and compares; `name` starts every line printed. Status 0 when all agree
// (said on stdout with the number of frames), 1 with the driver that did not reach the recording's end or
// the first difference otherwise (on stderr).
int compare_replays(const std::string &name, const std::vector<std::filesystem::path> &drivers, const ReplayWith &replay);

// A comparison program's main: `name GAME DRIVER DRIVER...` runs `compare` on the programs made absolute
// (they run in the recording's folder). Status 2 with the usage or an exception's message, else compare's.
using CompareRun = std::function<int(const std::vector<std::filesystem::path> &programs)>;
int compare_program_main(const char *name, int argc, char **argv, const CompareRun &compare);

}  // namespace kesh::test
