// The console SDK's sound library over the emulated register file and sound memory. It keeps the SDK's
// bounded status polls: no busy bit is ever set here, so each ends at its first read.

#include "psrt/libspu.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

#include "psrt/dma.h"
#include "psrt/kernel.h"

SpuTransferCallbackProc _spu_transferCallback = nullptr;

namespace {

// The library's state, by the SDK's names.
SPU_RXX *_spu_RXX = Psrt_SpuRegisters();
int _spu_isCalled = 0;
long _spu_EVdma = 0;
SpuIRQCallbackProc _spu_IRQCallback = nullptr;
int _spu_inTransfer = 0;
int _spu_transMode = 0;   // 1: register-port transfers
long _spu_trans_mode = 0; // the mode last asked for
int _spu_addrMode = 0;
uint16_t _spu_tsa = 0;    // transfer start / 8
// Addresses are in 8-byte units and rounded up to whole units.
int _spu_mem_mode = 2;
int _spu_mem_mode_plus = 3;
uint32_t _spu_mem_mode_unit = 8;
uint32_t _spu_mem_mode_unitM = 7;
int _spu_rev_flag = 0;
int _spu_rev_reserve_wa = 0;
uint32_t _spu_rev_offsetaddr = 0;
SpuReverbAttr _spu_rev_attr{};
// Work-area starts by reverb mode, in 8-byte units; start-up takes the first.
constexpr std::array<uint16_t, 10> _spu_rev_startaddr = {0xFFFE, 0xFB28, 0xFC18, 0xF6F8, 0xF204,
                                                         0xEA44, 0xE128, 0xCFF8, 0xCFF8, 0xF880};
tagSpuMalloc *_spu_memList = nullptr;
long _spu_AllocBlockNum = 0;
long _spu_AllocLastNum = 0;
std::array<uint16_t, SPU_VOICE_COUNT> _spu_voice_centerNote{};
int _spu_keystat = 0;
int _spu_RQmask = 0;
int _spu_RQvoice = 0;
int _spu_env = 0;
std::array<uint16_t, 10> _spu_RQ{};
// The silent block a cold start writes at 0x1000 and starts every voice on.
constexpr std::array<uint8_t, 16> _spu_dummy = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};

// Whether the processor's interrupt is on, and the callback its line was given.
bool s_irq_on = false;
SpuIRQCallbackProc s_line_callback = nullptr;

constexpr uint16_t kCenterNote = 0xC000;
constexpr uint16_t kDummyAddress = 0x1000 / 8;
constexpr uint16_t kStartPitch = 0x3FFF;
constexpr uint16_t kDataTransferWord = 4;
constexpr uint16_t kRunningControl = SPUCNT_ON | SPUCNT_UNMUTED;
constexpr uint32_t kAllocFirstAddress = 0x1010;
constexpr uint32_t kAllocFirstSize = SPU_RAM_BYTES - kAllocFirstAddress;  // 0x7EFF0, to the end of memory
constexpr uint32_t kTransferMaxBytes = kAllocFirstSize;
constexpr uint32_t kTransferStartLowest = kAllocFirstAddress;
constexpr uint32_t kTransferStartHighest = 0x7FFF8;
constexpr uint32_t kIoChunkBytes = 64;
constexpr int kPollReads = 3841;
constexpr int kDmafClearReads = 3840;
constexpr int kAddressOnlyIndex = -2;
constexpr int kUnitsOnlyIndex = -1;

void set(unsigned offset, uint16_t value) { Psrt_SpuWrite(offset, value); }
uint16_t get(unsigned offset) { return Psrt_SpuRead(offset); }
void set_pair(unsigned offset, uint16_t low, uint16_t high) {
    set(offset, low);
    set(offset + 2, high);
}

// A poll of the register file that gives up after `reads` reads, saying so when it has a name.
template <typename Done>
void poll(int reads, const char *what, Done done) {
    for (int read = 0; read < reads; ++read) {
        if (done()) {
            return;
        }
    }
    if (what != nullptr) {
        std::printf("SPU:T/O [%s]\n", what);
    }
}

uint32_t round_up_to_unit(uint32_t address) { return (address + _spu_mem_mode_unitM) & ~_spu_mem_mode_unitM; }

// A critical section entered only by a thread that is not in one already.
class CriticalSection {
public:
    CriticalSection() : entered_(PS1_EnterCriticalSection() != 0) {}
    ~CriticalSection() {
        if (entered_) {
            PS1_ExitCriticalSection();
        }
    }
    CriticalSection(const CriticalSection &) = delete;
    CriticalSection &operator=(const CriticalSection &) = delete;

private:
    bool entered_;
};

// The processor's interrupt runs the line's callback only while the interrupt is on: the sound streams turn
// it off around their refills.
void arm_interrupt() { Psrt_SpuSetIrqCallback(s_irq_on ? s_line_callback : nullptr); }

void clear_callbacks() {
    _spu_transferCallback = nullptr;
    _spu_IRQCallback = nullptr;
    _SpuCallback(nullptr);
}

void start_library() {
    _spu_isCalled = 1;
    CriticalSection section;
    _SpuDataCallback(_spu_FiDMA);
    _spu_EVdma = OpenEvent(SPU_EVENT_DESC_DMA, SPU_EVENT_SPEC_DMA, EVENT_MODE_FLAG, nullptr);
    EnableEvent(_spu_EVdma);
}

// A transfer's end: the transfer mode off, then the callback, or the event when there is none.
void complete_transfer() {
    set(SPU_REG_SPUCNT, get(SPU_REG_SPUCNT) & ~SPUCNT_TRANSFER_MODE_MASK);
    poll(kPollReads, nullptr, [] { return (_spu_RXX->spucnt & SPUCNT_TRANSFER_MODE_MASK) == 0; });
    if (_spu_transferCallback != nullptr) {
        _spu_transferCallback();
    } else {
        DeliverEvent(SPU_EVENT_DESC_DMA, SPU_EVENT_SPEC_DMA);
    }
}

// Words through the data port, in chunks of up to 64 bytes. The last word of an odd size keeps the sound
// memory's byte after it, so nothing past the caller's buffer is read and nothing past its size changes.
void write_by_io(const uint8_t *source, uint32_t size) {
    const uint16_t status = get(SPU_REG_SPUSTAT) & SPUSTAT_LOW_BITS_MASK;
    set(SPU_REG_TRANS_ADDR, _spu_tsa);
    while (size > 0) {
        const uint32_t chunk = std::min(size, kIoChunkBytes);
        for (uint32_t i = 0; i < chunk; i += 2) {
            const uint8_t high =
                i + 1 < chunk ? source[i + 1] : Psrt_SpuGetRam()[(Psrt_SpuGetTransferAddr() + 1) & (SPU_RAM_BYTES - 1)];
            set(SPU_REG_TRANS_FIFO, static_cast<uint16_t>(source[i] | high << 8));
        }
        set(SPU_REG_SPUCNT,
            static_cast<uint16_t>((get(SPU_REG_SPUCNT) & ~SPUCNT_TRANSFER_MODE_MASK) | SPUCNT_TRANSFER_BY_IO));
        poll(kPollReads, "wait (wrdy H -> L)", [] { return (get(SPU_REG_SPUSTAT) & SPUSTAT_TRANSFER_BUSY) == 0; });
        source += chunk;
        size -= chunk;
    }
    set(SPU_REG_SPUCNT, get(SPU_REG_SPUCNT) & ~SPUCNT_TRANSFER_MODE_MASK);
    poll(kDmafClearReads, "wait (dmaf clear/W)",
         [status] { return (get(SPU_REG_SPUSTAT) & SPUSTAT_LOW_BITS_MASK) == status; });
}

void write_memory(const uint8_t *source, uint32_t size) {
    if (_spu_transMode == 1) {
        write_by_io(source, size);
        return;
    }
    set(SPU_REG_TRANS_ADDR, _spu_tsa);
    Psrt_SpuMemWrite(static_cast<uint32_t>(_spu_tsa) << _spu_mem_mode_plus, source, size);
    complete_transfer();
}

void read_memory(uint8_t *destination, uint32_t size) {
    set(SPU_REG_TRANS_ADDR, _spu_tsa);
    Psrt_SpuMemRead(static_cast<uint32_t>(_spu_tsa) << _spu_mem_mode_plus, destination, size);
    complete_transfer();
}

// The register programming of a start, in the SDK's order.
void program_registers(bool hot) {
    Psrt_DmaWriteControl(Psrt_DmaReadControl() | DmaControlRegister::kSpuOnAtPriority3);
    set_pair(SPU_REG_MAIN_VOL, 0, 0);
    set(SPU_REG_SPUCNT, 0);
    _spu_transMode = 0;
    _spu_addrMode = 0;
    _spu_tsa = 0;
    set_pair(SPU_REG_MAIN_VOL, 0, 0);
    poll(kPollReads, "wait (reset)", [] { return (get(SPU_REG_SPUSTAT) & SPUSTAT_LOW_BITS_MASK) == 0; });

    _spu_mem_mode = 2;
    _spu_mem_mode_plus = 3;
    _spu_mem_mode_unit = 8;
    _spu_mem_mode_unitM = 7;
    set(SPU_REG_DATA_TRANS, kDataTransferWord);
    set_pair(SPU_REG_REV_VOL, 0, 0);
    set_pair(SPU_REG_KEY_OFF, 0xFFFF, 0xFFFF);
    set_pair(SPU_REG_REV_MODE, 0, 0);
    _spu_RQ.fill(0);

    if (!hot) {
        set_pair(SPU_REG_CHAN_FM, 0, 0);
        set_pair(SPU_REG_NOISE_MODE, 0, 0);
        set_pair(SPU_REG_CD_VOL, 0, 0);
        set_pair(SPU_REG_EX_VOL, 0, 0);
        _spu_tsa = kDummyAddress;
        write_by_io(_spu_dummy.data(), _spu_dummy.size());
        for (unsigned v = 0; v < SPU_VOICE_COUNT; ++v) {
            const unsigned base = v * SPU_VOICE_REG_BYTES;
            set_pair(base + offsetof(tagSpuVoiceRegister, volume), 0, 0);
            set(base + offsetof(tagSpuVoiceRegister, pitch), kStartPitch);
            set(base + offsetof(tagSpuVoiceRegister, addr), kDummyAddress);
            set_pair(base + offsetof(tagSpuVoiceRegister, adsr), 0, 0);
        }
        // Every voice starts on the silent block and is released at once.
        set_pair(SPU_REG_KEY_ON, 0xFFFF, 0x00FF);
        set_pair(SPU_REG_KEY_OFF, 0xFFFF, 0x00FF);
    }

    // The control word starts with the interrupt off, so the line's callback goes quiet with the others.
    set(SPU_REG_SPUCNT, kRunningControl);
    _spu_inTransfer = 1;
    s_irq_on = false;
    clear_callbacks();
}

}  // namespace

void SpuInit(void) { _SpuInit(0); }

void _SpuInit(int hot) {
    ResetCallback();
    program_registers(hot != 0);
    if (hot == 0) {
        _spu_voice_centerNote.fill(kCenterNote);
    }
    if (!_spu_isCalled) {
        start_library();
    }
    _spu_rev_flag = 0;
    _spu_rev_reserve_wa = 0;
    _spu_rev_attr.mode = 0;
    _spu_rev_attr.depth = SpuVolumePair{0, 0};
    _spu_rev_attr.delay = 0;
    _spu_rev_attr.feedback = 0;
    _spu_rev_offsetaddr = _spu_rev_startaddr[0];
    set(SPU_REG_REV_WORK_ADDR, static_cast<uint16_t>(_spu_rev_offsetaddr));
    _spu_AllocBlockNum = 0;
    _spu_AllocLastNum = 0;
    _spu_memList = nullptr;
    _spu_trans_mode = 0;
    _spu_transMode = 0;
    _spu_keystat = 0;
    _spu_RQmask = 0;
    _spu_RQvoice = 0;
    _spu_env = 0;
}

void SpuStart(void) {
    if (!_spu_isCalled) {
        start_library();
    }
}

void SpuQuit(void) {
    if (!_spu_isCalled) {
        return;
    }
    _spu_isCalled = 0;
    CriticalSection section;
    clear_callbacks();
    _SpuDataCallback(nullptr);
    CloseEvent(_spu_EVdma);
    DisableEvent(_spu_EVdma);
}

long SpuInitMalloc(long num, tagSpuMalloc *top) {
    if (num <= 0) {
        return 0;
    }
    _spu_memList = top;
    top[0] = tagSpuMalloc{SPU_MALLOC_TERMINATOR | kAllocFirstAddress, kAllocFirstSize};
    _spu_AllocLastNum = 0;
    _spu_AllocBlockNum = num;
    return num;
}

long _SpuIsInAllocateArea(uint32_t byte_address) {
    if (_spu_memList == nullptr) {
        return 0;
    }
    // The table holds one entry more than its block count; the walk ends at the terminator.
    for (long i = 0; i <= _spu_AllocBlockNum; ++i) {
        const tagSpuMalloc &entry = _spu_memList[i];
        if (entry.addr & SPU_MALLOC_TERMINATOR) {
            return 0;
        }
        if (entry.addr & SPU_MALLOC_FREE) {
            continue;
        }
        const uint32_t start = entry.addr & SPU_MALLOC_ADDR_MASK;
        if (start >= byte_address || byte_address < start + entry.size) {
            return 1;
        }
    }
    return 0;
}

long _SpuIsInAllocateArea_(uint32_t address_in_units) {
    return _SpuIsInAllocateArea(address_in_units << _spu_mem_mode_plus);
}

SpuIRQCallbackProc SpuSetIRQCallback(SpuIRQCallbackProc callback) {
    const SpuIRQCallbackProc previous = _spu_IRQCallback;
    if (callback != _spu_IRQCallback) {
        _spu_IRQCallback = callback;
        _SpuCallback(callback);
    }
    return previous;
}

long SpuSetIRQ(long on_off) {
    if (on_off == SPU_OFF || on_off == SPU_ON) {
        s_irq_on = on_off == SPU_ON;
        arm_interrupt();
    }
    return 0;
}

long SpuSetReverb(long on_off) {
    if (on_off == SPU_OFF) {
        _spu_rev_flag = 0;
    } else if (on_off == SPU_ON) {
        // The work area runs from its start to the end of memory: an allocated block there keeps it off.
        _spu_rev_flag = _spu_rev_reserve_wa == 0 && _SpuIsInAllocateArea_(_spu_rev_offsetaddr) ? 0 : 1;
    } else {
        return _spu_rev_flag;
    }
    const uint16_t control = get(SPU_REG_SPUCNT);
    set(SPU_REG_SPUCNT, _spu_rev_flag ? control | SPUCNT_REVERB_WRITES_ON : control & ~SPUCNT_REVERB_WRITES_ON);
    return _spu_rev_flag;
}

long SpuSetTransferMode(long mode) {
    _spu_trans_mode = mode;
    _spu_transMode = mode == SPU_TRANSFER_BY_IO ? 1 : 0;
    return _spu_transMode;
}

uint32_t SpuSetTransferStartAddr(uint32_t addr) {
    if (addr < kTransferStartLowest || addr > kTransferStartHighest) {
        return 0;
    }
    _spu_tsa = static_cast<uint16_t>(round_up_to_unit(addr) >> _spu_mem_mode_plus);
    return static_cast<uint32_t>(_spu_tsa) << _spu_mem_mode_plus;
}

uint32_t SpuWrite(const void *addr, uint32_t size) {
    const bool had_callback = _spu_transferCallback != nullptr;
    const uint32_t n = std::min(size, kTransferMaxBytes);
    write_memory(static_cast<const uint8_t *>(addr), n);
    if (!had_callback) {
        _spu_inTransfer = 0;
    }
    return n;
}

uint32_t SpuRead(void *addr, uint32_t size) {
    const bool had_callback = _spu_transferCallback != nullptr;
    const uint32_t n = std::min(size, kTransferMaxBytes);
    read_memory(static_cast<uint8_t *>(addr), n);
    if (!had_callback) {
        _spu_inTransfer = 0;
    }
    return n;
}

void _SpuCallback(SpuIRQCallbackProc callback) {
    s_line_callback = callback;
    arm_interrupt();
}

void _SpuDataCallback(SpuTransferCallbackProc callback) { DMACallback(DMA_CHANNEL_SPU, callback); }

void _spu_FsetRXX(int word_index, uint32_t value, int mode) {
    set(static_cast<unsigned>(word_index) * 2, static_cast<uint16_t>(mode != 0 ? value >> _spu_mem_mode_plus : value));
}

uint32_t _spu_FsetRXXa(int word_index, uint32_t address) {
    const uint32_t rounded = round_up_to_unit(address);
    if (word_index == kAddressOnlyIndex) {
        return rounded;
    }
    if (word_index == kUnitsOnlyIndex) {
        return rounded >> _spu_mem_mode_plus;
    }
    set(static_cast<unsigned>(word_index) * 2, static_cast<uint16_t>(rounded >> _spu_mem_mode_plus));
    return rounded;
}

void _spu_Fw1ts(void) {}

void _spu_FiDMA(void) { complete_transfer(); }

void _spu_DmaDone(void) { complete_transfer(); }
