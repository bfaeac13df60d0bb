#pragma once
// Session recording: a folder with the run's setup, its inputs, its error stream and how it ended.

#include <cstdint>

// 0 when recording started or was not asked for, -1 when it was asked for and failed.
int kesh_native_session_record_start(const char *disc_root);
// Ends the recording with the run's end reason.
void kesh_native_session_finish(const char *end_reason);
// The crash handler's last words; async-signal-safe.
void kesh_native_session_crashed(const char *reason);
// The session folder while recording, else null.
const char *kesh_native_session_folder();
// Every pad sample the game takes, with both ports' 34-byte receive buffers (null for a port without one):
// recorded, or during a replay overwritten with the recorded replies.
void kesh_native_session_pad_sample(uint8_t **port_buffers);
