// The save check: each part of a save file it tests, and its verdicts on saves made and spoiled at
// random by a model of the file written in Python.

#include "launcher/core/saves/kesh_save.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/launcher_saves/save_fixtures.h"
#include "tests/support/bytes.h"
#include "tests/support/save_file.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::KeshSave;
using kesh::test::Bytes;
using kesh::test::SaveFile;

namespace {

using Status = KeshSave::Status;

Status validate(const Bytes &bytes) { return KeshSave::validate(bytes.data(), bytes.size()); }

// A byte changed after the checksum was made.
Bytes changed(Bytes bytes, size_t offset) {
    // Flipping the lowest bit always changes the byte, by one up or down, whatever it held; at()
    // throws if the offset is past the end.
    bytes.at(offset) ^= 0x01;
    return bytes;
}

// Starts at 2 to leave the two bytes of the mark alone and stops short of the stored checksum. The
// Valid expected for it shows that the checksum still agrees when these bytes are at their
// highest.
SaveFile largest_sum() {
    SaveFile save;
    for (size_t i = 2; i < SaveFile::checksum_offset; ++i) {
        save.byte(i, 0xFF);
    }
    return save;
}

struct Case {
    const char *name;
    Bytes bytes;
    Status status;
};

// Two cases are spoiled twice to prove the order: a bad mark in 16385 bytes is still WrongSize,
// and a zero magic with a changed byte 100 is still BadChecksum. The magic lies outside the
// checksum, so changing it alone gives BadMagic, and the bytes past it can change freely.
TEST(KeshSave, TestsSizeHeaderChecksumAndMagicInThatOrder) {
    const Bytes valid = SaveFile().bytes();
    Bytes header_only(KeshSave::file_bytes, 0);
    header_only[0] = 'S';
    header_only[1] = 'C';
    const Case cases[] = {
        {"a save", valid, Status::Valid},
        {"one byte short", SaveFile().size(16'383).bytes(), Status::WrongSize},
        {"one byte long", SaveFile().size(16'385).bytes(), Status::WrongSize},
        {"one byte long with a bad header", SaveFile().header("sc").size(16'385).bytes(), Status::WrongSize},
        {"no bytes", {}, Status::WrongSize},
        {"the mark in lower case", SaveFile().header("sc").bytes(), Status::BadHeader},
        {"zero bytes", Bytes(KeshSave::file_bytes, 0), Status::BadHeader},
        {"the mark and no checksum", header_only, Status::BadChecksum},
        {"a zero magic", SaveFile().magic(0).bytes(), Status::BadMagic},
        {"a zero magic and a bad checksum", changed(SaveFile().magic(0).bytes(), 100), Status::BadChecksum},
        {"the first byte after the mark changed", changed(valid, 2), Status::BadChecksum},
        {"the last checked byte changed", changed(valid, SaveFile::checksum_offset - 1), Status::BadChecksum},
        {"the checksum changed", changed(valid, SaveFile::checksum_offset), Status::BadChecksum},
        {"the checksum's top byte changed", changed(valid, SaveFile::checksum_offset + 3), Status::BadChecksum},
        {"the magic changed", changed(valid, SaveFile::magic_offset + 2), Status::BadMagic},
        {"the first byte past the magic changed", changed(valid, SaveFile::magic_offset + 4), Status::Valid},
        {"the last byte changed", changed(valid, KeshSave::file_bytes - 1), Status::Valid},
        {"every checked byte at its largest", largest_sum().bytes(), Status::Valid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, validate(c.bytes));
    }
    // A null pointer is fine with size 0, because the size is tested before a byte is read.
    EXPECT_EQ(Status::WrongSize, KeshSave::validate(nullptr, 0));
}

// Indexed by the number of the Status, so the names must stand in the order of its enumerators,
// spelled as the model prints them. A new status needs its name here too.
const char *const kStatusNames[] = {"Valid", "WrongSize", "BadHeader", "BadChecksum", "BadMagic"};

TEST(KeshSave, AgreesWithAModelOfTheChecksum) {
    kesh::test::TempDir dir;
    constexpr int kSaves = 200;
    const kesh::test::ProgramResult model = kesh::test::run_card_model("saves", dir.path(), kSaves);
    ASSERT_EQ(0, model.exit_status) << model.err;
    std::ostringstream ours;
    for (int n = 0; n < kSaves; ++n) {
        // The model has written save-0.bin to save-199.bin into the folder. Each verdict becomes a
        // line such as "save 7 Valid", so one comparison with the model's output covers verdicts,
        // order and count.
        const Bytes save = kesh::test::read_file(dir / ("save-" + std::to_string(n) + ".bin"));
        ours << "save " << n << " " << kStatusNames[static_cast<int>(validate(save))] << "\n";
    }
    EXPECT_EQ(model.out, ours.str());
}

}  // namespace
