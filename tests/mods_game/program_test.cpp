// The game program run whole with mods: KESH_MODS_DIR on mod folders made by the mod-folder writer and a
// synthetic disc folder (the game stops at its first game state). What the start writes, the digests it
// names against a hashlib model, and the card set the scripted mods give the card layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launcher/core/common/json.h"
#include "tests/support/bytes.h"
#include "tests/support/mod_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

namespace fs = std::filesystem;
using Json = kesh::launcher::Json;

std::string model_digest(const fs::path &folder) {
    const ProgramResult r = run_python_tool("/usr/bin/python3", "tests/mods/mod_digest_model.py", {folder.string()});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
}

TEST(ModsProgram, TheGameLoadsTheListedModsRefusesWhatCannotRunAndKeepsScriptedGamesCardsApart) {
    TempDir dir;
    const fs::path mods = dir / "mods";
    SyntheticDisc(dir / "disc").boot_set(resident_image(), random_bytes(3000, 178));
    ModFolder("a").script("main.lua", "kesh.log('a runs on', kesh.game())").write(mods);
    ModFolder("b").script("main.lua", "kesh.on('frame', function() end)").set("in_game_toggle", Json(true)).write(mods);
    ModFolder("late").set("load_after", Json(Json::Array{Json("a")})).write(mods);
    ModFolder("rival").relation("incompatible", "b").write(mods);
    ModFolder("wrong").set("game", Json("SLUS-04417")).write(mods);
    const std::string list = "\r\n# mine\r\n  b \r\nseed=42\r\nlate\r\na\r\nb\r\nrival\r\nwrong\r\nmissing\r\noff=a\r\n";
    write_file(mods / "mods.ini", std::string_view(list));

    // A recorded run, whose start copies the memory cards: the card layer settles its root at once.
    ProgramOptions options;
    options.working_directory = dir.path();
    options.env_set = {{"KESH_MODS_DIR", mods.string()},
                       {"XDG_DATA_HOME", (dir / "data").string()},
                       {"KESH_REPORT_PREFIX", (dir / "run").string()},
                       {"KESH_REMASTER_ROOT", ""},
                       {"KESH_NO_ERROR_DIALOG", "1"},
                       {"KESH_RECORD", "1"},
                       {"KESH_SESSION_DIR", (dir / "sessions").string()}};
    options.env_unset = {"KESH_CARD_ROOT", "KESH_BUNDLED_MODS_DIR", "KESH_DISC_PATH", "KESH_SESSION_REPLAY"};
    const ProgramResult r = run_program(built_program("kesh-native"), {(dir / "disc").string()}, options);
    ASSERT_TRUE(r.exited) << r.err;

    std::vector<std::string> mod_lines;
    for (size_t at = 0; at < r.err.size();) {
        const size_t end = std::min(r.err.find('\n', at), r.err.size());
        const std::string line = r.err.substr(at, end - at);
        if (line.rfind("[kesh-native] mod", 0) == 0) mod_lines.push_back(line);
        at = end + 1;
    }
    const std::string p = "[kesh-native] mods: ";
    const std::vector<std::string> digests = {model_digest(mods / "b"), model_digest(mods / "late"),
                                              model_digest(mods / "a")};
    const std::vector<std::string> expected = {
        p + "wrong is refused: it's for SLUS-04417, and this is the Japanese Selvane (SLPS-03382).",
        p + "missing is refused: there's no mod by that name in the mods folder.",
        p + "rival is refused: it can't be on with b, higher in the list.",
        p + "late: it should be below a in the list.",
        p + "loaded b 1.0.0 (" + digests[0] + ").",
        p + "loaded late 1.0.0 (" + digests[1] + ").",
        "[kesh-native] mod a: a runs on SLPS-03382",
        p + "loaded a 1.0.0 (" + digests[2] + ").",
    };
    EXPECT_EQ(expected, mod_lines) << r.err;
    EXPECT_EQ(list, read_text(mods / "mods.ini")) << "the start writes nothing back";

    // The card set of scripted mods a and b, SHA-256 over "a\nb\n", one folder below the card root.
    EXPECT_TRUE(fs::is_directory(dir / "data/kesh-native/cards/mods-911169ddaaf1/slot0")) << r.err;
    EXPECT_FALSE(fs::exists(dir / "data/kesh-native/cards/slot0"));

    // The session names the loaded mods with the same digests, and the refused ones.
    std::vector<fs::path> sessions;
    for (const auto &entry : fs::directory_iterator(dir / "sessions")) sessions.push_back(entry.path());
    ASSERT_EQ(1u, sessions.size());
    const std::optional<Json> manifest = Json::parse(read_text(sessions[0] / "manifest.json"), nullptr);
    ASSERT_TRUE(manifest.has_value());
    const Json::Array &loaded = manifest->find("mods")->as_array();
    ASSERT_EQ(3u, loaded.size());
    const char *ids[] = {"b", "late", "a"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ids[i], loaded[i].find("id")->as_string());
        EXPECT_EQ(digests[i], loaded[i].find("sha256")->as_string());
    }
    EXPECT_EQ(3u, manifest->find("refused_mods")->as_array().size());
}

}  // namespace
}  // namespace kesh::test
