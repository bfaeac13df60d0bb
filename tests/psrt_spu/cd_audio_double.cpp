/*
 * Answers requests for disc audio from one mutex-guarded queue that tests fill; samples nobody
 * pulled stay there for the next test until they are cleared.
 */
#include "tests/psrt_spu/cd_audio_double.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <mutex>

namespace kesh::test::cd_audio_double {

namespace {

std::mutex cd_mutex;
std::deque<int16_t> cd_queue;

}  // namespace

void queue_cd_frames(const std::vector<int16_t> &interleaved) {
    std::lock_guard lock(cd_mutex);
    cd_queue.insert(cd_queue.end(), interleaved.begin(), interleaved.end());
}

void clear_cd_frames() {
    std::lock_guard lock(cd_mutex);
    cd_queue.clear();
}

}  // namespace kesh::test::cd_audio_double

using namespace kesh::test::cd_audio_double;

size_t Psrt_CdPullSamples(int16_t *out, size_t n) {
    std::lock_guard lock(cd_mutex);
    // Counts whole stereo frames: with 5 samples queued and n = 4, two frames go out and the odd
    // sample stays.
    const size_t frames = std::min(n, cd_queue.size() / 2);
    for (size_t i = 0; i < frames * 2; ++i) {
        out[i] = cd_queue.front();
        cd_queue.pop_front();
    }
    return frames;
}
