#pragma once
// The room crossfade's picture and clock for its tests: the picture is a token that is never drawn, the
// device may or may not offer its format, and the time is what the test sets.

#include <cstdint>

namespace kesh::test {

void set_crossfade_format(bool supported);
void set_crossfade_now(uint64_t ms);
// Copies made into the picture since the last call.
int take_crossfade_copies();

}  // namespace kesh::test
