/*
 * Puts two counters in place of the audio mutex, through a static initialiser, so no test has to
 * install them.
 */
#include "tests/sound/counting_audio_lock.h"

#include "src/audio/driver_lock.h"

namespace sound_test {

int g_audio_locks = 0;
int g_audio_unlocks = 0;

namespace {

void count_lock() { ++g_audio_locks; }
void count_unlock() { ++g_audio_unlocks; }

const bool s_installed = [] {
    kesh_native_tesk_set_audio_mutex_for_test(count_lock, count_unlock);
    return true;
}();

}  // namespace
}  // namespace sound_test
