#pragma once
// The disc buffer the actors' packages are read into, and the queue of streamed package reads: up to 16
// disc resources wait oldest first, one is read at a time, and the streamed animations poll its end.

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int kFieldResourceQueueSlots = 16;
inline constexpr uint32_t kFieldCdBufferAddress = 0x80140000;  // where the field start-up puts the buffer
// The disc buffer reaches up to the block heap.
inline constexpr size_t kFieldCdBufferRoom = 0x60000;
// A read that cannot start is tried this many times before it is dropped.
inline constexpr int kFieldReadTries = 3;

extern uint8_t *g_field_cd_buffer;
extern int32_t g_field_resource_queue[kFieldResourceQueueSlots];
extern int32_t g_field_resource_queue_count;
extern int32_t g_field_loading_resource;  // -1 when none

// 0 when queued, 1 when refused because 16 reads are queued already.
int32_t field_request_resource_read(int32_t resource);
void field_clear_resource_queue();
int32_t field_get_loading_resource();
// Starts the read of the oldest queued resource into the disc buffer, or with an empty queue sets the
// loading resource to -1. A read that cannot start stays queued for the next call, and is dropped with a
// diagnostic after kFieldReadTries tries.
void field_issue_next_resource_read();
// The package the last issued read put in the disc buffer: its bytes as the read gave them; empty when
// no read was issued or it failed.
std::span<const uint8_t> field_loaded_package();

// Reads the disc resource whole into the disc buffer and waits for it: its bytes, or nothing (with a
// diagnostic) when the read fails or does not fit the buffer.
std::span<const uint8_t> field_read_package_now(int32_t resource);
