#pragma once
// The partner exchange and the guest-hero import over a card host in a card root of its own for each test:
// both screens' overlay images loaded into their units, the field's names, a running game of game id 1 and
// compatibility tag 7, and one frame half that each frame starts empty. Pads come one word a frame; the
// field services are recorded; the card calls go through the faulty layer. With KESH_TEST_KEEP set, each
// test's folder is kept there: its card root with the saves the screens wrote, and running_game.bin, the
// running game's saved game as the screens left it.

#include "game/src/main/field_loop.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/save_file.h"
#include "tests/support/card_field_services.h"
#include "tests/support/card_root.h"
#include "tests/support/exchange_images.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace exchange_test {

inline constexpr int32_t kConfirm = 0x0020, kCancel = 0x0040, kRight = 0x2000, kDown = 0x4000, kUp = 0x1000;
inline constexpr uint16_t kRunningGame = 1;
inline constexpr uint8_t kRunningTag = 7;

enum class Screen { Partner, GuestHero };

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the screen in the mode.
    void open(Screen which, int32_t mode);
    // One field frame: the next pad word, then the screen's frame; its answer.
    int32_t frame(int32_t pad = 0);
    // Frames until `done` holds (checked before each) or `limit` frames have run: the frames run.
    int frames_until(const std::function<bool()> &done, int limit = 300);
    // Frames until the list rests: the main window open and still, no scan or header read under way.
    void settle();
    // Presses a button on a frame of its own, then lets the screen settle.
    void press(int32_t pad);
    // Frames until the screen ends: its last answer (0 when it did not end within the limit).
    int32_t run_to_end(int limit = 300);
    // In the list mode, confirms the selected row and answers yes to the prompt.
    void take_selected();

    CardScreen &screen();
    uint8_t *step();
    static SavedGameLayout &game();
    // Another game's save on slot 0 under the name of `serial` and `number`; its name.
    std::string put(const ::SaveFile &save, uint32_t serial, int number, int slot = 0);
    kesh::test::Bytes file(const std::string &name, int slot = 0) const;
    std::vector<std::string> texts() const;
    int sounds(int32_t id) const;
    kesh::test::FieldServices &field() { return kesh::test::FieldServices::get(); }

    kesh::test::TempDir dir_;
    kesh::test::ScopedEnv data_home_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    kesh::test::ScopedEnv chosen_root_{"KESH_CARD_ROOT", nullptr};
    kesh::test::CardRoot cards_{dir_ / "cards"};
    kesh::test::UnitImage niki_image_ = kesh::test::niki_overlay_image();
    kesh::test::UnitImage addhero_image_ = kesh::test::addhero_overlay_image();
    std::unique_ptr<FieldRenderHalf> half_ = std::make_unique<FieldRenderHalf>();
    std::vector<uint8_t> work_ = std::vector<uint8_t>(64);
    Screen screen_ = Screen::Partner;
};

// Four item records whose names are "I0" to "I3", or empty where `named` is false.
void fill_items(FieldItemRecord (&items)[4], std::initializer_list<bool> named);

}  // namespace exchange_test
