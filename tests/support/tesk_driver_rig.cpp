/*
 * Starts the sound driver on a fake sound processor and steps it one tick at a time. The resident
 * image is loaded once per process, while each rig zeroes the driver's globals and starts the
 * sound library anew. Because those globals are shared, only one rig may be alive at a time.
 */
#include "tests/support/tesk_driver_rig.h"

#include <algorithm>
#include <iterator>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "generated/units/slus_globals.h"
#include "psrt/libspu.h"
#include "src/audio/driver_lock.h"
#include "src/core/unit.h"

namespace kesh::test {

namespace {

// The data lock takes no audio output's mutex here: there is none.
void no_audio_mutex() {}

}  // namespace

const TeskResidentTables &tesk_rig_tables() {
    static const TeskResidentTables tables;
    return tables;
}

UnitImage &tesk_rig_resident_image() {
    static UnitImage image = tesk_rig_tables().image();
    return image;
}

void load_tesk_resident() {
    // The initialiser of a local static runs once, so later calls neither reload the image nor
    // undo changes made to the loaded data.
    static const bool s_loaded = [] {
        kesh_native_tesk_set_audio_mutex_for_test(no_audio_mutex, no_audio_mutex);
        UnitImage &image = tesk_rig_resident_image();
        kesh_unit_load(&kesh_unit_slus, image.data(), image.data());
        return true;
    }();
    (void)s_loaded;
}

void zero_tesk_driver_state() {
    for (TeskChannelState *channels : {g_tesk_seq_channels, g_tesk_suspended_channels}) {
        // Both names are plain pointers in this loop, so the length has to come from
        // kTeskSongChannels.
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
    std::fill(std::begin(g_tesk_voice_owners), std::end(g_tesk_voice_owners), nullptr);
    std::fill(std::begin(g_tesk_voice_allocations), std::end(g_tesk_voice_allocations), TeskVoiceAllocation{});
    g_tesk_mastervol_acc = 0;
}

void tesk_rig_start_channel(TeskChannelState &channel, const uint8_t *sequence) {
    // Only these fields are set; the rest keep their values, so the channel should be zeroed
    // first.
    channel.seq_cursor = sequence;
    channel.note_ticks = 4;
    channel.gate_ticks = 2;
    channel.volume = 0x7F00;
    channel.expression = 0x3FFF0000;
    channel.pan = 0x8000;
    channel.voice = kTeskNoVoice;
}

TeskDriverRig::TeskDriverRig() {
    load_tesk_resident();
    // Loading happens only once, so this is what keeps one rig's state out of the next.
    zero_tesk_driver_state();
    spu_ = std::make_unique<FakeSoundProcessor>();
    SpuInit();
    SpuStart();
    // The reset's register writes are gathered in the shadow and committed by the enable below.
    kesh_native_tesk_disable_event(0);
    tesk_driver_init_state();
    kesh_native_tesk_enable_event(0);
    // Drops the start-up writes, so the log begins with the caller's first tick.
    spu_->clear_writes();
}

TeskDriverRig::~TeskDriverRig() {
    // The library is shut down while the fake processor still exists.
    SpuQuit();
    spu_.reset();
}

int32_t TeskDriverRig::tick() {
    kesh_native_tesk_disable_event(0);
    // Held in a local because the commit must follow the handler before returning.
    const int32_t elapsed = tesk_irq_handler();
    kesh_native_tesk_enable_event(0);
    return elapsed;
}

}  // namespace kesh::test
