/*
 * Builds a session input stream in memory: an eight-byte magic and a version, then records
 * appended in call order, each opened by a tag letter. Neither order nor values are checked, and
 * raw() adds bytes untagged, so a test can also write malformed streams.
 */
#include "tests/support/session_inputs.h"

namespace kesh::test {

SessionInputs::SessionInputs(uint32_t version, std::string_view magic) { out_.fixed_text(magic, 8).u32le(version); }

// Five bytes a record: tag R with value 1 gives 52 01 00 00 00 in hex.
SessionInputs &SessionInputs::word(char tag, uint32_t value) {
    out_.u8(static_cast<uint8_t>(tag)).u32le(value);
    return *this;
}

// A negative frame count keeps its bit pattern: -1 is written as FF FF FF FF.
SessionInputs &SessionInputs::presented(int32_t audio_frames) { return word('V', static_cast<uint32_t>(audio_frames)); }
SessionInputs &SessionInputs::elapsed(int32_t audio_frames) { return word('E', static_cast<uint32_t>(audio_frames)); }
SessionInputs &SessionInputs::hcount(uint32_t value) { return word('R', value); }
SessionInputs &SessionInputs::count(uint32_t value) { return word('C', value); }

SessionInputs &SessionInputs::pads(const Bytes &port1, const Bytes &port2) {
    out_.u8('P');
    for (const Bytes *reply : {&port1, &port2}) {
        // Works on a copy, padding a short reply with zeros and cutting a long one, so the
        // record's length is fixed.
        Bytes fixed = *reply;
        fixed.resize(kSessionPadReplyBytes, 0);
        out_.bytes(fixed);
    }
    return *this;
}

SessionInputs &SessionInputs::switch_change(uint8_t record_number, uint8_t value) {
    out_.u8('S').u8(record_number).u8(value);
    return *this;
}

SessionInputs &SessionInputs::toggle(uint8_t index, uint8_t value) {
    out_.u8('M').u8(index).u8(value);
    return *this;
}

SessionInputs &SessionInputs::quit() {
    out_.u8('Q');
    return *this;
}

SessionInputs &SessionInputs::always_run(uint8_t value) {
    out_.u8('A').u8(value);
    return *this;
}

SessionInputs &SessionInputs::raw(const Bytes &bytes) {
    out_.bytes(bytes);
    return *this;
}

Bytes pad_reply(uint8_t value) { return Bytes(kSessionPadReplyBytes, value); }

}  // namespace kesh::test
