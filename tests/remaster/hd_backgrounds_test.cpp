// HD field backgrounds: field maps read through the real disc layer into the field's map buffer are swapped
// for the remastered pack's when it is usable; its pages are uploaded when the field reports the map
// decoded, beside a Python model of the recolouring and premultiplication, and cached between loads; tile
// records turn the field's tile primitives into HD cell commands that the console layer's command queue
// hands to the cell handlers; the room geometry the wide-screen code asks for.
#include "src/remaster/disc_hook.h"
#include "src/remaster/hd_backgrounds.h"
#include "src/remaster/hd_layers.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_files.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "psrt/sdk_misc.h"
#include "tests/support/field_map_file.h"
#include "tests/support/hd_archives.h"
#include "tests/support/hd_maps.h"
#include "tests/support/instant_time.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The disc layer's mods patch, with no mods.
int kesh_native_mods_file_load(const char *, uint8_t *, int32_t) { return 0; }

namespace {

using kesh::test::Bytes;
using kesh::test::HdMapPack;
using kesh::test::HdRoomOffset;
using kesh::test::RecordingHdRenderer;
using Quad = RecordingHdRenderer::Quad;

constexpr int32_t kTestMap = 180;  // MAP/MAP0/TEST.MPD
constexpr int32_t kAltMap = 6100;
constexpr int32_t kEscapeMap = 6101;
constexpr int32_t kLongMap = 6102;
// TEST/MAP/OTHER.MPD: named like a field map but kept in another folder, to show that the folder
// decides whether a file is swapped.
constexpr int32_t kOtherFile = 6103;
constexpr int32_t kShortMap = 6104;
constexpr int32_t kTypeMap = 6105;
constexpr int32_t kLabelMap = 6106;
// Addresses inside a map file count from here, so an address found in a file becomes a file offset
// by subtracting this value.
constexpr uint32_t kMapAddress = 0x80180000;
uint8_t *const kMapPlace = kesh_native_arena_place(kMapAddress);
constexpr uint32_t kNoCell = 0x10000;

// The size words are 16 bits each, so the members are too; field_map packs the two into one word.
struct RoomSize {
    int16_t width, depth;
};

// A field map of one room object a size, its size words set; its tile texture ends the file.
Bytes field_map(const std::vector<RoomSize> &rooms, const Bytes &texture = Bytes(512, 0)) {
    kesh::test::MapDescription d;
    d.rooms = rooms.size();
    d.texture = texture;
    kesh::test::MapFileWriter writer;
    const auto places = d.write(writer);
    for (size_t k = 0; k < rooms.size(); ++k) {
        // The size word lies 0x30 bytes into a room object, width in the low half and depth in the
        // high half: 320 by 240 gives 0x00F00140. The casts to uint16_t keep a negative width from
        // spreading its sign bits over the depth.
        writer.patch_u32(places.map_objects.at(k) + 0x30,
                         static_cast<uint16_t>(rooms[k].width) | static_cast<uint32_t>(static_cast<uint16_t>(rooms[k].depth)) << 16);
    }
    return writer.file();
}

// Copied with memcpy because offsets into a byte vector need not be aligned for a uint32_t.
uint32_t word_at(const uint8_t *p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

uint32_t crc_of(const std::vector<uint8_t> &bytes) {
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Runs the Python model on a page of this seed and returns the checksum its pixels should have, to
// be held against crc_of. A null lookup asks for a page without recolouring. The model prints the
// checksum as two 16-bit halves, high first, as a full one may not fit the signed numbers read
// back. If it doesn't print exactly two numbers the answer is 0, which makes the comparison fail.
uint32_t model_crc(uint32_t seed, const std::vector<uint16_t> *lookup) {
    std::string d = "{\"seed\": " + std::to_string(seed) + ", \"lookup\": ";
    if (lookup == nullptr) {
        d += "null}";
    } else {
        d += "[";
        for (size_t i = 0; i < lookup->size(); ++i) d += (i ? ", " : "") + std::to_string((*lookup)[i]);
        d += "]}";
    }
    const std::vector<int32_t> halves = kesh::test::model_numbers(KESH_PYTHON3, "tests/remaster/hd_maps_model.py", d);
    return halves.size() == 2 ? static_cast<uint32_t>(halves[0]) << 16 | static_cast<uint32_t>(halves[1]) : 0;
}

// The remaster's files read through the disk provider, each read counted by its path.
struct CountingFiles {
    // The provider in use is fetched before this object takes its place; fetched afterwards, it
    // would be this object and every read would call itself. The provider holds a pointer to this
    // object, so the object must stay where it was built.
    CountingFiles() : next(kesh_remaster_files_provider()) {
        provider = {read, exists, is_folder, this};
        kesh_remaster_use_files_provider(&provider);
    }
    ~CountingFiles() { kesh_remaster_use_files_provider(nullptr); }
    static void *read(void *self, const char *path, size_t *size) {
        auto *c = static_cast<CountingFiles *>(self);
        // Counted before the read is passed on, so a read of a file that isn't there counts as
        // well. The language map test relies on this for packs it never writes. Questions about
        // existence aren't counted.
        ++c->reads[path];
        return c->next->read(c->next->context, path, size);
    }
    static int exists(void *self, const char *path) {
        auto *c = static_cast<CountingFiles *>(self);
        return c->next->exists(c->next->context, path);
    }
    static int is_folder(void *self, const char *path) {
        auto *c = static_cast<CountingFiles *>(self);
        return c->next->is_folder(c->next->context, path);
    }
    const KeshRemasterFilesProvider *next;
    KeshRemasterFilesProvider provider{};
    std::map<std::string, int> reads;
};

// Sets up a temporary disc and a temporary remaster folder, with recorders in place of both
// renderers. A test writes its packs, reads a map with read_map, then calls
// kesh_remaster_map_ready, which is what uploads the pages. Reading and uploading are separate
// steps, so a test can look at the map buffer between them.
class HdBackgrounds : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::use_instant_time();
        SetVideoMode(PSRT_VIDEO_MODE_NTSC);
        ResetGraph(5);
        DrawSync(0);
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.str().c_str()));
        cdrom_init();
        kesh_remaster_set_found(root_.str().c_str());
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_BACKGROUNDS, 1);
        kesh_native_cd_set_replacement(replace_map);
        // Four codes for each kind of cell command, as the low two bits of the field's own code
        // are carried over: 0x7C to 0x7F become 0x14 to 0x17, and 0x2C to 0x2F become 0x18 to
        // 0x1B.
        for (uint32_t i = 0; i < 4; ++i) {
            Psrt_GpuRegisterCommandHandler(0x14 + i, kesh_remaster_cell_sprite, nullptr);
            kesh_psrt_gpu_command_is_packet(0x14 + i, 1);
            Psrt_GpuRegisterCommandHandler(0x18 + i, kesh_remaster_cell_quad, nullptr);
            kesh_psrt_gpu_command_is_packet(0x18 + i, 1);
        }
        // The language map is opened once a run: every test writes the same one.
        kesh::test::write_file(root_ / "mapNameList.psb.m",
                               kesh::test::hd_map_name_list({{"alt", 2, "test"}, {"escape", 2, "../test"},
                                                             {"long", 1, "test"}, {"other", 2, ""}}));
        kesh::test::write_file(disc_ / "MAP/MAP0/TEST.MPD", disc_map_);
    }
    void TearDown() override {
        // Queued commands are finished first, while the room and its pages are still there for the
        // cell handlers to use.
        DrawSync(0);
        // A map ready without a swap forgets the room and its pages.
        kesh_remaster_map_ready(nullptr);
        kesh_remaster_pages_release();
        cdrom_stop();
        kesh_native_cd_set_replacement(nullptr);
        kesh_remaster_set_found(nullptr);
    }

    // The pack of a map is found by its name, here `name` followed by "_pack.psb.m". The folder is
    // a parameter so that a pack can also be put where it must not be found.
    void write_pack(const std::string &name, const HdMapPack &pack, const std::string &folder = "hdmap") {
        kesh::test::write_file(root_ / folder / (name + "_pack.psb.m"), kesh::test::hd_map_pack(pack));
    }
    void write_pages(const std::string &name, const std::vector<kesh::test::HdMapPage> &pages) {
        kesh::test::write_file(root_ / "hdmapimg" / (name + "_pack.psb.m"), kesh::test::hd_map_images(pages));
    }
    static kesh::test::HdMapPage page(const std::string &label, uint32_t seed) {
        return {label, kesh::test::picture_pattern(kesh::test::kHdMapPageSize, kesh::test::kHdMapPageSize, seed)};
    }
    // The "test" map's pages, the same in every test: page archives stay cached by name for the run.
    void write_test_pages() { write_pages("test", {page("p1", 4), page("p0", 3)}); }
    // A usable "test" pack of the HD map `hd`.
    void usable_test_pack(const Bytes &hd) {
        write_pack("test", {hd, {"p0", "p1"}, {}});
        write_test_pages();
    }

    // Reads `resource` into the field's map buffer as the field does; the size the read reports.
    int32_t read_map(int32_t resource) { return cdrom_queue_read(resource, kMapPlace); }

    // A copy of the first `size` bytes of the map buffer, whichever map was read there last.
    Bytes placed(size_t size) const { return Bytes(kMapPlace, kMapPlace + size); }

    // One room in each map at the same place, 320 wide on the disc and 400 in the pack, so the
    // room's width tells them apart.
    const Bytes disc_map_ = field_map({{320, 240}});
    const Bytes hd_map_ = kesh::test::hd_map_file(field_map({{400, 240}}));
    kesh::test::TempDir disc_;
    kesh::test::TempDir root_;
    kesh::test::RecordingRenderer gpu_;
    RecordingHdRenderer hd_;
    CountingFiles files_;
};

TEST_F(HdBackgrounds, TheRoomsMapIsSwappedForThePacksAndKeepsTheDiscsRoomSizes) {
    // Four rooms: their HD widths and left offsets (100, -100, 9, none).
    const Bytes disc = field_map({{320, 240}, {330, 240}, {340, 240}, {350, 240}});
    // The depths 1 to 4 are in no disc room. If one were left in the buffer, the comparison below
    // would fail, and so would the questions after it, which ask for rooms by their disc size.
    const Bytes hd = kesh::test::hd_map_file(field_map({{400, 1}, {428, 2}, {500, 3}, {300, 4}}));
    kesh::test::write_file(disc_ / "MAP/MAP0/TEST.MPD", disc);
    write_pack("test", {hd, {"p0"},
                        {{HdRoomOffset::kArray, 100}, {HdRoomOffset::kList, -100}, {HdRoomOffset::kList, 9},
                         {HdRoomOffset::kNone, 0}}});
    write_test_pages();
    testing::internal::CaptureStderr();
    ASSERT_EQ(static_cast<int32_t>(hd.size()), read_map(kTestMap));
    EXPECT_EQ("[kesh-native] The Remaster's test.\n", testing::internal::GetCapturedStderr());
    // The HD map with the disc's size words.
    Bytes expected = hd;
    for (uint32_t k = 0; k < 4; ++k) {
        // Follows the file's addresses: the word at 0x20 points to a table of room objects, and
        // entry k, 4 bytes each, points to object k. The offset found in the disc map is used for
        // the HD map too, which works because both were built with the same number of rooms.
        const uint32_t object = word_at(disc.data() + word_at(disc.data() + 0x20) - kMapAddress + 4 * k) - kMapAddress;
        std::memcpy(expected.data() + object + 0x30, disc.data() + object + 0x30, 4);
    }
    EXPECT_EQ(expected, placed(hd.size()));

    struct Extent {
        int width, answer, left, right;
    };
    // The left edge is two ninths of the pack's offset, cut towards zero: 100 gives 22, -100 gives
    // -22 and 9 gives 2. The right edge is the left one plus the HD width, so 22 + 400 = 422 and
    // -22 + 428 = 406. The room without an offset answers 0 and leaves both results at the -7 they
    // started with.
    for (const Extent &e : {Extent{320, 1, 22, 422}, Extent{330, 1, -22, 406}, Extent{340, 1, 2, 502}, Extent{350, 0, -7, -7}}) {
        int left = -7, right = -7;
        EXPECT_EQ(e.answer, kesh_remaster_room_extent(e.width, 240, &left, &right)) << e.width;
        EXPECT_EQ(e.left, left) << e.width;
        EXPECT_EQ(e.right, right) << e.width;
    }
    struct Shift {
        int scale, camera, width, answer;
    };
    // For the first room the shift is the camera less the camera times scale / 16: scale 8 gives
    // 100 - 50 = 50, and 16 gives 0. Bit 7 of the scale is a sign, so 0x88 means -8 and gives 100
    // + 50 = 150. No room is 999 wide, so that answer is 0.
    for (const Shift &s : {Shift{8, 100, 320, 50}, Shift{0x88, 100, 320, 150}, Shift{16, 100, 320, 0}, Shift{8, -100, 320, -50},
                           Shift{8, 100, 330, 0}, Shift{8, 100, 999, 0}}) {
        EXPECT_EQ(s.answer, kesh_remaster_layer_shift(s.scale, s.camera, s.width, 240)) << s.scale << " " << s.width;
    }
}

TEST_F(HdBackgrounds, UnusablePacksKeepTheDiscsMapWithTheirMessage) {
    Bytes huge = kesh::test::hd_map_file(Bytes(1474561, 0));
    struct Case {
        const char *what;
        int32_t resource;
        std::string name;
        HdMapPack pack;
        std::vector<kesh::test::HdMapPage> pages;
    };
    // Each broken page archive has a map of its own.
    const std::vector<std::string> pages33(33, "p0");
    // The first five cases spoil the pack and use the good test pages; the last three have a good
    // pack and spoil the pages. Page archives are remembered by name for the whole run, so a
    // spoiled one called "test" would be served to other tests as well.
    const Case cases[] = {
        {"an mpd of 1,474,561 bytes", kTestMap, "test", {huge, {"p0"}, {}}, {}},
        {"no SKmapDat", kTestMap, "test", {field_map({{400, 240}}), {"p0"}, {}}, {}},
        {"no mpd", kTestMap, "test", {std::nullopt, {"p0"}, {}}, {}},
        {"no pages", kTestMap, "test", {hd_map_, {}, {}}, {}},
        {"33 pages", kTestMap, "test", {hd_map_, pages33, {}}, {}},
        {"a page of another label", kLabelMap, "label", {hd_map_, {"p1"}, {}}, {page("p0", 3)}},
        {"a page one byte short", kShortMap, "short", {hd_map_, {"p0"}, {}},
         {{"p0", Bytes(kesh::test::kHdMapPageBytes - 1, 0)}}},
        {"a page of another type", kTypeMap, "type", {hd_map_, {"p0"}, {}},
         {{"p0", Bytes(kesh::test::kHdMapPageBytes, 0), "A8"}}},
    };
    for (const Case &c : cases) {
        kesh::test::write_file(disc_ / kesh_native_cd_resource_name(c.resource), disc_map_);
        write_pack(c.name, c.pack);
        if (c.pages.empty()) {
            write_test_pages();
        } else {
            write_pages(c.name, c.pages);
        }
        // Fills the buffer with a byte that can be recognised, so that the check behind the disc
        // map's end shows whether a refused HD map was partly written there.
        std::memset(kMapPlace, 0xEE, 1474561);
        testing::internal::CaptureStderr();
        EXPECT_EQ(static_cast<int32_t>(disc_map_.size()), read_map(c.resource)) << c.what;
        EXPECT_EQ("[kesh-native] The Remaster's " + c.name + " couldn't be used; the room keeps the PS1's art.\n",
                  testing::internal::GetCapturedStderr())
            << c.what;
        EXPECT_EQ(disc_map_, placed(disc_map_.size())) << c.what;
        EXPECT_EQ(0xEE, kMapPlace[disc_map_.size()]) << c.what << ": nothing written past the disc map";
        // A refused swap must leave nothing behind that this call would upload.
        kesh_remaster_map_ready(nullptr);
        EXPECT_TRUE(hd_.uploads.empty()) << c.what;
    }
    const std::string unusable = "[kesh-native] The Remaster's test couldn't be used; the room keeps the PS1's art.\n";

    // A map larger than the room the destination has.
    usable_test_pack(hd_map_);
    // The buffer is filled first, so the comparison afterwards shows that a refusal leaves it
    // alone. The replacement is called directly because the room at the destination, here one byte
    // less than the HD map needs, can be chosen only this way. It answers with the size it was
    // given, 100.
    std::memcpy(kMapPlace, disc_map_.data(), disc_map_.size());
    testing::internal::CaptureStderr();
    EXPECT_EQ(100, replace_map(kTestMap, kMapPlace, 100, hd_map_.size() - 1));
    EXPECT_EQ(unusable, testing::internal::GetCapturedStderr());
    EXPECT_EQ(disc_map_, placed(disc_map_.size()));

    // Not an archive at all, and no pack: the disc map, silently but for the loader's word.
    kesh::test::write_file(root_ / "hdmap/test_pack.psb.m", Bytes(64, 0x5A));
    testing::internal::CaptureStderr();
    EXPECT_EQ(static_cast<int32_t>(disc_map_.size()), read_map(kTestMap));
    EXPECT_EQ("[kesh-native] The Remaster's hdmap/test_pack.psb.m isn't a PSB file.\n", testing::internal::GetCapturedStderr());
    std::filesystem::remove(root_ / "hdmap/test_pack.psb.m");
    testing::internal::CaptureStderr();
    EXPECT_EQ(static_cast<int32_t>(disc_map_.size()), read_map(kTestMap));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(disc_map_, placed(disc_map_.size()));
}

TEST_F(HdBackgrounds, OnlyMapsReadIntoTheMapBufferWithTheBackgroundsOnAreSwapped) {
    usable_test_pack(hd_map_);
    kesh::test::write_file(disc_ / "TEST/MAP/OTHER.MPD", disc_map_);
    // A pack and pages that could be used, so only the file's folder can be the reason it isn't
    // swapped.
    write_pack("other", {hd_map_, {"p0"}, {}});
    write_pages("other", {page("p0", 3)});
    EXPECT_EQ(static_cast<int32_t>(disc_map_.size()), read_map(kOtherFile)) << "not below MAP/MAP";
    uint8_t *elsewhere = kesh_native_arena_place(0x80100000);
    EXPECT_EQ(static_cast<int32_t>(disc_map_.size()), cdrom_queue_read(kTestMap, elsewhere)) << "not the map buffer";
    // An HD map starts with 'S' and the disc's with 0, so this byte shows that the map buffer
    // still holds a disc map.
    EXPECT_EQ(0, kMapPlace[0]);
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_BACKGROUNDS, 0);
    EXPECT_EQ(static_cast<int32_t>(disc_map_.size()), read_map(kTestMap)) << "the switch off";
    EXPECT_EQ(disc_map_, placed(disc_map_.size()));
    kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_BACKGROUNDS, 1);
    // The same pack is taken once the switch is back on, which shows that the switch is looked at
    // on each read and that the pack itself wasn't what stopped the swaps above.
    EXPECT_EQ(static_cast<int32_t>(hd_map_.size()), read_map(kTestMap));
}

TEST_F(HdBackgrounds, AnHdMapOfOtherRoomsIsUsedButAnswersNoGeometry) {
    // Two rooms against the disc's one. The room sizes can't be matched up, so the map's art is
    // used while both geometry questions answer 0.
    usable_test_pack(kesh::test::hd_map_file(field_map({{400, 240}, {400, 240}})));
    ASSERT_GT(read_map(kTestMap), static_cast<int32_t>(disc_map_.size()) - 1);
    EXPECT_EQ('S', kMapPlace[0]);
    int left = 0, right = 0;
    EXPECT_EQ(0, kesh_remaster_room_extent(320, 240, &left, &right));
    EXPECT_EQ(0, kesh_remaster_layer_shift(8, 100, 320, 240));
}

TEST_F(HdBackgrounds, ALanguagesMapNameIsUsedOnlyWhenItsMaskSaysSoAndItNamesAPackFile) {
    // In the name list "alt" and "escape" have mask 2, which applies here, and "long" has mask 1,
    // which doesn't. So "alt" gets the test pack. "../test" is turned down for leaving the folder,
    // and both other maps fall back to packs of their own names, which don't exist.
    usable_test_pack(hd_map_);
    // A pack beside the folders, which "../test" would reach.
    write_pack("test", {hd_map_, {"p0"}, {}}, ".");
    for (int32_t map : {kAltMap, kEscapeMap, kLongMap}) {
        const char *path = kesh_native_cd_resource_name(map);
        kesh::test::write_file(disc_ / path, disc_map_);
    }
    const std::string root = root_.str();
    testing::internal::CaptureStderr();
    EXPECT_EQ(static_cast<int32_t>(hd_map_.size()), read_map(kAltMap));
    EXPECT_EQ("[kesh-native] The Remaster's test.\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(static_cast<int32_t>(disc_map_.size()), read_map(kEscapeMap));
    EXPECT_EQ(static_cast<int32_t>(disc_map_.size()), read_map(kLongMap));
    // One read each shows that the fallback to the map's own name was really tried, and not that
    // the lookup gave up early.
    EXPECT_EQ(1, files_.reads[root + "/hdmap/escape_pack.psb.m"]);
    EXPECT_EQ(1, files_.reads[root + "/hdmap/long_pack.psb.m"]);
    for (const auto &[path, count] : files_.reads) {
        EXPECT_EQ(std::string::npos, path.find("..")) << path;
    }
}

TEST_F(HdBackgrounds, PagesAreUploadedRecolouredAndPremultipliedAndStayCachedBetweenLoads) {
    usable_test_pack(hd_map_);
    std::vector<uint16_t> lookup(32);
    for (size_t i = 0; i < lookup.size(); ++i) {
        // Each 5-bit field follows a different curve, so fields that were swapped or left out
        // would change the checksum. Entry 3 has 28 in the low field, 1 in the middle and 21 in
        // the high one: 28 + 32 + 21504 = 21564.
        lookup[i] = static_cast<uint16_t>((31 - i) | (i / 2) << 5 | ((i * 7) % 32) << 10);
    }
    ASSERT_EQ(static_cast<int32_t>(hd_map_.size()), read_map(kTestMap));
    EXPECT_TRUE(hd_.uploads.empty()) << "nothing before the map is decoded";
    kesh_remaster_map_ready(lookup.data());
    ASSERT_EQ(2u, hd_.uploads.size());
    // This is 0 or 1, as a test that ran earlier in the same process may already have left the
    // archive in the cache. That is why the later checks compare with this count and only ask that
    // it isn't above 1.
    const int image_reads = files_.reads[root_.str() + "/hdmapimg/test_pack.psb.m"];
    EXPECT_EQ((RecordingHdRenderer::Create{0, 2, 1024, 1}), hd_.creates.back());
    EXPECT_EQ(0, hd_.uploads[0].layer);
    EXPECT_EQ(model_crc(3, &lookup), crc_of(hd_.uploads[0].pixels));
    EXPECT_EQ(model_crc(4, &lookup), crc_of(hd_.uploads[1].pixels));

    hd_.uploads.clear();
    ASSERT_EQ(static_cast<int32_t>(hd_map_.size()), read_map(kTestMap));
    // No lookup this time. The checksums must be those of the plain pages, so the cache has to
    // keep the pages as they were before recolouring.
    kesh_remaster_map_ready(nullptr);
    ASSERT_EQ(2u, hd_.uploads.size());
    EXPECT_EQ(model_crc(3, nullptr), crc_of(hd_.uploads[0].pixels));
    EXPECT_EQ(image_reads, files_.reads[root_.str() + "/hdmapimg/test_pack.psb.m"]) << "the second load reads no image file";
    EXPECT_GE(1, image_reads);
    // Only the page images are cached; the pack with the map is read again on each load.
    EXPECT_EQ(2, files_.reads[root_.str() + "/hdmap/test_pack.psb.m"]);
}

// Starts each test with an HD room already swapped in and its pages uploaded, and with desc_
// pointing at the tile descriptors inside the map buffer.
class HdTiles : public HdBackgrounds {
protected:
    void SetUp() override {
        HdBackgrounds::SetUp();
        // The HD map's texture begins with descriptor bytes naming page 1, cell 0x25 (byte 0 bit 0 adds 16
        // pages, byte 1's low nibble one), then page 0, cell 7.
        Bytes texture(512, 0);
        // 0xFE has bit 0 clear, so no 16 pages are added, and the low nibble of 0xF1 gives page 1.
        // The other bits of these bytes and the 0x99 are set to show that they don't count.
        const uint8_t descs[8] = {0xFE, 0xF1, 0x25, 0x99, 0x00, 0x00, 0x07, 0x00};
        std::memcpy(texture.data(), descs, sizeof descs);
        const Bytes hd = kesh::test::hd_map_file(field_map({{400, 240}}, texture));
        usable_test_pack(hd);
        ASSERT_EQ(static_cast<int32_t>(hd.size()), read_map(kTestMap));
        kesh_remaster_map_ready(nullptr);
        // The 512-byte texture ends the file, so this is its first byte in the buffer. It has to
        // be an address in the buffer, as descriptors outside the loaded map are refused.
        desc_ = kMapPlace + hd.size() - 512;
        map_end_ = kMapPlace + hd.size();
    }

    // A field tile sprite (0x7C: 16 x 16) and a textured quad (0x2C) of a record, as the field queues them.
    static SPRT_16 tile_sprite(int x, int y, bool semi) {
        SPRT_16 s{};
        SetSprt16(&s);
        SetSemiTrans(&s, semi ? 1 : 0);
        s.r0 = 0x11, s.g0 = 0x22, s.b0 = 0x33;
        s.x0 = static_cast<int16_t>(x), s.y0 = static_cast<int16_t>(y);
        s.u0 = 16, s.v0 = 32, s.clut = 0x1234;
        return s;
    }

    void draw(void *prim) {
        // ClearOTagR links the table backwards, so drawing starts at the last entry and reaches
        // the primitive through entry 0. The table is a local variable, so DrawSync must wait for
        // the queue before the function returns.
        OT_TYPE ot[2];
        ClearOTagR(ot, 2);
        AddPrim(&ot[0], prim);
        DrawOTag(&ot[1]);
        DrawSync(0);
    }

    // The quad a cell command should draw, with corners in the order top left, top right, bottom
    // left, bottom right. A cell is 64 texels square whatever the tile's size on the screen, and
    // the selector is page * 256 + cell.
    static Quad cell_quad(const std::array<int, 8> &xy, uint32_t rgba, int tpage, int selector) {
        Quad q{};
        for (int i = 0; i < 8; ++i) q.xy[i] = static_cast<int16_t>(xy[i]);
        q.uv = {0, 0, 64, 0, 0, 64, 64, 64};
        q.rgba = rgba;
        q.tpage = tpage;
        q.flags = 0x1000;
        q.selector = selector;
        return q;
    }

    uint8_t *desc_ = nullptr;
    uint8_t *map_end_ = nullptr;
    // Records are known by their addresses, so these serve as four distinct ones and their
    // contents don't matter.
    uint8_t records_[4][16] = {};
};

TEST_F(HdTiles, ATileOfAnHdRecordBecomesACellCommandThatDrawsTheCell) {
    kesh_remaster_tile_record(desc_, records_[0]);      // page 1, cell 0x25
    kesh_remaster_tile_record(desc_ + 4, records_[1]);  // page 0, cell 7
    // The copy takes over the cell of the record it was made from, so records_[2] now stands for
    // page 0, cell 7.
    kesh_remaster_tile_copied(records_[2], records_[1]);

    SPRT_16 sprite = tile_sprite(30, 40, true);
    // Commands are changed from the colour word on, leaving the link word before it alone. Word 0
    // is the colour and code, word 1 the position, and word 2 the texture place and colour table,
    // which the cell's selector replaces.
    auto *sprite_words = reinterpret_cast<uint32_t *>(&sprite.r0);
    kesh_remaster_tile(sprite_words, records_[0]);
    EXPECT_EQ(0x16332211u, sprite_words[0]) << "0x7E (semi-transparent sprite) becomes 0x16";
    EXPECT_EQ(1u * 256 + 0x25, sprite_words[2]);

    POLY_FT4 quad{};
    SetPolyFT4(&quad);
    SetShadeTex(&quad, 1);
    quad.x0 = 1, quad.y0 = 2, quad.x1 = 20, quad.y1 = 3, quad.x2 = 4, quad.y2 = 25, quad.x3 = 22, quad.y3 = 24;
    quad.tpage = 0x0105;
    auto *quad_words = reinterpret_cast<uint32_t *>(&quad.r0);
    kesh_remaster_tile(quad_words, records_[2]);
    EXPECT_EQ(0x19u, quad_words[0] >> 24) << "0x2D (raw-texture quad) becomes 0x19";
    EXPECT_EQ(7u, quad_words[2]);

    hd_.quads.clear();
    draw(&sprite);
    draw(&quad);
    // The sprite's 16 by 16 corners come from its one position, and it has no texture page of its
    // own, hence -1. Being semi-transparent it gets alpha 0x80. The raw-texture quad ignores its
    // colour, which is 0 here, and draws with the neutral 0x808080 and full alpha.
    EXPECT_EQ((std::vector<Quad>{
                  cell_quad({30, 40, 46, 40, 30, 56, 46, 56}, 0x11223380, -1, 1 << 8 | 0x25),
                  cell_quad({1, 2, 20, 3, 4, 25, 22, 24}, 0x808080FF, 0x0105, 0 << 8 | 7),
              }),
              hd_.quads);
    for (const std::string &call : gpu_.calls()) {
        EXPECT_EQ(std::string::npos, call.find("PushPrim")) << call;
    }
}

TEST_F(HdTiles, RecordsWithoutAnHdCellKeepTheirDiscArt) {
    struct Case {
        const char *what;
        const void *desc;
    };
    // A descriptor is 4 bytes, so the last one that fits starts at map_end_ - 4. One at map_end_ -
    // 3 would reach a single byte past the map.
    const Case cases[] = {
        {"a descriptor past the map", map_end_},
        {"a descriptor whose last bytes pass the map's end", map_end_ - 3},
        {"a descriptor before the map", kMapPlace - 4},
        {"no descriptor", nullptr},
    };
    for (const Case &c : cases) {
        kesh_remaster_tile_record(c.desc, records_[3]);
        SPRT_16 sprite = tile_sprite(0, 0, false);
        const SPRT_16 before = sprite;
        kesh_remaster_tile(reinterpret_cast<uint32_t *>(&sprite.r0), records_[3]);
        EXPECT_EQ(0, std::memcmp(&before, &sprite, sizeof sprite)) << c.what;
    }
    SPRT_16 sprite = tile_sprite(0, 0, false);
    kesh_remaster_tile(reinterpret_cast<uint32_t *>(&sprite.r0), records_[0]);
    EXPECT_EQ(0x7Cu, sprite.code) << "a record never built";

    // The room forgotten: a map ready without a swap.
    kesh_remaster_tile_record(desc_, records_[0]);
    // The call in SetUp used up the swap made there. This one has no new swap behind it, so the
    // room is dropped together with the record built just above.
    kesh_remaster_map_ready(nullptr);
    kesh_remaster_tile(reinterpret_cast<uint32_t *>(&sprite.r0), records_[0]);
    EXPECT_EQ(0x7Cu, sprite.code);
}

TEST_F(HdTiles, TheTableTakesAtMostThreeQuartersOfItsSlots) {
    // Record addresses are only compared, never read.
    const auto record = [](uintptr_t i) { return reinterpret_cast<const void *>(0x10000000 + 16 * i); };
    // 98,304 is three quarters of 131,072. All these records get page 0, cell 7, so that the
    // change to record 5 below can be told apart.
    for (uintptr_t i = 0; i < 98304; ++i) {
        kesh_remaster_tile_record(desc_ + 4, record(i));
    }
    kesh_remaster_tile_record(desc_ + 4, record(98304));
    kesh_remaster_tile_record(desc_, record(5));
    uint32_t words[3] = {0x7C000000, 0, 0};
    kesh_remaster_tile(words, record(98304));
    EXPECT_EQ(0x7C000000u, words[0]) << "the 98,305th record is not remembered";
    kesh_remaster_tile(words, record(5));
    EXPECT_EQ(1u * 256 + 0x25, words[2]) << "an existing record still changes";
    // The same words are passed again without being reset, and the last record that fitted still
    // gives its own cell.
    kesh_remaster_tile(words, record(98303));
    EXPECT_EQ(7u, words[2]);
}

TEST_F(HdTiles, CellCommandsOfTooFewWordsConsumeNothing) {
    // Each entry holds one 32-bit command word. A sprite takes 3 words, and a quad takes 9: the
    // colour, then a position and a texture word for each of its 4 corners. The handlers return
    // how many they used, or 0 if one is lacking.
    const uint64_t entries[9] = {0x14808080, 0, 7, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, kesh_remaster_cell_sprite(entries, 2, nullptr));
    EXPECT_EQ(3, kesh_remaster_cell_sprite(entries, 3, nullptr));
    EXPECT_EQ(0, kesh_remaster_cell_quad(entries, 8, nullptr));
    EXPECT_EQ(9, kesh_remaster_cell_quad(entries, 9, nullptr));
}

}  // namespace
