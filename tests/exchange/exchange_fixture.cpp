/*
 * Runs either card screen one frame at a time, without the field's own loop. SetUp prepares the
 * cards, both units and the running game; open then starts one screen and records which, and
 * frame, screen and step choose by that record. The waiting helpers are loops over frame that
 * watch the screen's globals. Those globals, the card handles and the recorded services outlive a
 * test, so they are put back at its start or end.
 */
#include "tests/exchange/exchange_fixture.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/addhero/addhero.h"
#include "game/src/overlays/addhero/addhero_unit.h"
#include "game/src/overlays/niki/niki.h"
#include "game/src/overlays/niki/niki_unit.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "generated/units/addhero_globals.h"
#include "generated/units/niki_globals.h"
#include "src/card/card.h"
#include "src/core/user_folder.h"
#include "tests/support/card_hd_hooks.h"
#include "tests/support/card_list_screen.h"
#include "tests/support/card_saves.h"
#include "tests/support/exchange_images.h"
#include "tests/support/faulty_card.h"
#include "tests/support/instant_time.h"
#include "tests/support/kept_folder.h"

#include "psrt/gpu.h"

#include <algorithm>
#include <cstring>

namespace exchange_test {

// Each record is filled with its own byte, 0x10 plus its index, so mixed-up records compare
// unequal. For {true, false} record 0 is "I0", record 1 has an empty name but 0x11 in its other
// fields, and records 2 and 3 stay zero. The list may hold at most four flags.
void fill_items(FieldItemRecord (&items)[4], std::initializer_list<bool> named) {
    std::memset(items, 0, sizeof items);
    size_t i = 0;
    for (const bool on : named) {
        std::memset(&items[i], static_cast<int>(0x10 + i), sizeof items[i]);
        items[i].name[0] = on ? 'I' : 0;
        items[i].name[1] = static_cast<uint8_t>('0' + i);
        items[i].name[2] = 0;
        ++i;
    }
}

void ExchangeTest::SetUp() {
    kesh::test::use_instant_time();
    kesh_native_user_folder_reset_for_test((dir_ / "bin" / "kesh-native").c_str());
    ASSERT_EQ(0, kesh_native_card_set_root(cards_.root().c_str()));
    cards_.slot(0);
    cards_.slot(1);
    kesh::test::FaultyCard::get().reset();
    field().reset();
    kesh::test::CardHdHooks::get().reset();
    kesh::test::install_card_names();
    kesh_unit_load(&kesh_unit_niki, niki_image_.data(), niki_image_.data());
    kesh_unit_load(&kesh_unit_addhero, addhero_image_.data(), addhero_image_.data());
    // Must come before the ids are written, because game() goes through this pointer.
    g_saved_game_ctx = &kesh_saved_game_record();
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    game().identity.ids.game_id = kRunningGame;
    game().identity.ids.save_id = 1;
    g_save_compatibility_tag = kRunningTag;
    g_field_niki_state = -1;
    g_field_niki_addhero_state = 1;
    g_field_addhero_cancel_result = 0;
}

void ExchangeTest::TearDown() {
    // The running game as the screens left it (its guest place, its guest's origin), beside the cards.
    kesh::test::write_file(dir_ / "running_game.bin", g_saved_game_ctx, sizeof *g_saved_game_ctx);
    // Comes after running_game.bin is written, so the kept folder includes it, and before `dir_`
    // is destroyed with the fixture.
    kesh::test::keep_for_inspection(dir_.path());
    // A test may end with a screen still holding files or events. They are closed before the root
    // is taken away, so the next test starts with free handles.
    for (int handle = 1; handle <= 8; ++handle) {
        kesh_native_card_close(handle);
        kesh_native_card_close_event(handle);
    }
    kesh_native_card_set_root(nullptr);
    kesh_native_user_folder_reset_for_test(nullptr);
}

void ExchangeTest::open(Screen which, int32_t mode) {
    // A test can open a second screen after the first, so handles left by the earlier one are
    // closed here too.
    for (int handle = 1; handle <= 8; ++handle) {
        kesh_native_card_close(handle);
        kesh_native_card_close_event(handle);
    }
    screen_ = which;
    if (which == Screen::Partner) {
        niki_init(work_.data(), mode);
    } else {
        kesh_native_addhero_init(work_.data(), mode);
    }
}

int32_t ExchangeTest::frame(int32_t pad) {
    if (pad != 0) {
        field().feed_pad({pad});
    }
    field().next_pad();
    ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
    // Without this rewind each frame's primitives would be added behind the last one's until the
    // arena ran out.
    half_->primitive_cursor = half_->primitive_arena;
    return screen_ == Screen::Partner ? niki_update_frame(half_.get()) : addhero_state_step(half_.get());
}

// A condition that already holds gives 0 without running a frame. A result equal to `limit` does
// not tell whether the condition was met on the last frame or not at all.
int ExchangeTest::frames_until(const std::function<bool()> &done, int limit) {
    int run = 0;
    while (!done() && run < limit) {
        frame();
        ++run;
    }
    return run;
}

// Gives up silently after the default limit, so callers check the state they need. A prompt that
// is opening (state 1) is waited for, but one fully open (state 2) counts as settled.
void ExchangeTest::settle() {
    frames_until([&] {
        const CardScreen &s = screen();
        const int32_t scan_active = screen_ == Screen::Partner ? g_niki_card_menu_entry_scan_active
                                                               : g_addhero_card_menu_entry_scan_active;
        const uint8_t *at = step();
        const bool reading = at != nullptr && (*at == 6 || *at == 17 || *at == 18);
        return s.elements[1].state() == 2 && s.elements[1].step() == 0 && s.entry_state != 255 && scan_active == 0 &&
               s.io_busy == 0 && !reading && s.elements[0].state() != 1;
    });
}

// The settling frames feed no pad word, so the button is down for one frame only.
void ExchangeTest::press(int32_t pad) {
    frame(pad);
    settle();
}

int32_t ExchangeTest::run_to_end(int limit) {
    for (int i = 0; i < limit; ++i) {
        // Zero means the screen is still running; the first other answer ends the loop.
        if (const int32_t answer = frame(); answer != 0) {
            return answer;
        }
    }
    return 0;
}

// The second confirm uses frame, not press, so the caller can watch the work it starts from its
// first frame. A failed assertion leaves only this helper, with that confirm not sent.
void ExchangeTest::take_selected() {
    press(kConfirm);
    ASSERT_EQ(2, screen().elements[0].state()) << "the load prompt is open";
    frame(kConfirm);
}

CardScreen &ExchangeTest::screen() {
    return screen_ == Screen::Partner ? g_niki_card_screen : g_addhero_card_screen;
}

// Can be null, which is why settle tests it before reading the step.
uint8_t *ExchangeTest::step() { return screen_ == Screen::Partner ? g_niki_card_step : g_addhero_card_step; }

SavedGameLayout &ExchangeTest::game() { return *g_saved_game_ctx; }

// Seals the save before storing it, and returns the name that file() needs to read it back.
std::string ExchangeTest::put(const ::SaveFile &save, uint32_t serial, int number, int slot) {
    const std::string name = kesh::test::card_save_name(serial, number);
    cards_.file(slot, name, kesh::test::sealed_save(save));
    return name;
}

kesh::test::Bytes ExchangeTest::file(const std::string &name, int slot) const {
    return kesh::test::read_file(cards_.path(slot, name));
}

std::vector<std::string> ExchangeTest::texts() const {
    std::vector<std::string> found;
    for (const kesh::test::FieldServiceCall &call : kesh::test::FieldServices::get().of("text")) {
        found.push_back(call.text);
    }
    return found;
}

int ExchangeTest::sounds(int32_t id) const {
    const auto calls = kesh::test::FieldServices::get().of("sound");
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto &c) { return c.a == id; }));
}

}  // namespace exchange_test

// The resident program's controller reset, which the card events call: the tests have no controllers.
void reset_controller_vsync_state() {}
