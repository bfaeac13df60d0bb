/*
 * Turns a present request into a short list of steps, using arithmetic alone. kesh_present_plan
 * refuses undrawable rectangles, then tries softening, then the requested integer or xBR filter,
 * and falls back on sharp or smooth scaling. A planner that declines returns false before it
 * changes the plan, so the next one starts clean. The caller may lower a limit after a failure and
 * ask again, which yields a plan that does without the missing texture.
 */
#include "src/gpu/present_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "psrt/presentation.h"
#include "src/gpu/presentation_filters.h"

namespace {

using Surface = KeshPresentSurface;

SDL_Rect whole(uint32_t w, uint32_t h) { return SDL_Rect{0, 0, static_cast<int>(w), static_cast<int>(h)}; }

// Relies on Soft0 to Soft3 being consecutive in KeshPresentSurface.
Surface soft_level(int level) { return static_cast<Surface>(static_cast<int>(Surface::Soft0) + level); }

// A step past the array is dropped. The longest plan is softening with four levels and the final
// blit, five steps of the six.
void add(KeshPresentPlan &plan, const KeshPresentStep &step) {
    if (plan.steps < KESH_PRESENT_MOST_STEPS) {
        plan.step[plan.steps++] = step;
    }
}

KeshPresentStep blit(Surface read, const SDL_Rect &from, Surface write, const SDL_Rect &to, bool linear,
                     bool clear) {
    return KeshPresentStep{KeshPresentStep::Blit, read, from, write, to, linear, clear};
}

// The last blit, into the target over black.
KeshPresentStep final_blit(Surface read, const SDL_Rect &from, const SDL_Rect &to, bool linear) {
    return blit(read, from, Surface::Target, to, linear, true);
}

// Softening: halved levels of the picture down to about half the console's resolution, stretched smoothly.
bool plan_soften(KeshPresentPlan &plan, const KeshPresentRequest &r) {
    const uint32_t source_w = static_cast<uint32_t>(r.source.w);
    const uint32_t source_h = static_cast<uint32_t>(r.source.h);
    // The caller has checked that the scale is not 0.
    const uint32_t native_w = source_w / r.scale;
    const uint32_t least_w = std::max<uint32_t>(1, native_w / 2);
    plan.softened = true;
    plan.filter = r.mode;
    plan.placed = r.fitted;
    // Only a picture one texel wide gets here: there is nothing left to halve, so it is stretched
    // directly.
    if (source_w <= least_w) {
        add(plan, final_blit(Surface::Source, r.source, r.fitted, true));
        return true;
    }
    uint32_t w = source_w / 2;
    uint32_t h = std::max<uint32_t>(1, source_h / 2);
    plan.soft_w[0] = w;
    plan.soft_h[0] = h;
    plan.soft_levels = 1;
    add(plan, blit(Surface::Source, r.source, Surface::Soft0, whole(w, h), true, false));
    // A 1280 x 960 picture at scale 4 has a native width of 320 and so a least width of 160: the
    // levels are 640 x 480, 320 x 240 and 160 x 120. Halving in steps lets linear filtering take
    // in all the texels, which one large reduction would skip. The chain also ends when the levels
    // run out.
    while (w > least_w && plan.soft_levels < KESH_PRESENT_SOFT_LEVELS) {
        const SDL_Rect from = whole(w, h);
        w /= 2;
        h = std::max<uint32_t>(1, h / 2);
        const int level = plan.soft_levels++;
        plan.soft_w[level] = w;
        plan.soft_h[level] = h;
        add(plan, blit(soft_level(level - 1), from, soft_level(level), whole(w, h), true, false));
    }
    const int last = plan.soft_levels - 1;
    add(plan, final_blit(soft_level(last), whole(plan.soft_w[last], plan.soft_h[last]), r.fitted, true));
    return true;
}

bool plan_integer(KeshPresentPlan &plan, const KeshPresentRequest &r) {
    SDL_Rect rect{};
    // The negated comparison also turns away a NaN aspect.
    if (!(r.aspect > 0.0f) || !kesh_present_integer_rect(r.source.w, r.source.h, r.aspect, &r.fitted, &rect)) {
        return false;
    }
    plan.filter = KESH_PRESENT_INTEGER;
    plan.placed = rect;
    // Nearest filtering is exact here, as each texel covers a whole number of target pixels both
    // ways.
    add(plan, final_blit(Surface::Source, r.source, rect, false));
    return true;
}

bool plan_xbr(KeshPresentPlan &plan, const KeshPresentRequest &r, uint32_t scale) {
    const uint32_t source_w = static_cast<uint32_t>(r.source.w);
    const uint32_t source_h = static_cast<uint32_t>(r.source.h);
    // A side shorter than the scale would give a native size of 0.
    if (source_w < scale || source_h < scale) {
        return false;
    }
    const uint32_t native_w = source_w / scale;
    const uint32_t native_h = source_h / scale;
    const uint32_t fitted_w = static_cast<uint32_t>(r.fitted.w);
    const uint32_t fitted_h = static_cast<uint32_t>(r.fitted.h);
    // The pass is for enlarging; when the console's picture already fills the rectangle both ways,
    // the caller falls back on sharp scaling.
    if (native_w >= fitted_w && native_h >= fitted_h) {
        return false;
    }
    plan.filter = KESH_PRESENT_XBR;
    plan.placed = r.fitted;
    plan.stage_w = native_w;
    plan.stage_h = native_h;
    plan.xbr_w = fitted_w;
    plan.xbr_h = fitted_h;
    // Nearest sampling brings the picture back to one texel a console pixel, the input the pass
    // works on: 1280 x 960 at scale 4 becomes 320 x 240.
    add(plan, blit(Surface::Source, r.source, Surface::Stage, whole(native_w, native_h), false, false));
    add(plan, KeshPresentStep{KeshPresentStep::XbrPass, Surface::Stage, whole(native_w, native_h), Surface::Xbr,
                              whole(fitted_w, fitted_h), false, false});
    // The output already has the fitted size, so this copies pixel for pixel.
    add(plan, final_blit(Surface::Xbr, whole(fitted_w, fitted_h), r.fitted, false));
    return true;
}

void plan_sharp_or_smooth(KeshPresentPlan &plan, const KeshPresentRequest &r, bool smooth, bool stage) {
    const uint32_t source_w = static_cast<uint32_t>(r.source.w);
    const uint32_t source_h = static_cast<uint32_t>(r.source.h);
    const uint32_t fitted_w = static_cast<uint32_t>(r.fitted.w);
    const uint32_t fitted_h = static_cast<uint32_t>(r.fitted.h);
    plan.filter = smooth ? KESH_PRESENT_SMOOTH : KESH_PRESENT_SHARP;
    plan.placed = r.fitted;
    // This plan needs no texture of its own, so it is the last resort when the stage cannot be
    // made.
    if (!stage) {
        add(plan, final_blit(Surface::Source, r.source, r.fitted, false));
        return;
    }
    if (smooth) {
        plan.stage_w = source_w;
        plan.stage_h = source_h;
        // The copy holds the picture alone, so linear filtering at its edges cannot mix in texels
        // outside the source region.
        add(plan, blit(Surface::Source, r.source, Surface::Stage, whole(source_w, source_h), false, false));
        add(plan, final_blit(Surface::Stage, whole(source_w, source_h), r.fitted, true));
        return;
    }
    // Sharp scaling enlarges by the largest whole factor with nearest, then stretches the small
    // remainder with linear. For 320 x 240 into 1440 x 1080, k is 4: the stage is 1280 x 960 and
    // only the last 1.125 times is smoothed. A picture larger than the rectangle gets k = 1.
    // Either way the stage is no larger than the source or the fitted rectangle, so it stays
    // within kMostSide.
    const uint32_t k = std::max<uint32_t>(1, std::min(fitted_w / source_w, fitted_h / source_h));
    if (fitted_w == k * source_w && fitted_h == k * source_h) {
        add(plan, final_blit(Surface::Source, r.source, r.fitted, false));
        return;
    }
    plan.stage_w = k * source_w;
    plan.stage_h = k * source_h;
    add(plan, blit(Surface::Source, r.source, Surface::Stage, whole(plan.stage_w, plan.stage_h), false, false));
    add(plan, final_blit(Surface::Stage, whole(plan.stage_w, plan.stage_h), r.fitted, true));
}

// The sides a texture may have; a larger stage would not be made by any device.
constexpr int kMostSide = 16384;

// The planners divide by these sides and cast them to unsigned, so zero and negative values have
// to be stopped here.
bool drawable(const KeshPresentRequest &r) {
    const SDL_Rect &s = r.source;
    const SDL_Rect &f = r.fitted;
    return s.x >= 0 && s.y >= 0 && s.w > 0 && s.h > 0 && s.w <= kMostSide && s.h <= kMostSide && f.x >= 0 &&
           f.y >= 0 && f.w > 0 && f.h > 0 && f.w <= kMostSide && f.h <= kMostSide;
}

}  // namespace

bool kesh_present_integer_rect(int source_w, int source_h, float aspect, const SDL_Rect *fitted, SDL_Rect *out) {
    if (source_w <= 0 || source_h <= 0 || !(aspect > 0.0f) || !std::isfinite(aspect) || fitted->w <= 0 ||
        fitted->h <= 0) {
        return false;
    }
    // Multiples whose width would pass the fitted width are skipped without trying each.
    const double per_multiple = static_cast<double>(source_h) * static_cast<double>(aspect);
    // The extra 1 makes this bound generous; the loop makes the exact test. For a 320 x 240 source
    // at 4:3 in 320 x 2400, it cuts the start from 10 to 2.
    const double widest = (static_cast<double>(fitted->w) + 0.5) / per_multiple + 1.0;
    int n = fitted->h / source_h;
    if (static_cast<double>(n) > widest) {
        n = static_cast<int>(widest);
    }
    // Tries the largest height multiple first. A 256 x 240 source at 4:3 in 1440 x 1080 starts at
    // n = 4: 960 high and 1280 wide, which is 5 x 256, so it is taken and centred at (80, 60). The
    // two multiples may differ, as here.
    for (; n >= 1; --n) {
        const int height = n * source_h;
        const double width = static_cast<double>(height) * static_cast<double>(aspect) + 0.5;
        if (width < 1.0) {
            return false;  // and narrower still for every smaller multiple
        }
        if (width >= static_cast<double>(fitted->w) + 1.0) {
            continue;
        }
        const int w = static_cast<int>(width);
        if (w % source_w != 0) {
            continue;
        }
        // Worked out in 64 bits, since an offset near the int limits could overflow.
        const int64_t x = int64_t{fitted->x} + (fitted->w - w) / 2;
        const int64_t y = int64_t{fitted->y} + (fitted->h - height) / 2;
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) {
            return false;
        }
        *out = SDL_Rect{static_cast<int>(x), static_cast<int>(y), w, height};
        return true;
    }
    return false;
}

KeshPresentPlan kesh_present_plan(const KeshPresentRequest &request, const KeshPresentLimits &limits) {
    KeshPresentPlan plan;
    plan.filter = request.mode;
    if (!drawable(request)) {
        add(plan, KeshPresentStep{KeshPresentStep::Clear});
        return plan;
    }
    // Softening wins over the chosen mode.
    if (request.soften && request.scale > 0 && limits.soft && plan_soften(plan, request)) {
        return plan;
    }
    const uint32_t scale = std::max<uint32_t>(1, request.scale);
    // Integer and xBR requests that cannot be met end as sharp below, because only the smooth mode
    // asks for smoothing.
    if (request.mode == KESH_PRESENT_INTEGER && plan_integer(plan, request)) {
        return plan;
    }
    if (request.mode == KESH_PRESENT_XBR && limits.xbr && limits.stage && plan_xbr(plan, request, scale)) {
        return plan;
    }
    plan_sharp_or_smooth(plan, request, request.mode == KESH_PRESENT_SMOOTH, limits.stage);
    return plan;
}
