#pragma once
// ISO 9660 images made by the real mastering tools from a folder tree. Rock Ridge and Joliet are left
// out, so the image's directories hold the plain ISO names (README.TXT;1) that the tools' listings show.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

enum class IsoTool { Xorriso, Genisoimage };

// The image of `tree`; `extra` goes to the tool's command line (genisoimage -D keeps deep folders in
// place). Throws when the tool fails.
Bytes make_iso(const std::filesystem::path &tree, IsoTool tool, const std::vector<std::string> &extra = {});
// The same image written straight to `image`, for images too large to hold in memory.
void write_iso(const std::filesystem::path &tree, IsoTool tool, const std::filesystem::path &image,
               const std::vector<std::string> &extra = {});

}  // namespace kesh::test
