// The table of drawing cases (reference/scenes.py), drawn by psrt-gpu-replay with the real renderer on the
// GPU device and by the reference rasteriser (reference/raster.py), which shares no code with the renderer:
// at 1x the two dumps agree pixel for pixel; at 2x and 4x the renderer draws the same cases without errors,
// and their native memory is the 1x picture up to where the finer sampling moves edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using kesh::test::ProgramResult;

namespace {

constexpr int kW = 1024;
constexpr int kH = 512;
using Dump = std::vector<uint16_t>;

fs::path reference_dir() { return kesh::test::source_dir() / "tests/psrt_raster/reference"; }

std::string describe(const ProgramResult &r) {
    std::ostringstream out;
    out << "exit " << r.exit_status << " signal " << r.signal << (r.timed_out ? " (timed out)" : "") << "\n"
        << r.err;
    return out.str();
}

bool succeeded(const ProgramResult &r) { return r.exited && r.exit_status == 0; }

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Dump read_dump(const fs::path &path) {
    const std::string bytes = read_file(path);
    Dump dump;
    if (bytes.size() != 2u * kW * kH) {
        return dump;
    }
    dump.resize(kW * kH);
    for (size_t i = 0; i < dump.size(); ++i) {
        const auto low = static_cast<uint8_t>(bytes[2 * i]);
        const auto high = static_cast<uint8_t>(bytes[2 * i + 1]);
        dump[i] = static_cast<uint16_t>(low | high << 8);
    }
    return dump;
}

// The scenes, written once a test program, and each drawing of them made when a test first needs it.
class Drawings {
public:
    static Drawings &get() {
        static Drawings d;  // destroyed at exit, which removes its folder
        return d;
    }

    const std::vector<std::string> &names() const { return names_; }
    const ProgramResult &scenes() const { return scenes_; }
    fs::path dump(const std::string &folder, const std::string &name) const { return dir_ / folder / (name + ".vram"); }
    fs::path folder(const std::string &name) const { return dir_ / name; }
    static std::string folder_of(int scale) {
        return scale < 0 ? "first" + std::to_string(-scale) : "x" + std::to_string(scale);
    }

    const ProgramResult &reference() {
        if (!reference_) {
            std::vector<std::string> args = {(reference_dir() / "raster.py").string(), make("reference")};
            args.insert(args.end(), paths_.begin(), paths_.end());
            reference_ = kesh::test::run_program(KESH_PYTHON3, args);
        }
        return *reference_;
    }

    // At `scale`; a negative scale draws at its size with every pipeline made before the first scene.
    const ProgramResult &replay(int scale) {
        std::optional<ProgramResult> &run = replays_[scale];
        if (!run) {
            std::vector<std::string> args = {"--scale", std::to_string(std::abs(scale))};
            if (scale < 0) {
                args.push_back("--pipelines-first");
            }
            args.push_back(make(folder_of(scale)));
            args.insert(args.end(), paths_.begin(), paths_.end());
            run = kesh::test::run_program(kesh::test::built_program("psrt-gpu-replay"), args);
        }
        return *run;
    }

private:
    Drawings() {
        scenes_ = kesh::test::run_program(KESH_PYTHON3, {(reference_dir() / "scenes.py").string(), make("scenes")});
        for (const auto &entry : fs::directory_iterator(dir_ / "scenes")) {
            names_.push_back(entry.path().stem().string());
        }
        std::sort(names_.begin(), names_.end());
        for (const std::string &name : names_) {
            paths_.push_back((dir_ / "scenes" / (name + ".scene")).string());
        }
    }

    std::string make(const std::string &name) const {
        fs::create_directories(dir_ / name);
        return (dir_ / name).string();
    }

    kesh::test::TempDir dir_;
    ProgramResult scenes_;
    std::vector<std::string> names_;
    std::vector<std::string> paths_;
    std::optional<ProgramResult> reference_;
    std::map<int, std::optional<ProgramResult>> replays_;
};

int channel(uint16_t word, int k) { return (word >> (5 * k)) & 31; }

// More than one 5-bit level apart in a channel, or apart in the mask bit.
bool far_apart(uint16_t a, uint16_t b) {
    if ((a ^ b) & 0x8000) {
        return true;
    }
    for (int k = 0; k < 3; ++k) {
        if (std::abs(channel(a, k) - channel(b, k)) > 1) {
            return true;
        }
    }
    return false;
}

// Whether the pixel lies on an edge of either picture: one of its eight neighbours differs from it.
bool on_an_edge(const Dump &a, const Dump &b, int x, int y) {
    const size_t i = static_cast<size_t>(y * kW + x);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) {
                continue;
            }
            const size_t n = static_cast<size_t>(ny * kW + nx);
            if (a[n] != a[i] || b[n] != b[i]) {
                return true;
            }
        }
    }
    return false;
}

std::string where(int i, uint16_t got, uint16_t want) {
    char text[64];
    std::snprintf(text, sizeof text, " (%d, %d) %04X not %04X;", i % kW, i / kW, got, want);
    return text;
}

}  // namespace

TEST(RasterScenes, EveryCaseMatchesTheReferencePixelForPixelAt1x) {
    Drawings &d = Drawings::get();
    ASSERT_TRUE(succeeded(d.scenes())) << describe(d.scenes());
    ASSERT_TRUE(succeeded(d.reference())) << describe(d.reference());
    ASSERT_TRUE(succeeded(d.replay(1))) << describe(d.replay(1));
    ASSERT_GE(d.names().size(), 19u);
    for (const std::string &name : d.names()) {
        const Dump gpu = read_dump(d.dump("x1", name));
        const Dump reference = read_dump(d.dump("reference", name));
        ASSERT_EQ(size_t{kW * kH}, gpu.size()) << name;
        ASSERT_EQ(size_t{kW * kH}, reference.size()) << name;
        int mismatches = 0;
        std::string first;
        for (int i = 0; i < kW * kH; ++i) {
            if (gpu[static_cast<size_t>(i)] != reference[static_cast<size_t>(i)] && ++mismatches <= 5) {
                first += where(i, gpu[static_cast<size_t>(i)], reference[static_cast<size_t>(i)]);
            }
        }
        EXPECT_EQ(0, mismatches) << name << ":" << first;
    }
}

// Each triangle pipeline is made when first drawn with: the same scenes drawn with every pipeline made up front
// leave video memory the same, word for word.
TEST(RasterScenes, PipelinesMadeOnFirstUseDrawWhatPipelinesMadeUpFrontDraw) {
    Drawings &d = Drawings::get();
    ASSERT_TRUE(succeeded(d.replay(1))) << describe(d.replay(1));
    ASSERT_TRUE(succeeded(d.replay(-1))) << describe(d.replay(-1));
    for (const std::string &name : d.names()) {
        EXPECT_TRUE(read_dump(d.dump("x1", name)) == read_dump(d.dump("first1", name))) << name;
    }
}

TEST(RasterScenes, AtTwoAndFourTimesTheResolutionTheCasesComeBackToThe1xPicture) {
    Drawings &d = Drawings::get();
    ASSERT_TRUE(succeeded(d.replay(1))) << describe(d.replay(1));
    // Rectangles sample the same texels at every resolution, and copies, fills and uploads act on the
    // native memory; polygons and lines are sampled half a native pixel further on once scaled back, so
    // their edges may move.
    const std::set<std::string> identical = {"copies", "fills", "mask_bits", "sprites_4bit", "sprites_8bit",
                                             "sprites_15bit", "texture_hazard"};
    for (int scale : {2, 4}) {
        const ProgramResult &run = d.replay(scale);
        ASSERT_TRUE(succeeded(run)) << scale << "x: " << describe(run);
        EXPECT_EQ(std::string::npos, run.err.find("[E]")) << scale << "x: " << run.err;
        const std::string folder = "x" + std::to_string(scale);
        for (const std::string &name : d.names()) {
            const Dump native = read_dump(d.dump("x1", name));
            const Dump scaled = read_dump(d.dump(folder, name));
            ASSERT_EQ(size_t{kW * kH}, scaled.size()) << folder << " " << name;
            const bool exact = identical.count(name) != 0;
            int wrong = 0;
            std::string first;
            for (int i = 0; i < kW * kH; ++i) {
                const uint16_t a = native[static_cast<size_t>(i)];
                const uint16_t b = scaled[static_cast<size_t>(i)];
                const bool allowed = !exact && (!far_apart(a, b) || on_an_edge(native, scaled, i % kW, i / kW));
                if (a != b && !allowed && ++wrong <= 5) {
                    first += where(i, b, a);
                }
            }
            EXPECT_EQ(0, wrong) << folder << " " << name << ":" << first;
        }
    }
}

TEST(RasterScenes, ThePrimitiveEdgeCasesCoverWhatTheRulesSay) {
    Drawings &d = Drawings::get();
    ASSERT_TRUE(succeeded(d.replay(1))) << describe(d.replay(1));
    const Dump v = read_dump(d.dump("x1", "edge_cases"));
    ASSERT_EQ(size_t{kW * kH}, v.size());
    const auto at = [&](int x, int y) { return v[static_cast<size_t>(y * kW + x)]; };
    // TILE_16 at (10, 20) covers 10..25 x 20..35.
    for (int y = 18; y < 38; ++y) {
        for (int x = 8; x < 28; ++x) {
            const bool inside = x >= 10 && x <= 25 && y >= 20 && y <= 35;
            EXPECT_EQ(inside ? 0xFFFF : 0x0000, at(x, y)) << x << "," << y;
        }
    }
    // LINE_F2 (0, 0) to (3, 1): the quad (0, 0), (4, 1), (4, 2), (0, 1).
    const uint16_t yellow = 0x83FF;
    EXPECT_EQ(yellow, at(0, 0));
    EXPECT_EQ(yellow, at(1, 0));
    EXPECT_EQ(yellow, at(2, 1));
    EXPECT_EQ(yellow, at(3, 1));
    EXPECT_EQ(0, at(2, 0));
    EXPECT_EQ(0, at(4, 1));
    // Extent 1023 is drawn, 1024 is not; the second triangle of a quad whose first is too large is.
    EXPECT_EQ(0x801F, at(0, 302));
    EXPECT_EQ(0, at(0, 322));
    EXPECT_EQ(0xFC00, at(100, 375));
    EXPECT_EQ(0, at(0, 341));
    // An offset of -1024 is 0; an area end before its start keeps the old scissor (0, 0)-(300, 200).
    EXPECT_EQ(0xFFE0, at(100, 100));
    EXPECT_EQ(0x801F | (16 << 5), at(300, 200));
    EXPECT_EQ(0, at(301, 200));
    EXPECT_EQ(0, at(300, 201));
}

TEST(RasterScenes, TheReplayToolWritesAPngOfTheColours) {
    Drawings &d = Drawings::get();
    ASSERT_TRUE(succeeded(d.replay(1))) << describe(d.replay(1));
    const Dump v = read_dump(d.dump("x1", "sprites_15bit"));
    const fs::path png = d.folder("x1") / "sprites_15bit.png";
    // ImageMagick reads the file back to raw 8-bit RGB.
    const ProgramResult rgb = kesh::test::run_program("/usr/bin/convert", {png.string(), "-depth", "8", "rgb:-"});
    ASSERT_TRUE(succeeded(rgb)) << describe(rgb);
    ASSERT_EQ(size_t{3 * kW * kH}, rgb.out.size());
    for (size_t i = 0; i < v.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const int expected = (255 * channel(v[i], k) + 15) / 31;
            ASSERT_EQ(expected, static_cast<uint8_t>(rgb.out[3 * i + static_cast<size_t>(k)])) << i << " " << k;
        }
    }
}

TEST(RasterScenes, TheReplayToolRefusesBadScenesAndWritesNothing) {
    kesh::test::TempDir dir;
    struct Case {
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"7800001f 0014000a\n2800ff00 00100010\n", "line 2: command 28 takes 5 words, the line has 2"},
        {"e1000000 zz\n", "line 1: \"zz\" is not a 32-bit hex word"},
        {"a0000000\n", "line 1: command A0 is not one the renderer draws"},
        {"load 0 0 2 1 7fff\n", "line 1: a 2 x 1 load needs 2 pixels, the line has 1"},
        {"load 0 0 1025 1 0\n", "line 1: a load needs X Y W H, with W in 1..1024 and H in 1..512"},
        {"sync now\n", "line 1: \"sync\" takes nothing after it"},
        {"display 0a000000\n", "line 1: display command 0A is not one the renderer takes"},
        {"display\n", "line 1: \"display\" takes one 32-bit hex word"},
        {"hd-create 2 1 8 1\n", "line 1: \"hd-create\" needs SLOT LAYERS SIZE LEVELS, with SLOT 0 or 1"},
        {"hd-upload 1 0 0 0 2 1 000000ff\n", "line 1: a 2 x 1 HD upload needs 2 pixels, the line has 1"},
        {"hd-upload 1 0 0 0 1 1 00ff\n", "line 1: HD pixel \"00ff\" is not eight hex digits"},
        {"hd-mipmaps\n", "line 1: \"hd-mipmaps\" needs SLOT, 0 or 1"},
        {"hd-quad 0 0 8 0 0 8 8 8 0 0 8 0 0 8 8 -8 808080ff 0 1800 0\n", "line 1: \"hd-quad\" needs 8 signed"},
    };
    for (const Case &c : cases) {
        const fs::path scene = dir / "bad.scene";
        std::ofstream(scene) << c.text;
        const ProgramResult r =
            kesh::test::run_program(kesh::test::built_program("psrt-gpu-replay"), {dir.str(), scene.string()});
        EXPECT_TRUE(r.exited && r.exit_status == 1) << c.text << describe(r);
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << c.text << r.err;
        EXPECT_FALSE(fs::exists(dir / "bad.vram")) << c.text;
        EXPECT_FALSE(fs::exists(dir / "bad.png")) << c.text;
    }
    const ProgramResult usage =
        kesh::test::run_program(kesh::test::built_program("psrt-gpu-replay"), {"--scale", "9", dir.str(), "x"});
    EXPECT_EQ(1, usage.exit_status);
    EXPECT_NE(std::string::npos, usage.err.find("--scale takes 1 to 8"));
}
