// Opening, polling and closing a card screen's eight card events.
#include "game/src/overlays/common/card_events.h"

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "game/src/overlays/common/card_library.h"
#include "src/card/card.h"

#include <initializer_list>

namespace {

// Wraps the two groups of card events behind the library globals, which hold the places where the
// event handles are kept. A screen opens them through card_menu_init_card_events after the library
// globals have been entered, polls or clears a group while it runs, and closes them through
// shutdown_card_events. Testing an event also consumes it, which polling and clearing both build
// on.
constexpr uint32_t kEventSpecs[kCardEventsPerGroup] = {KESH_NATIVE_CARD_IOE, KESH_NATIVE_CARD_ERROR,
                                                       KESH_NATIVE_CARD_TIMOUT, KESH_NATIVE_CARD_NEW};
constexpr int32_t kChannelsPerSlot = 16;

// The handles are reached through pointers, so opening can store them in the library's variables
// and later calls find them there.
struct Group {
    uint32_t descriptor;
    int32_t *const *handles;
};

Group software() { return {KESH_NATIVE_CARD_SW, card_library().software_events}; }
Group hardware() { return {KESH_NATIVE_CARD_HW, card_library().hardware_events}; }

// The returned index is the CardEvent value because kEventSpecs lists the events in the enum's
// order.
int32_t poll(const Group &group) {
    for (size_t i = 0; i < kCardEventsPerGroup; ++i) {
        if (kesh_native_card_test_event(*group.handles[i]) == 1) {
            return static_cast<int32_t>(i);
        }
    }
    return CARD_EVENT_NONE;
}

// Tests all four without stopping at the first, since the test itself discards a pending event.
void clear(const Group &group) {
    for (size_t i = 0; i < kCardEventsPerGroup; ++i) {
        kesh_native_card_test_event(*group.handles[i]);
    }
}

void ask_card_info() {
    const int32_t slot = *card_library().slot;
    kesh_native_card_wait(slot);
    kesh_native_card_info(card_channel(slot));
}

}  // namespace

int32_t card_channel(int32_t slot) { return slot * kChannelsPerSlot; }

void card_menu_init_card_events() {
    reset_controller_vsync_state();
    kesh_native_card_lock();
    for (const Group &group : {software(), hardware()}) {
        for (size_t i = 0; i < kCardEventsPerGroup; ++i) {
            *group.handles[i] = static_cast<int32_t>(
                kesh_native_card_open_event_libapi(group.descriptor, kEventSpecs[i], KESH_NATIVE_CARD_NOINTR, nullptr));
        }
    }
    for (const Group &group : {software(), hardware()}) {
        for (size_t i = 0; i < kCardEventsPerGroup; ++i) {
            kesh_native_card_enable_event(*group.handles[i]);
        }
    }
    kesh_native_card_unlock();
    *card_library().progress_bar_active = 0;
    *card_library().entry_scan_active = 0;
}

void shutdown_card_events() {
    reset_controller_vsync_state();
    kesh_native_card_lock();
    for (const Group &group : {software(), hardware()}) {
        for (size_t i = 0; i < kCardEventsPerGroup; ++i) {
            kesh_native_card_close_event(*group.handles[i]);
        }
    }
    kesh_native_card_unlock();
}

int32_t poll_software_card_events() { return poll(software()); }

int32_t poll_hardware_card_events() { return poll(hardware()); }

void clear_software_card_events() { clear(software()); }

void clear_hardware_card_events() { clear(hardware()); }

void restart_card_sequence() {
    kesh_native_card_wait(*card_library().slot);
    // Must precede the request below: an old event left pending would be taken for its answer.
    clear_software_card_events();
    kesh_native_card_info(card_channel(*card_library().slot));
    *card_library().step = card_library().steps_idle;
}

int32_t poll_and_retry_card_info() {
    const int32_t fired = poll_software_card_events();
    if (fired != CARD_EVENT_NONE) {
        // The answer stays pending for the next call, so a prompt polling each frame keeps the
        // request going.
        ask_card_info();
    }
    return fired;
}
