/*
 * Builds a driver rig before each test and destroys it afterwards, dropping the borrowed
 * sound-processor pointer first, and brackets a test's driver calls with disabling and enabling
 * the driver's event.
 */
#include "tests/sound_driver/driver_fixture.h"

#include "src/audio/driver_lock.h"

namespace sound_driver_test {

const kesh::test::TeskResidentTables &resident_tables() { return kesh::test::tesk_rig_tables(); }

kesh::test::UnitImage &resident_image() { return kesh::test::tesk_rig_resident_image(); }

void Driver::SetUp() {
    rig = std::make_unique<kesh::test::TeskDriverRig>();
    spu = &rig->spu();
}

void Driver::TearDown() {
    spu = nullptr;
    rig.reset();
}

void Driver::open_shadow() { kesh_native_tesk_disable_event(0); }
void Driver::commit_shadow() { kesh_native_tesk_enable_event(0); }

}  // namespace sound_driver_test
