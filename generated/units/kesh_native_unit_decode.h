#pragma once
// Included by every unit's generated bindings: little-endian words of console bytes, and the stores that
// put a translated console address or code address into a native member of whatever type it has.

#include "src/core/little_endian.h"
#include "src/core/unit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// The names the generated bindings call the host core's little-endian words by.
inline uint32_t kesh_unit_read_u32(const uint8_t *p) { return kesh::le::read_u32(p); }
inline int32_t kesh_unit_read_s32(const uint8_t *p) { return kesh::le::read_s32(p); }
inline void kesh_unit_write_u32(uint8_t *p, uint32_t v) { kesh::le::write_u32(p, v); }

// A native data address into a pointer member, or into a pointer-sized integer member.
template <typename T>
inline void kesh_unit_store_pointer(T &member, void *host) {
    if constexpr (std::is_pointer_v<T>) {
        member = static_cast<T>(host);
    } else {
        member = static_cast<T>(reinterpret_cast<uintptr_t>(host));
    }
}

template <typename T>
inline const void *kesh_unit_pointer_of(const T &member) {
    if constexpr (std::is_pointer_v<T>) {
        return static_cast<const void *>(member);
    } else {
        return reinterpret_cast<const void *>(static_cast<uintptr_t>(member));
    }
}

// A plain value (a primitive's end marker) into a member that may be a pointer or an integer.
template <typename T>
inline void kesh_unit_store_word(T &member, uint64_t value) {
    if constexpr (std::is_pointer_v<T>) {
        member = reinterpret_cast<T>(static_cast<uintptr_t>(value));
    } else {
        member = static_cast<T>(value);
    }
}

template <typename T>
inline uint64_t kesh_unit_word_of(const T &member) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<uintptr_t>(member);
    } else {
        return static_cast<uint64_t>(member);
    }
}

template <typename T>
inline void kesh_unit_store_code(T &member, KeshUnitCode code) {
    member = reinterpret_cast<T>(code);
}

template <typename T>
inline KeshUnitCode kesh_unit_code_of(T member) {
    return reinterpret_cast<KeshUnitCode>(member);
}

// The console's primitive header is one word: the length in words in the top byte and the low 24 bits of
// the next primitive's address below it (0xFFFFFF ends a chain). Natively it is `tag` and `len`.
constexpr uint32_t kKeshUnitTagEnd = 0xFFFFFF;
constexpr uint32_t kKeshUnitTagAddressMask = 0x00FFFFFF;
constexpr int kKeshUnitTagLengthShift = 24;

template <typename P>
inline void kesh_unit_decode_tag(P &prim, const uint8_t *source, KeshUnitDecodeContext *context, const char *name) {
    const uint32_t word = kesh_unit_read_u32(source);
    prim.len = word >> kKeshUnitTagLengthShift;
    const uint32_t next = word & kKeshUnitTagAddressMask;
    if (next >= 1 && next < kKeshUnitTagEnd) {
        kesh_unit_store_pointer(prim.tag, kesh_unit_decode_pointer(context, 0x80000000u | next, name));
    } else {
        kesh_unit_store_word(prim.tag, next);
    }
}

template <typename P>
inline void kesh_unit_encode_tag(const P &prim, uint8_t *destination, const char *name) {
    uint32_t next = kKeshUnitTagEnd;
    if (kesh_unit_word_of(prim.tag) != kKeshUnitTagEnd) {
        next = kesh_unit_ps1_pointer(kesh_unit_pointer_of(prim.tag), name) & kKeshUnitTagAddressMask;
    }
    const uint32_t length = static_cast<uint32_t>(prim.len) & 0xFF;
    kesh_unit_write_u32(destination, length << kKeshUnitTagLengthShift | next);
}
