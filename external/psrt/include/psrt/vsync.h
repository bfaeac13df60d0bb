#pragma once
// The console's vertical-blank wait and the replay profile for old recordings.

// 0 waits for the next blank, 1 returns at once, n > 1 waits until n blanks have passed since the
// last wait, a negative mode returns the blank counter.
int VSync(int mode);
// Whether the legacy vertical-blank replay profile is active.
int Psrt_LegacyVSyncReplayProfileActive();
