// The launcher's folders and the names derived from them: portable mode, the XDG locations, the resource
// search, the game program's overrides, and the two digest-derived names held against Python's hashlib.

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/single_instance.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::AppPaths;
using kesh::test::ScopedEnv;
using kesh::test::TempDir;
namespace fs = std::filesystem;

// Checks how launcher paths are derived, in three ways: from real folders and environment
// variables, from four fixed folder names, and against digests that Python computes. In the first
// test a case rebuilds the program folder, sets its variables, lets AppPaths::for_program look
// around and then runs one query on the result, so the set-up has to come before that call. The
// other two tests hand AppPaths its folders directly and compare names alone.
TEST(AppPaths, FoldersAndNamesFollowTheInstallationAndTheEnvironment) {
    kesh::test::test_application();
    // Qt's per-user folders are named after the application.
    QCoreApplication::setApplicationName(QString::fromLatin1(AppPaths::application_name));
    // Qt puts an organization name in as a further folder level above the application's, so any
    // name left here would break the expected config/kesh-native and data/kesh-native.
    QCoreApplication::setOrganizationName(QString());
    const TempDir root;
    // Both variables point into the temporary root and stay in scope for the whole loop, so the
    // user's own folders are not the ones looked at.
    const ScopedEnv config_home("XDG_CONFIG_HOME", (root / "config").c_str());
    const ScopedEnv data_home("XDG_DATA_HOME", (root / "data").c_str());
    // Two levels below the root, so that ../share and ../Resources still land inside root/app,
    // where the clean-up at the start of a case reaches them.
    const fs::path program = root / "app" / "bin";
    const fs::path config = root / "config" / "kesh-native";
    const fs::path data = root / "data" / "kesh-native";
    const fs::path portable = program / "user";

    using Query = std::function<fs::path(const AppPaths &)>;
    // The queries let a table row name the path it asks for; std::function gives the differing
    // lambdas one type that a row can hold.
    const Query config_folder = [](const AppPaths &p) { return p.config_directory(); };
    const Query data_folder = [](const AppPaths &p) { return p.data_directory(); };
    const Query resources = [](const AppPaths &p) { return p.resource_directory(); };
    const Query settings = [](const AppPaths &p) { return p.settings_file(); };
    const Query launcher_log = [](const AppPaths &p) { return p.launcher_log_file(); };
    const Query catalog = [](const AppPaths &p) { return p.catalog_file(); };
    const Query game = [](const AppPaths &p) { return p.game_executable("kesh-native"); };

    // For the two overrides null and "" are different inputs: null leaves the variable unset, ""
    // sets it to nothing, and the rows expect an empty value to be passed over.
    struct Case {
        const char *name;
        bool portable = false;
        // Besides a folder relative to the program, the word "both" fills the two known places at
        // once, which shows which of them takes precedence.
        const char *catalog_in = nullptr;      // a folder below the program folder that holds the catalogue
        const char *launcher_data = nullptr;   // KESH_LAUNCHER_DATA; null: unset
        const char *game_override = nullptr;   // KESH_GAME_EXECUTABLE; null: unset
        bool game_beside = false;              // a game program stands next to the launcher
        Query query;
        // Compared element by element without resolving "..", so rows that go through ../share or
        // ../Resources must spell the path just as AppPaths builds it.
        fs::path expected;
    };
    // The bundle row writes no catalogue anywhere and still gets ../Resources/launcher-data, so
    // that folder is the answer left when the two checked places hold none.
    const Case cases[] = {
        {"configuration in XDG_CONFIG_HOME", false, nullptr, nullptr, nullptr, false, config_folder, config},
        {"data in XDG_DATA_HOME", false, nullptr, nullptr, nullptr, false, data_folder, data},
        {"settings in the configuration folder", false, nullptr, nullptr, nullptr, false, settings, config / "launcher.json"},
        {"portable data beside the program", true, nullptr, nullptr, nullptr, false, data_folder, portable},
        {"portable settings beside the program", true, nullptr, nullptr, nullptr, false, settings, portable / "launcher.json"},
        {"portable log beside the program", true, nullptr, nullptr, nullptr, false, launcher_log,
         portable / "logs" / "launcher.log"},
        {"resources beside the program", false, "launcher-data", nullptr, nullptr, false, resources,
         program / "launcher-data"},
        {"resources in the shared folder", false, "../share/kesh-native/launcher-data", nullptr, nullptr, false,
         resources, program / "../share/kesh-native/launcher-data"},
        {"beside the program wins", false, "both", nullptr, nullptr, false, resources, program / "launcher-data"},
        {"resources of a bundle, unchecked", false, nullptr, nullptr, nullptr, false, catalog,
         program / "../Resources/launcher-data/supported-discs.json"},
        {"an empty resource override is ignored", false, "launcher-data", "", nullptr, false, resources,
         program / "launcher-data"},
        {"a resource override without a catalogue is used", false, "launcher-data", "/nowhere/data", nullptr, false,
         catalog, "/nowhere/data/supported-discs.json"},
        {"the game beside the launcher", false, nullptr, nullptr, nullptr, true, game, program / "kesh-native"},
        {"no game beside the launcher", false, nullptr, nullptr, nullptr, false, game, fs::path()},
        {"the game override, unchecked", false, nullptr, nullptr, "/opt/game", true, game, "/opt/game"},
        {"an empty game override is ignored", false, nullptr, nullptr, "", true, game, program / "kesh-native"},
        {"no runtime: no game, whatever the override", false, nullptr, nullptr, "/opt/game", true,
         [](const AppPaths &p) { return p.game_executable(""); }, fs::path()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left: a portable.txt or user folder from a portable row
        // would otherwise turn the resource rows after it into portable ones.
        fs::remove_all(root / "app");
        fs::create_directories(program);
        if (c.portable) {
            // An empty file is enough, since its presence is what switches portable mode on.
            kesh::test::write_file(program / "portable.txt", "");
        }
        if (c.catalog_in != nullptr) {
            const std::string in = c.catalog_in;
            // With "both" the two folders get a catalogue; with
            // "../share/kesh-native/launcher-data" the second pass alone writes one; an unknown
            // word would write none.
            for (const char *folder : {"launcher-data", "../share/kesh-native/launcher-data"}) {
                if (in == "both" || in == folder) {
                    kesh::test::write_file(program / folder / "supported-discs.json", "{}");
                }
            }
        }
        if (c.game_beside) {
            kesh::test::write_file(program / "kesh-native", "");
        }
        // Set before for_program and kept until after the query, so a case holds whichever of the
        // two steps reads the variables.
        const ScopedEnv launcher_data("KESH_LAUNCHER_DATA", c.launcher_data);
        const ScopedEnv game_override("KESH_GAME_EXECUTABLE", c.game_override);
        const AppPaths paths = AppPaths::for_program(program);
        EXPECT_EQ(c.expected, c.query(paths));
        // Portable mode makes its folder; nothing else is made.
        EXPECT_EQ(c.portable, fs::is_directory(portable));
        // The data folder lies outside root/app and is not cleared between cases, so one made by
        // mistake fails the later cases as well.
        EXPECT_FALSE(fs::exists(data));
    }
}

// The region suffix is compared and kept as given: "us" has the plain cards folder, "jp" gives
// cards-jp, and "US" is not taken for "us" but gives cards-US.
TEST(AppPaths, DerivedNamesLieInTheirFolders) {
    const AppPaths paths("/c", "/d", "/r", "/p");
    const struct {
        fs::path actual;
        const char *expected;
    } cases[] = {
        {paths.default_games_root(), "/d/games"},
        {paths.default_save_root("us"), "/d/cards"},
        {paths.default_save_root("jp"), "/d/cards-jp"},
        {paths.default_save_root("US"), "/d/cards-US"},
        {paths.logs_directory(), "/d/logs"},
        {paths.launcher_log_file(), "/d/logs/launcher.log"},
        {paths.bug_reports_directory(), "/d/bug-reports"},
        {paths.sessions_directory(), "/d/sessions"},
        {paths.mods_directory(), "/d/mods"},
        {paths.bundled_mods_directory(), "/r/mods"},
        {paths.catalog_file(), "/r/supported-discs.json"},
        {paths.settings_file(), "/c/launcher.json"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fs::path(c.expected), c.actual);
    }
}

// The snapshot name digests the folder, a newline and the manifest digest and keeps 24 hex digits;
// the server name digests the folder alone and keeps 16.
TEST(AppPaths, DigestNamesAreThoseOfHashlib) {
    // Python composes the same bytes on its own and digests them.
    constexpr const char *kModel = R"(import hashlib, os, sys
path = os.fsencode(sys.argv[1])
print(hashlib.sha256(path + b"\n" + sys.argv[2].encode()).hexdigest()[:24])
print(hashlib.sha256(path).hexdigest()[:16])
)";
    const AppPaths paths("/c", "/d", "/r", "/p");
    // Goes into the digest as its 64 characters, not as the 32 bytes they spell.
    const char *manifest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
    // The second folder has a space and characters outside ASCII, so the digest must be over the
    // path's raw bytes, which os.fsencode gives back on the Python side.
    for (const char *folder : {"/home/ana/.local/share/kesh-native", "/media/Jeux vidéo/セルヴァーネ/data", "/"}) {
        SCOPED_TRACE(folder);
        // After -c Python sets argv[0] to "-c", which makes the folder argv[1] and the manifest
        // argv[2].
        const kesh::test::ProgramResult python = kesh::test::run_program("/usr/bin/python3", {"-c", kModel, folder, manifest});
        // Must stop the test on failure: with less output the substr from position 25 below would
        // throw.
        ASSERT_EQ(0, python.exit_status) << python.err;
        // Python prints 24 digits, a newline at index 24, then 16 digits starting at index 25.
        const std::string snapshot = python.out.substr(0, 24);
        const std::string server = python.out.substr(25, 16);
        EXPECT_EQ(fs::path("/d/verification") / (snapshot + ".json"), paths.snapshot_file(folder, manifest));
        EXPECT_EQ("kesh-native-launcher-" + server,
                  kesh::launcher::SingleInstance::server_name_for(folder).toStdString());
    }
}
