#pragma once
// The console SDK's VSync over the video clock, the per-blank delivery the clock calls, and the VSync
// profile that replays sessions recorded by older versions. Game thread only.

// 0 waits for the next blank, 1 answers the horizontal count since the last blocking wait, n > 1 waits
// until n blanks have passed since the last blocking wait, a negative mode answers the blank count.
// -1 when a quit is requested during a wait.
int VSync(int mode);

// The blank callback (the controller layer's per-blank work); returns the previous one.
void (*Psrt_SetVSyncCb(void (*callback)()))();
// One delivered blank: the blank callback, the registered pad receive buffers, the kernel's blank.
void Psrt_DeliverVBlank();

// The profile for old recordings: VSync presents once per call and raises the kernel's blank itself, one
// per blank asked for. Enabling needs the virtual audio clock (-1 otherwise). A change takes effect where no
// VSync scope is open, and re-bases VSync's counting.
int Psrt_SetLegacyVSyncReplayProfile(int enabled);
int Psrt_LegacyVSyncReplayProfileActive();
// The scopes that keep a profile change out of the middle of a VSync.
void Psrt_VSyncReplayOwnerBegin();
void Psrt_VSyncReplayOwnerEnd();
void Psrt_VSyncReplayOwnerAbort();
