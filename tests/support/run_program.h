#pragma once
// Runs a built program and captures what it said and how it ended.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kesh::test {

struct ProgramResult {
    bool exited = false;     // ended through exit()
    int exit_status = -1;    // when exited
    int signal = 0;          // when killed by a signal
    bool timed_out = false;  // killed by us after the time limit
    std::string out;         // standard output
    std::string err;         // error stream; after a time limit it ends with a line that says so, the limit and
                             // the last frame the program said it had reached

    // How it ended: "status N", "signal N (name)" or "stopped at its time limit".
    std::string ending() const;
};

struct ProgramOptions {
    std::filesystem::path working_directory;                   // empty: ours
    std::vector<std::pair<std::string, std::string>> env_set;  // added to (or replacing in) our environment
    std::vector<std::string> env_unset;
    std::string input;                                         // written to its standard input
    std::chrono::milliseconds timeout{60000};                  // for the plain build; scaled (time_limits.h)
    // A temporary folder (TMPDIR) of the child's own inside ours: one that is stopped or dies of a signal
    // cannot remove what it made there, so the folder goes with it; one that ends by itself leaves what it
    // left for the test's own check of left-over files. For whole-program runs that keep files there.
    bool own_temp_folder = false;
};

ProgramResult run_program(const std::filesystem::path &program, const std::vector<std::string> &args,
                          const ProgramOptions &options = {});

// A game program's standard output without the line the graphics library writes at every start of graphics
// ("ResetGraph:jtb=...,env=...", as the console's did); it comes out wherever the stream is next flushed, so a
// test of what the program printed reads past it.
std::string without_graphics_start_lines(const std::string &out);

// A Python tool of the source tree (`script`, relative to it) run by `python` with `args`.
ProgramResult run_python_tool(const std::filesystem::path &python, const std::string &script,
                              std::vector<std::string> args);

// The whole numbers a Python model of the source tree prints for `description` (its one argument), in order; the
// test fails when the model does not end with status 0.
std::vector<int32_t> model_numbers(const std::filesystem::path &python, const std::string &script,
                                   const std::string &description);

// A program of this build, by name (bin/, tests/ or bench/ of the build folder).
std::filesystem::path built_program(const std::string &name);

// Folders of the project: the source tree and the shared reference data beside it.
std::filesystem::path source_dir();
std::filesystem::path oracle_dir();

}  // namespace kesh::test
