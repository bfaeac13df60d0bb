#pragma once
// Session recording: when KESH_RECORD asks for it, a folder with the run's setup ("manifest.json"), copies
// of the memory cards, every input the game consumed with the timing facts around it ("inputs.bin"), the
// error stream ("log.txt") and how the run ended ("end"), so that a bug can be replayed exactly. Main
// thread only, except the crash handler's call.

#include <cstddef>
#include <cstdint>
#include <ctime>

// 0 when recording started or was not asked for, -1 when it was asked for and failed (with a message).
int kesh_native_session_record_start(const char *disc_root);
// Every pad sample the game takes, with both ports' 34-byte receive buffers (null for a port without one):
// recorded, or during a replay overwritten with the recorded replies.
void kesh_native_session_pad_sample(uint8_t **port_buffers);
// While recording, keeps the first field stop's reason for the end file as "field-stop: " and the reason.
void kesh_native_session_note_stop(const char *reason);
// Ends the recording with the run's end reason; only the first call while recording does anything.
void kesh_native_session_finish(const char *end_reason);
// The crash handler's last words; async-signal-safe.
void kesh_native_session_crashed(const char *reason);
// The session folder while recording, else null.
const char *kesh_native_session_folder();

// The folder operations of a recording's start.
// The folder that holds the recordings: KESH_SESSION_DIR when set and not empty, else "sessions" in the
// per-user state folder. 0, or -1 when there is none or it does not fit `size`.
int kesh_session_base_folder(char *base, size_t size);
// Keeps the base folder's recordings at 19 and 50 MiB, the newest always kept; folders that are no
// recording (no "inputs.bin" that begins with the magic) are neither counted nor removed.
void kesh_session_prune(const char *base);
// Writes "manifest.json" into the session folder; 0, or -1 with errno set.
int kesh_session_write_manifest(const char *folder, const char *disc_root, time_t start);
// Copies the regular files of the card root's two slot folders into "card/slot0" and "card/slot1" of the
// session folder; 0, or -1 (no card root, or a copy failed).
int kesh_session_snapshot_card(const char *folder);

// Test hook: ends any recording or replay without writing, removes the hooks and holds, and disarms the
// exit handler, so that the next test starts from nothing.
void kesh_native_session_reset_for_test();
