/*
 * Writes a zero-filled header, patches its fields at their fixed offsets and appends the image.
 */
#include "tests/support/psx_exe.h"

#include <algorithm>
#include <cstring>

namespace kesh::test {

namespace {
constexpr size_t kMagicBytes = 8;
constexpr size_t kEntryOffset = 0x10;
constexpr size_t kGlobalPointerOffset = 0x14;
constexpr size_t kLoadAddressOffset = 0x18;
constexpr size_t kSizeOffset = 0x1C;
constexpr size_t kStackOffset = 0x30;
constexpr size_t kRegionOffset = 0x4C;
}  // namespace

Bytes PsxExe::bytes() const {
    ByteWriter w;
    w.fixed_text(magic, kMagicBytes).fill(kHeaderBytes - kMagicBytes);
    w.put_u32le(kEntryOffset, entry)
        .put_u32le(kGlobalPointerOffset, global_pointer)
        .put_u32le(kLoadAddressOffset, load_address)
        .put_u32le(kSizeOffset, declared_size.value_or(static_cast<uint32_t>(image.size())))
        .put_u32le(kStackOffset, stack);
    Bytes out = w.take();
    // Copied while `out` holds just the header: at most 1,972 bytes (2,048 - 76) fit, and a
    // shorter region leaves zeros behind it.
    std::memcpy(out.data() + kRegionOffset, region.data(), std::min(region.size(), kHeaderBytes - kRegionOffset));
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace kesh::test
