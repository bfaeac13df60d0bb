#pragma once
// A base for tests of the movie code's child processes and temporary files: after each test no child of
// the test program is left to reap and no "/tmp/kesh-native-movie-" file made during it remains.
//
// The temporary files share one folder with any other program's, so the test programs that use this base
// run their tests one at a time (tests/movie/serial.cmake).

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kesh::test {

// The movie code's temporary files now present.
std::set<std::string> movie_temp_files();

class MovieLeakTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::set<std::string> before_;
};

}  // namespace kesh::test
