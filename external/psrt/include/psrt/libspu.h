#pragma once
// The console SDK's sound library over the emulated sound processor: start-up and shutdown, the sound-memory
// allocation table, the reverb enable, the transfer mode and start address, the memory transfers and the
// processor's interrupt. Calls keep the SDK's names and results. They run on the game thread with the audio
// mutex held by the caller (the sound driver's data lock); nothing here takes it.
//
// Transfers complete inside the call: the transfer callback runs before SpuWrite or SpuRead returns, or, with
// none installed, the library's transfer event is delivered.

#include <cstdint>

#include "psrt/spu.h"

typedef void (*SpuTransferCallbackProc)(void);

// The reverb's attributes as the SDK keeps them (its depth is a volume pair).
struct SpuReverbAttr {
    unsigned long mask;
    long mode;
    SpuVolumePair depth;
    long delay;
    long feedback;
};

// One entry of the caller's allocation table (console layout). A table for n blocks holds n + 1 entries.
struct tagSpuMalloc {
    uint32_t addr;  // sound-memory byte address in bits 0-27, with the marks below
    uint32_t size;  // bytes
};
static_assert(sizeof(tagSpuMalloc) == 8, "an allocation entry is the console's 8-byte record");

constexpr uint32_t SPU_MALLOC_ADDR_MASK = 0x0FFFFFFF;
constexpr uint32_t SPU_MALLOC_TERMINATOR = 0x40000000;
constexpr uint32_t SPU_MALLOC_FREE = 0x80000000;

// The transfer event the library opens while it is started.
constexpr uint32_t SPU_EVENT_DESC_DMA = 0xF0000009;
constexpr uint32_t SPU_EVENT_SPEC_DMA = 0x20;

// SpuSetTransferMode's modes.
constexpr long SPU_TRANSFER_BY_DMA = 0;
constexpr long SPU_TRANSFER_BY_IO = 1;

// SpuSetReverb's and SpuSetIRQ's switch.
constexpr long SPU_OFF = 0;
constexpr long SPU_ON = 1;

// Cold start (SpuInit, _SpuInit(0)) programs every register and writes the silent block at 0x1000; a hot
// start (_SpuInit(1)) leaves the voices and sound memory as they are.
void SpuInit(void);
void _SpuInit(int hot);
void SpuStart(void);
void SpuQuit(void);

// The allocation table: `top` must outlive the library's use of it. A count of 0 or less returns 0.
long SpuInitMalloc(long num, tagSpuMalloc *top);
// 1 when an in-use block of the table ends after the address; 0 without a table or such a block.
long _SpuIsInAllocateArea(uint32_t byte_address);
long _SpuIsInAllocateArea_(uint32_t address_in_units);  // the address / 8

// SPU_ON turns the reverb's work-area writes on unless an allocated block lies over the work area; SPU_OFF
// turns them off; any other value changes nothing. Returns whether the reverb is on.
long SpuSetReverb(long on_off);

// Returns 1 for register-port transfers (SPU_TRANSFER_BY_IO), else 0.
long SpuSetTransferMode(long mode);
// The address rounded up to a multiple of 8, or 0 (the previous address stays) outside 0x1010..0x7FFF8.
uint32_t SpuSetTransferStartAddr(uint32_t addr);
// Move at most 0x7EFF0 bytes at the transfer start address; return the count moved.
uint32_t SpuWrite(const void *addr, uint32_t size);
uint32_t SpuRead(void *addr, uint32_t size);

// The processor's interrupt at its interrupt address: the callback runs (on the mixing thread, with the
// audio mutex held) only while the interrupt is on. SpuSetIRQ takes SPU_ON or SPU_OFF (other values change
// nothing) and returns 0; start-up turns the interrupt off.
SpuIRQCallbackProc SpuSetIRQCallback(SpuIRQCallbackProc callback);
long SpuSetIRQ(long on_off);

// The transfer-complete callback, or null. The host's SpuSetTransferCallback replaces it.
extern SpuTransferCallbackProc _spu_transferCallback;

// The library's lower calls, by their SDK names.
void _SpuCallback(SpuIRQCallbackProc callback);      // the callback of the processor's interrupt line
void _SpuDataCallback(SpuTransferCallbackProc callback);  // the sound channel's DMA completion callback
// Register (index × 2) = value, shifted right by 3 when mode is non-zero.
void _spu_FsetRXX(int word_index, uint32_t value, int mode);
// Rounds the address up to a multiple of 8; index -2 returns it, -1 returns it / 8, any other index writes
// register (index × 2) = rounded / 8 and returns the rounded address.
uint32_t _spu_FsetRXXa(int word_index, uint32_t address);
void _spu_Fw1ts(void);  // does nothing
void _spu_FiDMA(void);  // a transfer's completion
void _spu_DmaDone(void);
