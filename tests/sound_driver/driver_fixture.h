#pragma once
// The driver tests' fixture: for each test the driver started over the fake sound processor and the
// synthetic resident image with the driver's tables, as the host's start-up leaves it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/src/main/audio/tesk_state.h"
#include "tests/support/fake_sound_processor.h"
#include "tests/support/tesk_driver_rig.h"
#include "tests/support/tesk_resident_tables.h"
#include "tests/support/unit_image.h"

namespace sound_driver_test {

// The tables the program's resident image holds, and the image itself.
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

    std::unique_ptr<kesh::test::TeskDriverRig> rig;
    kesh::test::FakeSoundProcessor *spu = nullptr;
};

}  // namespace sound_driver_test
