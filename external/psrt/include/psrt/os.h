#pragma once
// Host primitives of the console layer, thin wrappers over SDL 3: a wrapping microsecond clock, thread
// identity, mutexes, bells (one-shot wake-ups) and detached thread start. Safe from any thread.

#include <cstdint>

struct SDL_Mutex;
struct SDL_Semaphore;

// SDL's nanosecond tick count in microseconds, cut to 32 bits: it wraps about every 71.6 minutes, so
// compare two readings by their wrapping signed difference.
uint32_t Psrt_OsNowUs();

// The calling thread's id; never 0 for a live thread.
uintptr_t Psrt_OsThreadSelf();

// A plain (not recursive) mutex. A null handle (creation failed) locks nothing.
SDL_Mutex *Psrt_OsLockCreate();
void Psrt_OsLock(SDL_Mutex *lock);
void Psrt_OsUnlock(SDL_Mutex *lock);

// A bell holds at most one pending ring: any number of rings before a wait wake it once.
inline constexpr uint32_t PSRT_OS_WAIT_FOREVER = 0xFFFFFFFFu;
SDL_Semaphore *Psrt_OsBellCreate();
void Psrt_OsBellRing(SDL_Semaphore *bell);
// Waits for a ring, at most the time-out rounded up to whole milliseconds (PSRT_OS_WAIT_FOREVER: no
// limit). Returns true when a ring was taken, false on time-out.
bool Psrt_OsBellWait(SDL_Semaphore *bell, uint32_t timeout_us);

// Starts `body` on a detached thread of that name, raised to SDL's high thread priority. Returns 0, or -1
// after a warning when the thread cannot be started.
int Psrt_OsThreadStart(void (*body)(), const char *name);
