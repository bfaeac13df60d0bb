// The driver's data lock, its event disabling over the register shadow, and the tick on root counter 2.
#include "src/audio/driver_lock.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/audio.h"
#include "psrt/spu.h"
#include "src/audio/spu_shadow.h"
#include "src/core/arena.h"
#include "src/core/diag.h"

namespace {

// The driver's spin lock: not re-entrant, so each thread's depths below decide when to take it.
std::atomic<bool> s_driver_lock{false};
thread_local unsigned s_data_lock_depth = 0;
thread_local unsigned s_event_lock_depth = 0;
std::atomic<unsigned> s_tick_count{0};
void (*s_audio_lock)() = Psrt_AudioLock;
void (*s_audio_unlock)() = Psrt_AudioUnlock;

void take_driver_lock() {
    while (s_driver_lock.exchange(true, std::memory_order_acquire)) {
        std::this_thread::yield();
    }
}

void release_driver_lock() { s_driver_lock.store(false, std::memory_order_release); }

}  // namespace

void kesh_native_tesk_data_lock() {
    if (s_data_lock_depth++ == 0) {
        s_audio_lock();
        take_driver_lock();
    }
}

void kesh_native_tesk_data_unlock() {
    // A release without a take would free a lock another thread holds.
    if (s_data_lock_depth == 0) {
        return;
    }
    if (--s_data_lock_depth == 0) {
        release_driver_lock();
        s_audio_unlock();
    }
}

unsigned kesh_native_tesk_data_lock_depth() { return s_data_lock_depth; }

long kesh_native_tesk_disable_event(long) {
    kesh_native_tesk_data_lock();
    if (s_event_lock_depth++ == 0) {
        kesh_native_spu_shadow_begin(kesh_native_spu_registers);
    }
    return 1;
}

long kesh_native_tesk_enable_event(long) {
    if (s_event_lock_depth == 0) {
        return 1;
    }
    if (--s_event_lock_depth == 0) {
        kesh::audio::publish_effect_voices();
        kesh_native_spu_shadow_commit(kesh_native_spu_registers);
    }
    kesh_native_tesk_data_unlock();
    return 1;
}

void tesk_tick() {
    // Only a thread inside the data lock that waits for a blank on the virtual clock gets here with a depth:
    // the spin lock it holds would keep this tick waiting forever.
    if (s_data_lock_depth != 0) {
        kesh_native_diag("The sound driver's data lock is held across a wait for a vertical blank; its tick would "
                         "wait for it forever.");
        std::abort();
    }
    take_driver_lock();
    kesh_native_spu_shadow_begin(kesh_native_spu_registers);
    tesk_irq_handler();
    kesh::audio::publish_effect_voices();
    kesh_native_spu_shadow_commit(kesh_native_spu_registers);
    s_tick_count.fetch_add(1, std::memory_order_relaxed);
    release_driver_lock();
}

void kesh_native_tesk_run_interrupt(void (*callback)()) {
    if (s_data_lock_depth != 0) {
        kesh_native_tesk_disable_event(0);
        callback();
        kesh_native_tesk_enable_event(0);
        return;
    }
    take_driver_lock();
    kesh_native_spu_shadow_begin(kesh_native_spu_registers);
    callback();
    kesh::audio::publish_effect_voices();
    kesh_native_spu_shadow_commit(kesh_native_spu_registers);
    release_driver_lock();
}

unsigned kesh_native_tesk_tick_count() { return s_tick_count.load(std::memory_order_relaxed); }

void kesh_native_tesk_set_audio_mutex_for_test(void (*lock)(), void (*unlock)()) {
    s_audio_lock = lock != nullptr ? lock : Psrt_AudioLock;
    s_audio_unlock = unlock != nullptr ? unlock : Psrt_AudioUnlock;
}

namespace kesh::audio {

void reset_tick_count() { s_tick_count.store(0, std::memory_order_relaxed); }

void publish_effect_voices() {
    const uint32_t stream_voices = static_cast<uint32_t>(g_tesk_xa_tracker.voice_mask);
    kesh_native_spu_set_sfx_mask(g_tesk_sfx_control.active_mask | g_tesk_sfx_control.paused_mask | stream_voices);
}

}  // namespace kesh::audio
