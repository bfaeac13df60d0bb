#pragma once
// The command tests' fixture: a synthetic resident image with the driver's tables, loaded once for the
// program; for each test the fake sound processor, the sound library started and the driver reset, as the
// host's start-up leaves it; images the driver keeps pointers into stay alive for the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "game/src/main/audio/tesk_state.h"
#include "tests/support/fake_sound_processor.h"
#include "tests/support/tesk_song.h"

namespace sound_commands_test {

constexpr uint32_t bit(uint32_t n) { return 1u << n; }
constexpr uint32_t sfx_bit(uint32_t k) { return 1u << (12 + k); }

class Commands : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One driver tick, committed as the host's tick commits it.
    void tick(int count = 1);
    // Bytes kept for the test's length; the returned pointer stays put.
    uint8_t *keep(std::vector<uint8_t> bytes);
    // A song of one sequence on each of `channels`, a held note each.
    const void *song(uint16_t id, std::initializer_list<unsigned> channels);
    // An effect sequence that holds a note for a long time.
    static std::vector<uint8_t> held_effect();

    std::unique_ptr<kesh::test::FakeSoundProcessor> spu;

private:
    std::deque<std::vector<uint8_t>> kept_;
};

}  // namespace sound_commands_test
