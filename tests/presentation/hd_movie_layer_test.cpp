// The HD movie layer's frames and where the movie goes in the window.
#include "src/gpu/hd_movie_layer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Runs kesh_hd_movie_fit over ordinary, empty, negative and extreme window sizes, checking exact
// rectangles for the ordinary ones and bounds for them all.
TEST(HdMovieLayer, TheMovieFillsThe16By9RectangleOfItsFrameArea) {
    struct Case {
        int w, h, wide;
        KeshHdMovieRect rect;
    };
    // Not wide, 1920 x 1080 has a 4:3 frame area of 1440 x 1080 at x 240; 16:9 across 1440 is 810
    // high, which leaves 135 above. Wide, 1024 x 1080 uses the full width: 576 high, 252 above.
    const Case cases[] = {
        {1280, 960, 0, {0, 120, 1280, 720}},
        {1920, 1080, 0, {240, 135, 1440, 810}},
        {1920, 1080, 1, {0, 0, 1920, 1080}},
        {1024, 1080, 1, {0, 252, 1024, 576}},
        {0, 0, 0, {0, 0, 0, 0}},
        {1920, 0, 1, {960, 0, 0, 0}},
        {-1920, -1080, 0, {0, 0, 0, 0}},
        {INT_MAX, INT_MAX, 0, {}},
        {INT_MAX, 1, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.wide ? " wide" : ""));
        const KeshHdMovieRect r = kesh_hd_movie_fit(c.w, c.h, c.wide);
        // The INT_MAX rows carry an empty rectangle that is not an expected result, so they skip
        // the exact comparison and meet only the bounds below.
        if (c.w >= 0 && c.w < 100000 && c.h < 100000) {
            EXPECT_EQ(c.rect.x, r.x);
            EXPECT_EQ(c.rect.y, r.y);
            EXPECT_EQ(c.rect.w, r.w);
            EXPECT_EQ(c.rect.h, r.h);
        }
        // Always inside the window.
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_GE(r.w, 0);
        EXPECT_GE(r.h, 0);
        // The sum is taken in 64 bits because x + w could overflow an int near INT_MAX. A negative
        // window counts as 0, which forces x and w to 0.
        EXPECT_LE(int64_t{r.x} + r.w, std::max(c.w, 0));
        EXPECT_LE(int64_t{r.y} + r.h, std::max(c.h, 0));
    }
}

TEST(HdMovieLayer, FramesAreTakenOnlyWhileAMovieOfAllowedSizeRuns) {
    const KeshHdMovieLayer *layer = kesh_hd_movie_layer();
    ASSERT_NE(nullptr, layer->begin);
    // Four bytes a pixel: 2 x 3 x 4 = 24 bytes, the size of the movie begun below.
    const std::vector<uint8_t> frame(2 * 3 * 4, 0xAB);
    layer->frame(frame.data());  // before any begin: nothing to write into
    EXPECT_EQ(0, kesh_hd_movie_current()->active);

    struct Refused {
        uint32_t w, h;
    };
    // Each side may be 1 to 8192. The last two sizes also catch a check on the product alone: in
    // 32 bits 65536 x 65536 wraps to 0.
    for (const Refused &r : {Refused{0, 1080}, Refused{1920, 0}, Refused{8193, 1}, Refused{1, 8193},
                             Refused{UINT32_MAX, UINT32_MAX}, Refused{65536, 65536}}) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        EXPECT_EQ(-1, layer->begin(r.w, r.h));
        EXPECT_EQ(0, kesh_hd_movie_current()->active);
    }

    ASSERT_EQ(0, layer->begin(2, 3));
    // The reference is kept across the later begin and end, so it relies on the layer having one
    // frame record that is reused.
    KeshHdMovieFrame &movie = *kesh_hd_movie_current();
    EXPECT_EQ(1, movie.active);
    EXPECT_EQ(1, movie.fresh);
    // A movie starts on zeroed pixels already marked fresh, before its first frame arrives.
    EXPECT_EQ(std::vector<uint8_t>(24, 0), std::vector<uint8_t>(movie.pixels, movie.pixels + 24));
    // Cleared by hand, as a consumer would, so that the next frame call is seen to set it or leave
    // it.
    movie.fresh = 0;
    layer->frame(nullptr);
    EXPECT_EQ(0, movie.fresh) << "no pixels, no frame";
    layer->frame(frame.data());
    EXPECT_EQ(1, movie.fresh);
    EXPECT_EQ(frame, std::vector<uint8_t>(movie.pixels, movie.pixels + 24));

    ASSERT_EQ(0, layer->begin(8192, 1)) << "a new movie ends the running one";
    EXPECT_EQ(8192u, movie.width);
    layer->end();
    EXPECT_EQ(0, movie.active);
    EXPECT_EQ(nullptr, movie.pixels);
    layer->frame(frame.data());  // after the end: nothing to write into
    EXPECT_EQ(0, movie.fresh);
    // A second end with no movie running must simply return.
    layer->end();
}

}  // namespace
