#pragma once
// HD field backgrounds: the disc layer's replacement hook, which sees every resource as it is delivered,
// and the handlers of the HD cell commands the field's tile primitives become.
#include <cstddef>
#include <cstdint>

// A KeshNativeCdReplacement: the size the read reports for the resource just placed at `destination`.
int32_t replace_map(int32_t resource, uint8_t *destination, int32_t size, size_t room);

// Handlers (PsrtGpuCommandHandler) of the HD cell sprite, commands 0x14-0x17, and the HD cell quad,
// commands 0x18-0x1B: each takes one 32-bit word an entry and answers the entries it consumed.
int kesh_remaster_cell_sprite(const uint64_t *entries, int available, void *userdata);
int kesh_remaster_cell_quad(const uint64_t *entries, int available, void *userdata);
