#pragma once
// A stand-in for the game program, for tests that let the launcher start it (through
// KESH_GAME_EXECUTABLE): it writes its arguments, working folder and environment to a report in a
// control folder, says one line on each output channel, then waits until the test tells it how to end:
// with an exit status after saying some lines on its error channel, or by raising SIGSEGV after writing
// a crash report as the game does. The control
// folder reaches it through the environment the launcher passes on.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kesh::test {

class StubGame {
public:
    static constexpr const char *control_variable = "KESH_STUB_GAME_DIR";
    static constexpr const char *report_name = "report.txt";
    static constexpr const char *end_name = "end";
    static constexpr const char *crash_word = "crash";
    // What the stub writes to standard output and standard error once it runs.
    static constexpr const char *output_line = "stub game: running";
    static constexpr const char *error_line = "stub game: on the error channel";
    // The crash report's text, written to the report prefix followed by "-crash.txt".
    static constexpr const char *crash_line = "stub game: crashed on purpose";

    struct Report {
        std::vector<std::string> arguments;
        std::string working_directory;
        std::map<std::string, std::string> environment;
    };

    // The built stub program.
    static std::filesystem::path program();

    // Uses `control` (made here) as the control folder.
    explicit StubGame(std::filesystem::path control);
    const std::filesystem::path &control() const { return control_; }

    // The report, once the stub has written it whole.
    std::optional<Report> report() const;
    void end(int status, const std::vector<std::string> &said = {}) const;
    void crash() const;

private:
    std::filesystem::path control_;
};

}  // namespace kesh::test
