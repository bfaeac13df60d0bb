// Any bytes as the game-over screen's picture and as its effect set: the set-up reads, checks and uploads
// them, and the screen fades in, takes a press at full brightness and fades out, with nothing read or
// written outside the buffers they go to. The input's first byte splits it into the two files.
#include <cstdint>
#include <cstring>

#include "game/src/main/controllers.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/gover/gover.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/overlay_hooks.h"
#include "tests/support/instant_time.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

// The pads: cross once the picture is at full brightness, so the screen leaves.
void field_reset_input_repeat() { g_pad_input = 0; }
void field_update_input_repeat() { g_pad_input = g_fade_level == 128 ? static_cast<int32_t>(PAD_BTN_CROSS) : 0; }
void update_controllers() {}
void set_controller_vsync_interval(uint32_t) {}
void reset_controller_vsync_state() {}

// The screen's frame hooks, straight to the console library.
void *kesh_native_gover_ClearOTagR(void *table, int count) {
    ClearOTagR(static_cast<OT_TYPE *>(table), count);
    return table;
}
void *kesh_native_gover_PutDrawEnv(void *env) { return PutDrawEnv(static_cast<DRAWENV *>(env)); }
void kesh_native_gover_DrawOTag(void *tail) { DrawOTag(tail); }

namespace {

kesh::test::TempDir *s_disc_dir = nullptr;
kesh::test::RecordingRenderer *s_renderer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (s_disc_dir == nullptr) {
        kesh::test::use_instant_time();
        s_disc_dir = new kesh::test::TempDir();
        s_renderer = new kesh::test::RecordingRenderer();
        std::atexit([] {
            delete s_renderer;
            delete s_disc_dir;
        });
        kesh_native_cd_set_disc_root(s_disc_dir->str().c_str());
        cdrom_init();
    }
    if (size == 0) {
        return 0;
    }
    const size_t split = std::min<size_t>(size - 1, static_cast<size_t>(data[0]) * 64);
    const kesh::test::SyntheticDisc disc(s_disc_dir->path());
    disc.whole(4092, kesh::test::Bytes(data + 1, data + 1 + split));
    disc.whole(81, kesh::test::Bytes(data + 1 + split, data + size));
    gover_show_screen(reinterpret_cast<Tim *>(kesh_native_arena_place(0x80160000)), 0, -1, 0);
    s_renderer->clear();
    return 0;
}
