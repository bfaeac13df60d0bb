#pragma once
// A double of the sound mixer's disc-audio input in place of the disc library: it serves the frames a test
// queues.

#include <cstdint>
#include <vector>

namespace kesh::test::cd_audio_double {

// Interleaved stereo frames the disc-audio input hands out, in order, after those already queued.
void queue_cd_frames(const std::vector<int16_t> &interleaved);
void clear_cd_frames();

}  // namespace kesh::test::cd_audio_double
