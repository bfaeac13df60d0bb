// The card events and the presence tests. The console reported a card operation's end through kernel
// events; here every operation ends at once, and its outcome waits in the events until the screens test
// them.
#include "src/card/card_folder.h"
#include "src/card/card_state.h"
#include "src/core/boundary.h"

#include "psrt/kernel.h"

#include <bit>
#include <cerrno>

namespace kesh::card {
namespace {

// One slot of the event table; a default-constructed one is free. An event waits for a single
// outcome, `spec`, from one group, and `pending` says whether that group's latest signal was that
// outcome.
struct CardEvent {
    bool active = false;
    bool enabled = false;
    int group = kSoftwareGroup;
    bool pending = false;
    uint32_t spec = 0;
};

std::array<CardEvent, kTableSize> s_events;

constexpr uint32_t kOutcomeSpecs[] = {KESH_NATIVE_CARD_IOE, KESH_NATIVE_CARD_TIMOUT, KESH_NATIVE_CARD_NEW,
                                      KESH_NATIVE_CARD_ERROR};

// Event numbers are the table index plus 1, so number 1 is `s_events[0]` and 0 is never an event.
// A number out of range or already closed gives null, which the callers turn into a 0 result.
CardEvent *event_of(long number) {
    if (number < 1 || number > kTableSize || !s_events[static_cast<size_t>(number - 1)].active) {
        return nullptr;
    }
    return &s_events[static_cast<size_t>(number - 1)];
}

bool is_outcome_spec(uint32_t spec) {
    for (uint32_t outcome : kOutcomeSpecs) {
        if (spec == outcome) {
            return true;
        }
    }
    return false;
}

// Whether the channel's slot holds a card: its folder opens. The folder is not read.
uint32_t presence(long channel) {
    const std::optional<std::string> folder = slot_folder_path(channel_slot(channel));
    if (!folder) {
        return KESH_NATIVE_CARD_ERROR;
    }
    const int fd = card_slot_open(folder->c_str());
    if (fd < 0) {
        // Only a folder that does not exist counts as an empty slot. Any other failure, such as a
        // plain file standing at the path, is reported as an error.
        return errno == ENOENT ? KESH_NATIVE_CARD_TIMOUT : KESH_NATIVE_CARD_ERROR;
    }
    card_slot_close(fd);
    return KESH_NATIVE_CARD_IOE;
}

// The 1 returned means that the request was taken, not that a card is there: an empty slot also
// returns 1, and only the events tell the outcomes apart.
long card_request(long channel, int group, KeshBoundarySaveEvent what) {
    signal_event(group, presence(channel));
    kesh_native_boundary_event(KESH_BOUNDARY_SAVES, what, static_cast<uint32_t>(channel), 1);
    return 1;
}

}  // namespace

void signal_event(int group, uint32_t spec) {
    for (CardEvent &event : s_events) {
        if (event.active && event.group == group) {
            // This assigns rather than sets, so a new outcome also clears the group's events for
            // other outcomes. After a TIMOUT signal followed by IOE, only the IOE event is
            // pending. Events that are not enabled record the outcome too.
            event.pending = event.spec == spec;
        }
    }
}

}  // namespace kesh::card

long kesh_native_card_open_event(uint32_t descriptor, uint32_t spec, long mode, long (*callback)()) {
    using namespace kesh::card;
    const int group = descriptor == KESH_NATIVE_CARD_SW ? kSoftwareGroup
                      : descriptor == KESH_NATIVE_CARD_HW ? kHardwareGroup
                                                          : -1;
    // Only polled events for exactly one known outcome can be opened. A callback or another mode
    // is refused, since nothing here would call back.
    if (group < 0 || !std::has_single_bit(spec) || !is_outcome_spec(spec) || mode != KESH_NATIVE_CARD_NOINTR ||
        callback != nullptr) {
        return -1;
    }
    for (size_t i = 0; i < s_events.size(); ++i) {
        // The lowest free slot is taken and starts disabled, so it tests as 0 until it is enabled.
        // A full table ends in -1.
        if (!s_events[i].active) {
            s_events[i] = CardEvent{true, false, group, false, spec};
            return static_cast<long>(i + 1);
        }
    }
    return -1;
}

long kesh_native_card_open_event_libapi(uint32_t descriptor, uint32_t spec, long mode, long (*callback)()) {
    return kesh_native_card_open_event(descriptor, spec, mode, callback);
}

// Closing resets the slot to its defaults, which drops a pending outcome and lets the next open
// hand out the same number again.
long kesh_native_card_close_event(long event) {
    kesh::card::CardEvent *open = kesh::card::event_of(event);
    if (open == nullptr) {
        return 0;
    }
    *open = {};
    return 1;
}

long kesh_native_card_enable_event(long event) {
    kesh::card::CardEvent *open = kesh::card::event_of(event);
    if (open == nullptr) {
        return 0;
    }
    // Enabling leaves `pending` alone, so an outcome signalled between open and enable is still
    // seen by the first test.
    open->enabled = true;
    return 1;
}

long kesh_native_card_test_event(long event) {
    kesh::card::CardEvent *open = kesh::card::event_of(event);
    if (open == nullptr || !open->enabled) {
        return 0;
    }
    // A test consumes the outcome: the first one after a signal gives 1, the next gives 0. A
    // disabled event returned earlier, with its outcome kept.
    const bool pending = open->pending;
    open->pending = false;
    return pending ? 1 : 0;
}

long kesh_native_card_info(long channel) {
    return kesh::card::card_request(channel, kesh::card::kSoftwareGroup, KESH_BOUNDARY_SAVE_CARD_INFO);
}

long kesh_native_card_load(long channel) {
    return kesh::card::card_request(channel, kesh::card::kSoftwareGroup, KESH_BOUNDARY_SAVE_CARD_LOAD);
}

// The clear reports to the hardware group, unlike info and load, so a caller has to test the
// events it opened with the hardware descriptor.
long kesh_native_card_clear(long channel) {
    return kesh::card::card_request(channel, kesh::card::kHardwareGroup, KESH_BOUNDARY_SAVE_CARD_CLEAR);
}

// There is nothing to wait for, as outcomes are signalled before the request returns. The argument
// is a slot index, not a channel: 1 is accepted and 0x10 gives 0.
long kesh_native_card_wait(long slot) { return slot == 0 || slot == 1 ? 1 : 0; }

long kesh_native_card_format(long channel) {
    // The host never formats a card: the screens' format ends in their error path.
    kesh::card::signal_event(kesh::card::kSoftwareGroup, KESH_NATIVE_CARD_ERROR);
    kesh_native_boundary_event(KESH_BOUNDARY_SAVES, KESH_BOUNDARY_SAVE_FORMAT, static_cast<uint32_t>(channel), 0);
    return 0;
}

void kesh_native_card_new_card() {}

void kesh_native_card_lock() { PS1_EnterCriticalSection(); }

void kesh_native_card_unlock() { PS1_ExitCriticalSection(); }
