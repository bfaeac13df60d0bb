#pragma once
// What SDL's disk audio driver played into its file, for tests of the movie's sound on a real device.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kesh::test {

// The file's 16-bit stereo frames, interleaved, without the frames of silence (both samples 0): where the
// game fell behind the device (tests run beside others) the device played silence in between, which is
// not what such tests are about.
std::vector<int16_t> disk_audio_sound(const std::filesystem::path &file);

}  // namespace kesh::test
