/*
 * Builds byte buffers piece by piece, makes repeatable test data and moves whole files to and from
 * disk. The writer's multi-byte methods reduce to u8, so byte order is decided only by the order
 * of the halves, and each call returns the writer for chaining. Appending grows the buffer, while
 * the put methods change bytes that are already there, which suits lengths and offsets known only
 * later. The generators depend on nothing but size and seed, and the file helpers throw when a
 * file can't be opened.
 */
#include "tests/support/bytes.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace kesh::test {

ByteWriter &ByteWriter::u8(uint8_t v) {
    data_.push_back(v);
    return *this;
}

// For 0x1234 this appends 34 12, and u16be below appends 12 34.
ByteWriter &ByteWriter::u16le(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
ByteWriter &ByteWriter::u32le(uint32_t v) { return u16le(v & 0xFFFF).u16le(v >> 16); }
ByteWriter &ByteWriter::u64le(uint64_t v) { return u32le(static_cast<uint32_t>(v)).u32le(v >> 32); }
ByteWriter &ByteWriter::u16be(uint16_t v) { return u8(v >> 8).u8(v & 0xFF); }
ByteWriter &ByteWriter::u32be(uint32_t v) { return u16be(v >> 16).u16be(v & 0xFFFF); }

ByteWriter &ByteWriter::bytes(const void *data, size_t size) {
    const auto *p = static_cast<const uint8_t *>(data);
    data_.insert(data_.end(), p, p + size);
    return *this;
}

// With width 4, "AB" becomes 41 42 00 00. A text of four or more bytes fills the field and leaves
// no terminating zero.
ByteWriter &ByteWriter::fixed_text(std::string_view s, size_t width) {
    const size_t n = s.size() < width ? s.size() : width;
    bytes(s.data(), n);
    return fill(width - n);
}

ByteWriter &ByteWriter::fill(size_t count, uint8_t value) {
    data_.insert(data_.end(), count, value);
    return *this;
}

// Counts from the start of the buffer: at size 5, alignment 4 adds three zeros, and at size 8 it
// adds none. The alignment must not be zero, since it is a divisor.
ByteWriter &ByteWriter::align(size_t alignment) {
    while (data_.size() % alignment != 0) {
        data_.push_back(0);
    }
    return *this;
}

// at() throws std::out_of_range past the end, so a patch can't grow the buffer.
ByteWriter &ByteWriter::put_u16le(size_t offset, uint16_t v) {
    data_.at(offset) = v & 0xFF;
    data_.at(offset + 1) = v >> 8;
    return *this;
}

ByteWriter &ByteWriter::put_u32le(size_t offset, uint32_t v) {
    put_u16le(offset, v & 0xFFFF);
    return put_u16le(offset + 2, v >> 16);
}

uint16_t read_u16le(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t read_u32le(const uint8_t *p) { return read_u16le(p) | static_cast<uint32_t>(read_u16le(p + 2)) << 16; }

// Each draw fills eight bytes, low byte first, but every byte of the tail takes a draw of its own.
// A shorter result is therefore not always a prefix of a longer one: byte 9 differs in origin
// between sizes 10 and 16.
Bytes random_bytes(size_t size, uint64_t seed) {
    std::mt19937_64 rng(seed);
    Bytes out(size);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const uint64_t v = rng();
        for (int k = 0; k < 8; ++k) {
            out[i + k] = static_cast<uint8_t>(v >> (8 * k));
        }
    }
    for (; i < size; ++i) {
        out[i] = static_cast<uint8_t>(rng());
    }
    return out;
}

Bytes word_text(size_t size, uint64_t seed) {
    static const char *const kWords[] = {"the ",   "field ", "remaster ", "archive ", "of ",  "\n",
                                         "land ",  "a ",     "music ",    "effect ",  "0123 ", "picture "};
    constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];
    const Bytes choice = random_bytes(size / 2 + 1, seed);
    Bytes out;
    out.reserve(size);
    // Short words can use up the choices before the text is full, so the index wraps around. The
    // last word is cut to meet the exact size.
    for (size_t i = 0; out.size() < size; ++i) {
        for (const char *p = kWords[choice[i % choice.size()] % kWordCount]; *p != 0 && out.size() < size; ++p) {
            out.push_back(static_cast<uint8_t>(*p));
        }
    }
    return out;
}

Bytes read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text(const std::filesystem::path &path) {
    const Bytes b = read_file(path);
    return std::string(b.begin(), b.end());
}

void write_file(const std::filesystem::path &path, const void *data, size_t size) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
    // This one check covers a failed open as well as a failed write.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace kesh::test
