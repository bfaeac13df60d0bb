// A card screen's eight card events over the host's card services.
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_events.h"
#include "src/card/card.h"
#include "src/core/boundary.h"
#include "tests/card_save/card_save_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using card_save_test::CardSaveTest;

int s_status_requests = 0;

void count_status_requests(KeshBoundary boundary, uint32_t what, uint32_t, uint32_t) {
    s_status_requests += boundary == KESH_BOUNDARY_SAVES && what == KESH_BOUNDARY_SAVE_CARD_INFO ? 1 : 0;
}

class CardEvents : public CardSaveTest {
protected:
    // The count is zeroed and the observer installed after the base has set up, so requests made
    // before a test's own steps are left out.
    void SetUp() override {
        CardSaveTest::SetUp();
        s_status_requests = 0;
        kesh_native_boundary_set_observer(count_status_requests);
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        CardSaveTest::TearDown();
    }
};

TEST_F(CardEvents, TheEightAreOpenedInOrderAndClosedWithTheScreen) {
    // The base fixture has already opened the eight, so they are closed first; closing each handle
    // again returns 0 because nothing is open under it.
    shutdown_card_events();
    for (long handle = 1; handle <= 8; ++handle) {
        EXPECT_EQ(0, kesh_native_card_close_event(handle)) << handle;
    }
    // Both flags start at 1, so the zeros checked at the end can only come from the
    // initialisation.
    g_carda_card_menu_progress_bar_active = 1;
    g_carda_card_menu_entry_scan_active = 1;
    const int resets = card_save_test::g_controller_resets;
    card_menu_init_card_events();
    EXPECT_EQ(resets + 1, card_save_test::g_controller_resets);
    const int32_t handles[] = {g_carda_card_software_event_io_complete, g_carda_card_software_event_error,
                               g_carda_card_software_event_timeout,     g_carda_card_software_event_new_card,
                               g_carda_card_hardware_event_io_complete, g_carda_card_hardware_event_error,
                               g_carda_card_hardware_event_timeout,     g_carda_card_hardware_event_new_card};
    // After the shutdown, handles are given from 1 upwards again, the software four before the
    // hardware four.
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(i + 1, handles[i]);
    }
    EXPECT_EQ(0, g_carda_card_menu_progress_bar_active);
    EXPECT_EQ(0, g_carda_card_menu_entry_scan_active);
}

TEST_F(CardEvents, ASlotsStatusComesBackAsTheEventOfItsOutcome) {
    g_carda_card_step = nullptr;
    restart_card_sequence();
    // A poll consumes the event it reports, so the same answer is not seen twice.
    EXPECT_EQ(CARD_EVENT_COMPLETE, poll_software_card_events());
    EXPECT_EQ(CARD_EVENT_NONE, poll_software_card_events());
    EXPECT_EQ(g_carda_card_programs + 8, g_carda_card_step);

    // Without its folder the slot has no card, and the request ends in a timeout on the software
    // group alone.
    std::filesystem::remove(cards_.slot_path(0));
    restart_card_sequence();
    EXPECT_EQ(CARD_EVENT_TIMEOUT, poll_software_card_events());
    EXPECT_EQ(CARD_EVENT_NONE, poll_hardware_card_events());

    // The hardware group's request is the card clear.
    cards_.slot(1);
    kesh_native_card_clear(0x10);
    EXPECT_EQ(CARD_EVENT_NONE, poll_software_card_events());
    EXPECT_EQ(CARD_EVENT_COMPLETE, poll_hardware_card_events());
}

TEST_F(CardEvents, ClearingDiscardsWhatFired) {
    kesh_native_card_info(0);
    // An answer is waiting here; without this clear the poll would report it as complete.
    clear_software_card_events();
    EXPECT_EQ(CARD_EVENT_NONE, poll_software_card_events());
    kesh_native_card_clear(0);
    clear_hardware_card_events();
    EXPECT_EQ(CARD_EVENT_NONE, poll_hardware_card_events());
}

TEST_F(CardEvents, APromptKeepsAskingOnlyAfterAnAnswer) {
    EXPECT_EQ(CARD_EVENT_NONE, poll_and_retry_card_info());
    EXPECT_EQ(0, s_status_requests);

    kesh_native_card_info(0);
    EXPECT_EQ(1, s_status_requests);
    // A poll that finds an answer sends the next request itself, hence the second one.
    EXPECT_EQ(CARD_EVENT_COMPLETE, poll_and_retry_card_info());
    EXPECT_EQ(2, s_status_requests);
    // The answer still waiting was asked of slot 0, so the next poll completes as before. Only the
    // request which that poll sends goes to slot 1, and its timeout shows at the poll after.
    g_carda_card_slot = 1;
    EXPECT_EQ(CARD_EVENT_COMPLETE, poll_and_retry_card_info());
    EXPECT_EQ(3, s_status_requests);
    // Slot 1 has no folder: its card is missing.
    EXPECT_EQ(CARD_EVENT_TIMEOUT, poll_and_retry_card_info());
    EXPECT_EQ(4, s_status_requests);
}

}  // namespace
