// Reading the resident executable from the disc folder: the PS-X EXE checks and the placed image.
#include "src/core/arena.h"
#include "src/core/resident_loader.h"
#include "src/core/unit.h"
#include "tests/support/overlay_image.h"
#include "tests/support/psx_exe.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "generated/units/slus_globals.h"

// Declared as plain bytes with its full size, so that sizeof below gives the 2432 bytes to
// compare.
extern unsigned char g_hex_digit_table[2432];

namespace {

using kesh::test::Bytes;
using kesh::test::PsxExe;
using kesh::test::TempDir;

constexpr uint32_t kVram = 0x80010000;
// 192512 in decimal, the size that the refusal message below spells out.
constexpr uint32_t kImageSize = 0x2F000;

uint8_t *resident_place() { return static_cast<uint8_t *>(kesh_native_fixed_address(kVram)); }

// A file the loader accepts. The bad cases below start from it and spoil one thing each.
PsxExe resident_exe() {
    PsxExe exe;
    exe.image = kesh::test::overlay_image(kesh_unit_slus, 0, 9).image();
    return exe;
}

struct Outcome {
    int result;
    std::string err;
};

// Captures stderr around this one call, so err holds only what that load printed. Captures do not
// nest, so a caller must not have one open.
Outcome load(const TempDir &disc) {
    testing::internal::CaptureStderr();
    const int result = kesh_native_load_resident(disc.str().c_str());
    return {result, testing::internal::GetCapturedStderr()};
}

class ResidentLoader : public ::testing::Test {
protected:
    // A successful load is remembered, and later calls then return 0 without reading the file.
    // Both the memory of it and the unit slots are cleared, or a test would pass on the load of an
    // earlier one.
    void SetUp() override {
        kesh_native_resident_forget_for_test();
        kesh::test::empty_unit_slots();
    }
    void TearDown() override {
        kesh_native_resident_forget_for_test();
        kesh::test::empty_unit_slots();
    }
    std::string path() const { return (disc_ / "SLPS_033.82").string(); }

    TempDir disc_;
};

TEST_F(ResidentLoader, PlacesTheImageAndDecodesTheResidentUnit) {
    const PsxExe exe = resident_exe();
    exe.write(disc_ / "SLPS_033.82");
    // Overwrites whatever an earlier test left there, so a match below can only come from this
    // load.
    std::memset(resident_place(), 0xEE, kImageSize);

    const Outcome o = load(disc_);
    ASSERT_EQ(0, o.result) << o.err;
    EXPECT_EQ("", o.err);
    EXPECT_TRUE(kesh_unit_is_loaded("slus"));
    EXPECT_EQ(0, std::memcmp(exe.image.data(), resident_place(), kImageSize));
    // Offset 0x2B0 in the image is console address 0x800102B0. This checks the decoded native
    // table, where the line before checks the raw bytes in the arena.
    EXPECT_EQ(0, std::memcmp(exe.image.data() + 0x2B0, g_hex_digit_table, sizeof g_hex_digit_table));

    // Loaded once: a second call does not look at the file again.
    std::filesystem::remove(disc_ / "SLPS_033.82");
    EXPECT_EQ(0, load(disc_).result);
}

TEST_F(ResidentLoader, ReadsOnlyTheUnitsImageWhateverTheHeaderDeclares) {
    PsxExe exe = resident_exe();
    // Puts 4096 bytes of 0xAA behind the unit's image. The same stretch of memory is set to 0x55,
    // and its first and last bytes must still be 0x55 after the load.
    exe.image.resize(kImageSize + 0x1000, 0xAA);
    exe.write(disc_ / "SLPS_033.82");
    std::memset(resident_place() + kImageSize, 0x55, 0x1000);

    ASSERT_EQ(0, load(disc_).result);
    EXPECT_EQ(0x55, resident_place()[kImageSize]);
    EXPECT_EQ(0x55, resident_place()[kImageSize + 0xFFF]);
}

TEST_F(ResidentLoader, TheFixtureIsAConsoleExecutableToFile) {
    resident_exe().write(disc_ / "SLPS_033.82");
    const kesh::test::ProgramResult r = kesh::test::run_program("/usr/bin/file", {"-b", path()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(0u, r.out.rfind("Sony Playstation executable", 0)) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(".text=[0x80010000,0x2f000]")) << r.out;
}

TEST_F(ResidentLoader, RefusesEveryKindOfBadFile) {
    using Message = std::function<std::string(const std::string &path)>;
    struct Case {
        const char *name;
        std::optional<Bytes> file;  // none: no file
        Message message;
    };
    auto changed = [](const std::function<void(PsxExe &)> &change) {
        PsxExe exe = resident_exe();
        change(exe);
        return exe.bytes();
    };
    // Shortens a good file to `bytes`, leaving what remains of the header unchanged.
    auto cut = [](size_t bytes) {
        Bytes file = resident_exe().bytes();
        file.resize(bytes);
        return file;
    };
    const Message invalid = [](const std::string &p) { return "Invalid PS-X EXE header in " + p; };
    auto loads_at = [](uint32_t address, uint32_t size) -> Message {
        return [=](const std::string &p) {
            char tail[96];
            // With two ten-digit values at most, the text stays under the 96 bytes of the buffer.
            std::snprintf(tail, sizeof tail, " loads at 0x%08X, %u bytes; this build expects 0x80010000, 192512 bytes.",
                          address, size);
            return p + tail;
        };
    };
    // The cut sizes sit on the edges: one byte less than a header is an invalid header, while a
    // whole header with an image one byte short gets as far as the read and fails there.
    const Case cases[] = {
        {"no file", std::nullopt, [](const std::string &p) { return "Unable to open resident executable: " + p; }},
        {"empty file", cut(0), invalid},
        {"short header", cut(PsxExe::kHeaderBytes - 1), invalid},
        {"other magic", changed([](PsxExe &e) { e.magic = "PS-X EXF"; }), invalid},
        {"other load address", changed([](PsxExe &e) { e.load_address = 0x80020000; }), loads_at(0x80020000, kImageSize)},
        {"smaller image", changed([](PsxExe &e) { e.declared_size = kImageSize - 1; }), loads_at(kVram, kImageSize - 1)},
        {"image cut short", cut(PsxExe::kHeaderBytes + kImageSize - 1),
         [](const std::string &p) { return "Failed to read " + p + "."; }},
    };
    for (const Case &c : cases) {
        // Done for each case, since one accepted file would make all later loads return 0. The old
        // file is removed too, so that the case without a file really finds none.
        kesh_native_resident_forget_for_test();
        std::filesystem::remove(disc_ / "SLPS_033.82");
        if (c.file) {
            kesh::test::write_file(disc_ / "SLPS_033.82", *c.file);
        }
        const Outcome o = load(disc_);
        EXPECT_EQ(-1, o.result) << c.name;
        EXPECT_EQ("[kesh-native] " + c.message(path()) + "\n", o.err) << c.name;
        EXPECT_FALSE(kesh_unit_is_loaded("slus")) << c.name;
    }
}

TEST_F(ResidentLoader, RootTooLongForAPathFailsQuietly) {
    testing::internal::CaptureStderr();
    // 4090 characters, a slash and the 11 of the file name make 4102, more than the 4096 of a
    // Linux path. The null root below is checked for its result only, as the capture has ended by
    // then.
    EXPECT_EQ(-1, kesh_native_load_resident(std::string(4090, 'd').c_str()));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(-1, kesh_native_load_resident(nullptr));
}

}  // namespace
