#pragma once
// Stand-ins for the sound mixer's two neighbours until their own code exists: the root counters, which
// count the frames they are advanced by, and the disc-audio input, which serves frames a test queues.

#include <cstdint>
#include <vector>

namespace kesh::test::spu_standins {

// Frames the mixer has advanced the root counters by.
uint64_t rcnt_frames();
// Interleaved stereo frames the disc-audio input hands out, in order, after those already queued.
void queue_cd_frames(const std::vector<int16_t> &interleaved);
void clear_cd_frames();

}  // namespace kesh::test::spu_standins
