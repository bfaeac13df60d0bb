#pragma once
// The game program's sound output: an SDL 3 stream of 44,100 Hz signed 16-bit stereo on the default playback
// device, whose callback on SDL's audio thread pulls frames from the sound mixer. Every mixed frame advances
// root counters 2 and 3, so the device's demand is the clock of the sound driver. With the virtual clock on
// instead, no device is opened and each delivered video blank pulls its frames, 735.735 on average or the
// count a replay sets for it.
//
// The audio mutex (recursive) serialises sound-processor, disc-audio and sound-driver state against the
// mixing: the callback holds it for a whole device request, the virtual clock for a whole blank. Lock it
// before the sound driver's spin lock. Do not pause, resume or destroy the output while holding it: SDL's
// device lock comes before it on the audio thread.

#include <cstdint>

// 0, or -1 with an error logged and no stream left behind; a second call returns 0 and does nothing.
int Psrt_AudioInit();
// Withdraws the stream from the host's volumes, destroys it and then the mutex. Init may run again.
void Psrt_AudioDestroy();

// No effect while there is no mutex: calls made before the output exists run unlocked.
void Psrt_AudioLock();
void Psrt_AudioUnlock();

// Any thread. On the virtual clock they set and read its pause flag, else they pause and resume the
// device (when there is one).
void Psrt_AudioPause();
void Psrt_AudioUnpause();
int Psrt_AudioIsPaused();  // 1 when no stream was ever opened

// Set before Psrt_AudioInit.
void Psrt_AudioSetVirtualClock(int enabled);
int Psrt_AudioIsVirtualClock();
// The frame count of the next virtual blank only; -1 restores the default.
void Psrt_AudioSetVirtualBlankFrames(int frames);
// One blank's frames on the virtual clock (called by the video clock for each delivered blank).
void Psrt_AudioAdvanceVirtualBlank();
// On the virtual clock, every batch of frames pulled from the mixer (interleaved stereo) is also handed to
// `tap`, under the audio mutex; null removes it. For replay drivers that check the sound.
void Psrt_AudioSetVirtualFrameTap(void (*tap)(const int16_t *frames, int count));

// Frames pulled from the mixer since start, by either clock.
uint64_t Psrt_AudioPulledFrames();
