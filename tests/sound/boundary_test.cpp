// The sound boundary: every kesh_sound_ call reports itself to the boundary observer before the remaster's
// mixer hears of it and before the driver's recording double sees the call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/src/main/audio/tesk_state.h"
#include "src/audio/sound_boundary.h"
#include "src/core/boundary.h"
#include "tests/sound/trace.h"

// The remaster's effect mixer as these tests see it: its notices join the trace.
void kesh_remaster_effects_data(const void *effects) {
    using namespace sound_test;
    g_trace.push_back(call_text("kesh_remaster_effects_data", {address_of(effects)}));
}
void kesh_remaster_effects_stopped() { sound_test::g_trace.push_back("kesh_remaster_effects_stopped"); }

namespace sound_test {
namespace {

// No memory stands behind this address, so the tests hold only while the calls pass the pointer on
// without reading through it. D is the same address as a number, for the expected text.
const void *const kData = reinterpret_cast<const void *>(0x5000);
constexpr intptr_t D = 0x5000;

// Adds the report to the trace as decimal text, for instance "sound 10 11 22" for an effect played
// with 11 and 22 as its first arguments.
void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    g_trace.push_back(std::string(kesh_native_boundary_name(boundary)) + " " + std::to_string(what) + " " +
                      std::to_string(a) + " " + std::to_string(b));
}

// Builds an expected line with call_text, as the mixer notice above does, so that both sides of
// the comparison share one format.
std::string c(const char *name, std::initializer_list<intptr_t> args = {}) { return call_text(name, args); }

// The observer, the mixer's notices and the driver's recorder all append to the one g_trace. That
// is what lets a test check the order between them and not just that each was called.
class SoundBoundary : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        g_tesk_driver_flags = {};
        kesh_native_boundary_set_observer(observe);
        tesk_recording_set_recorder(trace_driver_call);
    }
    void TearDown() override {
        // Observer and recorder stay installed until replaced, so both are removed for the tests
        // that follow.
        kesh_native_boundary_set_observer(nullptr);
        tesk_recording_set_recorder(nullptr);
    }
};

// Each row makes one call and compares the complete trace with the report followed by the row's
// own lines.
TEST_F(SoundBoundary, EveryCallIsReportedBeforeTheDriverActs) {
    struct Row {
        const char *call;
        // A plain function pointer is enough because the lambdas capture nothing; kData has static
        // storage and needs no capture.
        void (*make)();
        uint32_t code;
        // The report has room for two numbers, so not every argument is in it.
        // fade_song_volume(66, 55, 44) reports 66 and 44 and leaves out the 55, and play_song
        // reports 0 and 0, as its pointer is not reported.
        uint32_t a;
        uint32_t b;
        // What must follow the report, in this order: the mixer's notice where the call has one,
        // then the driver's command with its full arguments.
        std::vector<std::string> then;
    };
    // The mixer is told of play_effect_data, stop_effect and release_all_effects, each time before
    // the driver acts. start_song_channels shows only command 20 here, since its arguments travel
    // through g_tesk_cmd_params, which the next test reads. A new boundary call needs a row with
    // its code and the two numbers it reports.
    const Row rows[] = {
        {"play_song", [] { kesh_sound_play_song(kData); }, 2, 0, 0, {c("tesk_play_song", {D})}},
        {"switch_song", [] { kesh_sound_switch_song(kData, 77); }, 3, 77, 0, {c("tesk_switch_song", {D, 77})}},
        {"start_song_channels", [] { kesh_sound_start_song_channels(kData, 6, 99); }, 4, 6, 0,
         {c("tesk_send_command", {20})}},
        {"stop_song", [] { kesh_sound_stop_song(88); }, 5, 88, 0, {c("tesk_stop_song", {88})}},
        {"stop_all_songs", [] { kesh_sound_stop_all_songs(); }, 6, 0, 0, {c("tesk_stop_all_songs")}},
        {"set_song_volume", [] { kesh_sound_set_song_volume(66, 44); }, 7, 66, 44,
         {c("tesk_set_song_volume", {66, 44})}},
        {"fade_song_volume", [] { kesh_sound_fade_song_volume(66, 55, 44); }, 8, 66, 44,
         {c("tesk_fade_song_volume", {66, 55, 44})}},
        {"fade_song_volume_from", [] { kesh_sound_fade_song_volume_from(66, 55, 33, 44); }, 9, 66, 44,
         {c("tesk_fade_song_volume_from", {66, 55, 33, 44})}},
        {"play_effect", [] { kesh_sound_play_effect(11, 22, 33, 44); }, 10, 11, 22,
         {c("tesk_play_sfx", {11, 22, 33, 44})}},
        {"play_effect_data", [] { kesh_sound_play_effect_data(kData, 22, 33, 44); }, 11, 22, 44,
         {c("kesh_remaster_effects_data", {D}), c("tesk_play_sfx_from_buffer", {D, 22, 33, 44})}},
        {"play_sound", [] { kesh_sound_play_sound(11); }, 12, 11, 0, {c("tesk_play_sound", {11})}},
        {"stop_effect", [] { kesh_sound_stop_effect(11, 0x70); }, 13, 11, 0x70,
         {c("kesh_remaster_effects_stopped"), c("tesk_stop_sfx", {11, 0x70})}},
        {"effect_playing", [] { kesh_sound_effect_playing(22); }, 14, 22, 0, {c("tesk_is_sfx_playing", {22})}},
        {"fade_effect_volume", [] { kesh_sound_fade_effect_volume(11, 0x70, 55, 44); }, 15, 11, 44,
         {c("tesk_fade_sfx_volume", {11, 0x70, 55, 44})}},
        {"fade_effect_pan", [] { kesh_sound_fade_effect_pan(11, 0x70, 55, 33); }, 16, 11, 33,
         {c("tesk_fade_sfx_pan", {11, 0x70, 55, 33})}},
        {"set_all_effects_volume", [] { kesh_sound_set_all_effects_volume(44); }, 17, 44, 0,
         {c("tesk_set_all_sfx_volume", {44})}},
        {"fade_all_effects_volume", [] { kesh_sound_fade_all_effects_volume(55, 44); }, 18, 55, 44,
         {c("tesk_fade_all_sfx_volume", {55, 44})}},
        {"release_all_effects", [] { kesh_sound_release_all_effects(); }, 19, 0, 0,
         {c("kesh_remaster_effects_stopped"), c("tesk_release_all_sfx")}},
        {"register_bank", [] { kesh_sound_register_bank(kData); }, 20, 0, 0, {c("tesk_register_bank", {D})}},
        {"upload_bank", [] { kesh_sound_upload_bank(kData, 1); }, 21, 1, 0, {c("tesk_upload_bank_blocking", {D, 1})}},
        {"load_bank_slot", [] { kesh_sound_load_bank_slot(kData, 3, 1); }, 22, 3, 1,
         {c("tesk_load_bank_slot", {D, 3, 1})}},
        {"load_upper_bank_slot", [] { kesh_sound_load_upper_bank_slot(kData, 2, 1); }, 23, 2, 1,
         {c("tesk_load_upper_bank_slot", {D, 2, 1})}},
        // No streamed upload is armed, so the piece goes to the driver unchecked.
        {"stream_bank_chunk", [] { kesh_sound_stream_bank_chunk(kData, 2048, 1); }, 24, 2048, 1,
         {c("kesh_native_tesk_streaming_upload_prepared", {D, 2048, 1})}},
        {"bank_transfer_state", [] { kesh_sound_bank_transfer_state(); }, 25, 0, 0,
         {c("kesh_native_tesk_get_xfer_state_prepared")}},
        {"reset_bank_transfer", [] { kesh_sound_reset_bank_transfer(); }, 26, 0, 0,
         {c("kesh_native_tesk_reset_xfer_state_prepared")}},
        {"start_xa_stream", [] { kesh_sound_start_xa_stream(kData, 10000); }, 27, 10000, 0,
         {c("tesk_start_xa_stream", {D, 10000})}},
        {"stop_xa", [] { kesh_sound_stop_xa(); }, 28, 0, 0, {c("tesk_stop_xa")}},
        {"xa_advance_frame", [] { kesh_sound_xa_advance_frame(); }, 29, 0, 0, {c("tesk_xa_advance_frame")}},
        {"xa_position", [] { kesh_sound_xa_position(); }, 30, 0, 0, {c("tesk_xa_get_position")}},
        {"set_xa_volume", [] { kesh_sound_set_xa_volume(44); }, 31, 44, 0, {c("tesk_set_xa_volume", {44})}},
        {"set_cd_volume", [] { kesh_sound_set_cd_volume(0x7FFF); }, 32, 0x7FFF, 0, {c("tesk_set_cd_volume", {0x7FFF})}},
        {"set_cd_mix", [] { kesh_sound_set_cd_mix(44); }, 33, 44, 0, {c("tesk_set_cd_mix", {44})}},
        {"set_master_volume", [] { kesh_sound_set_master_volume(44); }, 34, 44, 0, {c("tesk_set_master_volume", {44})}},
        {"set_tempo", [] { kesh_sound_set_tempo(12); }, 35, 12, 0, {c("tesk_set_master_tempo_modifier", {12})}},
        {"set_mono", [] { kesh_sound_set_mono(1); }, 36, 1, 0, {c("tesk_set_mono_output", {1})}},
        {"pause", [] { kesh_sound_pause(2); }, 37, 2, 0, {c("tesk_pause_audio", {2})}},
        {"resume", [] { kesh_sound_resume(3); }, 38, 3, 0, {c("tesk_resume_audio", {3})}},
        // A negative argument is reported as its 32-bit pattern.
        {"pause", [] { kesh_sound_pause(-1); }, 37, 0xFFFFFFFF, 0, {c("tesk_pause_audio", {-1})}},
    };
    for (const Row &row : rows) {
        g_trace.clear();
        // Keeps the rows independent of their order. An upload left armed by one row would turn on
        // the checks of stream_bank_chunk's piece, and its source is no real bank.
        g_tesk_driver_flags = {};
        row.make();
        // The report comes first. Its numbers are unsigned, so the pause with -1 is expected as
        // "sound 37 4294967295 0", while the driver's line still carries -1.
        std::vector<std::string> expected = {"sound " + std::to_string(row.code) + " " + std::to_string(row.a) + " " +
                                             std::to_string(row.b)};
        expected.insert(expected.end(), row.then.begin(), row.then.end());
        // Comparing whole vectors also catches an extra call, a missing one and a wrong order.
        EXPECT_EQ(expected, g_trace) << row.call;
    }
}

// Covers what the trace row for start_song_channels cannot show: the values left in the parameters
// for command 20.
TEST_F(SoundBoundary, TheSongChannelStartFillsTheCommandParameters) {
    // A leftover from an earlier command. Without it the 0 expected below could simply be the
    // value the parameter started with, and the test would not notice a start that leaves it
    // alone.
    g_tesk_cmd_params[2].value = 1234;
    // 99 is neither 0 nor 1234, so a third argument that was passed on would show up as itself.
    kesh_sound_start_song_channels(kData, 0x6, 99);
    EXPECT_EQ(kData, g_tesk_cmd_params[0].buffer);
    EXPECT_EQ(0x6, g_tesk_cmd_params[1].value);
    EXPECT_EQ(0, g_tesk_cmd_params[2].value) << "the third argument is not passed on";
}

}  // namespace
}  // namespace sound_test
