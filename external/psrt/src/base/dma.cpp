#include "psrt/dma.h"

#include "psrt/kernel.h"
#include "psrt/log.h"
#include "psrt/mdec.h"

#include <array>

namespace {

// A decoder channel's three registers.
struct MdecChannel {
    uint64_t address = 0;  // host address of the data
    uint32_t block = 0;
    uint32_t control = 0;
};

// What a decoder channel's control must hold for a transfer to run: started, sync mode 1 (blocks),
// increasing addresses, and the direction.
constexpr uint32_t kArmedMask =
    DmaChannelControl::kStart | DmaChannelControl::kSyncModeMask | DmaChannelControl::kStepBackward |
    DmaChannelControl::kFromMemory;

struct MdecDirection {
    int channel;
    uint32_t armed;        // control AND kArmedMask
    uint32_t enable;       // bit of the DMA control register
    int (*move)(uint64_t address, uint32_t words);
};

int MoveToDecoder(uint64_t address, uint32_t words) {
    return Psrt_MdecDmaIn(reinterpret_cast<const uint32_t *>(address), words);
}

int MoveFromDecoder(uint64_t address, uint32_t words) {
    return Psrt_MdecDmaOut(reinterpret_cast<uint32_t *>(address), words);
}

constexpr uint32_t kArmedBlocks = DmaChannelControl::kStart | DmaChannelControl::kSyncModeBlocks;

constexpr std::array<MdecDirection, 2> kMdecDirections = {{
    {DMA_CHANNEL_MDEC_IN, kArmedBlocks | DmaChannelControl::kFromMemory, DmaControlRegister::kMdecInEnable,
     MoveToDecoder},
    {DMA_CHANNEL_MDEC_OUT, kArmedBlocks, DmaControlRegister::kMdecOutEnable, MoveFromDecoder},
}};

uint32_t _dma_dpcr = 0;
std::array<MdecChannel, 2> mdec_dma;
bool mdec_servicing = false;

bool IsMdecChannel(unsigned channel) { return channel <= DMA_CHANNEL_MDEC_OUT; }

// One transfer on one direction when it is armed and enabled; true when data moved.
bool RunTransfer(const MdecDirection &direction) {
    MdecChannel &ch = mdec_dma[direction.channel];
    if ((ch.control & kArmedMask) != direction.armed || !(_dma_dpcr & direction.enable)) {
        return false;
    }
    const uint32_t words = (ch.block & DmaBlockControl::kWordsPerBlockMask) *
                           ((ch.block & DmaBlockControl::kBlockCountMask) >> DmaBlockControl::kBlockCountShift);
    if (words == 0 || direction.move(ch.address, words) != 0) {
        return false;
    }
    ch.address += static_cast<uint64_t>(words) * 4;
    ch.block &= ~DmaBlockControl::kBlockCountMask;
    ch.control &= ~DmaChannelControl::kStart;
    Psrt_KernelDmaComplete(direction.channel);
    return true;
}

// Runs armed decoder transfers until none moves data. A control write made by a completion callback lands
// in the registers and is picked up by the loop already running, never by a nested one.
void ServiceMdec() {
    if (mdec_servicing) {
        return;
    }
    mdec_servicing = true;
    bool moved;
    do {
        moved = false;
        for (const MdecDirection &direction : kMdecDirections) {
            moved |= RunTransfer(direction);
        }
    } while (moved);
    mdec_servicing = false;
}

// The sound library moves its data through its own path; a transfer started here would move nothing.
void DmaSpu(int offset, uint64_t value) {
    if (offset == DMA_REGISTER_CONTROL) {
        PSRT_LOG(LOG_LEVEL_W, "SyncMode %d is invalid for SPU",
                 static_cast<int>((value & DmaChannelControl::kSyncModeMask) >> DmaChannelControl::kSyncModeShift));
    }
}

}  // namespace

uint32_t *const dma_dpcr = &_dma_dpcr;

uint32_t Psrt_DmaReadControl() { return _dma_dpcr; }

void Psrt_DmaWriteControl(uint32_t value) { _dma_dpcr = value; }

uint64_t Psrt_DmaRead(int channel, int offset) {
    if (!IsMdecChannel(static_cast<unsigned>(channel))) {
        return 0;
    }
    const MdecChannel &ch = mdec_dma[channel];
    switch (offset) {
    case DMA_REGISTER_ADDRESS: return ch.address;
    case DMA_REGISTER_BLOCK: return ch.block;
    case DMA_REGISTER_CONTROL: return ch.control;
    default: return 0;
    }
}

void Psrt_DmaWrite(int channel, int offset, uint64_t value) {
    if (static_cast<unsigned>(offset) > DMA_REGISTER_CONTROL) {
        PSRT_LOG(LOG_LEVEL_W, "offset %d invalid for DMA channel %d", offset, channel);
        return;
    }
    if (static_cast<unsigned>(channel) >= DMA_CHANNEL_COUNT) {
        PSRT_LOG(LOG_LEVEL_W, "DMA channel %d is invalid", channel);
        return;
    }
    if (channel == DMA_CHANNEL_SPU) {
        DmaSpu(offset, value);
        return;
    }
    if (!IsMdecChannel(static_cast<unsigned>(channel))) {
        return;
    }
    MdecChannel &ch = mdec_dma[channel];
    switch (offset) {
    case DMA_REGISTER_ADDRESS: ch.address = value; break;
    case DMA_REGISTER_BLOCK: ch.block = static_cast<uint32_t>(value); break;
    case DMA_REGISTER_CONTROL:
        ch.control = static_cast<uint32_t>(value);
        ServiceMdec();
        break;
    }
}
