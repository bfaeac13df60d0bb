#pragma once
// The remastered sound's tests: a remaster folder and a disc folder of their own, the archives written
// into them, and the sound driver's song and effect channels scripted frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/src/main/audio/tesk_state.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace sound_test {

struct Frame {
    int32_t left = 0;
    int32_t right = 0;
    int handled = 0;
    uint32_t muted = 0;
};

class RemasterSound : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file below the remaster folder ("sound/music000.psb") or the disc folder.
    void remaster_file(const std::string &path, const kesh::test::Bytes &bytes) const;
    void disc_file(const std::string &path, const kesh::test::Bytes &bytes) const;

    // The driver plays `song` at `volume` (0 to 127) with a running channel; 0 for none.
    static void driver_song(int song, int volume = 127);
    // The driver suspended `song` for the current one; `sounding` keeps it in the second song slot.
    static void driver_suspended(int song, bool sounding, int volume = 127);
    // Effect channel `channel` (0 to 11) plays sound `id` on `voice` at volume and pan (0 to 255).
    static void driver_effect(int channel, uint32_t id, int age = 0, int volume = 127, int pan = 128,
                              uint32_t voice = 12);
    static void driver_effect_paused(int channel, bool paused);
    static void driver_effect_ends(int channel);

    // A copy of `block` placed inside `buffer` where the low 32 bits of its address, the identifier the driver
    // gives a sound played from a data block, are 1024 or more (below, they would name a numbered sound).
    static const uint8_t *place_data_block(std::vector<uint8_t> &buffer, const kesh::test::Bytes &block);
    static uint32_t data_block_id(const uint8_t *block) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
    }

    static Frame music();
    static Frame effects();
    // `count` frames of a source, left and right interleaved.
    static std::vector<int32_t> music_frames(size_t count);

    kesh::test::TempDir folder_;
};

}  // namespace sound_test
