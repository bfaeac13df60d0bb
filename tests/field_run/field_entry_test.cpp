// The game's own field entry on a synthetic disc: the field's frames as the game program presents them, the
// scripted mods' hooks at each field frame and scene entered, and a disc failure inside a running field ending
// the game with the field-failure status.
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/exit_status.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/gpu/graphics.h"
#include "src/mods/mod_hooks.h"
#include "tests/support/bytes.h"
#include "tests/support/scripted_mod.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What each presented field frame showed.
struct Presented {
    int display_y;
    bool faded;
};
std::vector<Presented> s_presented;

bool fade_linked(const FieldRenderHalf &half) {
    const void *next = NextPrim(&half.ordering_table[16]);
    if (next == &half.ordering_table[15]) return false;
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t *>(next) + PSRT_PACKET_HEADER_BYTES, sizeof word);
    return word == 0xE1000045;  // the darkening's draw mode, ahead of its rectangle
}

class FieldEntry : public testing::Test {
protected:
    void SetUp() override {
        s_presented.clear();
        disc.boot_set(kesh::test::resident_image(), kesh::test::random_bytes(3000, 178));
        ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
        ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
        g_game_state = 0;
    }
    void TearDown() override {
        kesh::mods::unhook_all_scripts();
        kesh_native_field_set_frame_hook(nullptr);
        kesh_native_game_shutdown();
    }

    kesh::test::TempDir folder;
    kesh::test::SyntheticDisc disc{folder.path()};
    kesh::test::ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    kesh::test::MemoryModFiles mod_files;
};

// One test: the game program starts once a process.
// The blanks a frame waits are the wall clock's here; the loop's tests pin the two-blank wait.
TEST_F(FieldEntry, ABoundedRunPresentsEachHalfInTurnAndADiscFailureEndsTheGame) {
    // Two scripted mods listen: one counts the frames and notes the scene, one loops in its frame handler.
    std::string start_error;
    const auto counting = kesh::test::ScriptedMod("counting")
                              .script("main.lua", "kesh.on('frame', kesh.tick)\n"
                                                  "kesh.on('scene_enter', function(scene) kesh.note(scene) end)")
                              .start(mod_files, start_error);
    ASSERT_NE(nullptr, counting) << start_error;
    const auto looping = kesh::test::ScriptedMod("looping")
                             .script("main.lua", "kesh.on('frame', function() while true do end end)")
                             .start(mod_files, start_error);
    ASSERT_NE(nullptr, looping) << start_error;
    kesh::mods::hook_scripts(looping.get(), -1);
    kesh::mods::hook_scripts(counting.get(), -1);
    kesh::test::script_ticks() = {};
    kesh::test::script_notes().clear();

    testing::internal::CaptureStderr();
    EXPECT_EQ(kesh_native_field_checkpoint_until([] { return 0; }, 40), -1);  // ended by its limit
    const std::string mods_log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kesh_native_field_draw_count(), 40u);
    ASSERT_EQ(s_presented.size(), 40u);
    EXPECT_EQ(kesh::test::script_ticks().calls, 40);
    ASSERT_GE(counting->scene(), 0);
    EXPECT_EQ(kesh::test::script_notes(), std::vector<std::string>{std::to_string(counting->scene())});
    EXPECT_TRUE(looping->stopped());
    EXPECT_FALSE(counting->stopped());
    EXPECT_NE(mods_log.find("[kesh-native] mods: looping stopped: frame: main.lua:1: it ran for more than 10 million "
                            "instructions at once\n"),
              std::string::npos)
        << mods_log;
    kesh::mods::unhook_all_scripts();
    for (size_t i = 0; i < s_presented.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s_presented[i].display_y, i % 2 == 0 ? 232 : 0);
        // The entry fade from black reaches neutral on its 30th step and draws nothing from then on.
        EXPECT_EQ(s_presented[i].faded, i < 29);
    }

    // Then the game's own host loop (one game start a process): a failed read inside the running field.
    g_game_state = 0;
    kesh_native_field_set_frame_hook([] {
        cdrom_queue_read(1499, kesh_native_arena_place(0x80140000));
    });
    testing::internal::CaptureStderr();
    int status = KESH_NATIVE_GAME_RUNNING;
    for (int i = 0; i < 50 && status == KESH_NATIVE_GAME_RUNNING; ++i) {
        status = kesh_native_game_step();
    }
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, KESH_NATIVE_GAME_UNSUPPORTED_STATE);
    EXPECT_EQ(kesh_native_exit_for_status(status).exit_status, 3);
    EXPECT_NE(error.find("[kesh-native] FIELD stopped: resource 05DB unavailable from extracted disc\n"), std::string::npos)
        << error;
}

}  // namespace

// The end of a native frame, recorded in place of its stand-in.
void kesh_native_gpu_present() {
    DISPENV shown{};
    GetDispEnv(&shown);
    s_presented.push_back({shown.disp.y, fade_linked(*g_field_current_render_half)});
}
