#pragma once
// Vulkan drivers as the loader finds them through VK_ICD_FILENAMES: Mesa's software driver, once or as several
// identical devices (one copy of its manifest each).

#include <filesystem>
#include <string>

namespace kesh::test {

// The software driver's manifest: the one the test harness names, else the system's.
std::filesystem::path lavapipe_manifest();
// Writes `count` copies of that manifest into `folder` and returns their paths joined by ':'.
std::string lavapipe_copies(const std::filesystem::path &folder, int count);

}  // namespace kesh::test
