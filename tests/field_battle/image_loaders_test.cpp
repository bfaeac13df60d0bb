// The image loaders: a TIM's CLUT and pixels to the places the caller gives, the word at byte 500, and the
// images that do not fit, which upload nothing.
#include "tests/field_battle/battle_fixture.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "src/cd/cdrom.h"
#include "src/core/little_endian.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tim.h"

namespace kesh::test {
namespace {

using ImageLoaders = BattlePhaseTest;

// Keeps the upload lines alone, in the order they were logged, so each check covers the order of
// CLUT and pixels as well as their places.
std::vector<std::string> uploads() {
    std::vector<std::string> out;
    for (const std::string &line : battle_log()) {
        if (line.rfind("upload", 0) == 0) out.push_back(line);
    }
    return out;
}

// A 256-colour image of 8 × 4 units: its CLUT 256 × 1, stored as 16 × 16 in the image's own place.
Bytes image_with_clut(uint16_t clut_w, uint16_t clut_h) {
    // Only the palette's stated size changes below; the 256 colours stay as they are. 16 × 16 and
    // 256 × 1 both describe them exactly, while 32 × 16 claims 512 and gives the refusal test a
    // CLUT larger than its data.
    TimImage tim = indexed_tim(8, 8, 4, 256);
    tim.palette->w = clut_w;
    tim.palette->h = clut_h;
    return tim_bytes(tim);
}

// The rectangle carries two places in: x and y for the pixels, w and h for the CLUT. A nonzero
// mode lays the 256 colours out as one row, and mode 0 keeps the 16 × 16 block.
TEST_F(ImageLoaders, TheClutGoesAsOneRowOrAsItsBlockAndThePixelsToTheRectangle) {
    const Bytes bytes = image_with_clut(16, 16);
    for (int32_t mode : {1, 0}) {
        battle_log().clear();
        // Built anew for each mode, because a successful upload replaces x and y with the image's
        // width and height.
        RECT rect{640, 256, 0, 480};
        const uint32_t word = field_upload_image_resource(&rect, bytes.data(), bytes.size(), mode);
        const std::vector<std::string> expected =
            mode != 0 ? std::vector<std::string>{"upload 0,480 256x1", "upload 640,256 8x4"}
                      : std::vector<std::string>{"upload 0,480 16x16", "upload 640,256 8x4"};
        EXPECT_EQ(expected, uploads()) << "mode " << mode;
        EXPECT_EQ(8, rect.x) << "the pixel width";
        EXPECT_EQ(4, rect.y) << "the pixel height";
        // With 8 bytes of file header and 12 of CLUT header the colours start at byte 20, so byte
        // 500 is (500 - 20) / 2 = colour 240, and the word holds colours 240 and 241.
        EXPECT_EQ(le::read_u32(bytes.data() + 500), word) << "the word at byte 500, inside the CLUT";
    }
}

TEST_F(ImageLoaders, AnImageThatDoesNotFitUploadsNothing) {
    struct Case {
        const char *what;
        Bytes bytes;
        RECT rect;
    };
    const Bytes good = image_with_clut(16, 16);
    const uint32_t clut_length = le::read_u32(good.data() + 8);
    Bytes long_clut = good;
    // The CLUT block starts at byte 8, so a length equal to the whole file ends 8 bytes past it.
    le::write_u32(long_clut.data() + 8, static_cast<uint32_t>(good.size()));
    Bytes short_clut = good;
    // A CLUT block's length counts its own 12-byte header, so 8 cannot hold even that.
    le::write_u32(short_clut.data() + 8, 8);
    Bytes tall_pixels = good;
    // The pixel block follows the CLUT block, and its height is at byte 10 of its header. 400 rows
    // of 8 units need 6400 bytes, far more than the image has.
    le::write_u16(tall_pixels.data() + 8 + clut_length + 10, 400);
    const Case cases[] = {
        {"a CLUT block past the end", long_clut, {0, 0, 0, 480}},
        {"a CLUT block shorter than its header", short_clut, {0, 0, 0, 480}},
        {"a CLUT larger than its colours", image_with_clut(32, 16), {0, 0, 0, 480}},
        {"pixels past the end", tall_pixels, {0, 0, 0, 480}},
        {"a truncated pixel header", Bytes(good.begin(), good.begin() + 8 + clut_length + 4), {0, 0, 0, 480}},
        {"pixels past video memory", good, {1020, 0, 0, 480}},
        {"a CLUT row past video memory", good, {0, 0, 960, 480}},
        {"a CLUT below video memory", good, {0, 0, 0, 512}},
        {"a negative place", good, {-8, 0, 0, 480}},
    };
    for (const Case &c : cases) {
        battle_log().clear();
        g_game_diagnostic_status = 0;
        RECT rect = c.rect;
        // Mode 1 matters to the row case: 960 + 256 passes the 1024 columns of video memory, where
        // a 16-wide block would still fit.
        const int32_t mode = 1;
        EXPECT_EQ(0u, field_upload_image_resource(&rect, c.bytes.data(), c.bytes.size(), mode)) << c.what;
        EXPECT_TRUE(uploads().empty()) << c.what;
        EXPECT_EQ(FIELD_DIAG_IMAGE_RESOURCE, g_game_diagnostic_code) << c.what;
        // A successful upload would have put the width, 8, in x, and no case starts there, so an
        // unchanged x shows that nothing was written back.
        EXPECT_EQ(c.rect.x, rect.x) << c.what << ": the rectangle is left as it was";
    }
}

TEST_F(ImageLoaders, ASmallImageUploadsWithoutAWordAtByteFiveHundred) {
    const Bytes bytes = tim_bytes(indexed_tim(4, 4, 4, 16));
    // A word at byte 500 needs 504 bytes. This guards the test's premise: if the image grew that
    // long, the zero expected below would no longer be certain.
    ASSERT_LT(bytes.size(), 504u);
    RECT rect{320, 0, 0, 481};
    // Zero is also the answer for a refused image, so the result alone does not tell the two
    // apart; the uploads do.
    EXPECT_EQ(0u, field_upload_image_resource(&rect, bytes.data(), bytes.size(), 1));
    EXPECT_EQ((std::vector<std::string>{"upload 0,481 16x1", "upload 320,0 4x4"}), uploads());
    EXPECT_EQ(0, g_game_diagnostic_status);
}

TEST_F(ImageLoaders, AResourceIsReadIntoTheDiscBufferFirst) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    const Bytes bytes = image_with_clut(16, 16);
    constexpr int32_t kImage = 1500;
    disc.whole(kImage, bytes);
    ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder.str().c_str()));
    cdrom_init();
    RECT rect{640, 256, 0, 480};
    EXPECT_EQ(le::read_u32(bytes.data() + 500), field_load_vram_resource(kImage, &rect, 1));
    // uploads() would drop the read line, so this filter keeps both kinds and proves that the read
    // comes before either upload.
    EXPECT_EQ((std::vector<std::string>{"read 1500", "upload 0,480 256x1", "upload 640,256 8x4"}), [] {
        std::vector<std::string> out;
        for (const std::string &line : battle_log()) {
            if (line.rfind("read", 0) == 0 || line.rfind("upload", 0) == 0) out.push_back(line);
        }
        return out;
    }());

    battle_log().clear();
    std::filesystem::remove_all(folder.path() / kesh_native_cd_resource_name(kImage));
    EXPECT_EQ(0u, field_load_vram_resource(kImage, &rect, 1)) << "a missing resource";
    EXPECT_TRUE(uploads().empty());
    EXPECT_EQ(FIELD_DIAG_IMAGE_RESOURCE, g_game_diagnostic_code);
}

}  // namespace
}  // namespace kesh::test
