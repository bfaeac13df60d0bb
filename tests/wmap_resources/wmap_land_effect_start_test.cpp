// The land effect start: which texture buffers go up, which land's image is asked for and which run
// function starts as a sequence, by selection.
#include "game/src/overlays/wmap/effects/wmap_land_effect_loader.h"

#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "tests/support/tim.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

extern int32_t g_wmap_land_image_cache_missed;
extern WmapLandDisplay g_wmap_land_display[64];

namespace {

std::vector<int32_t> s_resolved;

}  // namespace

// The start's asks for land images, seen through the linker's wrapper (tests/wmap_resources/CMakeLists.txt).
extern "C" int32_t __real__Z23wmap_resolve_land_imagei(int32_t resource);
extern "C" int32_t __wrap__Z23wmap_resolve_land_imagei(int32_t resource) {
    s_resolved.push_back(resource);
    return __real__Z23wmap_resolve_land_imagei(resource);
}

TEST(WmapLandEffectStart, EachSelectionUploadsItsTexturesShowsItsLandAndStartsItsEffect) {
    static kesh::test::WmapImage image;
    image.load();
    // One pixel block each: an upload a buffer.
    uint8_t *const buffers[] = {g_wmap_effect_texture_buffer_0, g_wmap_effect_texture_buffer_1,
                                g_wmap_effect_texture_buffer_2};
    for (uint8_t *b : buffers) {
        const auto tim = kesh::test::tim_bytes(kesh::test::indexed_tim(4, 4, 4, 0, 7));
        std::memcpy(b, tim.data(), tim.size());
    }
    for (int16_t d = 0; d < 64; ++d) {
        g_wmap_land_display[d].resource_id = static_cast<int16_t>(100 + d);
    }
    struct Case {
        uint32_t selection;
        int uploads;
        std::vector<int32_t> resolved;
        WmapSequenceCallback run;
    };
    const Case cases[] = {
        {0, 3, {100}, wmap_land_effect_00_run},
        {3, 3, {103}, wmap_land_effect_03_run},
        {2, 2, {102}, wmap_land_effect_02_run},
        {32, 3, {132}, wmap_land_effect_32_run},
        // Artifact 22 places land 16; its effect is started directly.
        {22, 3, {116}, wmap_land_effect_22_run},
        {33, 3, {133}, wmap_land_effect_33_run},
        {6, 3, {106}, wmap_run_land_entry},
        {14, 3, {114}, wmap_run_land_entry},
        {20, 3, {120}, wmap_run_land_entry},
        {28, 3, {128}, wmap_run_land_entry},
        {29, 3, {129}, wmap_run_land_entry},
        {34, 3, {134}, wmap_run_land_entry},
        {63, 3, {163}, wmap_run_land_entry},
        // Past the display table: no land image is asked for.
        {64, 3, {}, wmap_run_land_entry},
        {0xFFFFFFFF, 3, {}, wmap_run_land_entry},
    };
    for (const Case &c : cases) {
        wmap_test::reset();
        s_resolved.clear();
        g_wmap_land_image_cache_missed = 1;
        wmap_start_land_effect(c.selection);
        EXPECT_EQ(0, g_wmap_land_image_cache_missed) << c.selection;
        EXPECT_EQ(1, wmap_test::fakes().disc_waits) << c.selection;
        EXPECT_EQ(c.uploads, wmap_test::fakes().uploads) << c.selection;
        EXPECT_EQ(c.resolved, s_resolved) << c.selection;
        EXPECT_EQ(1, g_wmap_sequence_active[0]) << c.selection;
        EXPECT_EQ(c.run, g_wmap_sequences[0]) << c.selection;
    }
}
