// The name entry's operations on an encoded name.
#include "game/src/overlays/gname/name_text.h"

#include "game/src/overlays/field/ui/text_encoding.h"

#include <cstring>

namespace {

// The bytes of the name before its terminator, within the buffer.
size_t name_bytes(const uint8_t *name, size_t room = kNameBufferBytes) {
    size_t n = 0;
    while (n < room && name[n] != 0) {
        ++n;
    }
    // Without a terminator in the buffer the last byte is given up, so a caller that writes a zero
    // at the returned position stays inside.
    return n < room ? n : room - 1;
}

}  // namespace

size_t name_glyph_bytes(const uint8_t *at) {
    if (at[0] == 0) {
        return 0;
    }
    // The game's one decoder says what a unit is; a two-byte glyph cut by the terminator counts as one byte,
    // and anything that is not a glyph is a byte of its own in a name.
    const FieldTextUnit unit = field_text_decode(at, at[1] == 0 ? 1 : 2);
    return unit.kind == FieldTextUnitKind::Glyph && unit.bytes == 2 ? 2 : 1;
}

int32_t name_glyph_count(const uint8_t *name, size_t room) {
    const size_t end = name_bytes(name, room);
    int32_t glyphs = 0;
    for (size_t at = 0; at < end; ++glyphs) {
        // Bytes before the end are non-zero, so each step moves on by at least one and the loop
        // ends.
        at += name_glyph_bytes(name + at);
    }
    return glyphs;
}

bool name_append(uint8_t *name, const uint8_t *glyph) {
    const size_t bytes = name_glyph_bytes(glyph);
    const size_t end = name_bytes(name);
    // The byte test leaves room for the terminator; on refusal the name is untouched.
    if (bytes == 0 || name_glyph_count(name) >= static_cast<int32_t>(kNameMaxGlyphs) ||
        end + bytes + 1 > kNameBufferBytes) {
        return false;
    }
    std::memcpy(name + end, glyph, bytes);
    name[end + bytes] = 0;
    return true;
}

bool name_pop_last_glyph(uint8_t *name, uint8_t *taken, size_t room) {
    const size_t end = name_bytes(name, room);
    size_t last = 0;
    // Walks from the front because glyphs are one or two bytes long and are decoded in order.
    for (size_t at = 0; at < end; at += name_glyph_bytes(name + at)) {
        last = at;
    }
    if (end == 0) {
        taken[0] = 0;
        return false;
    }
    // Copies one or two bytes plus a terminator, so taken needs room for three.
    std::memcpy(taken, name + last, end - last);
    taken[end - last] = 0;
    name[last] = 0;
    return true;
}

bool name_pop_first_glyph(uint8_t *name, uint8_t *taken, size_t room) {
    const size_t end = name_bytes(name, room);
    const size_t bytes = name_glyph_bytes(name);
    if (bytes == 0) {
        taken[0] = 0;
        return false;
    }
    std::memcpy(taken, name, bytes);
    taken[bytes] = 0;
    // The ranges overlap, which memmove allows.
    std::memmove(name, name + bytes, end - bytes);
    name[end - bytes] = 0;
    return true;
}

bool name_prepend_glyph(uint8_t *name, const uint8_t *glyph, size_t room) {
    const size_t bytes = name_glyph_bytes(glyph);
    const size_t end = name_bytes(name, room);
    if (bytes == 0 || end + bytes + 1 > room) {
        return false;
    }
    // The old text must move back before the glyph is written, or its first bytes would be lost.
    std::memmove(name + bytes, name, end);
    std::memcpy(name, glyph, bytes);
    name[end + bytes] = 0;
    return true;
}

bool name_is_blank(const uint8_t *name) {
    const size_t end = name_bytes(name);
    for (size_t at = 0; at < end; ++at) {
        // The loop doesn't run for an empty name, so that counts as blank too.
        if (name[at] != kNameSpace) {
            return false;
        }
    }
    return true;
}

// Three glyphs give 24 + 36 = 60 pixels, and an empty name 24.
int32_t recalc_name_width(const uint8_t *name) { return 24 + 12 * name_glyph_count(name); }

// Keeps whole glyphs up to the glyph limit. The source must not overlap the name, as the bytes are
// copied with memcpy.
void name_copy_bounded(uint8_t *name, const uint8_t *source, size_t available) {
    size_t at = 0;
    for (size_t glyphs = 0; glyphs < kNameMaxGlyphs && at < available && source[at] != 0; ++glyphs) {
        const FieldTextUnit unit = field_text_decode(source + at, available - at);
        const bool two_byte = unit.kind == FieldTextUnitKind::Glyph && unit.bytes == 2;
        const size_t bytes = two_byte ? 2 : 1;
        // A two-byte glyph cut short by the end of the source or by a zero is left out entirely,
        // so the copy never ends in half a glyph.
        if (at + bytes > available || (two_byte && source[at + 1] == 0)) {
            break;
        }
        at += bytes;
    }
    std::memcpy(name, source, at);
    name[at] = 0;
}
