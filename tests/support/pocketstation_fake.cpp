/*
 * Answers the card calls without hardware: they share a single fake object, take their answers
 * from its fields, and all but the card type query append a text line to its `calls`, which keeps
 * their order.
 */
#include "src/card/card.h"
#include "src/core/overlay_hooks.h"
#include "tests/support/carda_pet_fakes.h"

#include <cstdlib>
#include <string>

namespace kesh::test {

// Built on first use and kept until the process ends, so recorded calls carry over between uses.
PocketStationFake &PocketStationFake::get() {
    static PocketStationFake fake;
    return fake;
}

}  // namespace kesh::test

using kesh::test::PocketStationFake;

int32_t kesh_native_niki_card_type(int32_t) { return PocketStationFake::get().card_type; }

void kesh_native_card_mcx_sync(long, long *command, long *result) {
    PocketStationFake::get().calls.push_back("sync");
    *command = 0;
    *result = PocketStationFake::get().sync_status;
}

void kesh_native_card_mcx_hide_trans(long) { PocketStationFake::get().calls.push_back("connection"); }

// Channel 0, block 2, mode 1 is recorded as "block 0 2 1".
void kesh_native_card_mcx_exec_flag(long channel, long block, long mode) {
    PocketStationFake::get().calls.push_back("block " + std::to_string(channel) + " " + std::to_string(block) + " " +
                                             std::to_string(mode));
}

// The pet transfer never reads the clock.
void kesh_native_card_mcx_get_time(long, uint8_t *) { std::abort(); }
