/*
 * Runs the golem editor for its tests in two ways. run() leaves the buffers and the restore slot
 * in file-level variables, where golem_step picks them up inside the game coroutine and lets
 * golem_run go through its own loop. open() does that setup itself, and press(), settle() and
 * draw() then call the input and render functions directly, so open() has to come before them.
 * Both ways act on the saved game that SetUp() prepares.
 */
#include "tests/golem/golem_fixture.h"

#include <cstring>

#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "psrt/gpu.h"
#include "src/core/game_loop.h"
#include "tests/support/instant_time.h"

namespace golem_test {
namespace {

GolemRenderContext *s_buffers = nullptr;
int32_t s_restore_slot = 0;
bool s_returned = false;

class InstantTime : public ::testing::Environment {
public:
    void SetUp() override { kesh::test::use_instant_time(); }
};
[[maybe_unused]] ::testing::Environment *const s_instant_time = ::testing::AddGlobalTestEnvironment(new InstantTime);

// s_returned is set only once golem_run has come back, so run() does not take another nonzero loop
// result for a finished editor.
int golem_step() {
    golem_run(s_buffers, s_restore_slot);
    s_returned = true;
    return 1;
}

// The field's UI texts: entry 11, the level's label, reads "+L".
void write_ui_texts() {
    std::memset(g_field_ui_text_table, 0, kFieldUiTextTableBytes);
    constexpr uint16_t kAt = 64;
    // Sets the low byte of a two-byte offset: 64 fits in it, and the memset left the high byte 0.
    g_field_ui_text_table[2 * 11] = kAt;
    std::memcpy(g_field_ui_text_table + kAt, "+L", 3);
}

}  // namespace

void GolemTest::SetUp() {
    kesh::test::reset_menu_neighbours();
    kesh::test::load_golem_unit(image_);
    write_ui_texts();
    save(3);
}

void GolemTest::save(int32_t blocks, int32_t joined, int32_t slot) {
    kesh::test::golem_saved_game(blocks, joined);
    field_golem_menu_vars().slot = slot;
}

bool GolemTest::run(int32_t restore_slot, int steps) {
    s_buffers = buffers_.get();
    s_restore_slot = restore_slot;
    s_returned = false;
    kesh_native_game_loop_reset_for_test();
    for (int i = 0; i < steps; ++i) {
        if (kesh_native_game_loop_step(golem_step) != 0) {
            return s_returned;
        }
    }
    return false;
}

void GolemTest::open(int32_t restore_slot) {
    g_golem_render_buffers = buffers_.get();
    buffers_[0].frame_parity = 0;
    buffers_[1].frame_parity = 1;
    g_golem_exit_requested = 0;
    golem_initialize_state(reinterpret_cast<uint8_t *>(&buffers_[2]), restore_slot);
    // Drops the calls recorded while opening, so that sounds() lists only what later input caused.
    field().clear();
}

void GolemTest::press(uint32_t buttons) {
    g_pad_input = static_cast<int32_t>(buttons);
    golem_handle_input();
}

void GolemTest::settle() {
    for (int i = 0; i < 8 && g_golem_scroll_steps != 0; ++i) {
        press(0);
    }
}

std::vector<kesh::test::DrawnPrimitive> GolemTest::draw() {
    GolemRenderContext &frame = buffers_[0];
    ClearOTagR(frame.ot, RenderContext::kOrderingTableEntries);
    frame.prim_cursor = frame.packets_begin();
    golem_render(&frame);
    // ClearOTagR links the table from its last entry down to its first, so reading starts at the
    // last.
    return kesh::test::read_frame(&frame.ot[RenderContext::kOrderingTableEntries - 1]);
}

std::vector<int> GolemTest::sounds() const {
    std::vector<int> ids;
    for (const kesh::test::FieldServiceCall &c : kesh::test::FieldServices::get().of("sound")) {
        ids.push_back(c.a);
    }
    return ids;
}

}  // namespace golem_test
