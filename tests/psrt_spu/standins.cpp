#include "tests/psrt_spu/standins.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>

namespace kesh::test::spu_standins {

namespace {

std::atomic<uint64_t> frames_added{0};
std::mutex cd_mutex;
std::deque<int16_t> cd_queue;

}  // namespace

uint64_t rcnt_frames() { return frames_added.load(); }

void queue_cd_frames(const std::vector<int16_t> &interleaved) {
    std::lock_guard lock(cd_mutex);
    cd_queue.insert(cd_queue.end(), interleaved.begin(), interleaved.end());
}

void clear_cd_frames() {
    std::lock_guard lock(cd_mutex);
    cd_queue.clear();
}

}  // namespace kesh::test::spu_standins

using namespace kesh::test::spu_standins;

void Psrt_RcntAdd(int frames) {
    if (frames > 0) {
        frames_added += static_cast<uint64_t>(frames);
    }
}

size_t Psrt_CdPullSamples(int16_t *out, size_t n) {
    std::lock_guard lock(cd_mutex);
    // Whole stereo pairs only: with n = 4 and 7 samples queued, 3 frames go out and the last
    // sample stays.
    const size_t frames = std::min(n, cd_queue.size() / 2);
    for (size_t i = 0; i < frames * 2; ++i) {
        out[i] = cd_queue.front();
        cd_queue.pop_front();
    }
    return frames;
}
