/*
 * Compares the process's temporary movie files before and after a test, and checks for remaining
 * children once the release worker is done.
 */
#include "tests/support/movie_leaks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "src/movie/conversion_ahead.h"
#include "src/movie/disc_movie.h"

namespace kesh::test {

std::set<std::string> movie_temp_files() {
    std::set<std::string> out;
    // The closing dash keeps process 12 from claiming the files of process 123.
    const std::string own = "kesh-native-movie-" + std::to_string(::getpid()) + "-";
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(kesh_movie_temp_folder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(own)) {
            out.insert(entry.path().string());
        }
    }
    return out;
}

void MovieLeakTest::SetUp() { before_ = movie_temp_files(); }

void MovieLeakTest::TearDown() {
    // A played movie's leftovers go on a worker: what it has not removed once it is done was left behind.
    kesh_movie_wait_released();
    errno = 0;
    // With WNOHANG this returns 0 for a child still running and its id for one that ended
    // unreaped; only -1 with ECHILD means there is none.
    const pid_t left = ::waitpid(-1, nullptr, WNOHANG);
    EXPECT_TRUE(left == -1 && errno == ECHILD) << "a child process was left (waitpid gave " << left << ")";
    for (const std::string &path : movie_temp_files()) {
        EXPECT_TRUE(before_.contains(path)) << path << " was left behind";
    }
}

}  // namespace kesh::test
