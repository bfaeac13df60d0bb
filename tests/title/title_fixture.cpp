/*
 * Runs the title's tests against the game program, set up once on a synthetic disc in a temporary
 * folder and shared by the tests that follow. Before each test the title's overlay is written to
 * that disc and loaded again, then an observer starts gathering boundary events in g_events. Tests
 * act through a pad sample and check what was drawn by walking the frame's ordering table.
 */
#include "tests/title/title_fixture.h"

#include <cstring>
#include <memory>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "psrt/gpu.h"
#include "psrt/video_clock.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/overlay.h"
#include "tests/support/instant_time.h"
#include "tests/support/small_window.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/video_memory.h"

namespace title_test {

std::vector<Event> g_events;

namespace {

std::unique_ptr<kesh::test::TempDir> s_folder;

// Input events are left out, so the gathered list holds only the other boundaries' work.
void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary != KESH_BOUNDARY_INPUT) {
        g_events.push_back({boundary, what, a, b});
    }
}

}  // namespace

// A packet begins with a 16-byte tag, so word 0 holds the command code in its top byte, the byte
// 19 that prims_at reads.
uint32_t Prim::word(size_t i) const {
    uint32_t w;
    std::memcpy(&w, packet + 16 + 4 * i, sizeof w);
    return w;
}

std::vector<Prim> prims_at(const ScreenFrame &frame, size_t entry) {
    std::vector<Prim> prims;
    // The table is linked backwards, from an entry to the one below it, so the primitives of entry
    // n end where the link reaches entry n - 1.
    const void *stop = entry > 0 ? static_cast<const void *>(&frame.ot[entry - 1]) : nullptr;
    const void *at = &frame.ot[entry];
    for (;;) {
        if (IsEndPrim(at)) {
            break;
        }
        const void *next = NextPrim(at);
        if (next == stop) {
            break;
        }
        const uint8_t *bytes = static_cast<const uint8_t *>(next);
        if (entry == 0 && IsEndPrim(next)) {
            break;  // the library's closing no-op packet
        }
        // Command packets keep their GPU word in the low half of a 64-bit entry.
        prims.push_back({bytes[19], bytes});
        at = next;
    }
    return prims;
}

std::vector<uint16_t> vram(int16_t x, int16_t y, int16_t w, int16_t h) { return kesh::test::video_memory(x, y, w, h); }

kesh::test::Bytes effect_set() {
    return kesh::test::sound_container({kesh::test::Bytes(96, 0xE1), kesh::test::Bytes(64, 0xE2)});
}

kesh::test::Bytes title_song() {
    return kesh::test::sound_container({kesh::test::Bytes(200, 0x5A), kesh::test::Bytes(48, 0xA5)});
}

void TitleTest::SetUpTestSuite() {
    if (s_folder != nullptr) {
        return;
    }
    s_folder = std::make_unique<kesh::test::TempDir>();
    const kesh::test::SyntheticDisc disc(s_folder->path());
    disc.boot_set(kesh::test::resident_image(), kesh::test::random_bytes(3000, 53));
    disc.title_set(kesh::test::TitleImage::defaults(), effect_set(), title_song());
    // Static, so that the setting outlasts this function and holds for the tests.
    static const kesh::test::ScopedEnv no_dialog("KESH_NO_ERROR_DIALOG", "1");
    kesh::test::use_instant_time();
    ASSERT_EQ(0, kesh_native_game_initialize(s_folder->str().c_str()));
    // No waits for the monitor, and a small window: the title's 3,600 menu frames take little time.
    Psrt_VideoSetVsyncMode(PSRT_VSYNC_LIMITLESS);
    kesh::test::shrink_game_window();
}

void TitleTest::SetUp() {
    ASSERT_NE(nullptr, s_folder);
    load_title(kesh::test::TitleImage::defaults());
    // Cleared after the load, so that a test sees only events it causes itself.
    g_events.clear();
    kesh_native_boundary_set_observer(observe);
    hold(0);
}

void TitleTest::TearDown() { kesh_native_boundary_set_observer(nullptr); }

void TitleTest::load_title(const kesh::test::TitleImage &image) { load_title_image(image.image()); }

void TitleTest::load_title_image(const kesh::test::UnitImage &image) {
    const kesh::test::SyntheticDisc disc(s_folder->path());
    disc.streamed(CD_RES_TITLE_BIN, image.image());
    kesh_overlay_load(CD_RES_TITLE_BIN, get_overlay_load_base());
    // Waits so that the image is in place before a test uses its tables.
    kesh_overlay_wait();
}

void TitleTest::hold(uint32_t buttons) {
    ControllerSample &s = controller_state().ports[0].published_sample;
    s = {};
    s.device_type = CONTROLLER_DEVICE_DIGITAL;
    // The sample holds the two bytes swapped against the pad word: up, 0x1000, is stored as
    // 0x0010.
    s.held_buttons = static_cast<uint16_t>((buttons & 0xFF) << 8 | (buttons >> 8 & 0xFF));
}

void TitleTest::write_whole(int32_t resource, const kesh::test::Bytes &bytes) {
    kesh::test::SyntheticDisc(s_folder->path()).whole(resource, bytes);
}

TitleMenuContext *TitleTest::context() { return get_title_menu_buffers(); }

}  // namespace title_test
