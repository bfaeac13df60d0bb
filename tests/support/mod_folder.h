#pragma once
// A mod folder for tests: a "mod.json" built from keys over valid defaults (or given as raw bytes),
// script and other files, and links, written to the disk or into a MemoryModFiles.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/core/common/json.h"
#include "tests/support/memory_mod_files.h"

namespace kesh::test {

class ModFolder {
public:
    using path = std::filesystem::path;
    using Json = kesh::launcher::Json;

    // A manifest the Japanese edition accepts: the id, a name, version 1.0.0 and the newest API.
    explicit ModFolder(std::string id);

    ModFolder &set(std::string_view key, Json value);
    // "switches" setting each named switch on.
    ModFolder &switches(std::initializer_list<const char *> names);
    // `key` ("requires", "optional" or "incompatible") naming `id` at any version.
    ModFolder &relation(std::string_view key, const char *id);
    ModFolder &erase(std::string_view key);
    // These exact bytes as "mod.json" instead of the keys.
    ModFolder &manifest_bytes(std::string bytes);
    ModFolder &without_manifest();
    // The folder's own name, when it should differ from the id.
    ModFolder &folder_name(std::string name);
    ModFolder &file(std::string relative, std::string bytes);
    // A script file that is also listed in "scripts", with a comment or the given text.
    ModFolder &script(std::string relative);
    ModFolder &script(std::string relative, std::string text);
    // A symbolic link (on the disk only) at `relative` to `target`, as given.
    ModFolder &link(std::string relative, path target);
    // A named pipe (on the disk only) at `relative`.
    ModFolder &fifo(std::string relative);
    // A file of `size` zero bytes that takes no room (on the disk only).
    ModFolder &sparse(std::string relative, std::uintmax_t size);

    const std::string &name() const { return folder_; }
    // The bytes "mod.json" gets.
    std::string manifest_text() const;

    // Writes parent/name and answers that folder.
    path write(const path &parent) const;
    path add_to(MemoryModFiles &files, const path &parent) const;

private:
    std::string folder_;
    Json manifest_;
    bool has_manifest_ = true;
    bool raw_ = false;
    std::string raw_bytes_;
    std::vector<std::pair<std::string, std::string>> files_;
    std::vector<std::pair<std::string, path>> links_;
    std::vector<std::string> fifos_;
    std::vector<std::pair<std::string, std::uintmax_t>> sparse_;
};

}  // namespace kesh::test
