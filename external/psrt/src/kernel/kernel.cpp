/*
 * Delivers events and runs interrupt callbacks in software, serialised by one recursive kernel
 * lock. Callers latch an interrupt line, raise an event or post a function, and ServicePending
 * drains all three in a loop on the thread that holds the lock. It does nothing while already
 * running or while a critical section is open, so what arrives then stays queued. Posted functions
 * have a lock of their own and a thread, started by the first post, that wakes to run them. Event
 * status is atomic, so TestEvent and WaitEvent can consume a delivery without the kernel lock.
 */
#include "psrt/kernel.h"

#include "psrt/dma.h"
#include "psrt/fixed_list.h"
#include "psrt/log.h"
#include "psrt/os.h"
#include "psrt/sdk_result.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <thread>
#include <utility>

namespace {

constexpr uint32_t kEventSlotMask = 0xFFFF;
constexpr uint32_t kIrqLineMask = (1u << IRQ_COUNT) - 1;
constexpr uint32_t kInitialIrqMask = 1u << IRQ_VBLANK;
constexpr int kVsyncSlots = 8;
constexpr uint32_t kWaitSliceUs = 100'000;
// Without the interrupt thread posted work runs only when a kernel entry services it, so waits poll often.
constexpr uint32_t kWaitSliceNoIrqThreadUs = 1'000;
// No wall-clock root counter is ever armed, so a timer pass never needs to come sooner than this.
constexpr uint32_t kPollIntervalUs = 0x7FFF'FFFF;

struct PendingEvent {
    uint32_t desc = 0;
    uint32_t spec = 0;
};

enum IrqThreadState : int { kIrqThreadNever = 0, kIrqThreadRunning = 1, kIrqThreadFailed = -1 };
enum InitState : int { kInitMissing = 0, kInitCreating = 1, kInitReady = 2 };

// Synchronisation objects, created on the first kernel call. Atomic so that a thread that finds creation
// failed can go on with whatever exists while another thread tries again.
std::atomic<int> init_state{kInitMissing};
std::atomic<SDL_Mutex *> kernel_lock{nullptr};
std::atomic<SDL_Mutex *> post_lock{nullptr};
std::atomic<SDL_Semaphore *> bell_events{nullptr};
std::atomic<SDL_Semaphore *> bell_irq{nullptr};

// Read without the lock, but only to compare it with the caller's own id; only the holder changes it.
std::atomic<uintptr_t> lock_owner{0};
int32_t lock_depth = 0;  // the holder's

void VSyncDispatch();

// Under the kernel lock, except irq_mask, which GetIntrMask reads without it.
std::atomic<uint32_t> irq_mask{kInitialIrqMask};
uint32_t irq_latched = 0;
// Meaningful only while callbacks_stopped is set: StopCallback moves the mask here,
// SetDmaLineEnabled edits it here and RestartCallback puts it back.
uint32_t irq_saved_mask = 0;
std::array<PsrtCallback, IRQ_COUNT> irq_callbacks = {VSyncDispatch};
std::array<PsrtCallback, kVsyncSlots> vsync_callbacks{};
std::array<PsrtCallback, DMA_CHANNEL_COUNT> dma_callbacks{};
uint32_t dma_pending = 0;
std::array<Event, EVENT_SLOT_COUNT> events;
PsrtFixedList<PendingEvent, 32> pending;
bool in_interrupt = false;
bool in_critical_section = false;
bool callbacks_stopped = false;

std::atomic<int64_t> event_waiters{0};

PsrtFixedList<PsrtCallback, 16> posted;  // under post_lock

std::atomic<int> irq_thread_state{kIrqThreadNever};
std::atomic<uint32_t> poll_deadline_us{0};

// One thread wins the exchange from missing to creating; the others yield until it stores a
// result. Objects that already exist are kept, so a retry creates just those that failed. Only
// kernel_lock decides readiness.
void KernelInit() {
    for (;;) {
        int state = init_state.load(std::memory_order_acquire);
        if (state == kInitReady) {
            return;
        }
        if (state == kInitMissing && init_state.compare_exchange_strong(state, kInitCreating)) {
            break;
        }
        std::this_thread::yield();
    }
    if (!post_lock.load()) {
        post_lock.store(Psrt_OsLockCreate());
    }
    if (!bell_events.load()) {
        bell_events.store(Psrt_OsBellCreate());
    }
    if (!bell_irq.load()) {
        bell_irq.store(Psrt_OsBellCreate());
    }
    if (!kernel_lock.load()) {
        kernel_lock.store(Psrt_OsLockCreate());
    }
    if (!post_lock.load() || !bell_events.load() || !bell_irq.load() || !kernel_lock.load()) {
        PSRT_LOG(LOG_LEVEL_E, "cannot create the kernel synchronisation objects");
    }
    init_state.store(kernel_lock.load() ? kInitReady : kInitMissing, std::memory_order_release);
}

bool HoldsLock() { return lock_owner.load(std::memory_order_relaxed) == Psrt_OsThreadSelf(); }

// Under the lock: one level of the kernel lock for the life of the object.
class KernelScope {
public:
    KernelScope() { KernelLock(); }
    ~KernelScope() { KernelUnlock(); }
    KernelScope(const KernelScope &) = delete;
    KernelScope &operator=(const KernelScope &) = delete;
};

// The slot an id names, or none when its low 16 bits are above the last slot.
std::optional<size_t> SlotOf(long id) {
    // The higher bits are ignored, so ids that differ only there name the same slot.
    const size_t slot = static_cast<unsigned long>(id) & kEventSlotMask;
    if (slot >= events.size()) {
        return std::nullopt;
    }
    return slot;
}

bool ChangeStatus(Event &event, int64_t from, int64_t to) { return event.status.compare_exchange_strong(from, to); }

// Needs the kernel lock. Handler events stay enabled and run on every delivery. A flag event goes
// from enabled to fired and is skipped until consumed, so two deliveries before one TestEvent
// count once.
void DeliveryScan(uint32_t desc, uint32_t spec) {
    bool changed = false;
    for (Event &event : events) {
        if (event.status.load() != EVENT_STATUS_ENABLED || event.desc != desc || event.spec != spec) {
            continue;
        }
        if (event.mode == EVENT_MODE_HANDLER) {
            if (event.handler) {
                event.handler();
            }
        } else if (event.mode == EVENT_MODE_FLAG) {
            changed |= ChangeStatus(event, EVENT_STATUS_ENABLED, EVENT_STATUS_FIRED);
        }
    }
    // The status changes before the waiter count is read, and WaitEvent counts itself before it
    // rereads the status, so one side always sees the other.
    if (changed && event_waiters.load() != 0) {
        Psrt_OsBellRing(bell_events.load());
    }
}

void VSyncDispatch() {
    for (PsrtCallback callback : vsync_callbacks) {
        if (callback) {
            callback();
        }
    }
}

void ServiceLine(int line) {
    // Cleared before anything runs, so a callback that makes the same line due again is not undone
    // afterwards.
    irq_latched &= ~(1u << line);
    if (line >= IRQ_RCNT0 && line <= IRQ_RCNT2) {
        DeliveryScan(EVENT_DESC_RCNT0 + static_cast<uint32_t>(line - IRQ_RCNT0), EVENT_SPEC_INTERRUPT);
    } else if (line == IRQ_DMA) {
        // Taken and zeroed first, so a transfer that completes inside one of these callbacks waits
        // for another pass. Each callback is looked up just before its call, as an earlier one may
        // have removed it.
        const uint32_t completed = dma_pending;
        dma_pending = 0;
        for (int channel = 0; channel < DMA_CHANNEL_COUNT; ++channel) {
            if ((completed & (1u << channel)) && dma_callbacks[channel]) {
                dma_callbacks[channel]();
            }
        }
    } else if (line == IRQ_VBLANK) {
        DeliveryScan(EVENT_DESC_RCNT0 + 3, EVENT_SPEC_INTERRUPT);
        DeliveryScan(EVENT_DESC_VBLANK, EVENT_SPEC_VBLANK);
    }
    if (irq_callbacks[line]) {
        irq_callbacks[line]();
    }
}

// The oldest posted function; none when the list is empty. A posted null comes back as a null function.
std::optional<PsrtCallback> TakePosted() {
    SDL_Mutex *lock = post_lock.load();
    Psrt_OsLock(lock);
    std::optional<PsrtCallback> work = posted.take_oldest();
    Psrt_OsUnlock(lock);
    return work;
}

// With the kernel lock held. Lines go first, then raised events one at a time, then posted work, so a
// posted function runs after every line and event that was due when it started.
void ServicePending() {
    // A nested call returns at once; the loop already running, or the end of the critical section,
    // picks up what it added.
    if (in_interrupt || in_critical_section) {
        return;
    }
    in_interrupt = true;
    for (;;) {
        const uint32_t due = irq_mask.load() & irq_latched;
        if (due != 0) {
            ServiceLine(std::countr_zero(due));
            continue;
        }
        if (std::optional<PendingEvent> raised = pending.take_oldest()) {
            DeliveryScan(raised->desc, raised->spec);
            continue;
        }
        bool took = false;
        while (std::optional<PsrtCallback> work = TakePosted()) {
            took = true;
            if (!*work) {
                break;
            }
            (*work)();
        }
        // Work that ran may have latched a line or raised an event, so the loop ends only on a
        // turn that found nothing due.
        if (!took) {
            break;
        }
    }
    in_interrupt = false;
}

// One timer pass. No wall-clock root counter exists, so it only services pending work.
void ServiceTimers() {
    KernelScope scope;
    poll_deadline_us.store(Psrt_OsNowUs() + kPollIntervalUs);
    ServicePending();
}

void RunPassIfDue() {
    // Reading the difference as signed keeps the test right when the 32-bit microsecond count
    // wraps. With a deadline of 10, time 5 gives -5 and no pass; time 10 gives 0 and a pass.
    if (!HoldsLock() && static_cast<int32_t>(Psrt_OsNowUs() - poll_deadline_us.load()) >= 0) {
        ServiceTimers();
    }
}

void IrqThread() {
    for (;;) {
        ServiceTimers();
        Psrt_OsBellWait(bell_irq.load(), PSRT_OS_WAIT_FOREVER);
    }
}

// While callbacks are stopped the change goes into the saved mask, so it cannot switch the line on
// before RestartCallback.
void SetDmaLineEnabled(bool enabled) {
    const uint32_t bit = 1u << IRQ_DMA;
    if (callbacks_stopped) {
        irq_saved_mask = enabled ? (irq_saved_mask | bit) : (irq_saved_mask & ~bit);
    } else if (enabled) {
        irq_mask.fetch_or(bit);
    } else {
        irq_mask.fetch_and(~bit);
    }
}

// Reports done even for a free slot, which stays free. Storing over a fired status discards that
// delivery.
long SetStatusUnlessFree(long id, int64_t status) {
    const std::optional<size_t> slot = SlotOf(id);
    if (!slot) {
        return PSRT_SDK_NOT_DONE;
    }
    KernelScope scope;
    // Only CloseEvent frees a slot, and it takes the lock, so the check holds until the store.
    Event &event = events[*slot];
    if (event.status.load() != EVENT_STATUS_FREE) {
        event.status.store(status);
    }
    return PSRT_SDK_DONE;
}

}  // namespace

void KernelLock() {
    KernelInit();
    const uintptr_t self = Psrt_OsThreadSelf();
    if (lock_owner.load(std::memory_order_relaxed) == self) {
        ++lock_depth;
        return;
    }
    Psrt_OsLock(kernel_lock.load());
    lock_owner.store(self, std::memory_order_relaxed);
    lock_depth = 1;
}

void KernelUnlock() {
    // Unlocking a mutex another thread holds (or nobody holds) would break it for everyone.
    if (!HoldsLock()) {
        PSRT_LOG(LOG_LEVEL_W, "the kernel lock is not held by this thread; unlock ignored");
        return;
    }
    if (--lock_depth <= 0) {
        lock_depth = 0;
        // Cleared before the mutex is released: afterwards another thread may have stored its id,
        // and a late 0 would wipe it out.
        lock_owner.store(0, std::memory_order_relaxed);
        Psrt_OsUnlock(kernel_lock.load());
    }
}

// Takes the first free slot and leaves the event disabled, so nothing reaches it until
// EnableEvent. The fields are filled in before the status store puts the slot in use.
long OpenEvent(unsigned long desc, long spec, long mode, PsrtEventHandler handler) {
    KernelScope scope;
    for (size_t slot = 0; slot < events.size(); ++slot) {
        Event &event = events[slot];
        if (event.status.load() != EVENT_STATUS_FREE) {
            continue;
        }
        event.desc = static_cast<uint32_t>(desc);
        event.spec = static_cast<uint32_t>(spec);
        event.mode = mode;
        event.handler = handler;
        event.status.store(EVENT_STATUS_DISABLED);
        return static_cast<long>(EVENT_ID_BASE + slot);
    }
    return PSRT_SDK_FAILED;
}

// Closing a free slot also counts as done. A later OpenEvent can reuse the slot and return the
// same id, so an id kept after closing may name another event.
long CloseEvent(long id) {
    const std::optional<size_t> slot = SlotOf(id);
    if (!slot) {
        return PSRT_SDK_NOT_DONE;
    }
    KernelScope scope;
    events[*slot].status.store(EVENT_STATUS_FREE);
    return PSRT_SDK_DONE;
}

long EnableEvent(long id) { return SetStatusUnlessFree(id, EVENT_STATUS_ENABLED); }

long DisableEvent(long id) { return SetStatusUnlessFree(id, EVENT_STATUS_DISABLED); }

long TestEvent(long id) {
    KernelInit();
    const std::optional<size_t> slot = SlotOf(id);
    if (!slot) {
        return PSRT_SDK_NOT_DONE;
    }
    if (irq_thread_state.load() == kIrqThreadFailed) {
        RunPassIfDue();
    }
    return ChangeStatus(events[*slot], EVENT_STATUS_FIRED, EVENT_STATUS_ENABLED) ? PSRT_SDK_DONE : PSRT_SDK_NOT_DONE;
}

long WaitEvent(long id) {
    KernelInit();
    const std::optional<size_t> slot = SlotOf(id);
    if (!slot) {
        return PSRT_SDK_NOT_DONE;
    }
    Event &event = events[*slot];
    int64_t status = EVENT_STATUS_FIRED;
    if (event.status.compare_exchange_strong(status, EVENT_STATUS_ENABLED)) {
        return PSRT_SDK_DONE;
    }
    // The failed exchange left the status it found here. A disabled or free event cannot fire, so
    // there is nothing to wait for.
    if (status != EVENT_STATUS_ENABLED) {
        return PSRT_SDK_NOT_DONE;
    }

    // Every delivery takes the kernel lock, so a wait that cannot give the lock up would never end: inside
    // a callback or handler, or at a depth the critical section's exit does not release.
    const bool holds = HoldsLock();
    if (holds && !(in_critical_section && lock_depth == 1)) {
        PSRT_LOG(LOG_LEVEL_E, "event %08lX cannot be waited for inside a callback or handler",
                 static_cast<unsigned long>(id));
        return PSRT_SDK_NOT_DONE;
    }
    const bool left_section = holds;
    if (left_section) {
        // The flag goes first, or ServicePending would return at once. Work held back by the
        // section runs here and may itself fire the event.
        in_critical_section = false;
        ServicePending();
        KernelUnlock();
    }

    ++event_waiters;
    long result = PSRT_SDK_NOT_DONE;
    for (;;) {
        status = EVENT_STATUS_FIRED;
        if (event.status.compare_exchange_strong(status, EVENT_STATUS_ENABLED)) {
            result = PSRT_SDK_DONE;
            break;
        }
        if (status != EVENT_STATUS_ENABLED) {
            break;
        }
        const bool no_irq_thread = irq_thread_state.load() == kIrqThreadFailed;
        if (no_irq_thread) {
            RunPassIfDue();
        }
        Psrt_OsBellWait(bell_events.load(), no_irq_thread ? kWaitSliceNoIrqThreadUs : kWaitSliceUs);
    }
    --event_waiters;

    // Puts the caller back in its critical section so its own exit call still matches. Other
    // threads may have changed kernel state meanwhile.
    if (left_section && !HoldsLock()) {
        KernelLock();
        in_critical_section = true;
    }
    return result;
}

// Delivers at once, even inside a critical section, whereas Psrt_KernelRaise queues the event and
// waits its turn.
void DeliverEvent(uint32_t desc, uint32_t spec) {
    KernelScope scope;
    DeliveryScan(desc, spec);
}

void UnDeliverEvent(uint32_t desc, uint32_t spec) {
    KernelScope scope;
    for (Event &event : events) {
        if (event.mode == EVENT_MODE_FLAG && event.desc == desc && event.spec == spec) {
            ChangeStatus(event, EVENT_STATUS_FIRED, EVENT_STATUS_ENABLED);
        }
    }
}

void Psrt_KernelRaise(uint32_t desc, uint32_t spec) {
    KernelScope scope;
    // The list builds up only while servicing is held off by a running pass or a critical section.
    // With 32 waiting, the 33rd is logged and dropped.
    if (!pending.append({desc, spec})) {
        PSRT_LOG(LOG_LEVEL_W, "dropped event %08X/%04X", desc, spec);
    }
    ServicePending();
}

void Psrt_KernelVBlank() {
    KernelInit();
    if (irq_thread_state.load() != kIrqThreadNever) {
        RunPassIfDue();
    }
    KernelScope scope;
    // One bit per line, so several blanks during a critical section are serviced as one.
    irq_latched |= 1u << IRQ_VBLANK;
    ServicePending();
}

int SetIntrMask(int mask) {
    KernelScope scope;
    // Bits past the last line are dropped. A line latched while masked is serviced below once its
    // bit is set.
    const uint32_t previous = irq_mask.exchange(static_cast<uint32_t>(mask) & kIrqLineMask);
    ServicePending();
    return static_cast<int>(previous);
}

int GetIntrMask() {
    KernelInit();
    return static_cast<int>(irq_mask.load());
}

PsrtCallback VSyncCallbacks(int slot, PsrtCallback callback) {
    // The cast makes a negative slot huge, so one comparison rejects both ends: -1 becomes
    // 4294967295.
    if (static_cast<unsigned>(slot) >= vsync_callbacks.size()) {
        return nullptr;
    }
    KernelScope scope;
    return std::exchange(vsync_callbacks[slot], callback);
}

int VSyncCallback(PsrtCallback callback) {
    // The console SDK answers with the previous function's address cut to an int.
    return static_cast<int>(reinterpret_cast<intptr_t>(VSyncCallbacks(4, callback)));
}

PsrtCallback DMACallback(int channel, PsrtCallback callback) {
    if (static_cast<unsigned>(channel) >= dma_callbacks.size()) {
        return nullptr;
    }
    KernelScope scope;
    const PsrtCallback previous = std::exchange(dma_callbacks[channel], callback);
    // Removing a callback also forgets its unserviced completion. With channels 2 and 3 pending
    // the bits are 0b1100; removing 2 leaves 0b1000 and the line latched, and removing 3 leaves 0
    // and unlatches it.
    if (!callback) {
        dma_pending &= ~(1u << channel);
        if (dma_pending == 0) {
            irq_latched &= ~(1u << IRQ_DMA);
        }
    }
    const bool any = irq_callbacks[IRQ_DMA] ||
                     std::any_of(dma_callbacks.begin(), dma_callbacks.end(), [](PsrtCallback c) { return c; });
    SetDmaLineEnabled(any);
    ServicePending();
    return previous;
}

void Psrt_KernelDmaComplete(int channel) {
    if (static_cast<unsigned>(channel) >= dma_callbacks.size()) {
        return;
    }
    KernelScope scope;
    // Without a callback the completion is forgotten, not kept for one installed later.
    if (!dma_callbacks[channel]) {
        return;
    }
    dma_pending |= 1u << channel;
    irq_latched |= 1u << IRQ_DMA;
    ServicePending();
}

// Works only after StopCallback. The event table and the raised and posted lists are left alone.
int ResetCallback() {
    KernelScope scope;
    if (!callbacks_stopped) {
        return PSRT_SDK_NOT_DONE;
    }
    irq_callbacks.fill(nullptr);
    irq_callbacks[IRQ_VBLANK] = VSyncDispatch;
    vsync_callbacks.fill(nullptr);
    dma_callbacks.fill(nullptr);
    dma_pending = 0;
    irq_latched = 0;
    irq_mask.store(kInitialIrqMask);
    callbacks_stopped = false;
    return PSRT_SDK_DONE;
}

int StopCallback() {
    KernelScope scope;
    // A second stop would overwrite the saved mask with the zero left by the first.
    if (callbacks_stopped) {
        return PSRT_SDK_NOT_DONE;
    }
    // Silences interrupt lines only; raised events and posted functions are still serviced.
    irq_saved_mask = irq_mask.exchange(0);
    irq_latched = 0;
    dma_pending = 0;
    callbacks_stopped = true;
    return PSRT_SDK_DONE;
}

int RestartCallback() {
    KernelScope scope;
    if (!callbacks_stopped) {
        return PSRT_SDK_NOT_DONE;
    }
    irq_mask.store(irq_saved_mask);
    callbacks_stopped = false;
    ServicePending();
    return PSRT_SDK_DONE;
}

int CheckCallback() {
    KernelInit();
    // The lock test comes first because in_interrupt is a plain bool guarded by the lock, and
    // another thread's callback must not count as this one's.
    return HoldsLock() && in_interrupt ? 1 : 0;
}

// Returns with the lock held, so other threads' calls that need it block until this same thread
// exits the section. A nested enter adds no level: it reports not done, and the first exit ends
// the section.
int PS1_EnterCriticalSection() {
    KernelInit();
    if (HoldsLock()) {
        return PSRT_SDK_NOT_DONE;
    }
    KernelLock();
    in_critical_section = true;
    return PSRT_SDK_DONE;
}

void PS1_ExitCriticalSection() {
    KernelInit();
    if (!HoldsLock() || !in_critical_section) {
        return;
    }
    // Cleared before servicing, which does nothing while it is set, and serviced before the
    // unlock, as servicing needs the lock.
    in_critical_section = false;
    ServicePending();
    KernelUnlock();
}

// Takes post_lock alone, so a thread can post while another holds the kernel lock. The 17th
// waiting function is logged and dropped.
void Psrt_KernelPost(PsrtCallback work) {
    KernelInit();
    SDL_Mutex *lock = post_lock.load();
    Psrt_OsLock(lock);
    const bool listed = posted.append(work);
    Psrt_OsUnlock(lock);
    if (!listed) {
        PSRT_LOG(LOG_LEVEL_W, "dropped a posted interrupt");
    }
    int state = kIrqThreadNever;
    // Only the caller that moves the state away from never starts the thread. A failed start is
    // not tried again.
    if (irq_thread_state.compare_exchange_strong(state, kIrqThreadRunning) &&
        Psrt_OsThreadStart(IrqThread, "psrt_irq") != 0) {
        irq_thread_state.store(kIrqThreadFailed);
    }
    // Rung after the append, so the thread finds the function when it wakes.
    Psrt_OsBellRing(bell_irq.load());
}

void Psrt_KernelPoll() {
    KernelInit();
    if (irq_thread_state.load() != kIrqThreadNever) {
        RunPassIfDue();
    }
}
