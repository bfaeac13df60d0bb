// The HD faces and HD field tiles at a frame's scale: the face filter over a frame of 2,000 textured
// primitives of which 20 are a known 48 x 48 face (the rest refused on the cheap tests or hashed and not
// found), and 5,000 lookups of tile records in the record table filled to its 98,304 records (three
// quarters of its slots), each rewriting a tile into an HD cell command. The remaster's files come from
// memory, and the HD provider draws nothing.
//
// Reported: time a frame of primitives and a frame of lookups. Targets: the primitives under 0.2 ms, the
// lookups under 0.1 ms. A frame that draws another number of faces than 20, or a lookup that does not
// rewrite its tile, is refused.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "psrt/gpu.h"
#include "psrt/sdk_misc.h"
#include "src/core/arena.h"
#include "src/gpu/hd_renderer.h"
#include "src/remaster/disc_hook.h"
#include "src/remaster/hd_backgrounds.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/remaster/vram_shadow.h"
#include "tests/support/field_map_file.h"
#include "tests/support/hd_archives.h"
#include "tests/support/hd_maps.h"

// The disc layer's mods patch, with no mods.
int kesh_native_mods_file_load(const char *, uint8_t *, int32_t) { return 0; }

namespace {

constexpr int kPrimitives = 2000;
constexpr int kFaces = 20;
constexpr int kLookups = 5000;
constexpr uint32_t kRecords = 98304;
constexpr int32_t kTestMap = 180;  // MAP/MAP0/TEST.MPD

int s_quads = 0;

int create(void *, int, int, int, int) { return 0; }
int upload(void *, int, int, int, int, int, int, const void *) { return 0; }
void mipmaps(void *, int) {}
void release(void *, int) {}
void quad(void *, const int16_t *, const uint16_t *, uint32_t, int, int, int) { ++s_quads; }
const KeshHdRendererProvider kProvider = {create, upload, mipmaps, release, quad, nullptr};

// The remaster's files, by their name after the root.
std::map<std::string, kesh::test::Bytes> &files() {
    static std::map<std::string, kesh::test::Bytes> f;
    return f;
}
void *read_file(void *, const char *path, size_t *size) {
    const auto found = files().find(path + std::strlen("/bench/"));
    if (found == files().end()) return nullptr;
    void *copy = std::malloc(found->second.size());
    std::memcpy(copy, found->second.data(), found->second.size());
    *size = found->second.size();
    return copy;
}
int exists(void *, const char *path) { return files().count(path + std::strlen("/bench/")) != 0 ? 1 : 0; }
int is_folder(void *, const char *) { return 0; }
const KeshRemasterFilesProvider kFiles = {read_file, exists, is_folder, nullptr};

void set_up() {
    static bool done = false;
    if (done) return;
    done = true;
    kesh_hd_use_renderer_provider(&kProvider);
    kesh_remaster_use_files_provider(&kFiles);
    kesh_remaster_set_found("/bench");
    SetVideoMode(PSRT_VIDEO_MODE_NTSC);
    ResetGraph(5);
    kesh_remaster_ui_initialize();
}

// Face 1 with palette 1 of tests/remaster/face_rows.tsv at word (324, 20), its palette at (0, 481).
void upload_face() {
    std::vector<uint16_t> words(12 * 48);
    for (size_t k = 0; k < words.size(); ++k) words[k] = static_cast<uint16_t>(k * 0x2F1B + 0x0101 + 0x55);
    kesh_gpu_image_loaded(324, 20, 12, 48, words.data());
    std::vector<uint16_t> palette(16);
    for (size_t j = 0; j < palette.size(); ++j) palette[j] = static_cast<uint16_t>((j * 0x0843 + 0x1111) & 0x7FFF);
    kesh_gpu_image_loaded(0, 481, 16, 1, palette.data());
}

struct Primitive {
    uint32_t words[9];
    int count;
    uint32_t page;
};

// The frame: every 100th primitive the known face, the others 16 x 16 sprites, 8-bit quads and unknown
// 48 x 48 faces of another palette.
std::vector<Primitive> frame() {
    const uint32_t face_page = GetTPage(0, 0, 320, 0);
    const uint32_t clut = GetClut(0, 481);
    std::vector<Primitive> prims;
    for (int i = 0; i < kPrimitives; ++i) {
        Primitive p{};
        const uint32_t xy = static_cast<uint32_t>(i % 300) | static_cast<uint32_t>(i % 200) << 16;
        if (i % 100 == 0 || i % 100 == 50) {
            const uint32_t palette = i % 100 == 0 ? clut : GetClut(16, 481);
            p = {{0x64808080, xy, 16 | 20 << 8 | palette << 16, 0x00300030}, 4, face_page};
        } else if (i % 2 == 0) {
            p = {{0x64808080, xy, 0, 0x00100010}, 4, face_page};
        } else {
            p = {{0x2C808080, xy, 0, xy, static_cast<uint32_t>(GetTPage(1, 0, 0, 0)) << 16, xy, 48, xy, 48 << 8 | 48}, 9, 0};
        }
        prims.push_back(p);
    }
    return prims;
}

void BM_FaceFilterOverAFrameOf2000Primitives(benchmark::State &state) {
    set_up();
    upload_face();
    if (files().count("faces.psb") == 0) {
        const auto item = kesh::test::tiled_item("a", 96, 96, kesh::test::picture_pattern(96, 96, 7), 96, 96);
        files()["faces.psb"] = kesh::test::picture_archive({item});
    }
    const std::vector<Primitive> prims = frame();
    for (auto _ : state) {
        s_quads = 0;
        for (const Primitive &p : prims) benchmark::DoNotOptimize(kesh_gpu_prim_filter(p.words, p.count, p.page));
        if (s_quads != kFaces) {
            state.SkipWithError("the frame did not draw its 20 faces");
            break;
        }
    }
    state.SetLabel("target under 0.2 ms a frame");
}

// Record addresses are only compared, never read.
const void *record(uint32_t i) { return reinterpret_cast<const void *>(0x10000000 + 48 * static_cast<uintptr_t>(i)); }

// An HD room whose table holds its 98,304 records; false when the map was not replaced.
bool fill_table() {
    static int filled = -1;
    if (filled >= 0) return filled == 1;
    kesh::test::MapDescription d;
    const kesh::test::Bytes hd = kesh::test::hd_map_file(d.file());
    files()["hdmap/test_pack.psb.m"] = kesh::test::hd_map_pack({hd, {"p0"}, {}});
    files()["hdmapimg/test_pack.psb.m"] =
        kesh::test::hd_map_images({{"p0", kesh::test::Bytes(kesh::test::kHdMapPageBytes, 0x80)}});
    uint8_t *map = kesh_native_arena_place(0x80180000);
    const kesh::test::Bytes disc = d.file();
    std::memcpy(map, disc.data(), disc.size());
    filled = replace_map(kTestMap, map, static_cast<int32_t>(disc.size()), 1 << 20) == static_cast<int32_t>(hd.size()) ? 1 : 0;
    kesh_remaster_map_ready(nullptr);
    for (uint32_t i = 0; i < kRecords; ++i) kesh_remaster_tile_record(map + 4 * (i % 64), record(i));
    return filled == 1;
}

void BM_5000TileLookupsAtThreeQuartersLoad(benchmark::State &state) {
    set_up();
    if (!fill_table()) {
        state.SkipWithError("the map was not replaced");
        return;
    }
    uint32_t words[3] = {};
    for (auto _ : state) {
        for (uint32_t i = 0; i < kLookups; ++i) {
            words[0] = 0x7C808080;
            kesh_remaster_tile(words, record(i * 19));
            benchmark::DoNotOptimize(words);
        }
        if ((words[0] >> 24) != 0x14) {
            state.SkipWithError("a lookup did not rewrite its tile");
            break;
        }
    }
    state.SetLabel("target under 0.1 ms for 5,000");
}

}  // namespace

BENCHMARK(BM_FaceFilterOverAFrameOf2000Primitives)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_5000TileLookupsAtThreeQuartersLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
