// A video clock whose time passes only while the program waits: every wait for a blank returns at once and
// the blank counts follow the waits alone, whatever the machine's load.
#pragma once

namespace kesh::test {

// Puts the video clock on the instant time source. Call it before the clock first runs (the clock keeps the
// source it started on: a later switch back would go back in time).
void use_instant_time();

}  // namespace kesh::test
