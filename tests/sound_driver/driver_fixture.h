#pragma once
// The driver tests' fixture: a synthetic resident image with the driver's tables, loaded once for the
// program; for each test the fake sound processor, the sound library started and the driver reset inside
// an open register shadow, as the host's start-up leaves it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/src/main/audio/tesk_state.h"
#include "tests/support/fake_sound_processor.h"
#include "tests/support/tesk_resident_tables.h"
#include "tests/support/unit_image.h"

namespace sound_driver_test {

// The tables the program's resident image holds, and the image itself (its bytes stay where they were
// loaded, as the waveform cursors point into them).
const kesh::test::TeskResidentTables &resident_tables();
kesh::test::UnitImage &resident_image();

class Driver : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `body` between the driver's disable and enable of its event: the shadow opens before and the
    // commit follows.
    template <typename Body>
    void committed(Body body) {
        open_shadow();
        body();
        commit_shadow();
    }
    static void open_shadow();
    static void commit_shadow();

    std::unique_ptr<kesh::test::FakeSoundProcessor> spu;
};

}  // namespace sound_driver_test
