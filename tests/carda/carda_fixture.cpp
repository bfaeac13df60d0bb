#include "tests/carda/carda_fixture.h"

#include "game/src/overlays/carda/carda_screen.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/main/resident_globals.h"
#include "generated/units/carda_globals.h"
#include "src/card/card.h"
#include "src/core/user_folder.h"
#include "tests/support/card_hd_hooks.h"
#include "tests/support/faulty_card.h"
#include "tests/support/instant_time.h"
#include "tests/support/kept_folder.h"

#include "psrt/gpu.h"

#include <algorithm>
#include <cstring>

namespace carda_test {

std::string card_text_name(int n) { return "C" + std::to_string(n); }

void CardaTest::SetUp() {
    // The blank counter moves only while the screen waits, so the play time's origin the load sets can be
    // compared with it whatever the machine's load.
    kesh::test::use_instant_time();
    kesh_native_user_folder_reset_for_test((dir_ / "bin" / "kesh-native").c_str());
    ASSERT_EQ(0, kesh_native_card_set_root(cards_.root().c_str()));
    cards_.slot(0);
    kesh::test::FaultyCard::get().reset();
    field().reset();
    kesh::test::CardHdHooks::get().reset();
    kesh::test::install_carda_names();
    kesh_unit_load(&kesh_unit_carda, image_.data(), image_.data());
    g_saved_game_ctx = &kesh_saved_game_record();
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    g_save_compatibility_tag = 7;
}

void CardaTest::TearDown() {
    kesh::test::keep_for_inspection(cards_.root());
    for (int handle = 1; handle <= 8; ++handle) {
        kesh_native_card_close(handle);
        kesh_native_card_close_event(handle);
    }
    kesh_native_card_set_root(nullptr);
    kesh_native_user_folder_reset_for_test(nullptr);
}

void CardaTest::open(int32_t mode) {
    // A screen left open by the test before gives its events back, as its end would.
    for (int handle = 1; handle <= 8; ++handle) {
        kesh_native_card_close(handle);
        kesh_native_card_close_event(handle);
    }
    carda_set_result(mode + 1);
    carda_init_unchecked(work_.data() + 1, mode);
}

int32_t CardaTest::frame(int32_t pad) {
    if (pad != 0) {
        field().feed_pad({pad});
    }
    field().next_pad();
    ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
    half_->primitive_cursor = half_->primitive_arena;
    return carda_update_frame(half_.get());
}

int CardaTest::frames_until(const std::function<bool()> &done, int limit) {
    int run = 0;
    while (!done() && run < limit) {
        frame();
        ++run;
    }
    return run;
}

void CardaTest::settle() {
    // Resting: the list open, no scan or header read, the pointer on no scan step, and one more frame
    // changes nothing of the state.
    frames_until([&] {
        const CardScreen &s = screen();
        const uint8_t *step = g_carda_card_step;
        const bool scanning = step != nullptr && (*step == 6 || *step == 9 || *step == 15 || *step == 17 ||
                                                  *step == 18 || *step == 1 || *step == 2);
        return s.elements[1].state() == 2 && s.elements[1].step() == 0 && s.entry_state != 255 &&
               g_carda_card_menu_entry_scan_active == 0 && s.io_busy == 0 && !scanning;
    });
}

void CardaTest::press(int32_t pad) {
    frame(pad);
    settle();
}

CardScreen &CardaTest::screen() { return carda().list; }

int32_t CardaTest::result_word() const { return carda_result(); }

SavedGameLayout &CardaTest::game() { return *g_saved_game_ctx; }

kesh::test::Bytes CardaTest::file(const std::string &name, int slot) const {
    return kesh::test::read_file(cards_.path(slot, name));
}

std::vector<std::string> CardaTest::texts() const {
    std::vector<std::string> found;
    for (const kesh::test::FieldServiceCall &call : kesh::test::FieldServices::get().of("text")) {
        found.push_back(call.text);
    }
    return found;
}

int CardaTest::sounds(int32_t id) const {
    const auto calls = kesh::test::FieldServices::get().of("sound");
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto &c) { return c.a == id; }));
}

}  // namespace carda_test

// The resident program's controller reset, which the card events call: the tests have no controllers.
void reset_controller_vsync_state() {}
