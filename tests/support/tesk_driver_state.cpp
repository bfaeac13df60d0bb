/*
 * Loads the synthetic resident unit and zeroes the driver's run-time globals, so a test can begin
 * from a known state. The two functions are separate steps: zeroing does not reload the tables.
 */
#include "tests/support/tesk_driver_state.h"

#include <algorithm>
#include <iterator>

#include "game/src/main/audio/tesk_state.h"
#include "generated/units/slus_globals.h"
#include "src/audio/driver_lock.h"
#include "src/core/unit.h"
#include "tests/support/tesk_resident_tables.h"

namespace kesh::test {

namespace {
void no_audio_mutex() {}
}  // namespace

void load_tesk_resident() {
    // The image is built once and stays at one address, so pointers into it remain valid. The load
    // below is not guarded and runs on every call.
    static UnitImage s_image = TeskResidentTables{}.image();
    kesh_native_tesk_set_audio_mutex_for_test(no_audio_mutex, no_audio_mutex);
    kesh_unit_load(&kesh_unit_slus, s_image.data(), s_image.data());
}

void zero_tesk_driver_state() {
    for (TeskChannelState *channels : {g_tesk_seq_channels, g_tesk_suspended_channels}) {
        // The loop variable is a pointer without a length, so the channel count is given
        // explicitly.
        std::fill(channels, channels + kTeskSongChannels, TeskChannelState{});
    }
    std::fill(std::begin(g_sfx_channels), std::end(g_sfx_channels), TeskChannelState{});
    g_tesk_seq_master_state = g_tesk_suspended_song = TeskSongState{};
    g_tesk_sfx_control = {};
    g_tesk_xa_tracker = {};
    g_tesk_driver_flags = {};
    g_tesk_streaming_state = {};
    g_tesk_spu_xfer_pending = 0;
    g_tesk_bank_prog_base = nullptr;
    g_tesk_bank_region_b = nullptr;
    g_tesk_bank_region_c = nullptr;
    std::fill(std::begin(g_tesk_articulation_slots), std::end(g_tesk_articulation_slots), TeskArticulation{});
    // Owners are cleared together with the channels, so no voice still points at a channel from an
    // earlier test.
    std::fill(std::begin(g_tesk_voice_owners), std::end(g_tesk_voice_owners), nullptr);
    std::fill(std::begin(g_tesk_voice_allocations), std::end(g_tesk_voice_allocations), TeskVoiceAllocation{});
    g_tesk_mastervol_acc = 0;
}

}  // namespace kesh::test
