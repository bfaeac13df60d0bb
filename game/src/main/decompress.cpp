/*
 * Decodes a byte-oriented compressed stream, and can also measure one without writing. Both walks
 * go through shape_of, which turns the next instruction into an input length, an output length and
 * a copy distance. The walk compares these with its limits before it moves on, and only the
 * decoding walk then calls perform, which relies on those tests and makes none itself.
 * cdrom_decompress_buffer joins the two: it measures the stream first, then decodes into exactly
 * the measured length.
 */
#include "game/src/main/decompress.h"

#include <array>
#include <cstring>

#include "src/core/little_endian.h"

namespace {

// What one instruction takes and gives: its bytes in the input (opcode included), the bytes it appends,
// and for a copy how far back it reads.
struct Shape {
    uint32_t length;
    uint32_t output;
    uint32_t distance;
};

// Input length of each opcode from 240 on; 0 for the interleaves, whose data follows the count (p1 + 7).
constexpr std::array<uint8_t, 15> kExtendedLength = {2, 3, 3, 4, 5, 0, 0, 0, 3, 3, 4, 5, 3, 3, 2};

// The shape of the instruction at `p` (not END); false when its bytes do not all lie in `available`.
inline bool shape_of(const uint8_t *p, size_t available, Shape &s) {
    const uint32_t op = p[0];
    if (op < CD_DECOMPRESS_REPEAT_NIBBLE) {
        // A literal carries its own data, so opcode 4 takes 6 bytes of input and gives 5.
        s = {op + 2, op + 1, 0};
        return available >= s.length;
    }
    // The second byte has to be present before the length is known, because the interleaves count
    // their data in it.
    if (available < 2) {
        return false;
    }
    const uint32_t n = p[1];
    // The table ends at opcode 254. END would index one past it, which is why callers test for END
    // first.
    const uint32_t length = kExtendedLength[op - CD_DECOMPRESS_REPEAT_NIBBLE];
    // n + 7 suits all three interleaves, since a longer pattern comes with fewer data bytes: 3 +
    // (n + 4), 4 + (n + 3) and 5 + (n + 2).
    s.length = length != 0 ? length : n + 7;
    // From here on p[2] may be read by the cases that need it.
    if (available < s.length) {
        return false;
    }
    // Zero marks an instruction that does not look back; it passes the callers' distance test even
    // at the very start of the output.
    s.distance = 0;
    switch (op) {
    case CD_DECOMPRESS_REPEAT_NIBBLE: s.output = (n & 15) + 3; break;
    case CD_DECOMPRESS_REPEAT_BYTE:
    case CD_DECOMPRESS_ASCENDING_RUN:
    case CD_DECOMPRESS_DESCENDING_RUN: s.output = n + 4; break;
    case CD_DECOMPRESS_REPEAT_NIBBLE_PAIR:
    case CD_DECOMPRESS_REPEAT_PAIR: s.output = 2 * (n + 2); break;
    case CD_DECOMPRESS_REPEAT_TRIPLET: s.output = 3 * (n + 2); break;
    case CD_DECOMPRESS_INTERLEAVE_BYTE: s.output = 2 * (n + 4); break;
    case CD_DECOMPRESS_INTERLEAVE_PAIR: s.output = 3 * (n + 3); break;
    // With n = 255 this gives 4 * 257 = 1028 bytes, the largest output of one instruction.
    case CD_DECOMPRESS_INTERLEAVE_TRIPLET: s.output = 4 * (n + 2); break;
    case CD_DECOMPRESS_STEPPED_RUN: s.output = n + 5; break;
    case CD_DECOMPRESS_PAIR_DELTA_RUN: s.output = 2 * (n + 3); break;
    case CD_DECOMPRESS_COPY_12_BIT:
        // The low nibble of p[2] extends the distance and the high nibble is the length: n = 0x10
        // with p[2] = 0x31 copies 7 bytes from 273 back. The distance runs from 1 to 4096.
        s.output = (p[2] >> 4) + 4;
        s.distance = (p[2] & 15u) * 256 + n + 1;
        break;
    case CD_DECOMPRESS_COPY_8_BIT:
        s.output = p[2] + 20u;
        s.distance = n + 1;
        break;
    default:  // CD_DECOMPRESS_COPY_NIBBLE
        // One byte holds both values: n = 0x25 copies 8 bytes from 24 back. The distance is a
        // multiple of 8, from 8 to 128.
        s.output = (n & 15) + 3;
        s.distance = 8 * ((n >> 4) + 1);
        break;
    }
    return true;
}

// Writes `count` groups of the `group` bytes at `pattern`.
inline void repeat_group(uint8_t *out, const uint8_t *pattern, uint32_t group, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(out + i * group, pattern, group);
    }
}

// Writes `count` groups of the `fixed` bytes at `pattern` followed by one byte of `data` each.
inline void interleave(uint8_t *out, const uint8_t *pattern, uint32_t fixed, const uint8_t *data, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(out, pattern, fixed);
        out[fixed] = data[i];
        out += fixed + 1;
    }
}

// Performs one instruction whose shape was checked against both limits.
inline void perform(const uint8_t *in, uint8_t *out, const Shape &s) {
    const uint8_t op = in[0];
    if (op < CD_DECOMPRESS_REPEAT_NIBBLE) {
        std::memcpy(out, in + 1, s.output);
        return;
    }
    const uint8_t n = in[1];
    switch (op) {
    // The high nibble is the value and the low one the count, so n = 0x72 writes five bytes of 7.
    case CD_DECOMPRESS_REPEAT_NIBBLE: std::memset(out, n >> 4, s.output); break;
    case CD_DECOMPRESS_REPEAT_BYTE: std::memset(out, in[2], s.output); break;
    case CD_DECOMPRESS_REPEAT_NIBBLE_PAIR: {
        // The low nibble comes out first: 0xA3 repeats as 3, 10.
        const uint8_t pair[2] = {static_cast<uint8_t>(in[2] & 15), static_cast<uint8_t>(in[2] >> 4)};
        // Dividing gives back the group count exactly, because shape_of multiplied by the same
        // group size.
        repeat_group(out, pair, 2, s.output / 2);
        break;
    }
    case CD_DECOMPRESS_REPEAT_PAIR: repeat_group(out, in + 2, 2, s.output / 2); break;
    case CD_DECOMPRESS_REPEAT_TRIPLET: repeat_group(out, in + 2, 3, s.output / 3); break;
    // The data starts right behind the pattern, so its offset grows from 3 to 5 with the pattern's
    // length.
    case CD_DECOMPRESS_INTERLEAVE_BYTE: interleave(out, in + 2, 1, in + 3, s.output / 2); break;
    case CD_DECOMPRESS_INTERLEAVE_PAIR: interleave(out, in + 2, 2, in + 4, s.output / 3); break;
    case CD_DECOMPRESS_INTERLEAVE_TRIPLET: interleave(out, in + 2, 3, in + 5, s.output / 4); break;
    case CD_DECOMPRESS_ASCENDING_RUN:
        for (uint32_t i = 0; i < s.output; ++i) out[i] = static_cast<uint8_t>(in[2] + i);
        break;
    case CD_DECOMPRESS_DESCENDING_RUN:
        for (uint32_t i = 0; i < s.output; ++i) out[i] = static_cast<uint8_t>(in[2] - i);
        break;
    case CD_DECOMPRESS_STEPPED_RUN:
        // Values wrap at 256, so a step of 255 counts down by one.
        for (uint32_t i = 0; i < s.output; ++i) out[i] = static_cast<uint8_t>(in[2] + i * in[3]);
        break;
    case CD_DECOMPRESS_PAIR_DELTA_RUN: {
        uint16_t v = kesh::le::read_u16(in + 2);
        // The signed byte is widened to 16 bits before it is added: 0xFE becomes 0xFFFE, and a
        // start of 1 continues with 0xFFFF and 0xFFFD.
        const auto d = static_cast<uint16_t>(static_cast<int8_t>(in[4]));
        for (uint32_t i = 0; i < s.output; i += 2) {
            kesh::le::write_u16(out + i, v);
            v = static_cast<uint16_t>(v + d);
        }
        break;
    }
    default: {  // the copies: each byte is the one `distance` before it, so a short distance repeats
        const uint8_t *from = out - s.distance;
        // memcpy needs source and target apart. With a shorter distance the loop must run
        // forwards, reading bytes it has just written: distance 1 after a 7 fills the output with
        // 7s.
        if (s.distance >= s.output) {
            std::memcpy(out, from, s.output);
        } else {
            for (uint32_t i = 0; i < s.output; ++i) out[i] = from[i];
        }
        break;
    }
    }
}

}  // namespace

int32_t cdrom_decompress_data(const uint8_t **src_cursor, uint8_t **dst_cursor, const uint8_t *src_end,
                              uint8_t *dst_end, const uint8_t *dst_start) {
    const uint8_t *in = *src_cursor;
    uint8_t *out = *dst_cursor;
    int32_t status = 1;
    while (in < src_end && out < dst_end) {
        if (*in == CD_DECOMPRESS_END) {
            ++in;
            status = 0;
            break;
        }
        Shape s;
        // The shape is filled in only when shape_of succeeds, so that test stands first. The
        // distance is held against dst_start, not against this call's first output byte, so a
        // continued stream can copy from what earlier calls wrote.
        if (!shape_of(in, static_cast<size_t>(src_end - in), s) || s.output > static_cast<size_t>(dst_end - out) ||
            s.distance > static_cast<size_t>(out - dst_start)) {
            break;
        }
        perform(in, out, s);
        in += s.length;
        out += s.output;
    }
    *src_cursor = in;
    *dst_cursor = out;
    return status;
}

int32_t cdrom_decompressed_length(const uint8_t *data, size_t size) {
    // The shortest resource is the skipped first byte and an END.
    if (data == nullptr || size < 2) {
        return -1;
    }
    size_t pos = 1;
    uint32_t produced = 0;
    while (pos < size) {
        if (data[pos] == CD_DECOMPRESS_END) {
            return static_cast<int32_t>(produced);
        }
        Shape s;
        // `produced` plays the part of the output position in the decoder's distance test. It
        // never passes the limit, so the unsigned subtraction cannot wrap.
        if (!shape_of(data + pos, size - pos, s) || s.distance > produced ||
            s.output > CD_DECOMPRESS_OUTPUT_LIMIT - produced) {
            return -1;
        }
        produced += s.output;
        pos += s.length;
    }
    return -1;
}

int32_t cdrom_decompress_buffer(const uint8_t *source, size_t source_size, uint8_t *destination,
                                size_t destination_size) {
    const int32_t length = cdrom_decompressed_length(source, source_size);
    // A stream that decodes to nothing is accepted with a null destination.
    if (length < 0 || static_cast<size_t>(length) > destination_size || (length > 0 && destination == nullptr)) {
        return -1;
    }
    const uint8_t *in = source + 1;
    const uint8_t *const src_end = source + source_size;
    uint8_t *out = destination;
    // The output ends at the measured length, not at destination_size. For a resource of just a
    // first byte and END the loop is never entered, `in` stays on END and the result is 0.
    const int32_t status = cdrom_decompress_data(&in, &out, src_end, destination + length, destination);
    // A stream that fills its output exactly stops in front of its END, which the check has seen.
    const bool ended = status == 0 || (in < src_end && *in == CD_DECOMPRESS_END);
    return ended && out == destination + length ? length : -1;
}
