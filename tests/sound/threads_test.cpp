// The driver's tick on SDL's audio thread against the game thread's driver calls under the data lock: the
// register shadow, the driver's effect state and a streamed bank's upload into sound memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/tesk_driver_recorder.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/spu.h"
#include "src/audio/bank_uploads.h"
#include "src/audio/driver_lock.h"
#include "src/audio/tesk_host.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "src/core/resident_loader.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/tesk_bank_stream.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_limits.h"

namespace {

// Driver state that both sides change, as the driver's own plain data.
uint32_t s_driver_words[4];

// The tick's part: what a driver tick does to its data and the shadow.
void tick_changes_driver_state(const TeskRecordedCall &call) {
    if (std::strcmp(call.name, "tesk_irq_handler") != 0) {
        return;
    }
    ++s_driver_words[0];
    g_tesk_sfx_control.paused_mask = s_driver_words[1] & 0xFFF000;
    const uint16_t pitch = kesh::le::read_u16(kesh_native_spu_registers + 4);
    kesh::le::write_u16(kesh_native_spu_registers + 4, static_cast<uint16_t>(pitch + 1));
}

TEST(SoundThreads, TheTickAndTheGameSidesLockedDriverCallsDoNotRace) {
    kesh::test::TempDir disc;
    kesh::test::SyntheticDisc(disc.path()).resident(kesh::test::resident_image());
    kesh_native_resident_forget_for_test();
    tesk_recording_set_recorder(tick_changes_driver_state);
    ASSERT_EQ(0, kesh_native_tesk_initialize(disc.str().c_str()));

    kesh::test::TeskBankStream bank;
    bank.samples = kesh::test::random_bytes(4096, 3);
    const auto pieces = bank.pieces(512);
    // The game side keeps at it until the audio thread has ticked often enough, so the two overlap all along.
    const unsigned first_tick = kesh_native_tesk_tick_count();
    const auto deadline = std::chrono::steady_clock::now() + kesh::test::scaled(std::chrono::seconds(30));
    for (int i = 0; kesh_native_tesk_tick_count() - first_tick < 200 && std::chrono::steady_clock::now() < deadline;
         ++i) {
        kesh_native_tesk_disable_event(0);
        ++s_driver_words[1];
        g_tesk_sfx_control.active_mask = static_cast<uint32_t>(i) << 12 & 0xFFF000;
        kesh::le::write_u16(kesh_native_spu_registers + SPU_REG_MAIN_VOL, static_cast<uint16_t>(i));
        kesh_native_tesk_enable_event(0);
        if (i % 100 == 0) {
            tesk_reset_xfer_state();
            for (const auto &piece : pieces) {
                tesk_streaming_upload_tick(piece.data(), static_cast<uint32_t>(piece.size()), 1);
            }
            EXPECT_EQ(0, std::memcmp(Psrt_SpuGetRam() + bank.spu_dest_addr, bank.samples.data(), bank.samples.size()));
        }
        if (i % 20 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    EXPECT_GE(kesh_native_tesk_tick_count() - first_tick, 200u) << "the audio thread ran the tick";
    kesh_native_tesk_shutdown();
    tesk_recording_set_recorder(nullptr);
    kesh_native_resident_forget_for_test();
}

}  // namespace
