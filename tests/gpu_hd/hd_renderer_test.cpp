/*
 * Checks the table of functions through which HD textures are created, filled, drawn and released,
 * first as an exchangeable table and then by its effect on video memory. Callers fetch the current
 * table and pass its context to each call; installing a null table brings the default back. The
 * default's calls need a running platform, and a quad it draws stays in the batch until that is
 * flushed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "psrt/gpu.h"
#include "psrt/hd_textures.h"
#include "psrt/platform.h"
#include "renderer/batch.h"
#include "src/gpu/hd_renderer.h"
#include "tests/support/hd_pages.h"
#include "tests/support/video_memory.h"

namespace {

int created = 0;
// Only creation is filled in, so a test must not call the other operations while this table is
// installed.
const KeshHdRendererProvider kCounting{[](void *, int, int, int, int) { return ++created; }, nullptr, nullptr,
                                       nullptr, nullptr, &created};

}  // namespace

TEST(HdRendererProvider, TheDefaultOffersAllFiveOperationsAndAnInstalledOneTakesItsPlace) {
    const KeshHdRendererProvider *standard = kesh_hd_renderer_provider();
    ASSERT_NE(nullptr, standard);
    EXPECT_NE(nullptr, standard->texture_create);
    EXPECT_NE(nullptr, standard->texture_upload);
    EXPECT_NE(nullptr, standard->texture_mipmaps);
    EXPECT_NE(nullptr, standard->texture_release);
    EXPECT_NE(nullptr, standard->quad);
    EXPECT_EQ(nullptr, standard->context);

    kesh_hd_use_renderer_provider(&kCounting);
    const KeshHdRendererProvider *current = kesh_hd_renderer_provider();
    EXPECT_EQ(&kCounting, current);
    EXPECT_EQ(1, current->texture_create(current->context, 0, 1, 8, 1));
    // The installed table is shared by the whole process, so it has to be removed before another
    // test uses the default.
    kesh_hd_use_renderer_provider(nullptr);
    EXPECT_EQ(standard, kesh_hd_renderer_provider());
}

TEST(HdRendererProvider, TheDefaultsCallsReachTheHdTextureSlots) {
    ASSERT_TRUE(InitPlatform());
    ResetGraph(0);
    const KeshHdRendererProvider *hd = kesh_hd_renderer_provider();
    kesh::test::HdPage page(8);
    page.fill(0, 0, 8, 8, {0, 0, 255, 255});
    ASSERT_EQ(0, hd->texture_create(hd->context, 1, 1, 8, 2));
    EXPECT_EQ(0, hd->texture_upload(hd->context, 1, 0, 0, 0, 8, 8, page.bytes().data()));
    EXPECT_EQ(-1, hd->texture_upload(hd->context, 1, 1, 0, 0, 8, 8, page.bytes().data())) << "checked by the slot";
    hd->texture_mipmaps(hd->context, 1);
    const int16_t xy[8] = {40, 40, 48, 40, 40, 48, 48, 48};
    const uint16_t uv[8] = {0, 0, 8, 0, 0, 8, 8, 8};
    // The corners run from (40, 40) to (48, 48) with one texel to a pixel, which covers exactly 64
    // pixels. Opaque blue is read back as 0xFC00, the top five colour bits plus bit 15.
    hd->quad(hd->context, xy, uv, 0x8080'80FF, 0, KESH_HD_PICTURE_ART, 0);
    // Outside a queue's execution nothing draws the batch; the next execution would start without it.
    psrt::renderer::Draw_FlushBuffer();
    EXPECT_EQ(std::vector<uint16_t>(64, 0xFC00), kesh::test::video_memory(40, 40, 8, 8));
    hd->texture_release(hd->context, 1);
    EXPECT_EQ(-1, hd->texture_upload(hd->context, 1, 0, 0, 0, 8, 8, page.bytes().data())) << "released";
    QuitPlatform();
}
