#pragma once
// What the recorder, the replay and their helpers share. Main thread only, except where said.

#include <cstddef>
#include <cstdint>

#include "src/core/session_replay.h"

namespace kesh::session {

enum Mode { MODE_OFF = 0, MODE_RECORD = 1, MODE_REPLAY = 2 };

struct Shared {
    Mode mode = MODE_OFF;
    uint64_t vblanks = 0;    // blanks the hook saw
    bool quit_seen = false;  // the quit is in the recording: written, or found ahead by the replay
    KeshSessionPadScript pad_script = nullptr;
};
Shared &shared();

// The blank hook of both modes; it counts blanks also when neither records nor replays (for the pad
// script).
void install_vblank_hook();
// Once per process: the exit handler that ends a recording or gives a replay's exit status.
void arm_exit_handler();

// The replay's side of the hooks the recorder's file dispatches.
void replay_pad_sample(uint8_t **port_buffers);
void replay_vblank();
// At process exit with `status`: ends the process with the replay's status when it has one to give.
void replay_at_exit(int status);
void replay_reset();

// The error-stream tee: everything written to the error stream goes through a pipe to the copier
// thread, which writes it to `log_fd` and then to the original error stream. False when it could not
// start (the error stream is then as it was).
bool log_tee_start(int log_fd);
// Flushes, gives the error stream back, and waits for the copier to copy the rest.
void log_tee_stop();
// What is still in the pipe, copied by the crash handler; async-signal-safe.
void log_tee_drain();

// Removes a folder and everything in it, never following links; false when something stayed.
bool remove_folder(const char *path);

}  // namespace kesh::session
