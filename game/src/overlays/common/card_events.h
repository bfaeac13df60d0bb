#pragma once
// The card events of a card screen: four software events (the card interface's file and status requests) and
// four hardware events (raw card requests), opened when the screen starts and closed when it ends. The host's
// card services complete before they return and leave their outcome pending in the matching event, which the
// first test reports once.

#include <cstdint>

enum CardEvent : int32_t {
    CARD_EVENT_NONE = -1,
    CARD_EVENT_COMPLETE = 0,
    CARD_EVENT_ERROR = 1,
    CARD_EVENT_TIMEOUT = 2,
    CARD_EVENT_NEW_CARD = 3,
};

// Opens and enables the eight events inside the card critical section, and stops the progress bar and the
// entry scan. Called once by a card screen's entry.
void card_menu_init_card_events();
// Closes the eight events; called once when the screen ends.
void shutdown_card_events();

// The first event of the group that fired, in the order I/O end, error, time-out, new card; the events after
// it stay pending for the next poll. CARD_EVENT_NONE when none fired.
int32_t poll_software_card_events();
int32_t poll_hardware_card_events();
// Discard whatever fired in the group.
void clear_software_card_events();
void clear_hardware_card_events();

// Asks again for the status of the current slot and points the step program at the idle program.
void restart_card_sequence();
// For a prompt that stays open while the card may change: the event that fired, after which the slot's
// status is asked for again; CARD_EVENT_NONE, asking nothing, when none fired.
int32_t poll_and_retry_card_info();

// The console channel of a slot: slot × 16.
int32_t card_channel(int32_t slot);
