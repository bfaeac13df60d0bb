#pragma once
// The sound-library calls the driver makes that the console sound library leaves to the host, and the
// driver's transfers to and from sound memory. The library's own SpuSetIRQ stays in use: it switches the
// processor's interrupt off and on, which the driver's sample streams rely on around their refills, while
// the driver's tick comes from root counter 2 and never from that interrupt.

#include <cstdint>

#include "psrt/libspu.h"

// Writes address / 8 to the interrupt-address register of the emulated sound processor; the address.
uint32_t SpuSetIRQAddr(uint32_t address);
// Replaces the sound library's transfer-complete callback (null: none); the previous one.
SpuTransferCallbackProc SpuSetTransferCallback(SpuTransferCallbackProc callback);
// The reverb mode is only remembered: the driver switches the reverb itself.
void SpuSetReverbModeType(long mode);
// Stores the remembered mode into the record's mode; nothing without a record.
void SpuGetReverbModeType(SpuReverbAttr *attributes);

// `size` bytes to or from sound memory at the transfer start address (at most 0x7EFF0); the bytes moved.
// The transfer is complete, and its callback has run, when the call returns.
uint32_t kesh_native_tesk_spu_write_complete(const void *bytes, uint32_t size);
uint32_t kesh_native_tesk_spu_read_complete(void *bytes, uint32_t size);
// Test hook: every write above is told to `observe` (sound-memory address, bytes moved) once it is done
// (null: to nothing).
void kesh_native_tesk_spu_set_write_observer_for_test(void (*observe)(uint32_t address, uint32_t size));
