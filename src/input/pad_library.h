#pragma once
// The console's pad library in direct mode, as the resident program's controller handling calls it: two
// 34-byte receive buffers in game memory that take both ports' replies at most once per vertical blank,
// every sample passing the session recorder; the pad state; the DualShock's modes and actuators; and the
// game's vertical-blank callback, which the console layer reaches through a trampoline of ours.
// A port argument is 0x00 for port 0 and 0x10 for port 1. Game thread only.

#include <cstdint>

// The pad states the state query answers.
enum KeshPadState : int {
    KESH_PAD_STATE_DISCONNECTED = 0,
    KESH_PAD_STATE_FINDING = 1,        // a pad is being found: the game negotiates its modes again
    KESH_PAD_STATE_WITHOUT_MODES = 2,  // a pad without the extended commands
    KESH_PAD_STATE_STABLE = 6,
};

inline constexpr int KESH_PAD_PORT_0 = 0x00;
inline constexpr int KESH_PAD_PORT_1 = 0x10;

using KeshVSyncCallback = void (*)();

// Starts the platform pads the first time, resets the rumble, and takes both buffers (either may be null),
// filling each given one with 34 bytes of 0xFF.
void kesh_native_PadInitDirect(uint8_t *port0_buffer, uint8_t *port1_buffer);
// Communication runs, with a sample pending at once.
void kesh_native_PadStartCom();
// Stops the rumble and communication.
void kesh_native_PadStopCom();
// 1 when communication runs and a blank came since the last sample: both buffers then hold the ports'
// replies. Else 0.
int kesh_native_PadChkVsync();
// One of KeshPadState; disconnected while communication does not run.
long kesh_native_PadGetState(int port);
// The DualShock's mode and actuator calls; 0 while communication does not run.
int kesh_native_PadInfoMode(int port, int term, int offset);
int kesh_native_PadInfoAct(int port, int actuator, int term);
int kesh_native_PadSetActAlign(int port, const uint8_t *alignment);
int kesh_native_PadSetMainMode(int port, int mode, int lock);
// The game's actuator buffer of `length` bytes, read at every sample from then on; at any time.
void kesh_native_PadSetAct(int port, const uint8_t *data, int length);
// The game's vertical-blank callback (null for none); returns the previous one.
KeshVSyncCallback kesh_native_VSyncCallback(KeshVSyncCallback callback);
