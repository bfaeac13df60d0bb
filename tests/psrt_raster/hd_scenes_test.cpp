// HD quads drawn by psrt-gpu-replay on the GPU device against the model of the HD output rule
// (reference/hd_blend.py), which shares no code with the renderer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, and an odd last byte is dropped. Words are
// stored low byte first, so 1F 80 becomes 0x801F; the casts to uint8_t keep a byte of 0x80 or more
// from being sign-extended over the other half.
std::vector<uint16_t> read_words(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint16_t> words(bytes.size() / 2);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return words;
}

}  // namespace

TEST(HdScenes, EverySemiTransparencyModeMatchesTheModelWithinOneLevelAChannel) {
    kesh::test::TempDir dir;
    fs::create_directories(dir / "model");
    fs::create_directories(dir / "gpu");
    const fs::path script = kesh::test::source_dir() / "tests/psrt_raster/reference/hd_blend.py";
    const kesh::test::ProgramResult model = kesh::test::run_program(KESH_PYTHON3, {script.string(), (dir / "model").string()});
    ASSERT_TRUE(model.exited && model.exit_status == 0) << model.err;
    // The model script has to run first: the scene replayed here is the one it has just written.
    const kesh::test::ProgramResult replay = kesh::test::run_program(
        kesh::test::built_program("psrt-gpu-replay"), {(dir / "gpu").string(), (dir / "model" / "hd_blend.scene").string()});
    ASSERT_TRUE(replay.exited && replay.exit_status == 0) << replay.err;
    // An error logged to stderr fails the test even when the tool exits with 0.
    EXPECT_EQ(std::string::npos, replay.err.find("[E]")) << replay.err;

    const std::vector<uint16_t> want = read_words(dir / "model" / "hd_blend.vram");
    const std::vector<uint16_t> got = read_words(dir / "gpu" / "hd_blend.vram");
    // Checked before the loop, since got is indexed with the range of want.
    ASSERT_EQ(size_t{1024 * 512}, want.size());
    ASSERT_EQ(want.size(), got.size());
    int wrong = 0;
    std::string first;
    for (size_t i = 0; i < want.size(); ++i) {
        // The mask bit must agree exactly; only the colour channels get the tolerance. 0x801E
        // passes for 0x801F, 0x001F does not.
        bool near = ((want[i] ^ got[i]) & 0x8000) == 0;
        for (int k = 0; k < 3; ++k) {
            near = near && std::abs(((want[i] >> (5 * k)) & 31) - ((got[i] >> (5 * k)) & 31)) <= 1;
        }
        // Every bad pixel is counted, but only the first five are written out.
        if (!near && ++wrong <= 5) {
            char text[64];
            std::snprintf(text, sizeof text, " (%zu, %zu) %04X not %04X;", i % 1024, i / 1024, got[i], want[i]);
            first += text;
        }
    }
    EXPECT_EQ(0, wrong) << first;
}
