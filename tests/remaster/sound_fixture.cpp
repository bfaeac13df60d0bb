/*
 * Plays the sound driver's part by writing its global song and effect state directly, then asks
 * the remastered sound for single frames and hands back their samples. SetUp clears that state
 * because the whole process shares it, and one test's channels would otherwise still be set in the
 * next. A test puts its files in the two folders and scripts the driver, then calls music() or
 * effects() and compares the frames.
 */
#include "tests/remaster/sound_fixture.h"

#include <cstring>
#include <filesystem>

#include "src/cd/cdrom.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remastered_sound.h"

namespace sound_test {

namespace fs = std::filesystem;

void RemasterSound::SetUp() {
    fs::create_directories(folder_ / "remaster/sound");
    fs::create_directories(folder_ / "disc");
    kesh_remaster_set_found((folder_ / "remaster").c_str());
    ASSERT_EQ(0, kesh_native_cd_set_disc_root((folder_ / "disc").c_str()));
    std::memset(&g_tesk_seq_master_state, 0, sizeof g_tesk_seq_master_state);
    std::memset(&g_tesk_suspended_song, 0, sizeof g_tesk_suspended_song);
    g_tesk_seq_channel1 = nullptr;
    std::memset(g_sfx_channels, 0, sizeof g_sfx_channels);
    std::memset(&g_tesk_sfx_control, 0, sizeof g_tesk_sfx_control);
}

void RemasterSound::TearDown() { kesh_remaster_set_found(nullptr); }

void RemasterSound::remaster_file(const std::string &path, const kesh::test::Bytes &bytes) const {
    fs::create_directories((folder_ / "remaster" / path).parent_path());
    kesh::test::write_file(folder_ / "remaster" / path, bytes);
}

void RemasterSound::disc_file(const std::string &path, const kesh::test::Bytes &bytes) const {
    fs::create_directories((folder_ / "disc" / path).parent_path());
    kesh::test::write_file(folder_ / "disc" / path, bytes);
}

// The volume sits in the upper half of a 32-bit value, so 127 is stored as 0x7F0000. Song 0 also
// clears the active mask, leaving no running channel.
void RemasterSound::driver_song(int song, int volume) {
    g_tesk_seq_master_state.song_id = static_cast<uint16_t>(song);
    g_tesk_seq_master_state.volume = volume << 16;
    g_tesk_seq_master_state.masks.active_mask = song != 0 ? 1 : 0;
}

void RemasterSound::driver_suspended(int song, bool sounding, int volume) {
    g_tesk_suspended_song.song_id = static_cast<uint16_t>(song);
    g_tesk_suspended_song.volume = volume << 16;
    g_tesk_suspended_song.masks.active_mask = song != 0 ? 1 : 0;
    g_tesk_seq_channel1 = sounding ? &g_tesk_suspended_song : nullptr;
}

// Volume and pan go into the high byte of 16-bit fields: 127 becomes 0x7F00 and pan 128 becomes
// 0x8000. Only the active bit is set here, so a pause set earlier on the channel stays.
void RemasterSound::driver_effect(int channel, uint32_t id, int age, int volume, int pan, uint32_t voice) {
    TeskChannelState &c = g_sfx_channels[channel];
    c.sfx_id = id;
    c.sfx_age = age;
    c.volume_scale = static_cast<uint16_t>(volume << 8);
    c.pan_bias = static_cast<uint16_t>(pan << 8);
    c.voice = voice;
    g_tesk_sfx_control.active_mask |= 1u << (kTeskFirstSfxVoice + channel);
}

void RemasterSound::driver_effect_paused(int channel, bool paused) {
    const uint32_t bit = 1u << (kTeskFirstSfxVoice + channel);
    g_tesk_sfx_control.paused_mask = paused ? g_tesk_sfx_control.paused_mask | bit : g_tesk_sfx_control.paused_mask & ~bit;
}

// The pause bit goes with the active one, or the next effect on this channel would start paused.
void RemasterSound::driver_effect_ends(int channel) {
    const uint32_t bit = 1u << (kTeskFirstSfxVoice + channel);
    g_tesk_sfx_control.active_mask &= ~bit;
    g_tesk_sfx_control.paused_mask &= ~bit;
}

const uint8_t *RemasterSound::place_data_block(std::vector<uint8_t> &buffer, const kesh::test::Bytes &block) {
    constexpr size_t kApart = 2048;
    buffer.assign(2 * kApart + block.size(), 0);
    uint8_t *at = buffer.data();
    // If the buffer's low address bits are below 1024, moving on by 2048 gives 2048 to 3071, which
    // is past the numbered sounds. The buffer has 4096 spare bytes, so the block fits at either
    // place.
    if (data_block_id(at) < 1024) {
        at += kApart;
    }
    std::memcpy(at, block.data(), block.size());
    return at;
}

Frame RemasterSound::music() {
    Frame f;
    int32_t out[2] = {0, 0};
    f.handled = music_frame(out);
    f.left = out[0];
    f.right = out[1];
    return f;
}

Frame RemasterSound::effects() {
    Frame f;
    int32_t out[2] = {0, 0};
    f.handled = effect_frame(out, &f.muted);
    f.left = out[0];
    f.right = out[1];
    return f;
}

std::vector<int32_t> RemasterSound::music_frames(size_t count) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < count; ++i) {
        const Frame f = music();
        out.push_back(f.left);
        out.push_back(f.right);
    }
    return out;
}

}  // namespace sound_test
