#pragma once
// The graphics library's back end: one flat command queue filled by ordering-table walks, environment
// puts, fills and copies, and decoded into renderer calls (psrt/gpu_renderer.h) at each DrawSync or when
// the queue fills. Other subsystems may claim command codes of their own. Game thread only.

#include <cstdint>

// The queue's size in 64-bit entries; a packet longer than this cannot be held and is skipped.
inline constexpr int PSRT_GPU_QUEUE_ENTRIES = 16384;
// An ordering-table walk that has not met the end marker after this many packets is stopped.
inline constexpr uint32_t PSRT_GPU_WALK_PACKET_LIMIT = 4194304;

// A handler for a command code the decoder does not draw itself (codes 0x03-0x1F and 0x80-0xFF other
// than 0x80, 0xA0, 0xC0 and 0xE1-0xE6). It gets the queue entry holding the command word, the number of
// entries from there to the end of the queue, and its user data, and returns how many entries it
// consumed (1 to `available`; anything else is taken as 1 with a warning).
using PsrtGpuCommandHandler = int (*)(const uint64_t *entries, int available, void *userdata);

// 0, or -1 when the opcode is above 255. A null handler removes the code's handler.
int Psrt_GpuRegisterCommandHandler(uint32_t opcode, PsrtGpuCommandHandler handler, void *userdata);
// 0, or -1 when the opcode is above 255. A packet whose code is below 0x20 (0x80-0xFF counting as below)
// carries 64-bit entries unless its code is marked here as carrying 32-bit words like a primitive.
int kesh_psrt_gpu_command_is_packet(uint32_t opcode, int packet);

int Psrt_GpuSetHorizontalGrid(int source_width, int target_width);
// Appends one command word; dropped with a warning when the queue is full.
void Psrt_GpuWriteGP0(uint32_t word);
int Psrt_GpuExeque();  // executes the queue; 0
void Psrt_GpuDisplayCommand(uint32_t cmd);

// Copies the chain of packets from `packets` into the queue, flushing it when it fills. The walk stops
// at the end marker, at a null link (with an error) and after PSRT_GPU_WALK_PACKET_LIMIT packets.
void GPU_Enqueue(const void *packets);
// Decodes `len` queue entries into renderer calls.
void DispatchPackets(const uint64_t *buf, int len);

// The number of entries a primitive (command codes 0x20-0x7F) occupies, from its first word.
int Psrt_GpuPrimitiveEntries(uint32_t word);
