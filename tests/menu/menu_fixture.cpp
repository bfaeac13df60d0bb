#include "tests/menu/menu_fixture.h"

#include <cstring>

#include "src/core/game_loop.h"
#include "src/input/published_state.h"
#include "tests/support/frame_reader.h"

namespace menu_test {

namespace {

RenderContext *s_buffers = nullptr;
int32_t s_code = -1;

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
