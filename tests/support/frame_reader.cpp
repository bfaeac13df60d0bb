/*
 * Turns the text lines recorded while an ordering table is drawn back into primitives. read_frame
 * takes the lines from draw_calls, parses the hex words of those named PushPrim and passes them to
 * decode, which finds size, palette and page by the packet layout of the primitive's kind. Drawing
 * sets the video mode and resets the graph, so a read changes library state that the code under
 * test shares.
 */
#include "tests/support/frame_reader.h"

#include "tests/support/recording_renderer.h"

#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "psrt/sdk_misc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kesh::test {
namespace {

constexpr uint8_t kTileCode = 0x60;
// Drops the two low bits, which hold the raw-texture and semi-transparency flags: 0x62 & 0xFC is
// 0x60, still a tile. DrawnPrimitive::code keeps them.
constexpr uint8_t kTileCodeMask = 0xFC;
constexpr uint8_t kSpriteCode = 0x64;
constexpr uint8_t kTexturedQuadCode = 0x2C;
constexpr uint8_t kShadedQuadCode = 0x38;

// Coordinates are signed halves of a word: 0xFFF0 reads as -16, a position left of or above the
// origin.
int16_t low(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
int16_t high(uint32_t word) { return static_cast<int16_t>(word >> 16); }

// Needs at least one word. The first holds the code above blue, green and red: 0x60102030 gives
// code 0x60, r 0x30, g 0x20, b 0x10. A kind not handled below keeps a size of 0 × 0, and its x and
// y are just the halves of the second word.
DrawnPrimitive decode(std::vector<uint32_t> words) {
    DrawnPrimitive p;
    p.code = static_cast<uint8_t>(words[0] >> 24);
    p.r = static_cast<uint8_t>(words[0]), p.g = static_cast<uint8_t>(words[0] >> 8);
    p.b = static_cast<uint8_t>(words[0] >> 16);
    // A missing word reads 0, so a one-word command decodes with x and y 0.
    const auto at = [&](size_t i) { return i < words.size() ? words[i] : 0u; };
    p.x = low(at(1)), p.y = high(at(1));
    const uint8_t kind = p.code & kTileCodeMask;
    if (kind == kTileCode && words.size() >= 3) {
        p.w = low(at(2)), p.h = high(at(2));
    } else if (kind == kSpriteCode && words.size() >= 4) {
        p.palette = static_cast<uint16_t>(at(2) >> 16);
        p.w = low(at(3)), p.h = high(at(3));
    } else if ((p.code & kTileCodeMask) == kTexturedQuadCode && words.size() >= 9) {
        p.palette = static_cast<uint16_t>(at(2) >> 16);
        p.texture_page = static_cast<uint16_t>(at(4) >> 16);
        p.w = low(at(7)) - p.x, p.h = high(at(7)) - p.y;
    } else if ((p.code & kTileCodeMask) == kShadedQuadCode && words.size() >= 8) {
        p.w = low(at(7)) - p.x, p.h = high(at(7)) - p.y;
    }
    p.words = std::move(words);
    return p;
}

// With KESH_TEST_KEEP set, the frame as a psrt-gpu-replay scene.
void keep_scene(const std::vector<DrawnPrimitive> &primitives) {
    const char *keep = std::getenv("KESH_TEST_KEEP");
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (keep == nullptr || *keep == 0 || test == nullptr) {
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(keep) /
                                         (std::string(test->test_suite_name()) + "." + test->name());
    // A parameterised test has '/' in its names, which makes nested folders. A later read in the
    // same test overwrites the scene.
    std::filesystem::create_directories(folder);
    write_scene(folder / "frame.scene", primitives);
}

}  // namespace

void write_scene(const std::filesystem::path &path, const std::vector<DrawnPrimitive> &primitives) {
    std::ofstream out(path);
    out << "# the frame half's ordering table as drawn\n";
    for (const DrawnPrimitive &p : primitives) {
        for (size_t i = 0; i < p.words.size(); ++i) {
            char word[12];
            std::snprintf(word, sizeof word, "%s%08x", i == 0 ? "" : " ", p.words[i]);
            out << word;
        }
        out << "\n";
    }
    out << "sync\n";
}

std::vector<std::string> draw_calls(const OT_TYPE *head) {
    RecordingRenderer recorder;
    SetVideoMode(PSRT_VIDEO_MODE_NTSC);
    ResetGraph(5);
    DrawSync(0);
    // Drops what the setup above recorded, so only the table's own calls are left. The DrawSync
    // before it lets pending work finish first, and the one after DrawOTag waits for the drawing
    // before the lines are taken.
    recorder.clear();
    DrawOTag(head);
    DrawSync(0);
    return recorder.take();
}

std::vector<DrawnPrimitive> read_frame(const OT_TYPE *head) {
    std::vector<DrawnPrimitive> primitives;
    for (const std::string &line : draw_calls(head)) {
        std::istringstream in(line);
        std::string name;
        in >> name;
        if (name != "PushPrim") {
            continue;
        }
        std::vector<uint32_t> words;
        std::string word;
        while (in >> word) {
            words.push_back(static_cast<uint32_t>(std::stoull(word, nullptr, 16)));
        }
        if (!words.empty()) {
            primitives.push_back(decode(std::move(words)));
        }
    }
    keep_scene(primitives);
    return primitives;
}

std::vector<DrawnPrimitive> with_code(const std::vector<DrawnPrimitive> &primitives, uint8_t code) {
    std::vector<DrawnPrimitive> found;
    for (const DrawnPrimitive &p : primitives) {
        // Compares the whole code, flag bits included: asking for 0x60 does not find 0x62.
        if (p.code == code) {
            found.push_back(p);
        }
    }
    return found;
}

}  // namespace kesh::test
