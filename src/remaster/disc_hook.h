#pragma once
// The disc layer's replacement hook, which the remaster's start-up installs: every resource the disc layer
// delivers passes here, on to the remastered sound effects, the scene text replacement and the HD field
// backgrounds. Main thread only.
#include <cstddef>
#include <cstdint>

// A KeshNativeCdReplacement: the size the read reports for the resource just placed at `destination`.
int32_t replace_map(int32_t resource, uint8_t *destination, int32_t size, size_t room);
