// The remaster's discovery over temporary folders and homes, its switches and its in-use questions.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "psrt/gpu_hooks.h"
#include "src/cd/cdrom.h"
#include "src/gpu/hd_renderer.h"
#include "src/remaster/remaster.h"
#include "src/remaster/vram_shadow.h"
#include "tests/support/bytes.h"
#include "tests/support/steam_library.h"
#include "tests/support/temp_dir.h"

using kesh::test::install_steam_remaster;
using kesh::test::kSteamLayouts;
using kesh::test::ScopedEnv;
using kesh::test::SteamLayout;
using kesh::test::TempDir;
using kesh::test::write_remaster_folder;
namespace fs = std::filesystem;

namespace {

// The disc layer's hook as discovery installs it (this test program links no disc layer).
KeshNativeCdReplacement s_replacement = nullptr;

using Switches = std::array<int, KESH_REMASTER_SWITCH_COUNT>;

// Reads the stored values, not what is in use, so the result is the same whether or not a remaster
// is found or the master switch is on. Comparing the whole array also catches a switch that
// changed by mistake.
Switches switches() {
    Switches out{};
    for (int n = 0; n < KESH_REMASTER_SWITCH_COUNT; ++n) {
        out[n] = kesh_native_remaster_switch(n);
    }
    return out;
}

// Writes each number through the public setter, the master switch at 0 included.
void set_switches(const Switches &values) {
    for (int n = 0; n < KESH_REMASTER_SWITCH_COUNT; ++n) {
        kesh_native_remaster_set_switch(n, values[n]);
    }
}

// The HD screen switches, which KESH_REMASTER_UI and kesh_native_remaster_set_hd_ui set together.
const std::vector<int> kHdScreens = {2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 17};

// This turns the arranged music on too, unlike the program's own start, so that any switch an
// override clears can be seen to change.
Switches all_on() {
    Switches on;
    on.fill(1);
    return on;
}

// Every test begins with nothing found, every switch on, English text and text supported, and the console
// layer's hooks empty; the environment names no remaster.
class Remaster : public ::testing::Test {
protected:
    // The remaster's state, the hooks and s_replacement are shared by the whole process. Without
    // this reset a test would see what the one before it found or switched.
    void SetUp() override {
        kesh_remaster_set_found(nullptr);
        set_switches(all_on());
        kesh_native_remaster_set_text_language(KESH_REMASTER_TEXT_ENGLISH);
        kesh_native_remaster_set_text_supported(1);
        kesh_native_psrt_set_gpu_hooks({});
        s_replacement = nullptr;
    }
    // Switches and text settings are left as they are, since SetUp rewrites them before the next
    // test.
    void TearDown() override {
        kesh_remaster_set_found(nullptr);
        kesh_native_psrt_set_gpu_hooks({});
    }

    // Runs the discovery; its answer, and what it said on the error stream.
    int initialize(std::string *said = nullptr) {
        ::testing::internal::CaptureStderr();
        const int found = kesh_native_remaster_initialize();
        // Called even when nobody asked for the text, because it also ends the capture; gtest
        // allows only one capture of the error stream at a time.
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (said != nullptr) {
            *said = err;
        }
        return found;
    }

    // Fresh for each test, so a folder made by one test cannot be found by another.
    TempDir dir_;
    // A null value leaves the variable unset, so settings from the shell that runs the tests
    // cannot move a switch. KESH_REMASTER_ROOT is not among them: each test that runs the
    // discovery sets it itself.
    ScopedEnv overrides_[5] = {{"KESH_REMASTER_TEXT", nullptr},
                               {"KESH_REMASTER_HD", nullptr},
                               {"KESH_REMASTER_UI", nullptr},
                               {"KESH_REMASTER_MOVIES", nullptr},
                               {"KESH_REMASTER_MUSIC", nullptr}};
};

// The complete message. Tests compare the entire captured text with it, so an extra line on the
// error stream fails them as well.
std::string using_line(const fs::path &root) {
    return "[kesh-native] Using the Remaster's files in " + root.string() + ".\n";
}

// The state as the program starts, read before any test runs (the state is constant-initialised).
struct AtStart {
    // Taken with the same helper the tests use, so it can be compared directly with an expected
    // array.
    Switches switches;
    int language;
    int text_supported;
    int found;
};
// SetUp overwrites all of these values, so the defaults can be seen only from a namespace-scope
// initialiser, which runs before main. The state read here needs no run-time initialisation, so
// the order in which source files are initialised does not matter.
const AtStart s_at_start = {switches(), kesh_native_remaster_text_language(), kesh_native_remaster_text_supported(),
                            kesh_native_remaster_found()};

// A folder path of exactly `length` bytes below `base`, in components short enough for the file system.
fs::path path_of_length(const fs::path &base, size_t length) {
    // Works on the text and creates nothing on disk; the caller makes the folders.
    std::string path = base.string();
    // Each round adds a slash and up to 200 letters, within the usual limit of 255 bytes for one
    // name. With a single byte left, part is 0 and "/d" goes one byte too far; the cut at the end
    // then leaves the slash, and the length is still exact.
    while (path.size() < length) {
        const size_t part = std::min<size_t>(200, length - path.size() - 1);
        path += "/" + std::string(part == 0 ? 1 : part, 'd');
    }
    return path.substr(0, length);
}

}  // namespace

// Stands outside the unnamed namespace because the discovery code links against this name. Keeping
// the pointer lets the tests see whether the hook was installed and call it themselves.
void kesh_native_cd_set_replacement(KeshNativeCdReplacement replacement) { s_replacement = replacement; }

// No resource has a disc path here: the hook hands every one back as it came.
const char *kesh_native_cd_resource_name(int32_t) { return nullptr; }

TEST_F(Remaster, StartsWithEverythingOnButTheArrangedMusicAndEnglishText) {
    // Compared with the snapshot and not with the live switches, where SetUp has already turned
    // the arranged music on.
    Switches expected = all_on();
    expected[KESH_REMASTER_SWITCH_ARRANGED] = 0;
    EXPECT_EQ(expected, s_at_start.switches);
    EXPECT_EQ(KESH_REMASTER_TEXT_ENGLISH, s_at_start.language);
    EXPECT_EQ(1, s_at_start.text_supported);
    EXPECT_EQ(0, s_at_start.found);
}

TEST_F(Remaster, FindsItsFolderThroughTheEnvironmentOrTheDefaultSteamLibraries) {
    // Unset and empty are different cases: an unset variable lets the search go on to the home
    // folder, while an empty one ends it with nothing found.
    enum class Named { unset, empty, folder };
    enum class Home { unset, empty_home, steam };
    struct Case {
        const char *name;
        Named named;
        bool named_windata;   // the named folder holds windata/hdmap
        bool named_hdmap;     // ... and hdmap
        const char *hdmap_file;  // a file in place of one of those folders ("windata/hdmap" or "hdmap")
        Home home;
        SteamLayout layout;
        bool steam_windata;
        const char *root;  // relative to the named folder ("@") or the home ("~"), or null: not found
    };
    // Within the named folder windata/hdmap is preferred to hdmap. A variable that is set settles
    // the matter even when its folder holds neither, so the Steam copy present in those cases must
    // not be picked up.
    const Case cases[] = {
        {"empty names nothing, though Steam has it", Named::empty, true, true, nullptr, Home::steam,
         SteamLayout::native, true, nullptr},
        {"windata first", Named::folder, true, true, nullptr, Home::steam, SteamLayout::native, true, "@/windata"},
        {"only windata", Named::folder, true, false, nullptr, Home::unset, SteamLayout::native, true, "@/windata"},
        {"the folder itself", Named::folder, false, true, nullptr, Home::steam, SteamLayout::native, true, "@"},
        {"neither, and Steam is not tried", Named::folder, false, false, nullptr, Home::steam, SteamLayout::native,
         true, nullptr},
        {"an hdmap file is no folder", Named::folder, false, false, "hdmap", Home::unset, SteamLayout::native, true,
         nullptr},
        {"a windata/hdmap file falls back to hdmap", Named::folder, false, true, "windata/hdmap", Home::unset,
         SteamLayout::native, true, "@"},
        {"no home", Named::unset, false, false, nullptr, Home::unset, SteamLayout::native, true, nullptr},
        {"a home without Steam", Named::unset, false, false, nullptr, Home::empty_home, SteamLayout::native, true,
         nullptr},
        {"native client", Named::unset, false, false, nullptr, Home::steam, SteamLayout::native, true,
         "~/.local/share/Steam/steamapps/common/Selvane/windata"},
        {"older link, game folder itself", Named::unset, false, false, nullptr, Home::steam,
         SteamLayout::legacy_link, false, "~/.steam/steam/steamapps/common/Selvane"},
        {"Flatpak client", Named::unset, false, false, nullptr, Home::steam, SteamLayout::flatpak, true,
         "~/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/Selvane/windata"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New folders for each case, so nothing built for one row can satisfy the next.
        TempDir named, home;
        if (c.named_windata) {
            write_remaster_folder(named.path(), true);
        }
        if (c.named_hdmap) {
            write_remaster_folder(named.path(), false);
        }
        // A plain file with the right name shows that the discovery asks for a folder and not
        // merely for something that exists.
        if (c.hdmap_file != nullptr) {
            fs::create_directories((named / c.hdmap_file).parent_path());
            kesh::test::write_file(named / c.hdmap_file, "not a folder");
        }
        if (c.home == Home::steam) {
            install_steam_remaster(home.path(), c.layout, c.steam_windata);
        }
        ScopedEnv root("KESH_REMASTER_ROOT", c.named == Named::unset   ? nullptr
                                             : c.named == Named::empty ? ""
                                                                       : named.str().c_str());
        ScopedEnv home_env("HOME", c.home == Home::unset ? nullptr : home.str().c_str());
        // After a find the discovery does not search again, so the last row's result has to be
        // forgotten first.
        kesh_remaster_set_found(nullptr);
        // Discovery turns text support off, and SetUp runs only once for the whole table, so
        // support is turned on again for every row.
        kesh_native_remaster_set_text_supported(1);
        // With a text language chosen and its switch on, the check at the end that no text is in
        // use cannot pass merely because text was off.
        kesh_native_remaster_set_text(KESH_REMASTER_TEXT_FRENCH);

        std::string said;
        const int found = initialize(&said);
        if (c.root == nullptr) {
            EXPECT_EQ(0, found);
            EXPECT_EQ(0, kesh_native_remaster_found());
            EXPECT_STREQ("", kesh_native_remaster_root());
            EXPECT_EQ("", said);
            // The setter returns the hooks it replaces, so setting empty ones is how they are
            // read. It also clears them for the next row.
            EXPECT_EQ(nullptr, kesh_native_psrt_set_gpu_hooks({}).image_loaded) << "no hook without a find";
            EXPECT_EQ(nullptr, s_replacement);
        } else {
            // The first character of root only chooses the base folder and the remainder is
            // appended to it: "@/windata" becomes the named folder plus "/windata", and "@" alone
            // the named folder itself.
            const std::string rest = c.root + 1;
            const fs::path expected = (c.root[0] == '@' ? named.str() : home.str()) + rest;
            EXPECT_EQ(1, found);
            EXPECT_EQ(1, kesh_native_remaster_found());
            EXPECT_EQ(expected.string(), kesh_native_remaster_root());
            EXPECT_EQ(using_line(expected), said);
            EXPECT_EQ(&kesh_gpu_image_loaded, kesh_native_psrt_set_gpu_hooks({}).image_loaded);
            // An ASSERT, because the pointer is called two lines further on.
            ASSERT_NE(nullptr, s_replacement);
            uint8_t bytes[8] = {};
            // The resource fills 5 of the 8 bytes offered. It has no disc path here, so its size
            // must come back as 5 and not as the buffer's 8.
            EXPECT_EQ(5, s_replacement(180, bytes, 5, sizeof bytes)) << "a resource keeps its size";
            // Cleared by hand, so that a later row without a find can tell that no hook was
            // installed.
            s_replacement = nullptr;
        }
        EXPECT_EQ(0, kesh_native_remaster_text_in_use()) << "remaster text is never in use";
        // Support ends up off in both branches: the discovery switches it off even when it finds
        // nothing.
        EXPECT_EQ(0, kesh_native_remaster_text_supported());
    }
}

TEST_F(Remaster, SearchesTheSteamRootsInOrder) {
    ScopedEnv root("KESH_REMASTER_ROOT", nullptr);
    ScopedEnv home("HOME", dir_.str().c_str());
    std::vector<fs::path> installed;
    // The installed folders are kept in the order of kSteamLayouts, which is the order the search
    // has to follow.
    for (SteamLayout layout : kSteamLayouts) {
        installed.push_back(install_steam_remaster(dir_.path(), layout));
    }
    // All copies exist at first. Each round expects the earliest one left and then removes its
    // hdmap folder, so the next round has to move on to the following Steam root.
    for (const fs::path &expected : installed) {
        kesh_remaster_set_found(nullptr);
        ASSERT_EQ(1, initialize());
        EXPECT_EQ(expected.string(), kesh_native_remaster_root());
        fs::remove_all(expected / "hdmap");
    }
    kesh_remaster_set_found(nullptr);
    // Every hdmap is gone by now. The Steam folders are still there, but without it none of them
    // is a candidate.
    EXPECT_EQ(0, initialize());
}

TEST_F(Remaster, APathThatDoesNotFitIsNoCandidate) {
    // "<named>/windata/hdmap" is one byte too long; cut to fit, it would name the existing ".../hdma".
    const size_t named_length = 4096 - std::string("/windata/hdmap").size();
    const fs::path named = path_of_length(dir_.path(), named_length);
    // Without this folder the cut path would lead nowhere, and the test would pass even if the
    // discovery shortened the path.
    fs::create_directories(named.string() + "/windata/hdma");
    // Guards the arithmetic: with any other length the case would no longer sit on the limit.
    ASSERT_EQ(named_length, named.string().size());
    ScopedEnv root("KESH_REMASTER_ROOT", named.c_str());
    EXPECT_EQ(0, initialize());

    // One byte shorter, the same layout is found.
    const fs::path shorter = named.parent_path() / named.filename().string().substr(1);
    // Dropping one letter from the last component gives a candidate of 4095 bytes, the longest
    // that fits.
    write_remaster_folder(shorter);
    ScopedEnv root_shorter("KESH_REMASTER_ROOT", shorter.c_str());
    // Nothing has to be forgotten first, because the failed search above left nothing found.
    EXPECT_EQ(1, initialize());
    EXPECT_EQ(shorter.string() + "/windata", kesh_native_remaster_root());
}

TEST_F(Remaster, ASecondInitialiseAfterAFindOnlySwitchesTextOffAgain) {
    // The returned path is the data folder inside "first" and not "first" itself, and it is the
    // root expected after both calls.
    const fs::path data = write_remaster_folder(dir_ / "first");
    ScopedEnv root("KESH_REMASTER_ROOT", (dir_ / "first").c_str());
    ASSERT_EQ(1, initialize());

    // Whatever changed since, the second call repeats nothing but the text switch-off.
    write_remaster_folder(dir_ / "second", false);
    // Folder, music override, hooks and text support are all changed before the second call, so
    // each expectation below would fail if that step were repeated.
    ScopedEnv other("KESH_REMASTER_ROOT", (dir_ / "second").c_str());
    ScopedEnv music("KESH_REMASTER_MUSIC", "0");
    // Turned on by hand, since the first call left it off. The 0 expected at the end therefore
    // comes from the second call.
    kesh_native_remaster_set_text_supported(1);
    kesh_native_psrt_set_gpu_hooks({});
    s_replacement = nullptr;
    std::string said;
    EXPECT_EQ(1, initialize(&said));
    EXPECT_EQ("", said);
    EXPECT_EQ(data.string(), kesh_native_remaster_root());
    EXPECT_EQ(1, kesh_native_remaster_switch(KESH_REMASTER_SWITCH_MUSIC)) << "overrides are not applied again";
    EXPECT_EQ(nullptr, kesh_native_psrt_set_gpu_hooks({}).image_loaded) << "hooks are not installed again";
    EXPECT_EQ(nullptr, s_replacement);
    EXPECT_EQ(0, kesh_native_remaster_text_supported());
}

TEST_F(Remaster, ASecondInitialiseAfterNoFindSearchesAgain) {
    ScopedEnv root("KESH_REMASTER_ROOT", dir_.str().c_str());
    // The folder exists but holds neither windata/hdmap nor hdmap.
    EXPECT_EQ(0, initialize());
    write_remaster_folder(dir_.path(), false);
    // Only a find is remembered. A failed search is not, so a remaster installed later is seen by
    // the next call.
    EXPECT_EQ(1, initialize());
    EXPECT_EQ(dir_.str(), kesh_native_remaster_root());
}

TEST_F(Remaster, EnvironmentOverridesApplyOnceFound) {
    struct Case {
        const char *variable;
        const char *value;
        // Switch numbers, applied to an array that is otherwise all on. A row thus also checks
        // that its variable touches no other switch.
        std::vector<int> off;  // the switches off afterwards (all on before, the arranged music included)
        int language;          // the text language afterwards
    };
    // Values are read as numbers: " 1" and a number too large to hold count as on, while "on" has
    // no digits and counts as 0. An empty value changes nothing. For music, 2 keeps both switches,
    // 1 clears only the arranged one, and anything else turns music off. An unusable text number
    // clears the text switch but keeps the language.
    const Case cases[] = {
        {"KESH_REMASTER_MUSIC", "2", {}, 1},
        {"KESH_REMASTER_MUSIC", "1", {10}, 1},
        {"KESH_REMASTER_MUSIC", "0", {9}, 1},
        {"KESH_REMASTER_MUSIC", "arranged", {9}, 1},
        {"KESH_REMASTER_MUSIC", "3", {9}, 1},
        {"KESH_REMASTER_MUSIC", "", {}, 1},
        {"KESH_REMASTER_TEXT", "9", {12}, 1},
        {"KESH_REMASTER_TEXT", "3", {}, 3},
        {"KESH_REMASTER_TEXT", "French", {12}, 1},
        {"KESH_REMASTER_TEXT", "-2", {12}, 1},
        {"KESH_REMASTER_HD", "0", {1}, 1},
        {"KESH_REMASTER_HD", "on", {1}, 1},
        {"KESH_REMASTER_HD", "7", {}, 1},
        {"KESH_REMASTER_UI", "0", kHdScreens, 1},
        {"KESH_REMASTER_UI", "99999999999999999999", {}, 1},
        {"KESH_REMASTER_MOVIES", "0", {8}, 1},
        {"KESH_REMASTER_MOVIES", " 1", {}, 1},
    };
    write_remaster_folder(dir_.path());
    ScopedEnv root("KESH_REMASTER_ROOT", dir_.str().c_str());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        // Overrides are applied only by a call that searches and finds, so the find is forgotten
        // before each row, and the switches are set back so that rows do not add up.
        kesh_remaster_set_found(nullptr);
        set_switches(all_on());
        kesh_native_remaster_set_text_language(KESH_REMASTER_TEXT_ENGLISH);
        // Lives for one round, so the variable has its former value again before the next row sets
        // its own.
        ScopedEnv value(c.variable, c.value);
        ASSERT_EQ(1, initialize());
        Switches expected = all_on();
        for (int n : c.off) {
            expected[n] = 0;
        }
        EXPECT_EQ(expected, switches());
        EXPECT_EQ(c.language, kesh_native_remaster_text_language());
        // Holds even for the row that selects language 3: the discovery has switched text support
        // off, and a chosen language does not bring it back.
        EXPECT_EQ(0, kesh_native_remaster_text_in_use());
    }

    // Without a find nothing is overridden.
    ScopedEnv nowhere("KESH_REMASTER_ROOT", "");
    ScopedEnv music("KESH_REMASTER_MUSIC", "0");
    kesh_remaster_set_found(nullptr);
    EXPECT_EQ(0, initialize());
    // The last row left the music on, so a 1 here shows that the "0" in the environment was not
    // applied.
    EXPECT_EQ(1, kesh_native_remaster_switch(KESH_REMASTER_SWITCH_MUSIC));
}

TEST_F(Remaster, SwitchesCountOnlyWhileFoundAndTheMasterSwitchIsOn) {
    // Any name will do. These questions look at the stored state and never at the disk.
    kesh_remaster_set_found("/remaster");
    // A plain function pointer holds both the library's functions and lambdas without captures.
    // Music and text answer with a mode or a language, so their rows turn the answer into 0 or 1.
    struct Query {
        const char *name;
        int (*ask)();
        int number;
    };
    const Query queries[] = {
        {"hd backgrounds", kesh_native_remaster_hd_backgrounds, KESH_REMASTER_SWITCH_BACKGROUNDS},
        {"hd movies", kesh_native_remaster_hd_movies, KESH_REMASTER_SWITCH_MOVIES},
        {"effects", kesh_native_remaster_effects, KESH_REMASTER_SWITCH_EFFECTS},
        {"music", [] { return static_cast<int>(kesh_native_remaster_music() != KESH_REMASTER_MUSIC_PS1); },
         KESH_REMASTER_SWITCH_MUSIC},
        {"text", [] { return static_cast<int>(kesh_native_remaster_text() != 0); }, KESH_REMASTER_SWITCH_TEXT},
    };
    for (const Query &q : queries) {
        SCOPED_TRACE(q.name);
        set_switches(all_on());
        EXPECT_EQ(1, q.ask());
        EXPECT_EQ(1, kesh_native_remaster_uses(q.number));
        // Three conditions are taken away one at a time: the part's own switch, the master switch
        // and the find. Each is put back before the next goes, so every 0 has a single cause.
        kesh_native_remaster_set_switch(q.number, 0);
        EXPECT_EQ(0, q.ask());
        EXPECT_EQ(0, kesh_native_remaster_uses(q.number));
        kesh_native_remaster_set_switch(q.number, 1);
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 0);
        EXPECT_EQ(0, q.ask());
        EXPECT_EQ(1, kesh_native_remaster_switch(q.number)) << "the stored value stays readable";
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
        kesh_remaster_set_found(nullptr);
        EXPECT_EQ(0, q.ask());
        // Needed for the next row, whose first expectation is 1.
        kesh_remaster_set_found("/remaster");
    }

    // Every part's own switch, the arranged music also behind the music switch, none for 0 or 18.
    set_switches(all_on());
    // Starts at 1 because number 0 is the master switch, which is not a part.
    for (int n = 1; n < KESH_REMASTER_SWITCH_COUNT; ++n) {
        EXPECT_EQ(1, kesh_native_remaster_uses(n)) << n;
    }
    EXPECT_EQ(KESH_REMASTER_MUSIC_ARRANGED, kesh_native_remaster_music());
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_MUSIC, 0);
    // The arranged switch itself is still on here; it does not count while the music switch is
    // off.
    EXPECT_EQ(0, kesh_native_remaster_uses(KESH_REMASTER_SWITCH_ARRANGED));
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_MUSIC, 1);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ARRANGED, 0);
    EXPECT_EQ(KESH_REMASTER_MUSIC_ORIGINAL, kesh_native_remaster_music());
    // The master switch is on at this point and the answer is still 0, so its state has to be read
    // with kesh_native_remaster_switch.
    EXPECT_EQ(0, kesh_native_remaster_uses(KESH_REMASTER_SWITCH_ALL));
    EXPECT_EQ(0, kesh_native_remaster_uses(KESH_REMASTER_SWITCH_COUNT));
    EXPECT_EQ(0, kesh_native_remaster_uses(-1));
}

TEST_F(Remaster, SettersStoreOnlyWhatIsInRange) {
    const Switches before = switches();
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_COUNT, 0);
    kesh_native_remaster_set_switch(-1, 0);
    EXPECT_EQ(before, switches());
    // Reading an unknown number gives 0, the same answer as a switch that is off.
    EXPECT_EQ(0, kesh_native_remaster_switch(KESH_REMASTER_SWITCH_COUNT));
    EXPECT_EQ(0, kesh_native_remaster_switch(-1));
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_FACES, 5);
    // Any nonzero value is stored as 1, which is why whole arrays can be compared with all_on().
    EXPECT_EQ(1, kesh_native_remaster_switch(KESH_REMASTER_SWITCH_FACES));

    // The HD screens together: neither the backgrounds nor the movies.
    kesh_native_remaster_set_hd_ui(0);
    Switches expected = all_on();
    for (int n : kHdScreens) {
        expected[n] = 0;
    }
    EXPECT_EQ(expected, switches());

    // SetUp chose English, so finding English after each call shows that the refused number was
    // dropped and not forced into range.
    for (int language : {0, 9, -1}) {
        kesh_native_remaster_set_text_language(language);
        EXPECT_EQ(KESH_REMASTER_TEXT_ENGLISH, kesh_native_remaster_text_language()) << language;
    }
    kesh_native_remaster_set_text_language(KESH_REMASTER_TEXT_CHINESE_TRADITIONAL);
    EXPECT_EQ(KESH_REMASTER_TEXT_CHINESE_TRADITIONAL, kesh_native_remaster_text_language());

    // Text in use follows the text switch only while text is supported.
    kesh_remaster_set_found("/remaster");
    // One call both turns the text switch on and stores the language.
    kesh_native_remaster_set_text(KESH_REMASTER_TEXT_KOREAN);
    EXPECT_EQ(KESH_REMASTER_TEXT_KOREAN, kesh_native_remaster_text_in_use());
    kesh_native_remaster_set_text_supported(0);
    EXPECT_EQ(0, kesh_native_remaster_text_in_use());
    // Support decides only what is in use. The player's choice is kept and would count again if
    // support came back.
    EXPECT_EQ(KESH_REMASTER_TEXT_KOREAN, kesh_native_remaster_text());

    // The root is cut at 4,095 bytes; null forgets it.
    const std::string long_root(5000, 'r');
    kesh_remaster_set_found(long_root.c_str());
    // 4095 bytes and a terminator make 4096, the same limit that the candidate paths have.
    EXPECT_EQ(long_root.substr(0, 4095), kesh_native_remaster_root());
    kesh_remaster_set_found(nullptr);
    EXPECT_EQ(0, kesh_native_remaster_found());
    EXPECT_STREQ("", kesh_native_remaster_root());
}

TEST_F(Remaster, HdArtIsOfferedOnlyWhenTheRendererCanDrawIt) {
    struct Case {
        KeshHdRendererProvider provider;
        int hd;
        int hd_ui;
    };
    const auto create = [](void *, int, int, int, int) { return 0; };
    const auto upload = [](void *, int, int, int, int, int, int, const void *) { return 0; };
    const auto mipmaps = [](void *, int) {};
    const auto release = [](void *, int) {};
    const auto quad = [](void *, const int16_t *, const uint16_t *, uint32_t, int, int, int) {};
    // Each row leaves out a different function. Creating textures and drawing quads are needed for
    // any HD art; mipmaps only for the HD screens, so without them the answers are 1 and 0.
    const Case cases[] = {
        {{create, upload, mipmaps, release, quad, nullptr}, 1, 1},
        {{create, upload, nullptr, release, quad, nullptr}, 1, 0},
        {{create, upload, mipmaps, release, nullptr, nullptr}, 0, 0},
        {{nullptr, upload, mipmaps, release, quad, nullptr}, 0, 0},
        {{}, 0, 0},
    };
    for (const Case &c : cases) {
        // Passes a pointer into the local table, which outlives the loop.
        kesh_hd_use_renderer_provider(&c.provider);
        EXPECT_EQ(c.hd, kesh_native_remaster_hd_supported());
        EXPECT_EQ(c.hd_ui, kesh_native_remaster_hd_ui_supported());
    }
    // Returns to the platform's own renderer before the table goes out of scope, so that later
    // tests do not depend on this test's provider.
    kesh_hd_use_renderer_provider(nullptr);
    EXPECT_EQ(1, kesh_native_remaster_hd_supported()) << "the platform's HD texture slots";
    EXPECT_EQ(1, kesh_native_remaster_hd_ui_supported());
    EXPECT_EQ(1, kesh_native_remaster_hd_movies_supported()) << "the HD movie layer is built";
}
