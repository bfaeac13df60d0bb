/*
 * Copies a test's folder under a name made from the running test, so that parameterised test
 * "A/B.C/0" is kept as "A_B.C_0".
 */
#include "tests/support/kept_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kesh::test {

std::filesystem::path keep_for_inspection(const std::filesystem::path &folder) {
    const char *keep = std::getenv("KESH_TEST_KEEP");
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // GoogleTest has no current test outside a running one, and then there is no name to copy to.
    if (keep == nullptr || *keep == '\0' || test == nullptr) {
        return {};
    }
    // Parameterised names hold "/", which would make folders of their own.
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char &c : name) {
        c = c == '/' ? '_' : c;
    }
    const std::filesystem::path copy = std::filesystem::path(keep) / name;
    // A recursive copy reports an error on files that already exist.
    std::filesystem::remove_all(copy);
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);
    return copy;
}

}  // namespace kesh::test
