/*
 * Puts the sound driver in a known state around each command test. The resident tables load once,
 * then each set-up zeroes the driver's state, creates the fake sound processor, starts the sound
 * library and resets the driver under its lock, in that order. The tear-down quits the library
 * before it releases the fake. Tests then move time on by calling the interrupt handler inside
 * that same lock.
 */
#include "tests/sound_commands/commands_fixture.h"

#include "game/src/main/audio/tesk_driver.h"
#include "psrt/libspu.h"
#include "src/audio/driver_lock.h"
#include "tests/support/tesk_driver_rig.h"

namespace sound_commands_test {

namespace {

class ResidentEnvironment : public ::testing::Environment {
public:
    void SetUp() override { kesh::test::load_tesk_resident(); }
};

// Registered during static initialisation, so it is in place before the tests run; googletest owns
// and deletes the object.
const ::testing::Environment *const s_environment = ::testing::AddGlobalTestEnvironment(new ResidentEnvironment);

}  // namespace

void Commands::SetUp() {
    kesh::test::zero_tesk_driver_state();
    spu = std::make_unique<kesh::test::FakeSoundProcessor>();
    SpuInit();
    SpuStart();
    SpuSetTransferMode(SPU_TRANSFER_BY_DMA);
    kesh_native_tesk_disable_event(0);
    tesk_driver_init_state();
    kesh_native_tesk_enable_event(0);
    // Drops the start-up's own writes, so a test sees just those it causes.
    spu->clear_writes();
}

void Commands::TearDown() {
    SpuQuit();
    spu.reset();
}

void Commands::tick(int count) {
    for (int i = 0; i < count; ++i) {
        kesh_native_tesk_disable_event(0);
        tesk_irq_handler();
        kesh_native_tesk_enable_event(0);
    }
}

uint8_t *Commands::keep(std::vector<uint8_t> bytes) {
    // A deque's push_back leaves its existing elements where they are, so pointers handed out
    // earlier stay valid.
    kept_.push_back(std::move(bytes));
    return kept_.back().data();
}

const void *Commands::song(uint16_t id, std::initializer_list<unsigned> channels) {
    kesh::test::TeskSongSpec spec;
    spec.id = id;
    for (unsigned c : channels) {
        // A long note, again and again.
        spec.channels[c] = kesh::test::TeskSequence{}.timed(0xF0, 200).timed(0xF0, 200).event(0xA0).bytes();
    }
    return keep(kesh::test::tesk_song_image(spec).bytes);
}

std::vector<uint8_t> Commands::held_effect() {
    return kesh::test::TeskSequence{}.timed(0xF0, 250).timed(0xF0, 250).event(0xA0).bytes();
}

}  // namespace sound_commands_test
