/*
 * Creates a Steam directory tree and library list for tests to search. The path helpers only
 * compute locations, while the write and install functions create folders on disk.
 * install_steam_remaster chains them: client root, game folder, then data folder. It writes no
 * library list, so a test that needs one must also call write_steam_library_folders.
 */
#include "tests/support/steam_library.h"

#include "tests/support/bytes.h"

namespace kesh::test {

namespace {

std::string quoted(const std::string &value) {
    std::string out = "\"";
    for (char c : value) {
        // The backslash goes in before the character it escapes, so a path with one backslash is
        // written with two.
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

std::string steam_library_folders(const std::vector<std::string> &libraries) {
    std::string text = "\"libraryfolders\"\n{\n";
    for (size_t i = 0; i < libraries.size(); ++i) {
        // Libraries are keyed by their position, starting at "0"; an empty list still gives a
        // valid outer block.
        text += "\t" + quoted(std::to_string(i)) + "\n\t{\n";
        text += "\t\t\"path\"\t\t" + quoted(libraries[i]) + "\n";
        text += "\t\t\"label\"\t\t\"\"\n";
        // Adding the index gives each library a different id.
        text += "\t\t\"contentid\"\t\t\"" + std::to_string(7'340'000'000'000'000'000ULL + i) + "\"\n";
        text += "\t\t\"totalsize\"\t\t\"0\"\n";
        text += "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"" + std::to_string(1000 + i) + "\"\n\t\t}\n";
        text += "\t}\n";
    }
    return text + "}\n";
}

void write_steam_library_folders(const std::filesystem::path &steam_root, const std::vector<std::string> &libraries) {
    std::filesystem::create_directories(steam_root / "steamapps");
    write_file(steam_root / "steamapps" / "libraryfolders.vdf", steam_library_folders(libraries));
}

std::filesystem::path steam_game_folder(const std::filesystem::path &library) {
    return library / "steamapps" / "common" / "Selvane";
}

std::filesystem::path steam_root(const std::filesystem::path &home, SteamLayout layout) {
    // By layout, below the home folder.
    static constexpr const char *kRoots[] = {".local/share/Steam", ".steam/steam",
                                             ".var/app/com.valvesoftware.Steam/.local/share/Steam"};
    // The enum's value is the index, so kRoots must keep the order of SteamLayout.
    return home / kRoots[static_cast<int>(layout)];
}

std::filesystem::path write_remaster_folder(const std::filesystem::path &folder, bool windata) {
    const std::filesystem::path data = windata ? folder / "windata" : folder;
    // Also creates missing parents, the game folder among them, and accepts folders that already
    // exist. hdmap itself is left without files.
    std::filesystem::create_directories(data / "hdmap");
    return data;
}

std::filesystem::path install_steam_remaster(const std::filesystem::path &home, SteamLayout layout, bool windata) {
    return write_remaster_folder(steam_game_folder(steam_root(home, layout)), windata);
}

}  // namespace kesh::test
