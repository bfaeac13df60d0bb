// The stub game program (see stub_game.h). Without its control folder it ends at once with status 2;
// a test that never tells it to end sees it give up after two minutes with status 3.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/stub_game.h"

extern char **environ;

namespace {

using kesh::test::StubGame;

constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr auto kGiveUp = std::chrono::minutes(2);

}  // namespace

int main(int argc, char **argv) {
    const char *control_text = std::getenv(StubGame::control_variable);
    if (control_text == nullptr || control_text[0] == '\0') {
        return 2;
    }
    const std::filesystem::path control = control_text;
    std::ostringstream report;
    for (int i = 1; i < argc; ++i) {
        report << "arg " << argv[i] << '\n';
    }
    report << "cwd " << std::filesystem::current_path().string() << '\n';
    for (char **variable = environ; *variable != nullptr; ++variable) {
        report << "env " << *variable << '\n';
    }
    // Written aside and renamed, so the test never reads half a report.
    const std::filesystem::path part = control / (std::string(StubGame::report_name) + ".part");
    std::ofstream(part, std::ios::binary) << report.str();
    std::filesystem::rename(part, control / StubGame::report_name);
    std::cout << StubGame::output_line << std::endl;
    std::cerr << StubGame::error_line << std::endl;

    const auto deadline = std::chrono::steady_clock::now() + kGiveUp;
    const std::filesystem::path end = control / StubGame::end_name;
    while (!std::filesystem::exists(end)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return 3;
        }
        std::this_thread::sleep_for(kPoll);
    }
    std::string how;
    std::vector<std::string> said;
    {
        std::ifstream in(end, std::ios::binary);
        std::getline(in, how);
        for (std::string line; std::getline(in, line);) {
            said.push_back(line);
        }
    }
    std::filesystem::remove(end);
    for (const std::string &line : said) {
        std::cerr << line << '\n';
    }
    std::cerr.flush();
    if (how == StubGame::crash_word) {
        // As the game does, a crash leaves its report beside the run's log.
        if (const char *prefix = std::getenv("KESH_REPORT_PREFIX"); prefix != nullptr && prefix[0] != '\0') {
            std::ofstream(std::string(prefix) + "-crash.txt", std::ios::binary) << StubGame::crash_line << '\n';
        }
        // No core file, and no sanitizer's handler turning the signal into an ordinary exit.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    return std::atoi(how.c_str());
}
