/*
 * Lists save images that differ from a good one in one respect. Changes made through SaveFile come
 * before the checksum is worked out, so it still matches unless it is overridden; changes made to
 * finished bytes leave the stored checksum as it was.
 */
#include "tests/support/save_check_cases.h"

#include "tests/support/save_file.h"

namespace kesh::test {

namespace {

// Works on its own copy, so the shared valid image stays whole. Flipping the lowest bit moves the
// byte by exactly one, so it is sure to differ.
Bytes changed(Bytes bytes, size_t offset) {
    bytes.at(offset) ^= 0x01;
    return bytes;
}

SaveFile every_byte(uint8_t value) {
    SaveFile save;
    // Starts after the two mark bytes and stops before the checksum, so the launcher's mark
    // survives.
    for (size_t i = 2; i < SaveFile::checksum_offset; ++i) {
        save.byte(i, value);
    }
    return save;
}

}  // namespace

std::vector<SaveCheckCase> save_check_cases() {
    const Bytes valid = SaveFile(7).bytes();
    return {
        {"a save", valid, true, true},
        {"without the card-save mark", SaveFile(7).header("sc").bytes(), true, false},
        {"a block count of 0", SaveFile(7).byte(3, 0).bytes(), true, true},
        {"every checked byte at its largest", every_byte(0xFF).bytes(), true, true},
        {"every checked byte 0 after the mark", every_byte(0).bytes(), true, true},
        {"one byte short", SaveFile(7).size(16'383).bytes(), false, false},
        {"one byte long", SaveFile(7).size(16'385).bytes(), false, false},
        {"no bytes", {}, false, false},
        {"zero bytes", Bytes(SaveFile::file_bytes, 0), false, false},
        {"a zero magic", SaveFile(7).magic(0).bytes(), false, false},
        {"a zero checksum", SaveFile(7).checksum(0).bytes(), false, false},
        {"the first checked byte changed", changed(valid, 0), false, false},
        {"the last checked byte changed", changed(valid, SaveFile::checksum_offset - 1), false, false},
        {"the checksum's top byte changed", changed(valid, SaveFile::checksum_offset + 3), false, false},
        {"the first byte after the magic changed", changed(valid, SaveFile::magic_offset + 4), true, true},
        {"the last byte changed", changed(valid, SaveFile::file_bytes - 1), true, true},
    };
}

}  // namespace kesh::test
