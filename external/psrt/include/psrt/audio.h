#pragma once
// The audio output as the video platform and clock use it: pause and resume, and the virtual audio clock
// that pulls one blank's frames per delivered blank.

void Psrt_AudioPause();
void Psrt_AudioUnpause();
int Psrt_AudioIsPaused();  // 1 when no stream was ever opened
void Psrt_AudioSetVirtualClock(int enabled);
int Psrt_AudioIsVirtualClock();
void Psrt_AudioAdvanceVirtualBlank();
