/*
 * Runs one recording through the replay drivers in turn, keeps what each run printed and how it
 * ended, and holds the later runs against the first. A run that falls short of the recording's end
 * stops the check before anything is compared. The command-line part hands absolute program paths
 * to a caller's function, which supplies the way to perform one replay.
 */
#include "tests/session/replay_compare.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

namespace kesh::test {

std::string first_difference(const std::string &a, const std::string &b) {
    size_t at = 0;
    for (int line = 1;; ++line) {
        const size_t end_a = std::min(a.find('\n', at), a.size());
        const size_t end_b = std::min(b.find('\n', at), b.size());
        const std::string one = a.substr(at, end_a - at);
        const std::string two = at < b.size() ? b.substr(at, end_b - at) : std::string();
        if (one != two || end_a != end_b) {
            return "line " + std::to_string(line) + ": \"" + one + "\" against \"" + two + "\"";
        }
        at = end_a + 1;
    }
}

int compare_replays(const std::string &name, const std::vector<std::filesystem::path> &drivers, const ReplayWith &replay) {
    std::vector<ProgramResult> replays;
    for (const std::filesystem::path &driver : drivers) {
        ProgramResult r = replay(driver);
        if (!r.exited || r.out.find("\nresult consumed\n") == std::string::npos) {
            std::fprintf(stderr, "%s: %s did not replay the recording to its end (%s):\n%s%s", name.c_str(),
                         driver.c_str(), r.ending().c_str(), r.out.c_str(), r.err.c_str());
            return 1;
        }
        replays.push_back(std::move(r));
    }
    // Needs at least one driver; compare_program_main asks for the game and two.
    const ProgramResult &first = replays[0];
    for (size_t i = 1; i < replays.size(); ++i) {
        const ProgramResult &other = replays[i];
        if (first.out != other.out || first.ending() != other.ending()) {
            std::fprintf(stderr, "%s: %s and %s differ: %s, %s against %s\n", name.c_str(), drivers[0].c_str(),
                         drivers[i].c_str(), first_difference(first.out, other.out).c_str(), first.ending().c_str(),
                         other.ending().c_str());
            return 1;
        }
    }
    size_t frames = 0;
    // The first search has no leading newline, so that a frame line at the very start counts too:
    // "frame 0\nframe 1\n" gives 2.
    for (size_t at = first.out.find("frame "); at != std::string::npos; at = first.out.find("\nframe ", at + 1)) {
        ++frames;
    }
    std::printf("%s: %zu replays agree over %zu frames\n", name.c_str(), replays.size(), frames);
    return 0;
}

int compare_program_main(const char *name, int argc, char **argv, const CompareRun &compare) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GAME DRIVER DRIVER...\n", name);
        return 2;
    }
    std::vector<std::filesystem::path> programs;
    for (int i = 1; i < argc; ++i) {
        programs.push_back(std::filesystem::absolute(argv[i]));
    }
    try {
        return compare(programs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 2;
    }
}

}  // namespace kesh::test
