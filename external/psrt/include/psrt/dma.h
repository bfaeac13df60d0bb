#pragma once
// The console's DMA register file as the SDK libraries write it. Only the two decoder channels move data
// here (their transfers go to the movie decoder); the other channels are served by their own libraries,
// so their register writes are ignored. Game thread only.

#include <cstdint>

enum PsrtDmaChannel : int {
    DMA_CHANNEL_MDEC_IN = 0,
    DMA_CHANNEL_MDEC_OUT = 1,
    DMA_CHANNEL_GPU = 2,
    DMA_CHANNEL_CD = 3,
    DMA_CHANNEL_SPU = 4,
    DMA_CHANNEL_PIO = 5,
    DMA_CHANNEL_OTC = 6,
    DMA_CHANNEL_COUNT = 7,
};

// Register offsets within a channel.
enum PsrtDmaRegister : int {
    DMA_REGISTER_ADDRESS = 0,
    DMA_REGISTER_BLOCK = 1,
    DMA_REGISTER_CONTROL = 2,
};

// The DMA control register: one enable bit for each channel.
struct DmaControlRegister {
    static constexpr uint32_t kMdecInEnable = 1u << 3;
    static constexpr uint32_t kMdecOutEnable = 1u << 7;
    // The sound channel's field: its enable bit with priority 3, as the sound library sets it.
    static constexpr uint32_t kSpuOnAtPriority3 = 0xB0000;
};

// A channel's block control: words per block in the low half, block count in the high half.
struct DmaBlockControl {
    static constexpr uint32_t kWordsPerBlockMask = 0x0000'FFFF;
    static constexpr uint32_t kBlockCountMask = 0xFFFF'0000;
    static constexpr int kBlockCountShift = 16;
};

// A channel's control word.
struct DmaChannelControl {
    static constexpr uint32_t kFromMemory = 1u << 0;
    static constexpr uint32_t kStepBackward = 1u << 1;
    static constexpr uint32_t kSyncModeMask = 3u << 9;
    static constexpr int kSyncModeShift = 9;
    static constexpr uint32_t kSyncModeBlocks = 1u << kSyncModeShift;
    static constexpr uint32_t kStart = 1u << 24;
};

// The DMA control register itself, for the libraries that set its bits directly.
extern uint32_t *const dma_dpcr;

uint32_t Psrt_DmaReadControl();
void Psrt_DmaWriteControl(uint32_t value);

// Decoder channels only: the address (a host address), the block control or the channel control. Any
// other channel, or an offset above 2, reads 0.
uint64_t Psrt_DmaRead(int channel, int offset);

// A decoder channel's control write starts the transfers it arms; their completions reach the kernel's
// DMA callbacks before this returns.
void Psrt_DmaWrite(int channel, int offset, uint64_t value);
