// The filters' plans: which blits a present issues, between which textures, at which sizes and filters.
#include "src/gpu/present_plan.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>
#include <string>

#include "psrt/presentation.h"
#include "src/gpu/presentation_filters.h"

namespace {

using Surface = KeshPresentSurface;

// Indexed by the enum's value, so the strings must stay in the order of KeshPresentSurface; a
// surface added there needs its name at the same place here, or the plans print wrong names or
// read past the array.
const char *name(Surface s) {
    static const char *const kNames[] = {"source", "stage", "soft0", "soft1", "soft2", "soft3", "xbr", "target"};
    return kNames[static_cast<int>(s)];
}

// Size comes before position, unlike SDL_Rect's own order: {171, 0, 1024, 768} prints as
// 1024x768@171,0.
std::string rect(const SDL_Rect &r) {
    std::ostringstream out;
    out << r.w << "x" << r.h << "@" << r.x << "," << r.y;
    return out.str();
}

// The steps as text: "source 320x240@0,0 -> target 1280x960@0,0 nearest clear; ...".
std::string steps(const KeshPresentPlan &plan) {
    // The expected strings below are compared whole, so any change to the separators or words here
    // has to be made in each of them.
    std::ostringstream out;
    for (int i = 0; i < plan.steps; ++i) {
        const KeshPresentStep &s = plan.step[i];
        if (i > 0) {
            out << "; ";
        }
        // A clear step has no surfaces or rectangles worth printing, so the rest of the loop is
        // skipped.
        if (s.kind == KeshPresentStep::Clear) {
            out << "clear";
            continue;
        }
        out << name(s.read) << " " << rect(s.from) << (s.kind == KeshPresentStep::XbrPass ? " =xbr=> " : " -> ")
            << name(s.write) << " " << rect(s.to);
        // Filter and clear are printed for blits alone; an xBR pass shows only its surfaces and
        // sizes.
        if (s.kind == KeshPresentStep::Blit) {
            out << (s.linear ? " linear" : " nearest") << (s.clear ? " clear" : "");
        }
    }
    return out.str();
}

// 4/3 has no exact float, yet sizes derived from it must come out whole, such as 960 wide for 720
// high.
constexpr float k43 = 4.0f / 3.0f;

struct Case {
    const char *name;
    int mode;
    bool soften;
    SDL_Rect source;
    // Where the picture may go in the window, already fitted to its aspect; the Integer filter may
    // use less of it.
    SDL_Rect fitted;
    float aspect;
    // How many times the native size the source is: at 2, a 640x480 source is a 320x240 picture.
    uint32_t scale;
    // What could be made on the device, in the order softening, xBR, stage, as the rows that
    // switch one off show.
    KeshPresentLimits limits;
    // The filter the plan reports, which differs from mode when the one asked for falls back.
    int filter;
    const char *steps;
};

// Compares the full list of steps and the reported filter for each request, covering the normal
// path of every filter, its fallbacks and the sizes that leave nothing to draw.
TEST(PresentPlan, EachFilterPlansItsBlits) {
    const KeshPresentLimits all;
    // Sharp into 1024x768: 768 / 240 is 3.2, so the source is enlarged 3 times to 960x720 with
    // nearest and only the small remainder is stretched linearly. Integer stops at 960x720 and
    // centres it: 171 + (1024 - 960) / 2 = 203 and (768 - 720) / 2 = 24. Softening halves until it
    // is below native size: at 4x, 1280 goes to 640, 320 and 160; at 1x one halving is enough, and
    // a 1x1 source can't be halved at all.
    const Case cases[] = {
        {"Sharp at a whole multiple", KESH_PRESENT_SHARP, false, {0, 0, 320, 240}, {0, 0, 1280, 960}, k43, 1, all,
         KESH_PRESENT_SHARP, "source 320x240@0,0 -> target 1280x960@0,0 nearest clear"},
        {"Integer at a whole multiple", KESH_PRESENT_INTEGER, false, {0, 0, 320, 240}, {0, 0, 1280, 960}, k43, 1, all,
         KESH_PRESENT_INTEGER, "source 320x240@0,0 -> target 1280x960@0,0 nearest clear"},
        {"Sharp into 1366 x 768", KESH_PRESENT_SHARP, false, {0, 0, 320, 240}, {171, 0, 1024, 768}, k43, 1, all,
         KESH_PRESENT_SHARP,
         "source 320x240@0,0 -> stage 960x720@0,0 nearest; stage 960x720@0,0 -> target 1024x768@171,0 linear clear"},
        {"Integer into 1366 x 768", KESH_PRESENT_INTEGER, false, {0, 0, 320, 240}, {171, 0, 1024, 768}, k43, 1, all,
         KESH_PRESENT_INTEGER, "source 320x240@0,0 -> target 960x720@203,24 nearest clear"},
        {"Integer in a window smaller than the picture", KESH_PRESENT_INTEGER, false, {0, 0, 320, 240},
         {0, 0, 200, 150}, k43, 1, all, KESH_PRESENT_SHARP,
         "source 320x240@0,0 -> stage 320x240@0,0 nearest; stage 320x240@0,0 -> target 200x150@0,0 linear clear"},
        {"Integer without an aspect", KESH_PRESENT_INTEGER, false, {0, 0, 320, 240}, {0, 0, 640, 480}, 0.0f, 1, all,
         KESH_PRESENT_SHARP, "source 320x240@0,0 -> target 640x480@0,0 nearest clear"},
        {"Smooth", KESH_PRESENT_SMOOTH, false, {64, 0, 320, 240}, {0, 0, 1280, 960}, k43, 1, all, KESH_PRESENT_SMOOTH,
         "source 320x240@64,0 -> stage 320x240@0,0 nearest; stage 320x240@0,0 -> target 1280x960@0,0 linear clear"},
        {"xBR", KESH_PRESENT_XBR, false, {0, 0, 320, 240}, {0, 0, 1280, 960}, k43, 1, all, KESH_PRESENT_XBR,
         "source 320x240@0,0 -> stage 320x240@0,0 nearest; stage 320x240@0,0 =xbr=> xbr 1280x960@0,0; "
         "xbr 1280x960@0,0 -> target 1280x960@0,0 nearest clear"},
        {"xBR of a 2x source reduces it first", KESH_PRESENT_XBR, false, {0, 0, 640, 480}, {0, 0, 1280, 960}, k43, 2,
         all, KESH_PRESENT_XBR,
         "source 640x480@0,0 -> stage 320x240@0,0 nearest; stage 320x240@0,0 =xbr=> xbr 1280x960@0,0; "
         "xbr 1280x960@0,0 -> target 1280x960@0,0 nearest clear"},
        {"xBR no larger than the native picture", KESH_PRESENT_XBR, false, {0, 0, 640, 480}, {0, 0, 320, 240}, k43, 2,
         all, KESH_PRESENT_SHARP,
         "source 640x480@0,0 -> stage 640x480@0,0 nearest; stage 640x480@0,0 -> target 320x240@0,0 linear clear"},
        {"xBR after its set-up failed", KESH_PRESENT_XBR, false, {0, 0, 320, 240}, {0, 0, 1280, 960}, k43, 1,
         {true, false, true}, KESH_PRESENT_SHARP, "source 320x240@0,0 -> target 1280x960@0,0 nearest clear"},
        {"Smooth without a stage", KESH_PRESENT_SMOOTH, false, {0, 0, 320, 240}, {0, 0, 1280, 960}, k43, 1,
         {true, true, false}, KESH_PRESENT_SMOOTH, "source 320x240@0,0 -> target 1280x960@0,0 nearest clear"},
        {"softened at 4x", KESH_PRESENT_INTEGER, true, {0, 0, 1280, 960}, {0, 0, 1280, 960}, k43, 4, all,
         KESH_PRESENT_INTEGER,
         "source 1280x960@0,0 -> soft0 640x480@0,0 linear; soft0 640x480@0,0 -> soft1 320x240@0,0 linear; "
         "soft1 320x240@0,0 -> soft2 160x120@0,0 linear; soft2 160x120@0,0 -> target 1280x960@0,0 linear clear"},
        {"softened at 1x", KESH_PRESENT_SHARP, true, {0, 0, 320, 240}, {0, 0, 1280, 960}, k43, 1, all,
         KESH_PRESENT_SHARP,
         "source 320x240@0,0 -> soft0 160x120@0,0 linear; soft0 160x120@0,0 -> target 1280x960@0,0 linear clear"},
        {"softened, one pixel wide", KESH_PRESENT_SHARP, true, {0, 0, 1, 1}, {0, 0, 4, 4}, 1.0f, 1, all,
         KESH_PRESENT_SHARP, "source 1x1@0,0 -> target 4x4@0,0 linear clear"},
        {"softening that could not be made", KESH_PRESENT_SHARP, true, {0, 0, 320, 240}, {0, 0, 1280, 960}, k43, 1,
         {false, true, true}, KESH_PRESENT_SHARP, "source 320x240@0,0 -> target 1280x960@0,0 nearest clear"},
        {"an empty source", KESH_PRESENT_SHARP, false, {0, 0, 0, 240}, {0, 0, 1280, 960}, k43, 1, all,
         KESH_PRESENT_SHARP, "clear"},
        {"a negative fitted rectangle", KESH_PRESENT_XBR, false, {0, 0, 320, 240}, {0, 0, -5, 960}, k43, 1, all,
         KESH_PRESENT_XBR, "clear"},
        {"a huge fitted rectangle", KESH_PRESENT_SHARP, false, {0, 0, 320, 240}, {0, 0, INT_MAX, INT_MAX}, k43, 1, all,
         KESH_PRESENT_SHARP, "clear"},
    };
    // Integer and xBR report Sharp when they can't run, whereas Smooth without a stage keeps its
    // name but draws with one nearest blit. Empty, negative or huge rectangles give a lone clear
    // and leave the filter as asked.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeshPresentRequest request;
        request.mode = c.mode;
        request.soften = c.soften;
        request.source = c.source;
        request.fitted = c.fitted;
        request.aspect = c.aspect;
        request.scale = c.scale;
        const KeshPresentPlan plan = kesh_present_plan(request, c.limits);
        EXPECT_EQ(c.steps, steps(plan));
        EXPECT_EQ(c.filter, plan.filter);
    }
}

// The multiple is the largest whole one whose height, and the width the aspect gives it, both fit.
// The wide view in 1920 x 1080: 1080 / 240 gives 4, so 960 high and 960 x 1.775 = 1704 wide,
// centred at (1920 - 1704) / 2 = 108 and (1080 - 960) / 2 = 60.
TEST(PresentPlan, TheIntegerRectangleIsAWholeMultipleCentredInTheFit) {
    struct IntegerCase {
        const char *name;
        int w, h;
        float aspect;
        SDL_Rect fitted;
        bool found;
        SDL_Rect out;
    };
    // NAN answers false to every ordering comparison, so a plain test for zero or less would let
    // it through. A float rounds INT_MAX up to 2147483648, more than an int holds, so the largest
    // rows check that nothing is rounded or overflows on the way. The tiny aspect fails because
    // its width comes to zero pixels.
    const IntegerCase cases[] = {
        {"4:3 into 1366 x 768", 320, 240, k43, {171, 0, 1024, 768}, true, {203, 24, 960, 720}},
        {"the wide view into 1920 x 1080", 426, 240, 1.775f, {0, 0, 1920, 1080}, true, {108, 60, 1704, 960}},
        {"smaller than the picture", 320, 240, k43, {0, 0, 200, 150}, false, {}},
        {"a zero source width", 0, 240, k43, {0, 0, 1280, 960}, false, {}},
        {"a zero source height", 320, 0, k43, {0, 0, 1280, 960}, false, {}},
        {"a negative source", -320, 240, k43, {0, 0, 1280, 960}, false, {}},
        {"a zero aspect", 320, 240, 0.0f, {0, 0, 1280, 960}, false, {}},
        {"a negative aspect", 320, 240, -1.0f, {0, 0, 1280, 960}, false, {}},
        {"no aspect at all", 320, 240, NAN, {0, 0, 1280, 960}, false, {}},
        {"an endless aspect", 320, 240, INFINITY, {0, 0, 1280, 960}, false, {}},
        {"a negative fit", 320, 240, k43, {0, 0, -1280, 960}, false, {}},
        {"the largest fit", 1, 1, 1.0f, {0, 0, INT_MAX, INT_MAX}, true, {0, 0, INT_MAX, INT_MAX}},
        {"the largest fit, moved", 1, 1, 1.0f, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, true,
         {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
        {"the largest source", INT_MAX, INT_MAX, 1.0f, {0, 0, INT_MAX, INT_MAX}, true, {0, 0, INT_MAX, INT_MAX}},
        {"a huge aspect", 1, 1, 1e30f, {0, 0, INT_MAX, INT_MAX}, false, {}},
        {"a tiny aspect", 320, 240, 1e-30f, {0, 0, 1280, 960}, false, {}},
    };
    for (const IntegerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with values no row expects, so a rectangle reported as found but never written is
        // noticed.
        SDL_Rect out{-1, -1, -1, -1};
        ASSERT_EQ(c.found, kesh_present_integer_rect(c.w, c.h, c.aspect, &c.fitted, &out));
        // When nothing is found only the result is checked, so these rows promise nothing about
        // what the rectangle then holds.
        if (c.found) {
            EXPECT_EQ(rect(c.out), rect(out));
        }
    }
}

}  // namespace
