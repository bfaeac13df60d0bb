#include "tests/sound_commands/commands_fixture.h"

#include <algorithm>
#include <iterator>

#include "game/src/main/audio/tesk_driver.h"
#include "generated/units/slus_globals.h"
#include "psrt/libspu.h"
#include "src/audio/driver_lock.h"
#include "src/core/unit.h"
#include "tests/support/tesk_resident_tables.h"

namespace sound_commands_test {

namespace {

void no_audio_mutex() {}

kesh::test::UnitImage &resident_image() {
    static kesh::test::UnitImage image = kesh::test::TeskResidentTables{}.image();
    return image;
}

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

void Commands::SetUp() {
    for (TeskChannelState *channels : {g_tesk_seq_channels, g_tesk_suspended_channels}) {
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
    spu = std::make_unique<kesh::test::FakeSoundProcessor>();
    SpuInit();
    SpuStart();
    SpuSetTransferMode(SPU_TRANSFER_BY_DMA);
    kesh_native_tesk_disable_event(0);
    tesk_driver_init_state();
    kesh_native_tesk_enable_event(0);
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
