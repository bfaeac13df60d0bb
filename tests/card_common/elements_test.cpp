// The window elements: opening and closing times, the pool, list scrolling, the pad word of no input, the
// status dialog and the progress bar.
#include "tests/card_common/card_common_fixture.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "src/core/game_loop.h"
#include "tests/support/frame_reader.h"

#include "psrt/gpu.h"

namespace card_common_test {
namespace {

// Puts an element or the screen into a state, runs the update or draw call by hand and checks the
// state, the step and the calls that the field service recorded. Half is the target of one frame:
// an ordering table and an arena for primitives. Its clear() relinks the table and takes the
// cursor back to the start of the arena, so that a new frame does not add to the last one. The
// screen keeps its state between frames, and the frame counts rest on that.
struct Half {
    Half() {
        half = std::make_unique<FieldRenderHalf>();
        clear();
    }
    void clear() {
        ClearOTagR(half->ordering_table, FieldRenderHalf::kOrderingTableEntries);
        half->primitive_cursor = half->primitive_arena;
        half->display_rect = RECT{};
    }
    std::unique_ptr<FieldRenderHalf> half;
};

// The numbers are x, y, width and height, and with no draw routine the window has no content of
// its own. The step is the size in eighths, so 1 is the smallest size drawn.
CardMenuElement &open_panel(CardScreen &screen, int index, int32_t step = 1) {
    CardMenuElement &element = screen.elements[index];
    element.place(16, 40, 200, 60, nullptr);
    element.set_state(kCardElementOpening);
    element.set_step(step);
    return element;
}

TEST_F(CardListTest, AnElementOpensInSevenFramesAndIsStillEightLater) {
    Half h;
    CardMenuElement &panel = open_panel(screen(), 1);
    // From step 1, seven updates bring the step to 8. The state is checked before each update, so
    // the element may become open in the seventh and no sooner.
    for (int frame = 1; frame <= 7; ++frame) {
        EXPECT_NE(kCardElementOpen, panel.state()) << frame;
        h.clear();
        card_menu_update_and_draw_elements(h.half.get());
    }
    EXPECT_EQ(kCardElementOpen, panel.state());
    EXPECT_EQ(8, panel.step());
    for (int frame = 1; frame <= 8; ++frame) {
        h.clear();
        card_menu_update_and_draw_elements(h.half.get());
    }
    EXPECT_EQ(0, panel.step());
    // The frames grew from the centre: the first one drawn at an eighth of the size.
    const std::vector<kesh::test::FieldServiceCall> frames = field().of("frame");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(25, frames.front().c);  // 200 × 1 / 8
    EXPECT_EQ(16 + (200 - 25) / 2, frames.front().a);
    EXPECT_EQ(200, frames.back().c);
}

TEST_F(CardListTest, ClosingAllLeavesTheFreeElementFreeAndTheOthersClosing) {
    Half h;
    for (int i = 1; i <= 3; ++i) {
        open_panel(screen(), i).set_state(kCardElementOpen);
    }
    card_menu_close_all_elements();
    EXPECT_EQ(kCardElementFree, screen().elements[0].state());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(kCardElementClosing, screen().elements[i].state());
    }
    int frames = 0;
    // The bound of 20 ends the loop if the element never becomes free; the count below then fails
    // and the test does not hang.
    while (screen().elements[1].state() != kCardElementFree && frames < 20) {
        h.clear();
        card_menu_update_and_draw_elements(h.half.get());
        ++frames;
    }
    EXPECT_EQ(11, frames);  // 8 shrinking, 3 holding
}

TEST_F(CardListTest, AFullPoolHandsOutTheModalSlot) {
    // The test changes no state between the calls, so the allocator itself has to mark a slot as
    // taken before it returns it.
    for (size_t i = 0; i < kCardMenuElements; ++i) {
        EXPECT_EQ(&screen().elements[i], card_menu_alloc_element());
    }
    EXPECT_EQ(&screen().elements[0], card_menu_alloc_element());
}

TEST_F(CardListTest, SelectingRowSevenScrollsInFourFrames) {
    Half h;
    screen().entry_state = 10;
    screen().selected_row = 7;
    // This sets the target, and the updates then move scroll_y towards it by 7 a frame. The target
    // of 28 is two rows of 14, reached after 4 frames.
    card_menu_scroll_to_selection();
    EXPECT_EQ(28, screen().scroll_target_y);
    std::vector<int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        h.clear();
        card_menu_update_state(h.half.get());
        seen.push_back(screen().scroll_y);
    }
    EXPECT_EQ((std::vector<int32_t>{7, 14, 21, 28}), seen);
}

TEST_F(CardListTest, APadWordOfAllOnesIsNoInput) {
    Half h;
    g_pad_input = 0xFFFF;
    card_menu_update_state(h.half.get());
    EXPECT_EQ(0, g_pad_input);
}

TEST_F(CardListTest, TheStatusDialogAsksForARescanAndClosesOnConfirm) {
    Half h;
    screen().entry_state = 3;
    list_->step = screen().programs.read_save;
    card_menu_open_status_dialog(1);
    EXPECT_EQ(CARD_ENTRIES_SCAN, screen().entry_state);
    EXPECT_EQ(nullptr, list_->step);
    EXPECT_EQ(120, field().of("sound").front().a);
    // Setting the state by hand skips the opening frames, so the very next update takes the
    // button.
    screen().elements[0].set_state(kCardElementOpen);
    g_pad_input = kCardConfirmButtons & 0x0020;
    h.clear();
    card_menu_update_and_draw_elements(h.half.get());
    // Confirming frees the element within the same update, without the closing frames that
    // card_menu_close_all_elements starts.
    EXPECT_EQ(kCardElementFree, screen().elements[0].state());
    const std::vector<kesh::test::FieldServiceCall> texts = field().of("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ("C31", texts.back().text);
}

TEST_F(CardListTest, TheProgressBarGrowsToItsFullWidth) {
    Half h;
    list_->progress_bar_active = 1;
    struct Case {
        int frames;
        int width;
    } cases[] = {{0, 0}, {128, 144}, {256, 288}, {400, 288}};
    // The width is frames × 288 / 256, held at 288: 128 frames give 144, and 400 give the same as
    // 256.
    for (const Case &c : cases) {
        h.clear();
        screen().progress_start_tick = kesh_time_frames() - c.frames;
        uint8_t *end = card_menu_draw_progress_bar(h.half->primitive_cursor, &h.half->ordering_table[0]);
        ASSERT_NE(end, h.half->primitive_cursor);
        // The bar is the first primitive written, so it lies at the cursor that the call was
        // given. The check above makes sure that something was written there.
        const auto *bar = reinterpret_cast<const POLY_G4 *>(h.half->primitive_cursor);
        EXPECT_EQ(c.width, bar->x1) << c.frames;
        EXPECT_EQ(44, bar->y2);
    }
}

uint8_t *transfer_window(OT_TYPE *, uint8_t *cursor, int32_t, int32_t) { return cursor; }

TEST_F(CardListTest, TheLoadPromptAnswersItsChoices) {
    struct Case {
        const char *what;
        std::vector<int32_t> pads;
        bool reads;
        int32_t sound;
    } cases[] = {
        {"yes", {0x0020}, true, 126},
        {"cancel", {0x0040}, false, 120},
        {"right, then confirm on no", {0x2000, 0x0200}, false, 120},
        {"left twice, then yes", {0x8000, 0x8000, 0x0020}, true, 126},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start(1);
        field().reset();
        list_->parameters.transfer_window = transfer_window;
        CardMenuElement &prompt = screen().elements[0];
        prompt.place(16, 97, 288, 30, card_menu_draw_load_prompt);
        prompt.set_state(kCardElementOpen);
        card_menu_enable_choice_toggle();
        // With the step empty, a program found here afterwards must have been set by the prompt.
        list_->step = nullptr;
        Half h;
        // Each pad word lasts one frame. The choice starts on yes, so one press to the right gives
        // no, and two to the left end on yes again.
        for (int32_t pad : c.pads) {
            g_pad_input = pad;
            h.clear();
            card_menu_update_and_draw_elements(h.half.get());
        }
        EXPECT_EQ(c.sound, field().of("sound").back().a);
        if (c.reads) {
            EXPECT_EQ(screen().programs.read_save, list_->step);
            // On yes the same element lives on as the transfer window: its draw routine is
            // replaced and its height goes from 30 to 44.
            EXPECT_EQ(transfer_window, prompt.draw);
            EXPECT_EQ(44, prompt.height());
            EXPECT_EQ(1, screen().progress_active);
        } else {
            EXPECT_EQ(screen().programs.card_info, list_->step);
            EXPECT_EQ(kCardElementFree, prompt.state());
        }
    }
}

}  // namespace
}  // namespace card_common_test
