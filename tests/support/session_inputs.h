#pragma once
// "inputs.bin" files of recorded sessions, for tests: the header of any version (1 to 6, or a bad one)
// and every kind of record, written as the format lays them out, little-endian.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "tests/support/bytes.h"

namespace kesh::test {

inline constexpr size_t kSessionPadReplyBytes = 34;

class SessionInputs {
public:
    explicit SessionInputs(uint32_t version = 6, std::string_view magic = "KSHSESS1");

    SessionInputs &presented(int32_t audio_frames);  // 'V'
    SessionInputs &elapsed(int32_t audio_frames);    // 'E'
    SessionInputs &hcount(uint32_t value);           // 'R'
    SessionInputs &count(uint32_t value);            // 'C'
    // 'P': both ports' replies, each padded with zero bytes (or cut) to 34 bytes.
    SessionInputs &pads(const Bytes &port1, const Bytes &port2 = {});
    SessionInputs &switch_change(uint8_t record_number, uint8_t value);  // 'S'
    SessionInputs &toggle(uint8_t index, uint8_t value);                 // 'M'
    SessionInputs &quit();                                               // 'Q'
    SessionInputs &always_run(uint8_t value);                            // 'A'
    // Any bytes: a cut record, a byte that is no tag.
    SessionInputs &raw(const Bytes &bytes);

    const Bytes &bytes() const { return out_.data(); }
    size_t size() const { return out_.size(); }
    void write(const std::filesystem::path &path) const { write_file(path, out_.data()); }

private:
    SessionInputs &word(char tag, uint32_t value);

    ByteWriter out_;
};

// A 34-byte reply whose bytes all hold `value`.
Bytes pad_reply(uint8_t value);

}  // namespace kesh::test
