#pragma once
// Counts mixed frames through root counter 2, which the mixer advances once per frame: with a target of
// 96 (one frame's counts) and its interrupt on, the handler runs after every frame.

#include <cstdint>

namespace kesh::test {

void start_counting_frames();
uint64_t frames_counted();

}  // namespace kesh::test
