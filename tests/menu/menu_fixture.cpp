/*
 * Drives the menu for the tests, either whole, inside the host's game loop, or one hand-started
 * frame at a time, and turns what was recorded or drawn into plain values to compare. Setting up
 * clears the globals a former test may have left, then writes the image and the party. A run
 * passes its frame buffers to the loop's step through file-level variables, which also carry the
 * menu's return code back.
 */
#include "tests/menu/menu_fixture.h"

#include <cstring>

#include "game/src/overlays/menu/menu_packets.h"
#include "psrt/gpu.h"
#include "src/core/game_loop.h"
#include "src/input/published_state.h"
#include "tests/support/frame_reader.h"
#include "tests/support/instant_time.h"

namespace menu_test {

namespace {

RenderContext *s_buffers = nullptr;
int32_t s_code = -1;

// The play time the scenes show reads the video clock: it runs on the waits alone.
class InstantTime : public ::testing::Environment {
public:
    void SetUp() override { kesh::test::use_instant_time(); }
};
[[maybe_unused]] ::testing::Environment *const s_instant_time = ::testing::AddGlobalTestEnvironment(new InstantTime);

// The fixed 1 makes the loop's step nonzero once menu_run has returned, even when its own code is
// 0; that code travels in s_code.
int menu_step() {
    s_code = menu_run(s_buffers);
    return 1;
}

}  // namespace

void MenuTest::SetUp() {
    reset_fakes();
    fakes().renderer = &renderer_;
    // Every frame submitted is walked as the console would draw it.
    fakes().on_frame = [](const OT_TYPE *head) { kesh::test::read_frame(head); };
    // A script left active would silence menu_play_se for the whole test.
    g_active_script = 0;
    g_script_repeat_count = 0;
    g_menu_inventory_index = 0;
    g_menu_active_item_category = 0;
    std::memset(static_cast<void *>(kesh_input_ports()), 0, 2 * sizeof(ControllerPortState));
    kesh::test::write_menu_inventory({});
    write();
}

void MenuTest::write() {
    kesh::test::write_menu_image(image_);
    kesh::test::write_menu_party(party_);
}

int32_t MenuTest::run(int steps) {
    s_buffers = buffers_.get();
    s_code = -1;
    kesh_native_game_loop_reset_for_test();
    for (int i = 0; i < steps; ++i) {
        if (kesh_native_game_loop_step(menu_step) != 0) {
            return s_code;
        }
    }
    return -1;
}

std::vector<int> played_sounds() {
    std::vector<int> ids;
    for (const kesh::test::FieldServiceCall &c : kesh::test::FieldServices::get().of("sound")) {
        ids.push_back(c.a);
    }
    return ids;
}

std::string text_of(const uint8_t *text) { return text != nullptr ? reinterpret_cast<const char *>(text) : "(null)"; }

std::vector<kesh::test::DrawnPrimitive> sprites_of(const std::vector<kesh::test::DrawnPrimitive> &drawn) {
    std::vector<kesh::test::DrawnPrimitive> sprites;
    for (const kesh::test::DrawnPrimitive &p : drawn) {
        if (p.code == kSpriteCode || p.code == kSemiTransparentSpriteCode) {
            sprites.push_back(p);
        }
    }
    return sprites;
}

void MenuFrameTest::SetUp() {
    MenuTest::SetUp();
    menu_init();
    begin(0);
}

// ClearOTagR links the table from its last entry down to the first, which is why head() is the
// last entry. The cursor and begin_packets must both be on this buffer before anything draws.
void MenuFrameTest::begin(int b) {
    RenderContext &r = buffers_[b];
    r.frame_parity = b;
    ClearOTagR(r.ot, RenderContext::kOrderingTableEntries);
    r.prim_cursor = r.packets_begin();
    g_menu_draw_buf_base = buffers_.get();
    kesh::menu::begin_packets(&r);
    frame_ = &r;
}

std::vector<int> MenuTest::roots() const {
    std::vector<int> found;
    for (size_t i = 0; i < kMenuNodes; ++i) {
        if (g_menu_nodes[i].active() && g_menu_nodes[i].parent_idx == kMenuNone) {
            found.push_back(static_cast<int>(i));
        }
    }
    return found;
}


}  // namespace menu_test
