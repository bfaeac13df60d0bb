#pragma once
// A base for tests of the movie code's child processes and temporary files: after each test, once the worker
// that removes a played movie's leftovers is done, no child of the test program is left to reap and no
// temporary movie file this program made during it remains. The files carry their writer's process id, so
// the check sees this program's own, whatever else runs.

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kesh::test {

// The movie code's temporary files of this process now present.
std::set<std::string> movie_temp_files();

class MovieLeakTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::set<std::string> before_;
};

}  // namespace kesh::test
