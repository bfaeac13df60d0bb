#pragma once
// The sound driver's state for tests and fuzz targets that drive it directly: the resident unit loaded
// from a synthetic image with the driver's tables (once a program), and the driver's run-time state
// zeroed as the unit's load leaves it.

namespace kesh::test {

// Loads the image (its bytes stay put: the waveform cursors point into them) and lets the data lock take
// no audio output's mutex, since these programs have none.
void load_tesk_resident();
void zero_tesk_driver_state();

}  // namespace kesh::test
