#pragma once
// The audio mutex of the glue tests, in place of the audio output's: installed for the whole test program,
// it counts how often it is taken and released, so a test can tell how often the driver's data lock held
// it. One thread only.

namespace sound_test {

extern int g_audio_locks;
extern int g_audio_unlocks;

inline bool audio_mutex_held() { return g_audio_locks > g_audio_unlocks; }

}  // namespace sound_test
