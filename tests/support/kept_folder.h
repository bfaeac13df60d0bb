#pragma once
// Keeping what a test left in a folder, to look at after the run: with KESH_TEST_KEEP set to a folder, the
// folder is copied to KESH_TEST_KEEP/<suite>.<test> (replacing an earlier copy). Without it, nothing happens.

#include <filesystem>

namespace kesh::test {

// Call at the test's end, before the folder goes away. Returns the copy's path, or an empty path.
std::filesystem::path keep_for_inspection(const std::filesystem::path &folder);

}  // namespace kesh::test
