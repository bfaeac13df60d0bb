// The scene drawing's primitives as pixels: a room drawn here is replayed by the real renderer on the GPU
// device (psrt-gpu-replay at 1x) and by the reference rasteriser, which shares no code with it, and the two
// pictures agree; 15-bit tiles show their texture blocks where the grid places them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/scene_rooms.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;
constexpr uint32_t kEnabled = 0x1;
constexpr uint32_t kFixed = 0x2;
constexpr uint32_t kWrapX = 0x4;

// A 4-bit page at (640, 256) and a 15-bit one at (768, 256), both with drawing to the display allowed.
constexpr uint32_t kPage4 = 0xE100041A;
constexpr uint16_t kQuadPage4 = 0x001A;
constexpr uint32_t kPage15 = 0xE100051C;
constexpr int kPage4X = 640;
constexpr int kPage15X = 768;
constexpr int kPageY = 256;
// Palettes: eight to a row from (0, 480), four rows.
constexpr int kPaletteY = 480;

uint16_t colour(int r, int g, int b, bool mask = false) {
    return static_cast<uint16_t>((r & 31) | (g & 31) << 5 | (b & 31) << 10 | (mask ? 0x8000 : 0));
}

// The palette of tile t, as its CLUT word.
uint16_t palette_of(uint32_t t) { return static_cast<uint16_t>((t % 8) | (kPaletteY + t / 8 % 4) << 6); }

// A replay scene: GPU words a line per primitive, and loads of video memory.
class Scene {
public:
    Scene() {
        // The field's screen: drawing area (0, 0)-(319, 239), no offset.
        words({0xE3000000});
        words({0xE4000000 | 319 | 239 << 10});
        words({0xE5000000});
    }
    void words(const std::vector<uint32_t> &packet) {
        std::string line;
        char word[16];
        for (uint32_t w : packet) {
            std::snprintf(word, sizeof word, "%s%08x", line.empty() ? "" : " ", w);
            line += word;
        }
        text_ += line + "\n";
    }
    void load(int x, int y, int w, int h, const std::vector<uint16_t> &pixels) {
        text_ += "load " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                 std::to_string(h);
        char word[8];
        for (uint16_t p : pixels) {
            std::snprintf(word, sizeof word, " %04x", p);
            text_ += word;
        }
        text_ += "\n";
    }
    void write(const std::filesystem::path &path) const { std::ofstream(path) << text_; }

private:
    std::string text_;
};

// The 4-bit page's indices, zero (transparent) here and there, and its 32 palettes, entry 0 transparent.
void load_page4(Scene &scene) {
    std::vector<uint16_t> words;
    for (int v = 0; v < 256; ++v) {
        for (int w = 0; w < 64; ++w) {
            uint16_t word = 0;
            for (int k = 0; k < 4; ++k) {
                const int u = 4 * w + k;
                word = static_cast<uint16_t>(word | ((3 * u + 5 * v + u / 16 * 7 + v / 16 * 11) % 16) << (4 * k));
            }
            words.push_back(word);
        }
    }
    scene.load(kPage4X, kPageY, 64, 256, words);
    std::vector<uint16_t> palettes;
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 128; ++x) {
            const int i = x % 16;
            const int p = row * 8 + x / 16;
            palettes.push_back(i == 0 ? 0 : colour(i * 2 + p, 31 - i - p, (i * 5 + p * 3) % 32, i % 5 == 0));
        }
    }
    scene.load(0, kPaletteY, 128, 4, palettes);
}

// The 15-bit page's texel at (u, v): zero (transparent) on every eleventh diagonal.
uint16_t texel15(int u, int v) { return (u + v) % 11 == 0 ? 0 : colour(u, v, u + v, (u / 4 + v) % 2 != 0); }

void load_page15(Scene &scene, int w, int h) {
    std::vector<uint16_t> pixels;
    for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) pixels.push_back(texel15(u, v));
    }
    scene.load(kPage15X, kPageY, w, h, pixels);
}

void use_palettes(FieldPart &part) {
    for (uint32_t t = 0; t < part.instance_count; ++t) {
        const uint16_t clut = palette_of(t);
        std::memcpy(part.records + size_t{t} * part.record_bytes() + 2, &clut, 2);
    }
}

// The frame's primitives after the scene's set-up.
void add_frame(Scene &scene, const SceneFrame &frame) {
    for (const std::vector<uint32_t> &packet : table_packets(frame.table.data(), kFieldOrderingTableEntries)) {
        scene.words(packet);
    }
}

std::string describe(const ProgramResult &r) {
    return "exit " + std::to_string(r.exit_status) + " signal " + std::to_string(r.signal) + "\n" + r.err;
}

std::vector<uint16_t> read_dump(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<uint16_t> dump;
    if (bytes.size() != size_t{2} * kVramWidth * kVramHeight) return dump;
    dump.resize(size_t{kVramWidth} * kVramHeight);
    for (size_t i = 0; i < dump.size(); ++i) {
        dump[i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return dump;
}

// The scene drawn by the real renderer at 1x into `dir`/gpu/scene.vram.
std::vector<uint16_t> replay(const TempDir &dir, const Scene &scene, std::string *error) {
    std::filesystem::create_directories(dir / "gpu");
    scene.write(dir / "scene.scene");
    const ProgramResult run = run_program(built_program("psrt-gpu-replay"),
                                          {"--scale", "1", (dir / "gpu").string(), (dir / "scene.scene").string()});
    if (!run.exited || run.exit_status != 0) *error = describe(run);
    return read_dump(dir / "gpu" / "scene.vram");
}

std::string mismatches(const std::vector<uint16_t> &got, const std::vector<uint16_t> &want) {
    std::string out;
    int count = 0;
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i] == want[i]) continue;
        if (++count <= 5) {
            char line[64];
            std::snprintf(line, sizeof line, " (%zu, %zu) %04X not %04X;", i % kVramWidth, i / kVramWidth, got[i],
                          want[i]);
            out += line;
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ:" + out;
}

TEST(ScenePixels, ASkyAWrappingSlowLayerAndARotatedQuadPartMatchTheReference) {
    SceneRoom room;
    // The sky: fixed, all of the screen, farthest.
    room.layer(kEnabled | kFixed, 0, 0);
    use_palettes(room.part(0, 20, 14, 0, 0, 600, kPage4));
    // The slow layer: half the camera's scroll, wrapping every 256 pixels, three rows from y 120.
    room.layer(kEnabled | kWrapX, 8, 16);
    use_palettes(room.part(0, 16, 3, 30, 120 - 224 + 48, 300, kPage4));
    // The quad part: turned a little about its centre, nearest.
    room.layer(kEnabled);
    FieldPart &quads = room.part(2, 3, 2, 150, 40 - 224 + 32, 100, kQuadPage4);
    quads.rotation_angle = 200;
    use_palettes(quads);
    room.install(-40 * 256);
    SceneFrame frame;
    frame.draw();

    Scene scene;
    load_page4(scene);
    add_frame(scene, frame);
    TempDir dir;
    std::string error;
    const std::vector<uint16_t> gpu = replay(dir, scene, &error);
    ASSERT_EQ(error, "");
    std::filesystem::create_directories(dir / "reference");
    const ProgramResult reference = run_program(
        KESH_PYTHON3, {(source_dir() / "tests/psrt_raster/reference/raster.py").string(), (dir / "reference").string(),
                       (dir / "scene.scene").string()});
    ASSERT_TRUE(reference.exited && reference.exit_status == 0) << describe(reference);
    const std::vector<uint16_t> want = read_dump(dir / "reference" / "scene.vram");
    ASSERT_EQ(gpu.size(), size_t{kVramWidth} * kVramHeight);
    ASSERT_EQ(want.size(), gpu.size());
    EXPECT_EQ(mismatches(gpu, want), "");
    // The drawing covered the screen: no pixel of it kept the cleared memory's zero under the sky.
    size_t blank = 0;
    for (int y = 0; y < 224; ++y) {
        for (int x = 0; x < 320; ++x) blank += gpu[size_t{kVramWidth} * y + x] == 0 ? 1 : 0;
    }
    EXPECT_LT(blank, size_t{320} * 224 / 8);
}

TEST(ScenePixels, FifteenBitTilesShowTheirTextureBlocksWhereTheGridPlacesThem) {
    struct Case {
        int32_t x, y, camera;
    } cases[] = {
        {40, 60, 0},
        // Scrolled 24 left; the first column then starts left of the screen and is cut at its edge.
        {16, 100, 24},
    };
    for (const Case &c : cases) {
        constexpr int kCols = 4;
        constexpr int kRows = 3;
        SceneRoom room;
        room.layer(kEnabled);
        room.part(0, kCols, kRows, c.x, c.y - 224 + 16 * kRows, 0, kPage15);
        room.install(-c.camera * 256);
        SceneFrame frame;
        frame.draw();
        Scene scene;
        load_page15(scene, 256, 16);
        add_frame(scene, frame);
        TempDir dir;
        std::string error;
        const std::vector<uint16_t> gpu = replay(dir, scene, &error);
        ASSERT_EQ(error, "") << c.x;
        ASSERT_EQ(gpu.size(), size_t{kVramWidth} * kVramHeight);
        // Tile t = 4 row + col reads the block at (16 t, 0) of the page; the screen is otherwise untouched.
        std::vector<uint16_t> want(gpu.begin(), gpu.end());
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) want[size_t{kVramWidth} * y + x] = 0;
        }
        for (int t = 0; t < kCols * kRows; ++t) {
            const int left = c.x - c.camera + 16 * (t % kCols);
            const int top = c.y + 16 * (t / kCols);
            for (int j = 0; j < 16; ++j) {
                for (int i = 0; i < 16; ++i) {
                    if (left + i < 0) continue;
                    // A drawn pixel is opaque: it keeps the mask bit, as the reference draws it too.
                    const uint16_t texel = texel15(16 * t + i, j);
                    want[size_t{kVramWidth} * (top + j) + left + i] = texel == 0 ? 0 : texel | 0x8000;
                }
            }
        }
        EXPECT_EQ(mismatches(gpu, want), "") << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace kesh::test
