#pragma once
// The text fields of the mods' registries: fixed sizes, cut by bytes.

#include <cstddef>
#include <cstring>

namespace kesh::mods {

constexpr size_t id_field_bytes = 65;           // up to 64 bytes of text
constexpr size_t name_field_bytes = 128;        // up to 127
constexpr size_t description_field_bytes = 512; // up to 511

// At most `size` - 1 bytes of `source` and a terminator; a null source gives the empty text. The cut
// may fall inside a multi-byte character.
inline void copy_text(char *target, size_t size, const char *source) {
    const size_t length = source != nullptr ? strnlen(source, size - 1) : 0;
    if (length > 0) {
        std::memcpy(target, source, length);
    }
    target[length] = '\0';
}

// The text field of a registry entry, or null without an entry.
template <typename Entry, size_t N>
const char *text_of(const Entry *entry, char (Entry::*field)[N]) {
    return entry != nullptr ? entry->*field : nullptr;
}

}  // namespace kesh::mods
