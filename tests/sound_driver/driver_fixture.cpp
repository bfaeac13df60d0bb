#include "tests/sound_driver/driver_fixture.h"

#include <algorithm>
#include <iterator>

#include "game/src/main/audio/tesk_driver.h"
#include "generated/units/slus_globals.h"
#include "psrt/libspu.h"
#include "src/audio/driver_lock.h"
#include "src/core/unit.h"

namespace sound_driver_test {

namespace {

// The data lock takes no audio output's mutex here: there is none.
void no_audio_mutex() {}

class ResidentEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        kesh_native_tesk_set_audio_mutex_for_test(no_audio_mutex, no_audio_mutex);
        kesh::test::UnitImage &image = resident_image();
        kesh_unit_load(&kesh_unit_slus, image.data(), image.data());
    }
};

const ::testing::Environment *const s_environment = ::testing::AddGlobalTestEnvironment(new ResidentEnvironment);

}  // namespace

const kesh::test::TeskResidentTables &resident_tables() {
    static const kesh::test::TeskResidentTables tables;
    return tables;
}

kesh::test::UnitImage &resident_image() {
    static kesh::test::UnitImage image = resident_tables().image();
    return image;
}

void Driver::SetUp() {
    // The run-time state as the resident unit's load leaves it: zero.
    for (TeskChannelState *channels : {g_tesk_seq_channels, g_tesk_suspended_channels}) {
        std::fill(channels, channels + kTeskSongChannels, TeskChannelState{});
    }
    std::fill(std::begin(g_sfx_channels), std::end(g_sfx_channels), TeskChannelState{});
    g_tesk_seq_master_state = g_tesk_suspended_song = TeskSongState{};
    g_tesk_sfx_control = {};
    g_tesk_xa_tracker = {};
    g_tesk_driver_flags = {};
    std::fill(std::begin(g_tesk_voice_allocations), std::end(g_tesk_voice_allocations), TeskVoiceAllocation{});
    std::fill(std::begin(g_tesk_voice_owners), std::end(g_tesk_voice_owners), nullptr);
    g_tesk_mastervol_acc = 0;
    spu = std::make_unique<kesh::test::FakeSoundProcessor>();
    SpuInit();
    SpuStart();
    committed([] { tesk_driver_init_state(); });
    spu->clear_writes();
}

void Driver::TearDown() {
    SpuQuit();
    spu.reset();
}

void Driver::open_shadow() { kesh_native_tesk_disable_event(0); }
void Driver::commit_shadow() { kesh_native_tesk_enable_event(0); }

}  // namespace sound_driver_test
