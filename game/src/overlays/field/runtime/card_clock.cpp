#include "game/src/overlays/field/runtime/card_clock.h"

#include "src/card/card.h"
#include "src/core/game_loop.h"
#include "src/field/field_math.h"

#include <cstring>

namespace {

constexpr int32_t kClockPort = 0;
constexpr int32_t kPocketStation = 1;
constexpr uint32_t kFramesPerSecond = 60;
constexpr uint32_t kFramesPerMinute = 60 * kFramesPerSecond;
constexpr uint32_t kFramesPerHour = 60 * kFramesPerMinute;

// The snapshot's bytes, each two decimal digits (high nibble first).
struct Snapshot {
    uint8_t year[2];
    uint8_t month;
    uint8_t day;
    uint8_t weekday;  // the low nibble only
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};
static_assert(sizeof(Snapshot) == sizeof g_field_card_clock_snapshot);

// A nibble above 9 is taken at its value, as the card's own arithmetic would.
uint32_t digits(uint8_t byte) { return 10u * (byte >> 4) + (byte & 0x0Fu); }

}  // namespace

void field_capture_card_clock() {
    if (g_field_card_clock_valid != 0 || kesh_native_field_clock_card_type(kClockPort) != kPocketStation) {
        return;
    }
    // The reading starts with a sync, a service the host does not have: it stops the field here.
    long command = 0;
    long result = 0;
    kesh_native_card_mcx_sync(0, &command, &result);
}

int32_t field_get_card_clock(FieldCardClock *clock) {
    if (g_field_card_clock_valid == 0) {
        return 0;
    }
    Snapshot s;
    std::memcpy(&s, g_field_card_clock_snapshot, sizeof s);
    const uint32_t elapsed = static_cast<uint32_t>(kesh_time_frames()) - static_cast<uint32_t>(g_field_card_clock_vsync);
    const uint32_t total = kFramesPerHour * digits(s.hour) + kFramesPerMinute * digits(s.minute) +
                           kFramesPerSecond * digits(s.second) + elapsed;
    clock->year = static_cast<int16_t>(100 * digits(s.year[0]) + digits(s.year[1]));
    clock->month = static_cast<uint8_t>(digits(s.month));
    clock->day = static_cast<uint8_t>(digits(s.day));
    clock->weekday = s.weekday & 0x0F;
    clock->hour = static_cast<uint8_t>(total / kFramesPerHour);
    clock->minute = static_cast<uint8_t>(total % kFramesPerHour / kFramesPerMinute);
    clock->second = static_cast<uint8_t>(total % kFramesPerMinute / kFramesPerSecond);
    return 1;
}
