/*
 * Checks the search for an installed game from its inner steps outward. Library list text is
 * parsed into paths, the client roots and their lists are merged into one ordered list of
 * libraries, and the first library whose game folder qualifies is the result. The folders are laid
 * out in temporary directories, and the home folder is passed in, so the outcome does not depend
 * on the user's own installation.
 */
#include "launcher/core/common/remaster_install.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/bytes.h"
#include "tests/support/steam_library.h"
#include "tests/support/temp_dir.h"

namespace remaster = kesh::launcher::RemasterInstall;
using kesh::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Paths = std::vector<fs::path>;

fs::path game_folder(const fs::path &library) { return kesh::test::steam_game_folder(library); }

}  // namespace

TEST(RemasterInstall, LibraryListLines) {
    struct Case {
        std::string text;
        Paths libraries;
    };
    // An escaped backslash or quote loses its escape. An unclosed value, an empty value and
    // another key give nothing. A key without a value does not take one from the next line, and a
    // second value on a line is ignored. Repeated paths stay in at this step; steam_libraries()
    // removes them.
    const Case cases[] = {
        {"\t\t\"path\"\t\t\"/home/me/SteamLibrary\"\n", {"/home/me/SteamLibrary"}},
        {"\"path\" \"D:\\\\Games\\\\Steam\"\r\n", {"D:\\Games\\Steam"}},
        {"\"path\" \"say \\\"hi\\\"\"\n", {"say \"hi\""}},
        {"\"path\" \"/unclosed\n\"path\" \"\"\n\"label\" \"/not-a-path\"\n", {}},
        {"\"path\"\n\"path\" \"/a\" \"/b\"\n\"path\" \"/a\"", {"/a", "/a"}},
        {kesh::test::steam_library_folders({"/first", "C:\\second"}), {"/first", "C:\\second"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.libraries, remaster::parse_library_folders(c.text)) << c.text;
    }
}

TEST(RemasterInstall, LibrariesFollowTheirRootsOnce) {
    TempDir dir;
    const fs::path one = dir / "one", two = dir / "two";
    kesh::test::write_steam_library_folders(one, {one.string(), (dir / "shared").string()});
    kesh::test::write_steam_library_folders(two, {(dir / "shared").string(), (dir / "own").string()});
    // The roots come first in the order given, then the libraries they list, each at its first
    // appearance. A root that does not exist stays in, and `shared`, listed by both clients,
    // appears once.
    const Paths expected = {one, two, dir / "missing", dir / "shared", dir / "own"};
    EXPECT_EQ(expected, remaster::steam_libraries({one, two, dir / "missing", one}));
}

TEST(RemasterInstall, FindsTheGameInASecondLibraryUnderHome) {
    TempDir home, elsewhere;
    const Paths roots = remaster::default_steam_roots(home.path());
    ASSERT_EQ(3u, roots.size());
    EXPECT_EQ(home / ".local/share/Steam", roots[0]);
    EXPECT_EQ(home / ".steam/steam", roots[1]);
    EXPECT_EQ(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam", roots[2]);

    // The native client's list names itself, a library that is gone, one whose game folder holds
    // only windata, one whose hdmap is a file, and the library that has the game.
    const fs::path second = elsewhere / "SteamLibrary";
    const fs::path windata_only = elsewhere / "old", hdmap_file = elsewhere / "odd";
    kesh::test::write_steam_library_folders(
        roots[0], {roots[0].string(), (elsewhere / "gone").string(), windata_only.string(), hdmap_file.string(),
                   second.string()});
    fs::create_directories(game_folder(windata_only) / "windata");
    fs::create_directories(game_folder(hdmap_file) / "windata");
    // The path exists but is a file, so a check for mere existence would wrongly stop the search
    // here.
    kesh::test::write_file(game_folder(hdmap_file) / "windata" / "hdmap", "not a folder");
    fs::create_directories(game_folder(second) / "windata" / "hdmap");
    EXPECT_EQ(game_folder(second), remaster::find(roots));

    // The Flatpak client's library is searched after the native one's, and a broken list adds nothing.
    const fs::path flatpak_library = elsewhere / "FlatpakLibrary";
    // Here hdmap sits directly in the game folder, without windata between them, and that layout
    // counts too.
    fs::create_directories(game_folder(flatpak_library) / "hdmap");
    kesh::test::write_steam_library_folders(roots[2], {flatpak_library.string()});
    kesh::test::write_file(roots[1] / "steamapps" / "libraryfolders.vdf", "\"path\" \"/unclosed\n\x01\x02");
    EXPECT_EQ(game_folder(second), remaster::find(roots));
    // With the native copy gone, the same roots must lead on to the Flatpak library.
    fs::remove_all(game_folder(second));
    EXPECT_EQ(game_folder(flatpak_library), remaster::find(roots));

    // A single root, as the window searches when it is told one: only that root and its list.
    EXPECT_EQ(std::nullopt, remaster::find({roots[0]}));
    EXPECT_EQ(game_folder(flatpak_library), remaster::find({roots[2]}));
}

TEST(RemasterInstall, WhatCountsAsTheRemasteredEdition) {
    TempDir dir;
    fs::create_directories(dir / "game" / "windata" / "hdmap");
    fs::create_directories(dir / "windata-itself" / "hdmap");
    fs::create_directories(dir / "only-windata" / "windata");
    EXPECT_TRUE(remaster::looks_like(dir / "game"));
    EXPECT_TRUE(remaster::looks_like(dir / "game" / "windata"));
    EXPECT_TRUE(remaster::looks_like(dir / "windata-itself"));
    EXPECT_FALSE(remaster::looks_like(dir / "only-windata"));
    EXPECT_FALSE(remaster::looks_like(dir / "absent"));

    // An empty path is not the working folder.
    fs::create_directories(dir / "cwd" / "hdmap");
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back at the end. The checks
    // between are EXPECTs, which do not return early and skip that.
    fs::current_path(dir / "cwd");
    // Shows that the working folder does qualify, so the refusal of "" below can only come from
    // the path being empty.
    EXPECT_TRUE(remaster::looks_like("."));
    EXPECT_FALSE(remaster::looks_like(""));
    fs::current_path(before);
}
