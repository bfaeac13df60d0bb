// The low-level card calls: nothing moves, each call only reports its completion through the kernel's
// card events, as the console's card library does once its transfer ends.
#include "card/devices.h"
#include "psrt/card.h"
#include "psrt/kernel.h"

namespace psrt::card {
namespace {

constexpr long kChannelBits = 0x13;     // bit 4 the port, bits 0 and 1 the multitap slot
constexpr long kMultitapSlotBits = 0x03;
constexpr size_t kSectorBytes = 128;
constexpr size_t kSectorCheckByte = kSectorBytes - 1;
constexpr int kSectorWriteAttempts = 7;

long s_last_chan = 0;

bool valid_channel(long channel) { return (channel & ~kChannelBits) == 0; }

// Only the first slot of each port holds a card.
uint32_t outcome(long channel) {
    return (channel & kMultitapSlotBits) == 0 ? PSRT_CARD_SPEC_IO_END : PSRT_CARD_SPEC_TIMEOUT;
}

long report_both(long channel) {
    if (!valid_channel(channel)) {
        return 0;
    }
    s_last_chan = channel;
    Psrt_KernelRaise(PSRT_CARD_SW_EVENT, outcome(channel));
    Psrt_KernelRaise(PSRT_CARD_HW_EVENT, outcome(channel));
    return 1;
}

long report_hardware(long channel) {
    if (!valid_channel(channel)) {
        return 0;
    }
    s_last_chan = channel;
    Psrt_KernelRaise(PSRT_CARD_HW_EVENT, outcome(channel));
    return 1;
}

}  // namespace
}  // namespace psrt::card

void _bu_init() {
    for (const char *folder : psrt::card::kDeviceFolders) {
        psrt::card::make_device_folder(folder);
    }
}

long _card_info(long channel) { return psrt::card::report_both(channel); }

long _card_load(long channel) { return psrt::card::report_both(channel); }

long _card_write(long channel, long, uint8_t *) { return psrt::card::report_hardware(channel); }

long _card_read(long channel, long, uint8_t *) { return psrt::card::report_hardware(channel); }

long _card_sector_write(long channel, long, uint8_t *sector) {
    using namespace psrt::card;
    if (!valid_channel(channel) || sector == nullptr) {
        return 0;
    }
    uint8_t check = 0;
    for (size_t i = 0; i < kSectorCheckByte; ++i) {
        check ^= sector[i];
    }
    sector[kSectorCheckByte] = check;
    // The console retries a sector whose check byte it reads back as non-zero; each attempt ends twice.
    for (int attempt = 0; attempt < kSectorWriteAttempts; ++attempt) {
        Psrt_KernelRaise(PSRT_CARD_HW_EVENT, outcome(channel));
        Psrt_KernelRaise(PSRT_CARD_HW_EVENT, outcome(channel));
        if (sector[kSectorCheckByte] == 0) {
            return 1;
        }
    }
    return 0;
}

long _card_status(long) { return 1; }

long _card_wait(long) { return 1; }

long _card_chan() { return psrt::card::s_last_chan; }

long _card_auto(long value) { return value; }

void _new_card() {}

void InitCARD2(long) {}

long StartCARD2() { return 1; }

long StopCARD2() { return 1; }

void _ExitCard() {}
