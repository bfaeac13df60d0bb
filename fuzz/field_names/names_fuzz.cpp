// Saved names come from saves and partner cards: 24 bytes of the text encoding, which a full name fills with
// no terminator. Property: copying, appending, measuring, counting and drawing any such name into rooms of
// any size reads nothing past the name's 24 bytes and writes nothing past the room; AddressSanitizer checks
// both (each name and room is a heap block of exactly its size). The copy always leaves its room terminated.
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<uint8_t[]> block(const uint8_t *from, size_t size) {
    auto out = std::make_unique<uint8_t[]>(size);
    std::memcpy(out.get(), from, size);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 * kFieldNameBytes + 2) {
        return 0;
    }
    const size_t room = 1 + data[0] % (2 * kFieldNameBytes);
    const size_t prefix = data[1] % room;
    const auto name = block(data + 2, kFieldNameBytes);
    const auto other = block(data + 2 + kFieldNameBytes, kFieldNameBytes);

    auto destination = std::make_unique<uint8_t[]>(room);
    const int32_t copied = field_copy_name_sized(destination.get(), room, name.get(), kFieldNameBytes);
    if (copied < 0 || static_cast<size_t>(copied) >= room || destination[static_cast<size_t>(copied)] != 0) {
        std::abort();
    }
    const int32_t length = field_name_byte_length_sized(name.get(), kFieldNameBytes);
    if (length < copied) {
        std::abort();
    }
    // An append onto a text that may end anywhere inside the room, or not at all.
    std::memset(destination.get(), 'A', prefix);
    if (prefix < room && data[1] % 2 == 0) destination[prefix] = 0;
    const int32_t appended = field_append_name_sized(destination.get(), room, other.get(), kFieldNameBytes);
    if (appended < 0 || static_cast<size_t>(appended) > room) {
        std::abort();
    }

    // The sub-screens' forms on 24-byte fields.
    auto field = std::make_unique<uint8_t[]>(kFieldNameBytes);
    field_copy_name(field.get(), name.get());
    field_append_name(field.get(), other.get());
    field_name_byte_length(other.get());

    // A copied name is terminated: its glyphs are counted and it is drawn as a text.
    field_copy_name_sized(destination.get(), room, other.get(), kFieldNameBytes);
    field_count_text_glyphs(destination.get());
    field_count_text_glyphs(field.get());
    static std::vector<uint8_t> primitives(1 << 16);
    std::memset(&field_workspace(), 0, sizeof(FieldWorkspace));
    field_workspace().primitive_buffers[0] = primitives.data();
    field_workspace().primitive_buffers[1] = primitives.data() + primitives.size() / 2;
    field_workspace().top = primitives.data() + primitives.size();
    field_text_reset_scratch();
    OT_TYPE entry{};
    ClearOTagR(&entry, 1);
    uint8_t *cursor = field_draw_text(primitives.data(), &entry, field.get(), data[1] & 0x0F, 160, 100,
                                      kFieldTextCentred | kFieldTextOutline);
    field_draw_text(cursor, &entry, destination.get(), 4, 0, 0, kFieldTextRight);
    return 0;
}
