#pragma once
// A user mods folder and an example mods folder in one temporary folder, the launcher's mod library
// over them for the Japanese edition (the edition the mod-folder writer's manifests name), and the rows
// of a scan as one line of text. Header only: the caller links kesh_launcher_mods and kesh_test_mods.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/core/mods/mod_library.h"
#include "tests/support/bytes.h"
#include "tests/support/mod_folder.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {

class ModHome {
public:
    std::filesystem::path user() const { return dir_ / "user"; }
    std::filesystem::path examples() const { return dir_ / "examples"; }
    std::filesystem::path outside() const { return dir_ / "outside"; }
    std::filesystem::path list_file() const { return user() / "mods.ini"; }

    kesh::launcher::ModLibrary library(std::string game = "SLPS-03382") const {
        return kesh::launcher::ModLibrary(user(), examples(), std::move(game));
    }
    std::filesystem::path add_user(const ModFolder &mod) const { return mod.write(user()); }
    std::filesystem::path add_example(const ModFolder &mod) const { return mod.write(examples()); }
    void write_list(std::string_view text) const {
        std::filesystem::create_directories(user());
        write_file(list_file(), text);
    }
    std::string list() const { return read_text(list_file()); }

private:
    TempDir dir_;
};

// "b.mod+ a.mod+~ c.mod-": each row's id, "+" when on or "-" when off, "~" when off in the game.
inline std::string shown(const std::vector<kesh::launcher::ModEntry> &rows) {
    std::string text;
    for (const kesh::launcher::ModEntry &row : rows) {
        text += (text.empty() ? "" : " ") + row.id + (row.enabled ? "+" : "-") + (row.off_in_game ? "~" : "");
    }
    return text;
}

}  // namespace kesh::test
