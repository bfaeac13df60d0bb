#pragma once
// Small shell scripts that stand in for the programs a test makes its code run.

#include <filesystem>
#include <string_view>

namespace kesh::test {

// Writes "#!/bin/sh", a line feed and `body` to `path` and makes it executable by its owner.
void write_stub_script(const std::filesystem::path &path, std::string_view body);

}  // namespace kesh::test
