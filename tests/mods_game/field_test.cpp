// A scripted mod in the whole game program on a synthetic disc: started from "mods.ini" by the mod loader,
// it hears the new game, plans a byte edit of the field's window textures, logs the scene the field enters
// and counts the field's frames; the field reads the edited bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/exit_status.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/mods/mods.h"
#include "tests/support/bytes.h"
#include "tests/support/mod_folder.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr int kFrames = 12;
int s_frames = 0;

// The lines a mod wrote with kesh.log, in order.
std::vector<std::string> logged_by(const std::string &err, const std::string &mod) {
    const std::string head = "[kesh-native] mod " + mod + ": ";
    std::vector<std::string> lines;
    for (size_t at = 0; at < err.size();) {
        const size_t end = std::min(err.find('\n', at), err.size());
        const std::string line = err.substr(at, end - at);
        if (line.rfind(head, 0) == 0) lines.push_back(line.substr(head.size()));
        at = end + 1;
    }
    return lines;
}

// One test: the game program starts once a process.
TEST(ModsInTheField, AScriptedModHearsTheNewGameTheSceneAndEachFrameAndItsEditReachesTheField) {
    TempDir folder;
    SyntheticDisc disc(folder.path());
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    ModFolder("counter")
        .script("main.lua", "local frames = 0\n"
                            "kesh.on('game_start', function() kesh.edit('MAP/FDATA/M_WIN.PRS', 0, 4, 0x04030201) end)\n"
                            "kesh.on('scene_enter', function(scene) kesh.log('scene', scene) end)\n"
                            "kesh.on('frame', function()\n"
                            "  frames = frames + 1\n"
                            "  if frames % 5 == 0 then kesh.log('frames', frames) end\n"
                            "end)")
        .write(folder / "mods");
    write_file(folder / "mods/mods.ini", std::string_view("counter\n"));
    ScopedEnv mods_dir("KESH_MODS_DIR", (folder / "mods").c_str());
    ScopedEnv no_dialog("KESH_NO_ERROR_DIALOG", "1");

    testing::internal::CaptureStderr();
    ASSERT_EQ(1, kesh_native_mods_start("SLPS-03382"));
    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    // A new game into the field; after its frames a read of a resource the disc lacks ends it.
    g_game_state = 0;
    kesh_native_field_set_frame_hook([] {
        if (++s_frames == kFrames) cdrom_queue_read(1499, kesh_native_arena_place(0x80140000));
    });
    int status = KESH_NATIVE_GAME_RUNNING;
    for (int i = 0; i < 100 && status == KESH_NATIVE_GAME_RUNNING; ++i) status = kesh_native_game_step();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(KESH_NATIVE_GAME_UNSUPPORTED_STATE, status) << err;

    const std::vector<std::string> lines = logged_by(err, "counter");
    ASSERT_FALSE(lines.empty()) << err;
    EXPECT_EQ(0u, lines[0].rfind("scene ", 0)) << err;
    EXPECT_EQ((std::vector<std::string>{"frames 5", "frames 10"}), std::vector<std::string>(lines.begin() + 1, lines.end()))
        << err;
    EXPECT_NE(std::string::npos, err.find("[kesh-native] mods: counter plans 1 edit.\n")) << err;
    EXPECT_LT(err.find("counter plans 1 edit"), err.find("mod counter: scene")) << err;
    const uint8_t *textures = field_text_texture();
    EXPECT_EQ((Bytes{1, 2, 3, 4, 0}), Bytes(textures, textures + 5)) << "the palettes the field read, edited";

    kesh_native_field_set_frame_hook(nullptr);
    kesh_native_game_shutdown();
    kesh_native_mods_stop();
}

}  // namespace
}  // namespace kesh::test
