#pragma once
// The sound driver as the host starts it, for programs that drive it without the test fixture (fuzz
// targets, benchmarks) and for the fixture itself: the synthetic resident image loaded once, the driver's
// run-time state zeroed as the unit's load leaves it, the fake sound processor, the sound library started,
// the driver reset inside an open register shadow, and ticks run as the host runs them.

#include <cstdint>
#include <memory>

#include "game/src/main/audio/tesk_state.h"

#include "tests/support/fake_sound_processor.h"
#include "tests/support/tesk_resident_tables.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

// The tables the resident image holds, and the image (loaded on the first call; its bytes stay where they
// were loaded, as the waveform cursors point into them).
const TeskResidentTables &tesk_rig_tables();
UnitImage &tesk_rig_resident_image();

// Loads the image once and lets the data lock take no audio output's mutex, since these programs have none.
void load_tesk_resident();
// The driver's run-time state as the resident unit's load leaves it: zero.
void zero_tesk_driver_state();

// A song channel on `sequence` as a song start leaves it: its first event four steps away, no voice yet.
void tesk_rig_start_channel(TeskChannelState &channel, const uint8_t *sequence);

class TeskDriverRig {
public:
    TeskDriverRig();
    ~TeskDriverRig();
    TeskDriverRig(const TeskDriverRig &) = delete;
    TeskDriverRig &operator=(const TeskDriverRig &) = delete;

    // One tick between the driver's disable and enable of its event: the shadow opens before and the
    // commit follows. The tick's own duration.
    int32_t tick();
    FakeSoundProcessor &spu() { return *spu_; }

private:
    std::unique_ptr<FakeSoundProcessor> spu_;
};

}  // namespace kesh::test
