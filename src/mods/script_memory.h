#pragma once
// The memory of one mod's Lua state under the mods' cap of 32 MiB: Lua's own blocks plus host memory
// kept for the mod. Growth beyond the cap is refused (Lua turns that into its memory error); reaching the
// cap exactly is allowed, and shrinking is never refused.

#include <cstddef>

namespace kesh::mods {

struct ScriptMemory {
    static constexpr size_t kCap = 33554432;

    size_t used = 0;
    size_t held = 0;
    // Lua's live blocks, which a full collection walks one by one.
    size_t blocks = 0;

    // Lua's allocator contract: `block` null for a new object (then `old_size` is a type code, counting
    // as 0), `new_size` 0 to free. Null when the block cannot grow.
    void *reallocate(void *block, size_t old_size, size_t new_size);
    size_t left() const { return used + held >= kCap ? 0 : kCap - used - held; }
};

}  // namespace kesh::mods
