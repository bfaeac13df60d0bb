#pragma once
// The console kernel rebuilt on host threads: a recursive lock that stands for disabled interrupts,
// eleven interrupt lines, sixteen events, a queue of raised events, posted work run by the "psrt_irq"
// thread, DMA completion and vertical-blank callbacks, and critical sections.
//
// Nothing interrupts anything: work is latched or queued by whichever thread notices it and delivered on
// the thread that holds the kernel lock when it next services pending work. Handlers and callbacks run
// there with the lock held and may call any entry point here. Lock order: the kernel lock before the
// lock of the posted-work list.

#include <atomic>
#include <cstdint>

enum PsrtIrqLine : int {
    IRQ_VBLANK = 0,
    IRQ_GPU = 1,
    IRQ_CDROM = 2,
    IRQ_DMA = 3,
    IRQ_RCNT0 = 4,
    IRQ_RCNT1 = 5,
    IRQ_RCNT2 = 6,
    IRQ_SIO0 = 7,
    IRQ_SIO = 8,
    IRQ_SPU = 9,
    IRQ_PIO = 10,
    IRQ_COUNT = 11,
};

// Event status words.
inline constexpr int64_t EVENT_STATUS_FREE = 0;
inline constexpr int64_t EVENT_STATUS_DISABLED = 0x1000;
inline constexpr int64_t EVENT_STATUS_ENABLED = 0x2000;
inline constexpr int64_t EVENT_STATUS_FIRED = 0x4000;  // a flag-mode delivery not yet tested

// Event modes: a handler-mode delivery calls the handler; a flag-mode delivery marks the event fired.
// Any other mode makes the event inert.
inline constexpr int64_t EVENT_MODE_HANDLER = 0x1000;
inline constexpr int64_t EVENT_MODE_FLAG = 0x2000;

// Event ids are this base plus the slot; only an id's low 16 bits are read as the slot.
inline constexpr uint32_t EVENT_ID_BASE = 0xF1000000;
inline constexpr int EVENT_SLOT_COUNT = 16;

// Causes the kernel itself delivers.
inline constexpr uint32_t EVENT_DESC_RCNT0 = 0xF2000000;  // + counter number (0..3)
inline constexpr uint32_t EVENT_SPEC_INTERRUPT = 2;
inline constexpr uint32_t EVENT_DESC_VBLANK = 0xF0000001;
inline constexpr uint32_t EVENT_SPEC_VBLANK = 0x1000;

using PsrtEventHandler = long (*)();
using PsrtCallback = void (*)();

// One kernel event. The status is read and changed atomically (a test or wait needs no lock); the other
// fields change only under the kernel lock.
struct Event {
    std::atomic<int64_t> status{EVENT_STATUS_FREE};
    uint32_t desc = 0;
    uint32_t spec = 0;
    int64_t mode = 0;
    PsrtEventHandler handler = nullptr;
};

// The recursive kernel lock. An unlock by a thread that does not hold it is ignored with a warning.
void KernelLock();
void KernelUnlock();

// Events. Results follow the console SDK: ids or 1 for done, 0 or -1 for not.
long OpenEvent(unsigned long desc, long spec, long mode, PsrtEventHandler handler);  // id, or -1: no free slot
long CloseEvent(long id);
long EnableEvent(long id);
long DisableEvent(long id);
long TestEvent(long id);  // 1 once for each fired state, which it re-arms
// 1 when the event fired, 0 when it is not (or no longer) enabled. Inside a callback or handler (where the
// kernel lock cannot be given up for the wait) it logs an error and returns 0 at once.
long WaitEvent(long id);
void DeliverEvent(uint32_t desc, uint32_t spec);    // delivers now, on this thread
void UnDeliverEvent(uint32_t desc, uint32_t spec);  // fired flag-mode events of that cause are re-armed
void Psrt_KernelRaise(uint32_t desc, uint32_t spec);  // queued (32 at most), delivered when serviced

// Interrupt lines and callbacks.
void Psrt_KernelVBlank();
int SetIntrMask(int mask);  // returns the previous mask
int GetIntrMask();
PsrtCallback VSyncCallbacks(int slot, PsrtCallback callback);  // slots 0..7; returns the previous one
int VSyncCallback(PsrtCallback callback);                      // slot 4; the previous one as an int
PsrtCallback DMACallback(int channel, PsrtCallback callback);  // channels 0..6; returns the previous one
void Psrt_KernelDmaComplete(int channel);
int ResetCallback();
int StopCallback();
int RestartCallback();
int CheckCallback();  // 1 inside a callback or handler being serviced on this thread

// Critical sections: the kernel lock held from enter to exit, pending work serviced at the exit.
int PS1_EnterCriticalSection();  // 0 when this thread already holds the kernel lock
void PS1_ExitCriticalSection();

// Posting takes only the posted-work lock, so any thread may post. The first post starts "psrt_irq".
void Psrt_KernelPost(PsrtCallback work);
void Psrt_KernelPoll();
