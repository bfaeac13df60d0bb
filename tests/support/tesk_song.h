#pragma once
// Sound-driver song images and sequences for tests: a song image (the 68-byte head, one channel offset for
// each channel, the sequences, a key-map area and a note table), and a sequence assembler that writes
// opcodes by their handler's name through the build's opcode assignment, checking each operand count
// against the assignment's length.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

namespace kesh::test {

class TeskSequence {
public:
    // An event byte (a note, tie or rest, or an end).
    TeskSequence &event(uint8_t b);
    // An event with its own length byte (0xF0-0xFD).
    TeskSequence &timed(uint8_t b, uint8_t ticks);
    // The opcode of handler tesk_seq_op_<name> (main or extended), with its operand bytes.
    TeskSequence &op(std::string_view name, std::initializer_list<int> operands = {});
    // A flow opcode whose last operand is a 16-bit offset to `target` (a position of this sequence).
    TeskSequence &flow(std::string_view name, std::initializer_list<int> operands, size_t target);
    size_t here() const { return bytes_.size(); }
    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    void opcode(std::string_view name, size_t operand_count);
    std::vector<uint8_t> bytes_;
};

struct TeskSongSpec {
    uint16_t id = 1;
    std::map<unsigned, std::vector<uint8_t>> channels;  // channel number: its sequence
    std::vector<std::vector<std::array<uint8_t, 8>>> key_maps;  // each map's entries, the end entry included
    std::vector<std::array<uint8_t, 8>> note_table;
};

struct TeskSongImage {
    std::vector<uint8_t> bytes;
    std::map<unsigned, size_t> channel_at;  // where each channel's sequence starts
    size_t key_map_area = 0;                // 0 = none
    size_t note_table = 0;                  // 0 = none
};
TeskSongImage tesk_song_image(const TeskSongSpec &spec);

// Copies a song image into console memory at `console_address`, where the game would have loaded it (its
// bytes contiguous in the console-address arena); the place of its first byte.
uint8_t *tesk_place_song(const TeskSongImage &image, uint32_t console_address);

}  // namespace kesh::test
