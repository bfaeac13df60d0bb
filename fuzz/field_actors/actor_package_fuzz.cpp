// Any bytes as an actor resource package in the disc buffer, unpacked for the video-memory slot and the
// resource entry the first two bytes choose, at the cursor the next two place. Every image uploaded lies
// inside the package, and the resource buffer changes only from the old cursor to the new one, which
// stays inside it.
#include "fuzz/field_actors/uploads_inside.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "src/core/arena.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kControls = 4;  // slot, entry, cursor (16 bits)
uint8_t s_before[kFieldResourceBufferBytes];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < kControls) {
        return 0;
    }
    g_field_cd_buffer = kesh_native_arena_place(kFieldCdBufferAddress);
    const size_t length = std::min(size - kControls, kFieldCdBufferRoom);
    std::memcpy(g_field_cd_buffer, input + kControls, length);
    fuzz::watch_uploads({{g_field_cd_buffer, length}});

    const size_t cursor = (size_t{input[2]} << 8 | input[3]) * 2 % kFieldResourceBufferBytes;
    g_field_resource_cursor = g_field_resource_buffer + cursor;
    std::memcpy(s_before, g_field_resource_buffer, sizeof s_before);
    field_unpack_resource_package(g_field_cd_buffer, static_cast<int32_t>(length), input[0] % 8, input[1] % 14);

    const size_t after = static_cast<size_t>(g_field_resource_cursor - g_field_resource_buffer);
    if (after < cursor || after > kFieldResourceBufferBytes || std::memcmp(s_before, g_field_resource_buffer, cursor) != 0 ||
        std::memcmp(s_before + after, g_field_resource_buffer + after, kFieldResourceBufferBytes - after) != 0) {
        std::abort();
    }
    return 0;
}
