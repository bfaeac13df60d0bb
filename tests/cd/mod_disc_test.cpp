// Disc files for mods: the path rule, reading and listing below the disc root without following links,
// unpacking, scene paths; the default files provider; the disc-audio mixing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/cd/disc_files.h"
#include "src/cd/mod_disc.h"
#include "tests/cd/disc_fakes.h"
#include "tests/support/bytes.h"
#include "tests/support/compressed_data.h"
#include "tests/support/temp_dir.h"

namespace {

using kesh::test::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

// Gives each test a small disc folder and makes it the current root. The helpers turn the C
// interface's results into strings and vectors, with "refused" standing for any failure, so that a
// whole outcome can be compared in one line.
class ModDisc : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is global to the disc code, so it is set anew for each test. A failed assertion
        // here keeps the test body from running against the wrong folder.
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.str().c_str()));
        put("SOUND/EFFECT.SET", {1, 2, 3});
        put("SOUND/WAVE0001.DAT", {4});
        put("SOUND/SUB/MUSIC.SET", {5});
        put("SYSTEM.CNF", {6});
        put("EMPTY.DAT", {});
    }

    void put(const std::string &relative, const Bytes &bytes) { kesh::test::write_file(disc_ / relative, bytes); }

    // The sorted paths a listing reports, or {"refused"}.
    static std::vector<std::string> list(const char *folder) {
        std::vector<std::string> found;
        // The C callback cannot capture, so the vector travels as the context pointer. The order
        // in which a folder is walked is not fixed, hence the sort before comparing.
        const int result = kesh_native_mod_disc_list(
            folder, [](const char *path, void *context) { static_cast<std::vector<std::string> *>(context)->push_back(path); },
            &found);
        if (result != 0) return {"refused"};
        std::sort(found.begin(), found.end());
        return found;
    }

    // The file's bytes through mod disc access, or {"refused"} as text. The size query, asked first, agrees
    // with the read on every path.
    static std::string read(const char *path) {
        uint64_t known = 99;
        const int sized = kesh_native_mod_disc_size(path, &known);
        size_t size = 99;
        uint8_t *bytes = kesh_native_mod_disc_read(path, &size);
        // Size query and read must accept and refuse the same paths, so each use of this helper
        // tests both.
        EXPECT_EQ(bytes == nullptr ? -1 : 0, sized) << (path != nullptr ? path : "null");
        if (bytes == nullptr) return "refused";
        EXPECT_EQ(known, size) << path;
        // The explicit length keeps zero bytes in the content. The buffer belongs to the caller,
        // who releases it with free once the text is copied.
        std::string text(reinterpret_cast<const char *>(bytes), size);
        std::free(bytes);
        return text;
    }

    kesh::test::TempDir disc_;
};

TEST_F(ModDisc, PathRule) {
    EXPECT_EQ(std::string("\1\2\3", 3), read("SOUND/EFFECT.SET"));
    const std::string longest = std::string(251, 'A') + ".BIN";  // 255 characters
    put(longest, {7});
    EXPECT_EQ("\7", read(longest.c_str()));
    const std::string too_long = "SOUND/" + std::string(250, 'B');  // 256 characters
    EXPECT_EQ("refused", read("")) << "the empty path names the root, which only a listing takes";
    // Several of these, such as SOUND/../SOUND/EFFECT.SET, would lead to an existing file if
    // handed to the file system. Their refusal therefore comes from the path rule and not from a
    // failed lookup.
    for (const char *path : {"/SOUND/EFFECT.SET", "SOUND//EFFECT.SET", "SOUND/", "./SOUND/EFFECT.SET",
                             "SOUND/./EFFECT.SET", "SOUND/../SOUND/EFFECT.SET", "..", "SOUND/EFFECT .SET",
                             "SOUND\\EFFECT.SET", "SOUND/EFFECT.SET\n", too_long.c_str()}) {
        EXPECT_EQ("refused", read(path)) << path;
        EXPECT_THAT(list(path), ElementsAre("refused")) << path;
    }
    EXPECT_EQ(nullptr, kesh_native_mod_disc_read(nullptr, nullptr));
    EXPECT_EQ(-1, kesh_native_mod_disc_size("SYSTEM.CNF", nullptr));
    EXPECT_EQ("refused", read(nullptr));
    // The rule alone, for texts that may hold a zero byte: the script interface checks paths by it.
    EXPECT_EQ(1, kesh_native_mod_disc_path_valid("SOUND/EFFECT.SET", 16, 0));
    // The length of 18 takes in the zero byte and the X after it. Code that stopped at the zero
    // would see the valid 16-character path and accept it.
    EXPECT_EQ(0, kesh_native_mod_disc_path_valid("SOUND/EFFECT.SET\0X", 18, 0));
    EXPECT_EQ(0, kesh_native_mod_disc_path_valid("", 0, 0));
    // The last argument tells whether the empty path is allowed: 1 fits a listing, where it names
    // the root, and 0 fits a file. A null text is refused even with 1.
    EXPECT_EQ(1, kesh_native_mod_disc_path_valid("", 0, 1));
    // No file is looked up here, so the 256 characters alone cause the refusal.
    EXPECT_EQ(0, kesh_native_mod_disc_path_valid(too_long.c_str(), too_long.size(), 1));
    EXPECT_EQ(0, kesh_native_mod_disc_path_valid(nullptr, 0, 1));
    EXPECT_EQ(-1, kesh_native_mod_disc_list("SOUND", nullptr, nullptr));
    EXPECT_EQ("refused", read("SOUND")) << "a folder is not a file";
    EXPECT_EQ("refused", read("SOUND/NONE.DAT"));
    EXPECT_THAT(list("SOUND/EFFECT.SET"), ElementsAre("refused")) << "a file is not a folder";
}

TEST_F(ModDisc, ListingWalksFoldersAndSkipsNamesOutsideTheRule) {
    put("SOUND/BAD NAME.DAT", {1});
    // The literal is split because a hex escape takes every hex digit that follows: without the
    // break, the D would become part of \xA4.
    put("SOUND/B\xC3\xA4" "D.DAT", {1});
    // INSIDE.DAT is a valid name, but its folder is not, so the file must stay out of the listing
    // as well.
    put("BAD DIR/INSIDE.DAT", {1});
    EXPECT_THAT(list(""), ElementsAre("EMPTY.DAT", "SOUND/EFFECT.SET", "SOUND/SUB/MUSIC.SET", "SOUND/WAVE0001.DAT",
                                      "SYSTEM.CNF"));
    EXPECT_THAT(list("SOUND"), ElementsAre("SOUND/EFFECT.SET", "SOUND/SUB/MUSIC.SET", "SOUND/WAVE0001.DAT"));
    EXPECT_THAT(list("SOUND/SUB"), ElementsAre("SOUND/SUB/MUSIC.SET"));
}

TEST_F(ModDisc, ListingGoesSixteenLevelsDeep) {
    std::string folder = "DEEP";
    std::vector<std::string> expected;
    // Folder n is DEEP followed by n - 1 times /D, each with one file. Seventeen are needed for
    // the second check, because DEEP/D is the second folder and 2 to 17 make the 16 expected
    // there.
    for (int level = 1; level <= 17; ++level) {
        put(folder + "/F.DAT", {1});
        if (level <= 15) expected.push_back(folder + "/F.DAT");
        folder += "/D";
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> deep;
    for (const std::string &path : list("")) {
        if (path.rfind("DEEP/", 0) == 0) deep.push_back(path);
    }
    EXPECT_EQ(expected, deep) << "from the root, DEEP is level 1 and level 16 is not entered";
    EXPECT_EQ(16u, list("DEEP/D").size()) << "from DEEP/D: the listed folder and 15 levels below it";
}

TEST_F(ModDisc, LinksAreNotFollowed) {
    kesh::test::TempDir outside;
    kesh::test::write_file(outside / "SECRET.DAT", std::string_view("secret"));
    fs::create_symlink(outside / "SECRET.DAT", disc_ / "SOUND/LINK.DAT");
    fs::create_directory_symlink(outside.path(), disc_ / "OUT");
    // This link points to a file inside the root, which shows that links are refused as such and
    // not just when they lead outside.
    fs::create_symlink(disc_ / "SYSTEM.CNF", disc_ / "INNER.CNF");

    EXPECT_EQ("refused", read("SOUND/LINK.DAT"));
    EXPECT_EQ("refused", read("OUT/SECRET.DAT"));
    EXPECT_EQ("refused", read("INNER.CNF"));
    EXPECT_THAT(list("OUT"), ElementsAre("refused"));
    const std::vector<std::string> all = list("");
    // The search is by substring, so the names put on the disc must not contain LINK, OUT or
    // INNER; SOUND does not.
    EXPECT_EQ(all.end(), std::find_if(all.begin(), all.end(), [](const std::string &p) {
                  return p.find("LINK") != std::string::npos || p.find("OUT") != std::string::npos ||
                         p.find("INNER") != std::string::npos;
              }));

    // The root itself is the user's choice and may be a link.
    kesh::test::TempDir elsewhere;
    fs::create_directory_symlink(disc_.path(), elsewhere / "disc");
    ASSERT_EQ(0, kesh_native_cd_set_disc_root((elsewhere / "disc").c_str()));
    EXPECT_EQ("\6", read("SYSTEM.CNF"));
}

TEST_F(ModDisc, EmptyFilesReadAsEmpty) {
    size_t size = 99;
    uint8_t *bytes = kesh_native_mod_disc_read("EMPTY.DAT", &size);
    // A pointer that is not null, with size 0, tells an empty file from a refused one. The buffer
    // still has to be freed.
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(0u, size);
    std::free(bytes);
    const KeshDiscFilesProvider *files = kesh_disc_files_provider();
    // The default provider differs from mod disc access here: it returns null for an empty file,
    // so its callers cannot tell one from a failed read.
    EXPECT_EQ(nullptr, files->read(files->context, (disc_ / "EMPTY.DAT").c_str(), &size));
}

TEST_F(ModDisc, DefaultProvider) {
    const KeshDiscFilesProvider *files = kesh_disc_files_provider();
    // The provider takes full file system paths, not paths relative to the disc root.
    const std::string file = (disc_ / "SOUND/EFFECT.SET").string();
    const std::string folder = (disc_ / "SOUND").string();
    const std::string missing = (disc_ / "NONE").string();
    size_t size = 0;
    uint8_t *bytes = files->read(files->context, file.c_str(), &size);
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ((Bytes{1, 2, 3}), Bytes(bytes, bytes + size));
    std::free(bytes);
    EXPECT_EQ(nullptr, files->read(files->context, folder.c_str(), &size));
    EXPECT_EQ(nullptr, files->read(files->context, missing.c_str(), &size));
    EXPECT_EQ(1, files->exists(files->context, file.c_str()));
    EXPECT_EQ(0, files->exists(files->context, missing.c_str()));
    EXPECT_EQ(3, files->size(files->context, file.c_str()));
    // A folder has no size and cannot be read, so both calls treat it like a path that does not
    // exist.
    EXPECT_EQ(-1, files->size(files->context, folder.c_str()));
    EXPECT_EQ(-1, files->size(files->context, missing.c_str()));
}

TEST(ModDiscUnpack, DecompressesWhatPassesTheCheck) {
    const Bytes data = kesh::test::random_bytes(3000, 9);
    const Bytes packed = kesh::test::compress_resource(data);
    size_t size = 0;
    uint8_t *out = kesh_native_mod_disc_unpack(packed.data(), packed.size(), &size);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(data, Bytes(out, out + size));
    std::free(out);

    // The output is one byte over 2 MiB: 8,097 * 259 + (26 + 4) = 2,097,153. The other two inputs
    // are a complete literal run with no END and a resource that is just the skipped first byte.
    Bytes over{0};
    for (int i = 0; i < 8097; ++i) over.insert(over.end(), {241, 255, 1});
    over.insert(over.end(), {241, 26, 1, 255});
    const Bytes no_end = {0, 1, 0x41, 0x42};
    const Bytes one = {255};
    for (const Bytes *bad : std::initializer_list<const Bytes *>{&over, &no_end, &one}) {
        EXPECT_EQ(nullptr, kesh_native_mod_disc_unpack(bad->data(), bad->size(), &size));
    }
    // The size query runs the same check without giving out a buffer, and reports failure as -1
    // because 0 is a valid size.
    EXPECT_EQ(static_cast<int64_t>(data.size()), kesh_native_mod_disc_unpacked_size(packed.data(), packed.size()));
    EXPECT_EQ(-1, kesh_native_mod_disc_unpacked_size(one.data(), one.size()));
    EXPECT_EQ(-1, kesh_native_mod_disc_unpacked_size(nullptr, 10));
    EXPECT_EQ(nullptr, kesh_native_mod_disc_unpack(nullptr, 10, &size));
    EXPECT_EQ(nullptr, kesh_native_mod_disc_unpack(packed.data(), packed.size(), nullptr));
}

TEST(ModDiscScenes, ScenePathsComeFromTheTable) {
    EXPECT_STREQ("ESK/MAPINFO/INIT_MAP.IMG", kesh_native_mod_disc_scene_path(0));
    // Indexes outside the table, above it or negative, give null, so a caller has to test the
    // result before using it as a string.
    EXPECT_EQ(nullptr, kesh_native_mod_disc_scene_path(63988));
    EXPECT_EQ(nullptr, kesh_native_mod_disc_scene_path(-1));
}

TEST(DiscAudio, MixModeChoosesTheChannels) {
    // The records are global and may hold mixes from earlier tests; without this the count of two
    // and the indexes below would be wrong.
    cdtest::clear();
    cdrom_set_audio_volume(100, 0);
    cdrom_set_audio_volume(90, 2);
    ASSERT_EQ(2u, cdtest::mixes.size());
    const CdlATV left_on_both = cdtest::mixes[0];
    const CdlATV as_they_are = cdtest::mixes[1];
    // val0 and val1 send the left disc channel to the left and right outputs, val2 and val3 the
    // right one to the right and left. Mode 0 thus plays the left channel on both sides at 100,
    // and mode 2 keeps each channel on its own side at 90.
    EXPECT_EQ((std::vector<int>{100, 100, 0, 0}),
              (std::vector<int>{left_on_both.val0, left_on_both.val1, left_on_both.val2, left_on_both.val3}));
    EXPECT_EQ((std::vector<int>{90, 0, 90, 0}),
              (std::vector<int>{as_they_are.val0, as_they_are.val1, as_they_are.val2, as_they_are.val3}));
}

}  // namespace
