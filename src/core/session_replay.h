#pragma once
// Session replay: a recorded "inputs.bin" fed back into a running game, so that it sees the same pad
// samples, switch and toggle changes, audio frames a blank, counter values and quit. Each input the game
// consumes must be the recording's next record; a mismatch is a divergence, reported with its byte, and
// the run is asked to quit. The exit status then tells the outcome: 2 for a divergence, 1 for input left
// over, else the game's own. Nothing in the program calls it: a driver of replays calls it before the
// game starts, with the folders set up as during the recording. Main thread only.

#include <cstdint>

// 0 when the replay is set up, -1 otherwise (with a message for a file that is no supported recording).
int kesh_native_session_replay_start(const char *inputs_path);

enum KeshSessionReplayState : int {
    KESH_SESSION_REPLAY_RUNNING = 0,
    KESH_SESSION_REPLAY_CONSUMED = 1,
    KESH_SESSION_REPLAY_DIVERGED = 2,
};
int kesh_native_session_replay_state();

// The pad script (null clears it): called at every pad sample that is not replayed, recorded ones
// included (before they are recorded), with the number of blanks seen so far; it may write the two
// 34-byte receive buffers that are not null. A replay whose recording is used up goes on under it.
using KeshSessionPadScript = void (*)(uint64_t vblank, uint8_t **port_buffers);
void kesh_native_session_set_pad_script(KeshSessionPadScript script);
