#pragma once
// The sound driver's data lock, the driver's disabling of its own tick event, and the tick. The game thread
// reaches the driver's data under the data lock; the tick runs on the thread that produces audio, which
// holds the audio mutex at that moment. Both hold the driver's spin lock while they touch the data, and the
// lock order is always the audio mutex, then the spin lock.

// Re-entrant per thread: the outermost take locks the audio mutex and then spins on the driver's lock, the
// outermost release frees the two in the reverse order. Never hold it across a wait for a vertical blank:
// on the virtual audio clock that wait runs the tick on the waiting thread.
void kesh_native_tesk_data_lock();
void kesh_native_tesk_data_unlock();
// How deeply the calling thread holds the data lock (the field's run releases it down to its depth at the
// start after a jump out of the field).
unsigned kesh_native_tesk_data_lock_depth();

// The driver's DisableEvent and EnableEvent of its tick event (the event itself is not looked at): the data
// lock with the register shadow open, so that everything the driver writes between the outermost disable
// and its enable reaches the sound processor in one commit. Both return 1.
long kesh_native_tesk_disable_event(long event);
long kesh_native_tesk_enable_event(long event);

// One driver tick: root counter 2's interrupt callback.
void tesk_tick();
// The sound processor's interrupt reaches the driver's streams through this: the callback runs as the tick
// runs, under the driver's lock inside an open register shadow that is committed after it (on a thread that
// already holds the data lock, inside its shadow).
void kesh_native_tesk_run_interrupt(void (*callback)());
// Ticks run since the driver started; any thread, without the lock.
unsigned kesh_native_tesk_tick_count();
// Test hook: the data lock takes and releases this audio mutex (null: the audio output's again).
void kesh_native_tesk_set_audio_mutex_for_test(void (*lock)(), void (*unlock)());

namespace kesh::audio {

// The driver's start counts its ticks from 0.
void reset_tick_count();
// Tells the mixer which voices the driver's effects and its streamed samples hold. Under the data lock.
void publish_effect_voices();

}  // namespace kesh::audio
