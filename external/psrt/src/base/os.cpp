/*
 * Puts the program's clock, locks, bells and threads on top of SDL. A bell is a semaphore that
 * starts at zero and is signalled only when it reads zero, so a ring that finds an earlier one
 * still waiting adds nothing, and a successful wait uses the ring up.
 */
#include "psrt/os.h"

#include "base/bell_timeout.h"
#include "psrt/log.h"

#include <SDL3/SDL_mutex.h>
#include <SDL3/SDL_thread.h>
#include <SDL3/SDL_timer.h>

namespace {

struct ThreadStart {
    void (*body)();
};

int SDLCALL ThreadEntry(void *data) {
    void (*body)() = static_cast<ThreadStart *>(data)->body;
    // The new thread owns the start record and frees it before the body runs, however long that
    // lasts.
    delete static_cast<ThreadStart *>(data);
    SDL_SetCurrentThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    body();
    return 0;
}

}  // namespace

// The cast wraps to zero every 2^32 microseconds, about 71.6 minutes.
uint32_t Psrt_OsNowUs() { return static_cast<uint32_t>(SDL_GetTicksNS() / 1000); }

uintptr_t Psrt_OsThreadSelf() { return static_cast<uintptr_t>(SDL_GetCurrentThreadID()); }

SDL_Mutex *Psrt_OsLockCreate() { return SDL_CreateMutex(); }

void Psrt_OsLock(SDL_Mutex *lock) { SDL_LockMutex(lock); }

void Psrt_OsUnlock(SDL_Mutex *lock) { SDL_UnlockMutex(lock); }

SDL_Semaphore *Psrt_OsBellCreate() { return SDL_CreateSemaphore(0); }

void Psrt_OsBellRing(SDL_Semaphore *bell) {
    if (bell && SDL_GetSemaphoreValue(bell) == 0) {
        SDL_SignalSemaphore(bell);
    }
}

bool Psrt_OsBellWait(SDL_Semaphore *bell, uint32_t timeout_us) {
    const int32_t ms = psrt_bell_wait_ms(timeout_us);
    if (!bell) {
        // SDL answers a missing semaphore at once; a waiter that loops on it must not spin.
        if (ms != 0) {
            SDL_Delay(1);
        }
        return false;
    }
    return SDL_WaitSemaphoreTimeout(bell, ms);
}

int Psrt_OsThreadStart(void (*body)(), const char *name) {
    auto *start = new ThreadStart{body};
    SDL_Thread *thread = SDL_CreateThread(ThreadEntry, name, start);
    if (!thread) {
        // No thread exists to take the record over, so it is still owned here.
        delete start;
        PSRT_LOG(LOG_LEVEL_W, "cannot start thread %s: %s", name, SDL_GetError());
        return -1;
    }
    SDL_DetachThread(thread);
    return 0;
}
