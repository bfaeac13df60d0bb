// The recording double of the driver's commands and uploads (tests/support/tesk_driver_recorder.h).
#include "game/src/main/audio/tesk_banks.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_handlers.h"

#include <atomic>
#include <type_traits>

#include "game/src/main/audio/tesk_state.h"
#include "psrt/libspu.h"
#include "src/audio/spu_glue.h"
#include "tests/support/tesk_driver_recorder.h"

namespace {

// Atomic because a test may set the recorder while the audio thread makes calls. The release store
// and acquire load also make what the test wrote before setting it visible to the recorder.
std::atomic<TeskCallRecorder> s_recorder{nullptr};

// Keeps only the address, so a recorder that wants the bytes behind a pointer must read them
// during the call.
intptr_t as_number(const void *pointer) { return reinterpret_cast<intptr_t>(pointer); }

template <typename T>
    requires std::is_integral_v<T>
intptr_t as_number(T value) {
    // Signed values keep their sign, so -1 is recorded as -1.
    return static_cast<intptr_t>(value);
}

// Tells the recorder about the call; the double's answer, 0.
template <typename... Args>
int32_t record(const char *name, Args... args) {
    static_assert(sizeof...(Args) <= 4, "a call record holds four arguments");
    // Loaded once into a local, so clearing the recorder between the test and the call cannot lead
    // to a call through null. A call already under way may still reach the old recorder.
    if (TeskCallRecorder recorder = s_recorder.load(std::memory_order_acquire)) {
        // Unused places in args are zero, so count is what tells a missing argument from a zero
        // one. The record itself is a temporary: a recorder must copy it to keep it, though name
        // stays valid, as __func__ has static storage.
        recorder(TeskRecordedCall{name, static_cast<int>(sizeof...(Args)), {as_number(args)...}});
    }
    return 0;
}

}  // namespace

void tesk_recording_set_recorder(TeskCallRecorder recorder) { s_recorder.store(recorder, std::memory_order_release); }

// Each double passes __func__ itself, because inside record it would name record instead of the
// driver function.
int32_t tesk_send_command(int32_t command) { return record(__func__, command); }
// The driver's handler of unbound command values, which the resident unit's function map binds: it does
// nothing, in the driver and here.
void tesk_ignore_command(TeskCommandParam *) {}

void tesk_spu_write(const void *bytes, uint32_t count) {
    // Recorded before the transfer completes, so the recorder runs ahead of the completion's
    // effects.
    record(__func__, bytes, count);
    kesh_native_tesk_spu_write_complete(bytes, count);
}

void tesk_spu_wait() { record(__func__); }

int32_t kesh_native_tesk_submit_bank_prepared(const void *bank, int32_t wait) { return record(__func__, bank, wait); }

int32_t kesh_native_tesk_upload_bank_prepared(const void *bank, int32_t wait, int32_t first_slot, uint32_t spu_base) {
    return record(__func__, bank, wait, first_slot, spu_base);
}

int32_t kesh_native_tesk_streaming_upload_prepared(const void *source, uint32_t available, int32_t wait) {
    record(__func__, source, available, wait);
    // The answer is the piece upload's own, not the 0 from record, so callers see how the upload
    // really went.
    return tesk_stream_bank_piece(source, available, wait);
}

int32_t kesh_native_tesk_reset_xfer_state_prepared() {
    record(__func__);
    // Puts the stream back to its start: the address is cleared and the armed bit is set with OR,
    // which leaves the other upload flags as they were.
    g_tesk_streaming_state.spu_addr = 0;
    g_tesk_driver_flags.upload_flags |= TeskDriverFlags::kStreamArmed;
    return 0;
}

// Answers 0 whatever the streaming state holds; that state is not consulted.
int32_t kesh_native_tesk_get_xfer_state_prepared() { return record(__func__); }

void tesk_sfx_play(TeskCommandParam *params, const uint8_t *first, const uint8_t *second, int32_t skip_stop) {
    record(__func__, params, first, second, skip_stop);
}
void tesk_seq_flag_volume_update(TeskSongState *song, TeskChannelState *channels) { record(__func__, song, channels); }
void tesk_xa_tick_fade() { record(__func__); }

int32_t tesk_play_song(const void *song) { return record(__func__, song); }
int32_t tesk_switch_song(const void *song, int32_t volume) { return record(__func__, song, volume); }
void tesk_stop_song(int32_t key) { record(__func__, key); }
int32_t tesk_stop_all_songs() { return record(__func__); }
int32_t tesk_set_song_volume(int32_t handle, int32_t volume) { return record(__func__, handle, volume); }
int32_t tesk_fade_song_volume(int32_t handle, int32_t ticks, int32_t volume) {
    return record(__func__, handle, ticks, volume);
}
int32_t tesk_fade_song_volume_from(int32_t handle, int32_t ticks, int32_t start_volume, int32_t volume) {
    // The start volume is args[2] and the target args[3], while tesk_fade_song_volume has its
    // target in args[2].
    return record(__func__, handle, ticks, start_volume, volume);
}

void tesk_play_sfx(int32_t sound_id, int32_t tag, int32_t pan, int32_t volume) {
    record(__func__, sound_id, tag, pan, volume);
}
uintptr_t tesk_play_sfx_from_buffer(const void *effects, int32_t tag, int32_t pan, int32_t volume) {
    // The 0 from record widens to a zero handle, so callers get no usable sound handle from this
    // double.
    return record(__func__, effects, tag, pan, volume);
}
void tesk_play_sound(int32_t sound_id) { record(__func__, sound_id); }
void tesk_stop_sfx(int32_t sound_id, int32_t tag_mask) { record(__func__, sound_id, tag_mask); }
// Fixed at 0, so a caller that loops while this is nonzero leaves at once.
int32_t tesk_is_sfx_playing(int32_t tag) { return record(__func__, tag); }
void tesk_fade_sfx_volume(int32_t sound_id, int32_t tag_mask, int32_t ticks, int32_t volume) {
    record(__func__, sound_id, tag_mask, ticks, volume);
}
void tesk_fade_sfx_pan(int32_t sound_id, int32_t tag_mask, int32_t ticks, int32_t pan) {
    record(__func__, sound_id, tag_mask, ticks, pan);
}
int32_t tesk_set_all_sfx_volume(int32_t volume) { return record(__func__, volume); }
void tesk_fade_all_sfx_volume(int32_t ticks, int32_t volume) { record(__func__, ticks, volume); }
int32_t tesk_release_all_sfx() { return record(__func__); }

int32_t tesk_register_bank(const void *bank) { return record(__func__, bank); }
void tesk_upload_bank_blocking(const void *bank, int32_t wait) { record(__func__, bank, wait); }
// Only the bank's address is recorded. Its bytes are not read and no articulation slot changes,
// unlike in the streamed upload.
int32_t tesk_load_bank_slot(const void *bank, int32_t slot, int32_t wait) { return record(__func__, bank, slot, wait); }
int32_t tesk_load_upper_bank_slot(const void *bank, int32_t slot, int32_t wait) {
    return record(__func__, bank, slot, wait);
}

int32_t tesk_start_xa_stream(const void *ring, int32_t bytes) { return record(__func__, ring, bytes); }
int32_t tesk_stop_xa() { return record(__func__); }
int32_t tesk_xa_advance_frame() { return record(__func__); }
// The position stays at 0 however often tesk_xa_advance_frame is called, so code that waits for it
// to move would not finish with this double.
int32_t tesk_xa_get_position() { return record(__func__); }
int32_t tesk_set_xa_volume(int32_t volume) { return record(__func__, volume); }
int32_t tesk_set_cd_volume(int32_t volume) { return record(__func__, volume); }
int32_t tesk_set_cd_mix(int32_t volume) { return record(__func__, volume); }
int32_t tesk_set_master_volume(int32_t volume) { return record(__func__, volume); }
int32_t tesk_set_master_tempo_modifier(int32_t modifier) { return record(__func__, modifier); }
void tesk_set_mono_output(int32_t mono) { record(__func__, mono); }
// Pause and resume keep no state between them; a test can tell what was paused only from the order
// and targets of the recorded calls.
void tesk_pause_audio(int32_t target) { record(__func__, target); }
void tesk_resume_audio(int32_t target) { record(__func__, target); }
